// The options dialog opened from the pause of the bundled first level, with
// the effects data/game.xml gives it, drawn by the OpenGL renderer over the
// level and read back. With TD_SCREENSHOT_DIR set the frame is written
// there as a PNG.
#include "../../../Core/render/ImageFileWriter.h"
#include "../../../Core/render/OpenGL/GLTestContext.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/screens/options/OptionsDialog.h"

#include "base/StringConvert.h"
#include "file/FileUtils.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

} // namespace

TEST(OptionsOverLevel, TheDialogOpensOverThePausedLevelWithItsShowEffect)
{
    GLTestContext gl{kWidth, kHeight};
    ASSERT_TRUE(gl.IsReady());
    sound::AudioDevice::Instance().Free();
    ASSERT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0));
    delete TDResources::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
    delete LocalStrings::sm_pInstance;
    delete widget::DialogEffectsManager::sm_pInstance;
    td_test::ResourcesFolder here;
    widget::FrameManager frames;
    {
        td_test::GameWithBoard game;
        game.mRender = &gl.Render();
        game.mViewRect = math::Rect<float>(0.0f, 0.0f, float(kWidth), float(kHeight));
        game.mFrameManager = &frames;
        // The effects as the application reads them at start-up.
        tinyxml2::XMLDocument xml;
        const std::string text = file::GetFileAsString(L"data/game.xml", nullptr);
        ASSERT_EQ(xml.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(widget::DialogEffectsManager::Instance()->InitFromXml(
                      xml.RootElement()->FirstChildElement("DialogEffects")),
                  0);

        ASSERT_EQ(game.board.Init(), 0);
        TDMap* map = game.board.mMap;
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < 60; ++i)
            game.board.Update(kFrameStep);
        map->ingameMenu();
        game.board.Update(kFrameStep);
        OptionsDialog* dialog = OptionsDialog::open();
        ASSERT_NE(dialog, nullptr);
        frames.Update(kFrameStep);
        ASSERT_NE(dialog->mEffects, nullptr);
        EXPECT_TRUE(dialog->IsDisabled());
        for (int i = 0; i < 30; ++i) {
            frames.Update(kFrameStep);
            game.board.Update(kFrameStep);
        }
        EXPECT_FALSE(dialog->IsDisabled());
        EXPECT_EQ(map->screenState, TDMap::kScreenPause);

        render::RenderOSX& r = gl.Render();
        EXPECT_EQ(0, r.BeginScene());
        {
            render::Graphics g(&r);
            g.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0);
            game.board.PreDraw(&g, nullptr);
            game.board.PostDraw(&g, nullptr);
            EXPECT_EQ(0, frames.DrawAll(&g));
        }
        EXPECT_EQ(0, r.EndScene());
        EXPECT_EQ(0, r.ExecuteCommandsBuffer());
        // The dialog's parchment where the level's meadow lies below.
        const Rgba8 parchment = gl.ReadScreen(512, 300);
        EXPECT_GT(parchment.r, 200);
        EXPECT_GT(parchment.b, 120);
        if (const char* folder = std::getenv("TD_SCREENSHOT_DIR")) {
            std::vector<testing_images::Rgba> pixels;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Rgba8 p = gl.ReadScreen(x, y);
                    pixels.push_back({static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                      static_cast<unsigned char>(p.b), 255});
                }
            testing_support::WriteFile(std::string(folder) + "/options-over-level.png",
                                       testing_images::WritePng(kWidth, kHeight, pixels));
        }

        // Everything that holds images goes while the renderer lives.
        frames.RemoveAllFrames(true, false);
        game.mFrameManager = nullptr;
        delete game.board.mMap;
        game.board.mMap = nullptr;
        game.board.setOverlayWindow(nullptr);
        if (render::ParticleSystem::sm_pInstance != nullptr)
            render::ParticleSystem::sm_pInstance->Unload();
        game.mRender = nullptr;
    }
    delete render::ParticleSystem::sm_pInstance;
    delete TDResources::sm_pInstance;
    delete r7::SoundTags::sm_pInstance;
    delete SoundSystem::sm_pInstance;
    delete LocalStrings::sm_pInstance;
    delete widget::DialogEffectsManager::sm_pInstance;
    sound::AudioDevice::Instance().Free();
}
