// Every screen of the bundled game, walked as the data audit walks it
// (ScreenTour), drawn by the OpenGL renderer as the board draws it and read
// back: each shows a picture, not a blank or single-coloured screen. With
// TD_SCREENSHOT_DIR set each stop is written there as <stop>.png.
#include "../ScreenTour.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"

#include "file/FileUtils.h"
#include "layer/RectHitLayer.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include "../../../../Core/render/ImageFileWriter.h"
#include "../../../../Core/render/OpenGL/GLTestContext.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// A screen with a picture has many colours; a blank one, or one quad of a
// single colour, has a few.
constexpr size_t kFewestColours = 64;

} // namespace

TEST(BundledScreensOnScreen, EveryScreenOfTheTourShowsAPicture)
{
    GLTestContext gl{kWidth, kHeight};
    ASSERT_TRUE(gl.IsReady());
    const char* folder = std::getenv("TD_SCREENSHOT_DIR");
    size_t stops = 0;
    td_test::TourBoard board(gl.Render());
    ASSERT_TRUE(board.ready);
    td_test::ScreenTour tour(*board.game, board.frames, [&](const std::string& stop) {
        if (stop.empty())
            return;
        ++stops;
        render::RenderOSX& r = gl.Render();
        ASSERT_EQ(0, r.BeginScene());
        {
            render::Graphics g(&r);
            g.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0);
            board.Draw(g);
        }
        EXPECT_EQ(0, r.EndScene());
        EXPECT_EQ(0, r.ExecuteCommandsBuffer());
        std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.GetDefaultFramebuffer()));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::set<unsigned> colours;
        std::vector<testing_images::Rgba> pixels;
        pixels.reserve(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = &rgba[(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4];
                colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
                pixels.push_back({p[0], p[1], p[2], 255});
            }
        EXPECT_GE(colours.size(), kFewestColours) << stop;
        if (folder != nullptr)
            testing_support::WriteFile(std::string(folder) + "/" + stop + ".png",
                                       testing_images::WritePng(kWidth, kHeight, pixels));
    });
    tour.Run();
    EXPECT_GT(stops, 40u);
}
