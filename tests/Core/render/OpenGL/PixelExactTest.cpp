// Drawing through the drawing context lands on whole pixels, read back with
// glReadPixels: an image drawn 1:1 at a whole position is copied texel for
// pixel, on the back buffer and into a render target, and a filled
// rectangle covers exactly its own pixels. Half a pixel off, linear
// filtering would grey the one-pixel checkerboard and rectangles would move
// a pixel at their edges.
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/RenderOSX.h"

#include "../ImageFileWriter.h"
#include "GLTestContext.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kSide = 32;
constexpr int kTol = 1;
const Rgba8 kBlack{0, 0, 0, 255};
const Rgba8 kWhite{255, 255, 255, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};

bool IsWhiteTexel(int x, int y)
{
    return (x + y) % 2 == 0;
}

// Where the image goes, where the rectangle goes, and the region checked
// around both.
constexpr int kImageX = 5;
constexpr int kImageY = 7;
const math::Rect<float> kRect(41.0f, 12.0f, 20.0f, 6.0f);
constexpr int kRegionW = 72;
constexpr int kRegionH = 48;

// What each pixel of the region must be.
Rgba8 Expected(int x, int y)
{
    const int ix = x - kImageX;
    const int iy = y - kImageY;
    if (ix >= 0 && ix < kSide && iy >= 0 && iy < kSide)
        return IsWhiteTexel(ix, iy) ? kWhite : kBlack;
    if (x >= kRect.x && x < kRect.x + kRect.width && y >= kRect.y && y < kRect.y + kRect.height)
        return kRed;
    return kBlue;
}

class PixelExactTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        std::vector<testing_images::Rgba> texels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                texels.push_back(IsWhiteTexel(x, y) ? testing_images::Rgba{255, 255, 255, 255}
                                                    : testing_images::Rgba{0, 0, 0, 255});
        ASSERT_TRUE(testing_support::WriteFile("pics/checker.png", testing_images::WritePng(kSide, kSide, texels)));
        render::Image* image = nullptr;
        ASSERT_EQ(0, mGL.Render().CreateImage(L"pics/checker", nullptr, image, nullptr));
        mImage.reset(image);
    }

    // The picture drawn as the game draws: clear, image, rectangle.
    void Draw(render::Graphics& g)
    {
        ASSERT_EQ(0, g.Clear(render::CLEAR_COLOR, render::Color(0, 0, 1, 1), 1.0f, 0));
        g.DrawImage(mImage.get()).Translate2D(kImageX, kImageY);
        g.SetColor(render::Color(1, 0, 0, 1));
        g.FillRect(kRect);
    }

    void ExpectRegion(const std::function<Rgba8(int, int)>& read)
    {
        int wrong = 0;
        for (int y = 0; y < kRegionH; ++y)
            for (int x = 0; x < kRegionW; ++x) {
                const Rgba8 got = read(x, y);
                const Rgba8 want = Expected(x, y);
                if (!Near(want, got, kTol) && ++wrong <= 10)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") want " << want << " got " << got;
            }
        EXPECT_EQ(0, wrong);
    }

    GLTestContext mGL;
    std::unique_ptr<render::Image> mImage;
};

TEST_F(PixelExactTest, OnTheScreenImagesLandTexelForPixelAndRectanglesOnTheirEdges)
{
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.BeginScene());
    {
        render::Graphics screen(&r);
        Draw(screen);
    }
    ASSERT_EQ(0, r.EndScene());
    ASSERT_EQ(0, r.ExecuteCommandsBuffer());
    ExpectRegion([this](int x, int y) { return mGL.ReadScreen(x, y); });
}

TEST_F(PixelExactTest, InARenderTargetImagesLandTexelForPixelAndRectanglesOnTheirEdges)
{
    render::RenderTargetImage* made = nullptr;
    ASSERT_EQ(0, mGL.Render().CreateRenderTargetImage(kRegionW, kRegionH, made, true));
    std::unique_ptr<render::RenderTargetImage> target(made);
    {
        // Outside a scene: the context opens one and replays it when it goes.
        render::Graphics g(target.get());
        Draw(g);
    }
    ExpectRegion([&](int x, int y) { return mGL.ReadTarget(*target, x, y); });

    // The target drawn 1:1 on the screen is the same picture again.
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.BeginScene());
    {
        render::Graphics screen(&r);
        ASSERT_EQ(0, screen.Clear(render::CLEAR_COLOR, render::Color(0, 1, 0, 1), 1.0f, 0));
        screen.DrawImage(target.get());
    }
    ASSERT_EQ(0, r.EndScene());
    ASSERT_EQ(0, r.ExecuteCommandsBuffer());
    ExpectRegion([this](int x, int y) { return mGL.ReadScreen(x, y); });
}

} // namespace
