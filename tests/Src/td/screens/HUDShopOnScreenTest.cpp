// The upgrade shop of the bundled data drawn by the real main board on the
// OpenGL renderer, as the board draws it: the screens, then its root layer's
// children (the shop's header, footer, tabs, bar and texts), then its slots.
// The plates scroll under the header: scrolled to the end, the header's own
// pixels still show at its bottom edge, and the first plate's picture is
// where the layout puts it at the top. With TD_SCREENSHOT_DIR set the frames
// are written there as PNGs.
#include "../../../Core/render/ImageFileWriter.h"
#include "../../../Core/render/OpenGL/GLTestContext.h"
#include "BundledResources.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDShopWindow.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/ImageContainer.h"
#include "layer/RectHitLayer.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kFrameStep = 0.016666668f;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTolerance = 3;

struct Screen
{
    std::vector<unsigned char> rgba;
    Rgba8 At(int x, int y) const
    {
        const unsigned char* p = &rgba[(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4];
        return Rgba8{p[0], p[1], p[2], p[3]};
    }
};

void WritePng(const Screen& screen, const std::string& name)
{
    const char* folder = std::getenv("TD_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    std::vector<testing_images::Rgba> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgba8 p = screen.At(x, y);
            pixels.push_back(
                {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g), static_cast<unsigned char>(p.b), 255});
        }
    testing_support::WriteFile(std::string(folder) + "/" + name, testing_images::WritePng(kWidth, kHeight, pixels));
}

// The opaque texel of a layout picture at (x, y) of the picture.
bool Texel(file::ImageContainer& container, const std::wstring& name, int x, int y, Rgba8& out)
{
    const base::ImageInfo* info = container.GetImageInfo(name);
    if (info == nullptr || !info->mInAtlas)
        return false;
    td_test::DecodedImage page;
    if (!td_test::DecodeImageFile(base::WStringToString(info->mAtlasPath, base::SE_UTF8), page))
        return false;
    const int x0 = int(info->mTextureRect.x * float(page.width) + 0.5f);
    const int y0 = int(info->mTextureRect.y * float(page.height) + 0.5f);
    const std::uint32_t t = page.At(x0 + x, y0 + y);
    out = Rgba8{int((t >> 16) & 0xFFu), int((t >> 8) & 0xFFu), int(t & 0xFFu), int(t >> 24)};
    return true;
}

class HUDShopOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsReady());
        sound::AudioDevice::Instance().Free();
        ASSERT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        game.mRender = &gl.Render();
        game.mViewRect = math::Rect<float>(0.0f, 0.0f, float(kWidth), float(kHeight));
    }
    void TearDown() override
    {
        delete game.board.mMap;
        game.board.mMap = nullptr;
        game.board.setOverlayWindow(nullptr);
        delete TDTutorial::sm_pInstance;
        if (render::ParticleSystem::sm_pInstance != nullptr)
            render::ParticleSystem::sm_pInstance->Unload();
        delete render::ParticleSystem::sm_pInstance;
        delete TDResources::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        sound::AudioDevice::Instance().Free();
        game.mRender = nullptr;
    }

    Screen DrawFrame()
    {
        render::RenderOSX& r = gl.Render();
        EXPECT_EQ(0, r.BeginScene());
        {
            render::Graphics g(&r);
            g.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0);
            game.board.PreDraw(&g, nullptr);
            for (layer::Layer* child : game.board.GetRectLayer()->GetLayers())
                child->DrawAll(&g);
            game.board.PostDraw(&g, nullptr);
        }
        EXPECT_EQ(0, r.EndScene());
        EXPECT_EQ(0, r.ExecuteCommandsBuffer());
        Screen screen;
        screen.rgba.resize(std::size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.GetDefaultFramebuffer()));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, screen.rgba.data());
        return screen;
    }

    GLTestContext gl{kWidth, kHeight};
    td_test::ResourcesFolder here;
    td_test::GameWithBoard game;
};

} // namespace

TEST_F(HUDShopOnScreenTest, TheShopDrawsItsPlatesUnderTheHeaderAndFooter)
{
    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    // The start-up's first level leaves its name banner and its first
    // lesson up; the shop is opened as from a menu, without them.
    map->profile->setTutorialEnabled(false);
    TDTutorial::Instance()->onProfileChange();
    TDTutorial::Instance()->clearView();
    game.board.setOverlayWindow(nullptr);
    // Some crystals and a step owned, so that prices show both colours.
    map->scoreCounter->reals = 20;
    map->profile->setGems(20);
    map->profile->setUpgradeLevel(1, 0);
    map->hud->doShop(0);
    for (int i = 0; i < 30; ++i)
        game.board.Update(kFrameStep);
    ASSERT_EQ(map->screenState, TDMap::kScreenShop);
    HUDShopWindow* shop = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
    ASSERT_NE(shop, nullptr);
    ASSERT_GT(shop->plates.size(), 4u);
    file::ImageContainer& layout = *shop->layoutContainer;
    const base::ImageInfo* plate = layout.GetImageInfo(L"item_plate/Layer_1");
    ASSERT_NE(plate, nullptr);

    Screen top = DrawFrame();
    WritePng(top, "shop.png");
    // The first plate's board, a little inside its left edge, at the top.
    const int px = int(plate->mPixelRect.x) + 20;
    const int py = int(plate->mPixelRect.y) + 50;
    Rgba8 want{};
    ASSERT_TRUE(Texel(layout, L"item_plate/Layer_1", 20, 50, want));
    EXPECT_TRUE(Near(want, top.At(px, py), kTolerance)) << want << " " << top.At(px, py);

    // Scrolled to the end: the column moved up under the header, whose
    // bottom rows still show, and under the footer's top rows.
    shop->mouseWheel(-1024);
    game.board.Update(kFrameStep);
    Screen end = DrawFrame();
    WritePng(end, "shop-scrolled.png");
    const base::ImageInfo* header = layout.GetImageInfo(L"back_header");
    ASSERT_NE(header, nullptr);
    const int hy = int(header->mPixelRect.height) - 12;
    ASSERT_TRUE(Texel(layout, L"back_header", 100, hy, want));
    EXPECT_TRUE(Near(want, end.At(100, hy), kTolerance)) << want << " " << end.At(100, hy);
    ASSERT_TRUE(Texel(layout, L"back_footer", 100, 40, want));
    const int fy = int(layout.GetImageInfo(L"back_footer")->mPixelRect.y) + 40;
    EXPECT_TRUE(Near(want, end.At(100, fy), kTolerance)) << want << " " << end.At(100, fy);
}
