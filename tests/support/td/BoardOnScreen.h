#pragma once
// The game's main board on the bundled data, drawn by the real OpenGL
// renderer in a hidden window of the design size and read back: the fixture
// of the screens' on-screen tests. Screenshots go to TD_SCREENSHOT_DIR when
// it is set.
#include "../../Core/render/ImageFileWriter.h"
#include "../../Core/render/OpenGL/GLTestContext.h"
#include "BundledResources.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"

#include "layer/Layer.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace td_test {

constexpr float kBoardFrameStep = 0.016666668f;
constexpr int kBoardWidth = 1024;
constexpr int kBoardHeight = 768;

// The whole back buffer as OpenGL reads it, bottom row first; At counts
// rows from the top.
struct Screen
{
    std::vector<unsigned char> rgba;
    Rgba8 At(int x, int y) const
    {
        const unsigned char* p = &rgba[(std::size_t(kBoardHeight - 1 - y) * kBoardWidth + std::size_t(x)) * 4];
        return Rgba8{p[0], p[1], p[2], p[3]};
    }
};

inline Screen ReadScreen(render::RenderOSX& r)
{
    Screen screen;
    screen.rgba.resize(std::size_t(kBoardWidth) * kBoardHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.GetDefaultFramebuffer()));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kBoardWidth, kBoardHeight, GL_RGBA, GL_UNSIGNED_BYTE, screen.rgba.data());
    return screen;
}

inline void WritePng(const Screen& screen, const std::string& path)
{
    std::vector<testing_images::Rgba> pixels;
    pixels.reserve(std::size_t(kBoardWidth) * kBoardHeight);
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            const Rgba8 p = screen.At(x, y);
            pixels.push_back(
                {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g), static_cast<unsigned char>(p.b), 255});
        }
    testing_support::WriteFile(path, testing_images::WritePng(kBoardWidth, kBoardHeight, pixels));
}

// Into TD_SCREENSHOT_DIR under that name; nothing without it.
inline void Screenshot(const Screen& screen, const std::string& name)
{
    if (const char* folder = std::getenv("TD_SCREENSHOT_DIR"))
        WritePng(screen, std::string(folder) + "/" + name);
}

class BoardOnScreen : public ::testing::Test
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
        game.mViewRect = math::Rect<float>(0.0f, 0.0f, float(kBoardWidth), float(kBoardHeight));
    }
    void TearDown() override
    {
        // Everything that holds images goes while the renderer lives.
        delete game.board.mMap;
        game.board.mMap = nullptr;
        game.board.setOverlayWindow(nullptr);
        game.board.setModalWindow(nullptr);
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

    // One scene drawn by draw on a black screen, replayed and read back.
    Screen DrawWith(const std::function<void(render::Graphics&)>& draw)
    {
        render::RenderOSX& r = gl.Render();
        EXPECT_EQ(0, r.BeginScene());
        {
            render::Graphics g(&r);
            g.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0);
            draw(g);
        }
        EXPECT_EQ(0, r.EndScene());
        EXPECT_EQ(0, r.ExecuteCommandsBuffer());
        return ReadScreen(r);
    }
    // The whole board as its frame draws it: the map (level, bar, screens),
    // the layers on its root, then its slot windows.
    Screen DrawBoard()
    {
        return DrawWith([this](render::Graphics& g) {
            game.board.PreDraw(&g, nullptr);
            if (layer::Layer* root = game.board.GetLayer())
                for (layer::Layer* child : root->GetLayers())
                    child->DrawAll(&g);
            game.board.PostDraw(&g, nullptr);
        });
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game.board.Update(kBoardFrameStep);
    }
    // A press and release at the point, then a frame.
    void Click(int x, int y)
    {
        const math::Point3 at(float(x), float(y), 0.0f);
        game.board.OnWidgetMouseMove(at);
        game.board.OnWidgetMouseDown(at, input::MouseButtonLeft);
        game.board.OnWidgetMouseUp(at, input::MouseButtonLeft);
        Frames(1);
    }
    // The HUD's top window as that class, or null.
    template <class Window>
    Window* Top()
    {
        const HUD* hud = game.board.mMap != nullptr ? game.board.mMap->hud : nullptr;
        return hud == nullptr || hud->windows.empty() ? nullptr : dynamic_cast<Window*>(hud->windows.back());
    }

    GLTestContext gl{kBoardWidth, kBoardHeight};
    ResourcesFolder here;
    GameWithBoard game;
};

} // namespace td_test
