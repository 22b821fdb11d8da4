// Switching between window and full screen, in a child process on private
// X servers of the screen sizes that matter.
#include "ShellHarness.h"
#include "ShellTestApp.h"

#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/SwitchScreenModeMessage.h"
#include "GameWindow.h"
#include "base/Log.h"
#include "base/Messenger.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

using shell_test::AppConfig;
using shell_test::PumpAndTick;
using shell_test::RunOnDisplay;
using shell_test::RunScenario;
using shell_test::ShellTestApp;

namespace {

// Checks that fail inside the child print to its own streams; this carries their text into the
// parent's report.
std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

// Collects the mode messages in the order of arrival, true for windowed. The tests register it
// once the application runs, so the list holds the switches made from then on. Registration takes
// the object's address, so it has to outlive the switches.
struct ModeMessages
{
    void OnMode(const SwitchScreenModeMessage& m) { modes.push_back(m.mIsWindowed); }
    std::vector<bool> modes;
};

// The pixel of the application's window as the X server shows it.
long Pixel(int x, int y)
{
    // Each read opens its own connection to the display that the harness put into the child's
    // environment. A failed read gives -1, which matches neither colour constant and so cannot
    // pass for black.
    shell_test::XClient x11(std::getenv("DISPLAY"));
    return x11.ReadPixel(shell_test::NativeWindowId(), x, y);
}

constexpr long kBlack = 0x000000;
constexpr long kWhite = 0xffffff;

// Queues a press and a release of F11 for the key window. They take effect when events are next
// pumped, so Settle has to follow before results are checked.
void PushF11()
{
    SDL_Event e;
    // Zeroing leaves the modifier and repeat fields at 0, so the event reads as a plain first
    // press.
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = app::PlatformApplication::Shared().GetKeyWindow()->GetWindowID();
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event into its queue, so the same structure can be changed and sent
    // again.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Lets the X server and SDL settle a change of window geometry.
void Settle()
{
    // Ten rounds with at least 10 ms each. Events are handled between the waits because the server
    // reports a geometry change some time after it was asked for.
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        PumpAndTick();
    }
}

} // namespace

TEST(ScreenMode, ShortcutSwitchesToFullScreenAndBackToTheEarlierOrigin)
{
    // Expectations inside the body are recorded in the child process. The parent learns of a
    // failure through the exit code, and then checks the logged steps itself.
    const shell_test::ChildResult r = RunOnDisplay(2560, 1080, [] {
        // The switch's steps are debug lines.
        base::SetDebugLog(true);
        AppConfig config;
        config.fillWhite = true;
        return RunScenario(config, [](ShellTestApp& app) {
            ModeMessages messages;
            base::Messenger::RegisterHandler(&messages, &ModeMessages::OnMode);
            MacWindow* window = app.mWindow->GetNSWindow();
            PumpAndTick(3);
            // The window starts in the centre of the screen: (2560 - 1366) / 2 = 597 and (1080 -
            // 768) / 2 = 156.
            EXPECT_EQ(math::Point2<int>(597, 156), window->GetFrameOrigin());
            EXPECT_FALSE(app.GetCurrentInfo().mUseRenderTarget);
            EXPECT_FALSE(app.mHasBars);

            PushF11();
            Settle();
            EXPECT_FALSE(app.mWindow->IsWindowed());
            EXPECT_TRUE(window->IsFullScreenStyle());
            EXPECT_EQ(math::Point2<int>(0, 0), window->GetFrameOrigin());
            EXPECT_EQ(math::Point2<int>(2560, 1080), window->GetContentSize());
            EXPECT_EQ(2560, app.mWindow->GetWidth());
            EXPECT_EQ(1080, app.mWindow->GetHeight());
            EXPECT_EQ(SDL_WINDOW_BORDERLESS, SDL_GetWindowFlags(window->GetNative()) & SDL_WINDOW_BORDERLESS);
            // The off-screen target of the wide area and bars at both sides.
            EXPECT_TRUE(app.GetCurrentInfo().mUseRenderTarget);
            EXPECT_EQ(1366u, app.GetCurrentInfo().mTargetWidth);
            EXPECT_EQ(768u, app.GetCurrentInfo().mTargetHeight);
            EXPECT_TRUE(app.mHasBars);
            EXPECT_TRUE(app.mBarsLeftRight);
            // The point conversion follows the new fit.
            EXPECT_NEAR(-171.0f, app.RealPointToGame(math::Point2<float>(320.0f, 0.0f)).x, 1e-3f);
            // The wide area, scaled up from the target, between black bars.
            EXPECT_NE(nullptr, app.mRenderTarget);
            // The left bar covers columns 0 to 319 and the right one starts at 2240. The probes
            // beside these edges keep 4 columns away, where scaling cannot mix the colours of bar
            // and picture.
            EXPECT_EQ(kBlack, Pixel(0, 540));
            EXPECT_EQ(kBlack, Pixel(316, 540));
            EXPECT_EQ(kWhite, Pixel(324, 540));
            EXPECT_EQ(kWhite, Pixel(1280, 0));
            EXPECT_EQ(kWhite, Pixel(1280, 1076));
            EXPECT_EQ(kWhite, Pixel(2236, 540));
            EXPECT_EQ(kBlack, Pixel(2244, 540));
            EXPECT_EQ(kBlack, Pixel(2559, 1079));

            PushF11();
            Settle();
            EXPECT_TRUE(app.mWindow->IsWindowed());
            EXPECT_FALSE(window->IsFullScreenStyle());
            // The window returns to the origin it had before the switch, and the render target of
            // the full screen fit is gone again.
            EXPECT_EQ(math::Point2<int>(597, 156), window->GetFrameOrigin());
            EXPECT_EQ(math::Point2<int>(1366, 768), window->GetContentSize());
            EXPECT_EQ(0u, SDL_GetWindowFlags(window->GetNative()) & SDL_WINDOW_BORDERLESS);
            EXPECT_FALSE(app.GetCurrentInfo().mUseRenderTarget);
            EXPECT_EQ(nullptr, app.mRenderTarget);
            // One message for each completed switch: false on going to full screen, true on coming
            // back.
            EXPECT_EQ((std::vector<bool>{false, true}), messages.modes);
            EXPECT_EQ(kWhite, Pixel(0, 0));
            EXPECT_EQ(kWhite, Pixel(1362, 764));
            EXPECT_FLOAT_EQ(-171.0f, app.RealPointToGame(math::Point2<float>(0.0f, 0.0f)).x);
            EXPECT_EQ(1366, app.mWindow->GetWidth());
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    // The switch's steps, in order.
    const std::vector<std::string> steps = {"mRender->PrepareSwitchScreenMode()",
                                            "SwitchWindowMode(false)",
                                            "mRender->SwitchScreenMode()",
                                            "mRender->PrepareSwitchScreenMode()",
                                            "mWindow->SetWindowedSize()",
                                            "mRender->SwitchScreenMode()",
                                            "SwitchWindowMode(true)"};
    // The search position only moves forward, so the order counts and the two steps that occur
    // twice need two separate lines. The added line break ties a step to the end of its line. Note
    // the different orders: on the way to full screen the window changes before the renderer,
    // while on the way back the windowed size is set first, then the renderer switches and the
    // window mode comes last.
    size_t at = 0;
    for (const std::string& step : steps) {
        at = r.out.find(step + "\n", at);
        ASSERT_NE(std::string::npos, at) << step << "\n" << r.out;
        ++at;
    }
}

TEST(ScreenMode, AWindowTooLargeForTheScreenStartsFullScreenAndNeverSwitches)
{
    const shell_test::ChildResult r = RunOnDisplay(1280, 1024, [] {
        AppConfig config;
        config.fillWhite = true;
        return RunScenario(config, [](ShellTestApp& app) {
            MacWindow* window = app.mWindow->GetNSWindow();
            PumpAndTick(3);
            // 1280 columns cannot hold the 1366 wide window, so the application comes up in full
            // screen without being configured for it.
            EXPECT_FALSE(app.mWindow->IsWindowed());
            EXPECT_TRUE(app.IsForceFullScreen());
            EXPECT_EQ(math::Point2<int>(1280, 1024), window->GetContentSize());
            EXPECT_TRUE(app.mHasBars);
            EXPECT_FALSE(app.mBarsLeftRight);
            // The design area, scaled 1.25 from the target, between bars
            // of 32 rows above and below.
            Settle();
            // The 1024 x 768 area grows to 1280 x 960 and leaves (1024 - 960) / 2 = 32 rows at
            // each end: black in 0 to 31, picture in 32 to 991, black from 992. The picture
            // reaches column 0, as there are no side bars.
            EXPECT_EQ(kBlack, Pixel(640, 0));
            EXPECT_EQ(kBlack, Pixel(640, 30));
            EXPECT_EQ(kWhite, Pixel(640, 34));
            EXPECT_EQ(kWhite, Pixel(0, 512));
            EXPECT_EQ(kWhite, Pixel(1276, 988));
            EXPECT_EQ(kBlack, Pixel(640, 992));
            EXPECT_EQ(kBlack, Pixel(1279, 1023));
            const math::Point2<float> scale = app.mPointScale;
            // While full screen is forced, the request returns 0 and leaves the window size and
            // the point scale as they were.
            EXPECT_EQ(0, app.SwitchScreenMode());
            Settle();
            EXPECT_FALSE(app.mWindow->IsWindowed());
            EXPECT_EQ(math::Point2<int>(1280, 1024), window->GetContentSize());
            EXPECT_EQ(scale, app.mPointScale);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_EQ(std::string::npos, r.out.find("PrepareSwitchScreenMode")) << r.out;
}

TEST(ScreenMode, AFirstWindowAfterAFullScreenStartIsCentred)
{
    const shell_test::ChildResult r = RunOnDisplay(1920, 1080, [] {
        AppConfig config;
        config.windowed = false;
        return RunScenario(config, [](ShellTestApp& app) {
            MacWindow* window = app.mWindow->GetNSWindow();
            PumpAndTick(3);
            EXPECT_FALSE(app.mWindow->IsWindowed());
            EXPECT_EQ(math::Point2<int>(1920, 1080), window->GetContentSize());
            EXPECT_EQ(0, app.SwitchScreenMode());
            Settle();
            EXPECT_TRUE(app.mWindow->IsWindowed());
            // A full screen start leaves no earlier window position to return to, so the window
            // goes to the centre, at 277, 156.
            EXPECT_EQ(math::Point2<int>((1920 - 1366) / 2, (1080 - 768) / 2), window->GetFrameOrigin());
            EXPECT_EQ(math::Point2<int>(1366, 768), window->GetContentSize());
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(ScreenMode, AFailedSwitchRestoresTheWindowAndTheFit)
{
    const shell_test::ChildResult r = RunOnDisplay(2560, 1080, [] {
        AppConfig config;
        config.fillWhite = true;
        // The renderer refuses a switch with this code. The second switch below returns 0, so the
        // refusal happens once.
        config.failRenderSwitch = 7;
        return RunScenario(config, [](ShellTestApp& app) {
            ModeMessages messages;
            base::Messenger::RegisterHandler(&messages, &ModeMessages::OnMode);
            MacWindow* window = app.mWindow->GetNSWindow();
            PumpAndTick(3);
            // Taken before the failed switch, to show afterwards that the point conversion is back
            // at its earlier values.
            const math::Point2<float> scale = app.mPointScale;
            const math::Point2<float> offset = app.mPointOffset;

            // The window went full screen, then the renderer refused.
            EXPECT_EQ(7, app.SwitchScreenMode());
            EXPECT_EQ(1, app.mRefusedSwitches);
            Settle();
            EXPECT_TRUE(app.mWindow->IsWindowed());
            EXPECT_FALSE(window->IsFullScreenStyle());
            EXPECT_EQ(math::Point2<int>(597, 156), window->GetFrameOrigin());
            EXPECT_EQ(math::Point2<int>(1366, 768), window->GetContentSize());
            EXPECT_EQ(scale, app.mPointScale);
            EXPECT_EQ(offset, app.mPointOffset);
            EXPECT_FALSE(app.mHasBars);
            EXPECT_EQ(nullptr, app.mRenderTarget);
            // A switch that was undone sends no message, so listeners do not hear of a mode that
            // is not in force.
            EXPECT_TRUE(messages.modes.empty());
            // Frames go on as before.
            EXPECT_EQ(kWhite, Pixel(0, 0));
            EXPECT_EQ(kWhite, Pixel(1362, 764));

            // The next switch goes through.
            EXPECT_EQ(0, app.SwitchScreenMode());
            Settle();
            EXPECT_FALSE(app.mWindow->IsWindowed());
            EXPECT_NE(nullptr, app.mRenderTarget);
            // Column 100 lies in the left bar, which ends at 319, and column 1280 in the middle of
            // the picture.
            EXPECT_EQ(kBlack, Pixel(100, 540));
            EXPECT_EQ(kWhite, Pixel(1280, 540));
            EXPECT_EQ((std::vector<bool>{false}), messages.modes);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("screen mode switch failed (code 7); the mode in force before is restored"))
        << r.out;
}
