// Text drawn through a real OpenGL context into a render target.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../FontTestSupport.h"
#include "../OpenGL/GLTestWindow.h"
#include "render/BMFont.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/TextureOSX.h"

using namespace render;

namespace {

constexpr int TARGET_W = 128;
constexpr int TARGET_H = 64;
// Lit: every channel at least this; dark: none above the other bound.
constexpr int LIT = 240;
constexpr int DARK = 8;

struct Box
{
    float x0, y0, x1, y1;
    bool Contains(int x, int y, float margin) const
    {
        const float cx = x + 0.5f;
        const float cy = y + 0.5f;
        return cx >= x0 - margin && cx <= x1 + margin && cy >= y0 - margin && cy <= y1 + margin;
    }
};

class TextPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.IsOpen()) << SDL_GetError();
        RenderInitParam param;
        param.mWidth = GLTestWindow::kWidth;
        param.mHeight = GLTestWindow::kHeight;
        ASSERT_EQ(render.InitRender(window.AsAppWindow(), param), 0);

        // Page 0 is opaque white where "a" and "c" lie and clear elsewhere,
        // "b" included; so only glyphs mapped onto their own texels light.
        std::vector<testing_images::Rgba> page(64 * 64, testing_images::Rgba{0, 0, 0, 0});
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
            {
                page[y * 64 + x] = {255, 255, 255, 255};
                page[y * 64 + 16 + x] = {255, 255, 255, 255};
            }
        testing_draw::WriteFontFiles("fonts", "test", testing_draw::FixtureFontText());
        testing_support::WriteFile("fonts/test_0.png", testing_images::WritePng(64, 64, page));
        font.Init(L"fonts/test");
        font.mRenderer = &render;
        ASSERT_EQ(font.Load(), 0);
        ASSERT_EQ(render.CreateRenderTargetImage(TARGET_W, TARGET_H, target, true), 0);
    }
    void TearDown() override
    {
        delete target;
        font.UnLoad();
    }

    // Draws white text at (x, y) into the cleared target, off-screen.
    void DrawText(const std::wstring& text, float x, float y)
    {
        Graphics g(target);
        g.Clear(CLEAR_COLOR, Color(0, 0, 0, 1), 1.0f, 0);
        g.mFont = &font;
        g.WriteString(text).Translate2D(x, y);
    }

    // Rows bottom up, which is engine y for a render target.
    std::vector<unsigned char> ReadTarget()
    {
        std::vector<unsigned char> pixels(TARGET_W * TARGET_H * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, RenderOSX::CastTexture(target->GetTexture())->GetFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, TARGET_W, TARGET_H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    GLTestWindow window;
    RenderOSX render;
    BMFont font;
    RenderTargetImage* target = nullptr;
};

} // namespace

TEST_F(TextPixelTest, WhiteTextLightsOnlyItsGlyphBoxes)
{
    DrawText(L"ac", 10, 20);
    const std::vector<unsigned char> pixels = ReadTarget();
    // Glyph boxes as drawn: pen + (1, 4), 8 x 12, on whole pixels; so
    // every pixel is lit or dark, none half.
    const Box boxes[2] = {{11.0f, 24.0f, 19.0f, 36.0f}, {21.0f, 24.0f, 29.0f, 36.0f}};
    int lit = 0;
    for (int y = 0; y < TARGET_H; ++y)
        for (int x = 0; x < TARGET_W; ++x)
        {
            const unsigned char* p = &pixels[(y * TARGET_W + x) * 4];
            const bool inside = boxes[0].Contains(x, y, 0.0f) || boxes[1].Contains(x, y, 0.0f);
            if (inside)
            {
                EXPECT_GE(p[0], LIT) << x << "," << y;
                EXPECT_GE(p[1], LIT) << x << "," << y;
                EXPECT_GE(p[2], LIT) << x << "," << y;
                ++lit;
            }
            else
            {
                EXPECT_LE(p[0], DARK) << x << "," << y;
                EXPECT_LE(p[1], DARK) << x << "," << y;
                EXPECT_LE(p[2], DARK) << x << "," << y;
            }
        }
    EXPECT_EQ(lit, 2 * 8 * 12);
}

TEST_F(TextPixelTest, GlyphOnClearTexelsLightsNothing)
{
    // "b" lies on clear texels between the two white glyphs of the page:
    // drawn texel for pixel, filtering picks up nothing of them.
    DrawText(L"b", 10, 20);
    const std::vector<unsigned char> pixels = ReadTarget();
    for (int y = 0; y < TARGET_H; ++y)
        for (int x = 0; x < TARGET_W; ++x)
            ASSERT_LE(pixels[(y * TARGET_W + x) * 4], DARK) << x << "," << y;
}
