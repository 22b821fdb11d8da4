#pragma once
// Record of one named image of an image container, copied into found-image
// handles and texture resources.
#include "math/Rect.h"

#include <string>

namespace base {

class ImageInfo
{
public:
    ImageInfo() = default;
    // The pixel rectangle is the integer rectangle times the scale.
    ImageInfo(const std::wstring& name, const math::Rect<int>& rect, int opacity, int index, bool isImage,
              bool rawPixels, float scale);
    virtual ~ImageInfo() = default;

    // Group prefixes included.
    std::wstring mName;
    // 0 to 255.
    int mOpacity = 255;
    // Draw index of the layer.
    int mIndex = 0;
    // False for marker layers that only carry a rectangle.
    bool mIsImage = true;
    // The stream holds raw 32-bit pixels instead of an encoded image file.
    bool mRawPixels = false;
    bool mInAtlas = false;
    std::wstring mAtlasPath;
    // The image's part of its texture in texture coordinates: x, y are u, v;
    // width, height are du, dv.
    math::Rect<float> mTextureRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Layout scale the pixel rectangle was made with.
    float mScale = 1.0f;
    // Position and size in layout pixels, already scaled.
    math::Rect<float> mPixelRect;
};

} // namespace base
