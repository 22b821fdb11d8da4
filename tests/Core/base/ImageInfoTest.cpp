/*
 * An image description is checked as built by default, as built from a pixel rectangle and a
 * scale, and after a copy of it has been changed.
 */
#include "base/ImageInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageInfoTest, DefaultsDescribeAWholeVisibleImage)
{
    const base::ImageInfo info;
    EXPECT_TRUE(info.mName.empty());
    EXPECT_EQ(info.mOpacity, 255);
    EXPECT_EQ(info.mIndex, 0);
    EXPECT_TRUE(info.mIsImage);
    EXPECT_FALSE(info.mRawPixels);
    EXPECT_FALSE(info.mInAtlas);
    EXPECT_TRUE(info.mAtlasPath.empty());
    // Texture coordinates run from 0 to 1, so this rectangle covers the whole texture.
    EXPECT_EQ(info.mTextureRect, math::Rect<float>(0, 0, 1, 1));
    EXPECT_EQ(info.mScale, 1.0f);
    EXPECT_EQ(info.mPixelRect, math::Rect<float>(0, 0, 0, 0));
}

TEST(ImageInfoTest, PixelRectangleIsScaled)
{
    // The scale multiplies all four numbers of the pixel rectangle, 10, 20, 30, 40 becoming 5, 10,
    // 15, 20, and leaves the texture rectangle alone.
    const base::ImageInfo info(L"menu/button", math::Rect<int>(10, 20, 30, 40), 128, 3, true, false, 0.5f);
    EXPECT_EQ(info.mName, L"menu/button");
    EXPECT_EQ(info.mOpacity, 128);
    EXPECT_EQ(info.mIndex, 3);
    EXPECT_EQ(info.mPixelRect, math::Rect<float>(5, 10, 15, 20));
    EXPECT_EQ(info.mScale, 0.5f);
    EXPECT_EQ(info.mTextureRect, math::Rect<float>(0, 0, 1, 1));
    EXPECT_FALSE(info.mInAtlas);

    base::ImageInfo copy = info;
    copy.mName += L"2";
    EXPECT_EQ(info.mName, L"menu/button");
}

} // namespace
