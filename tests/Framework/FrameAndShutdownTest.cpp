// A failing frame, closing the window, quitting, and start-ups that fail,
// in a child process on a private X server.
#include "ShellHarness.h"
#include "ShellTestApp.h"

#include "App/ApplicationMain.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/ResourcesFolder.h"
#include "App/OSX/UrlOpener.h"
#include "GameWindow.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using shell_test::AppConfig;
using shell_test::PumpAndTick;
using shell_test::RunOnDisplay;
using shell_test::RunScenario;
using shell_test::ShellTestApp;

namespace {

std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

// Writes each address it is given to standard output.
class PrintingOpener : public app::UrlOpener
{
public:
    int OpenUrl(const std::string& url) override
    {
        std::printf("OPENED %s\n", url.c_str());
        std::fflush(stdout);
        return 0;
    }
};

bool EndsWithLogTerminated(const std::string& out)
{
    const std::string end = "log terminated\n\n";
    return out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(Frame, AFailingUpdatePresentsNothingThatTickAndRecovers)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        AppConfig config;
        // Frames are counted from 1 (tick 2); frames 4 to 6 fail, then 9.
        config.failingFrames = {4, 5, 6, 9};
        return RunScenario(config, [](ShellTestApp& app) {
            PumpAndTick(4); // frames 1-3
            EXPECT_EQ(3, app.mFramesFinished);
            const int updates = app.mRecordingBoard->mUpdates;
            PumpAndTick(); // frame 4 fails before the frames are updated or drawn
            EXPECT_EQ(3, app.mFramesFinished);
            EXPECT_EQ(updates, app.mRecordingBoard->mUpdates);
            PumpAndTick(2);
            EXPECT_EQ(3, app.mFramesFinished);
            PumpAndTick(); // frame 7 is whole again
            EXPECT_EQ(4, app.mFramesFinished);
            EXPECT_EQ(updates + 1, app.mRecordingBoard->mUpdates);
            PumpAndTick(3); // 8 ok, 9 fails, 10 ok
            EXPECT_EQ(6, app.mFramesFinished);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    // Once per run of failing frames.
    EXPECT_EQ(2u, shell_test::Occurrences(r.out, "frame failed (code 1)")) << r.out;
}

TEST(Frame, TheRunningLoopDoesNotMakeUpMissedTicks)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        using Clock = std::chrono::steady_clock;
        Clock::time_point firstAfterStall;
        int framesAfterStall = 0;
        AppConfig config;
        config.onFrame = [&](int frame) {
            if (frame == 1) {
                // Frame 1 takes as long as eighteen ticks.
                SDL_Delay(300);
                return;
            }
            // The window starts at the first frame after the stall, so a
            // slow machine only gives fewer frames in it, never none.
            if (frame == 2)
                firstAfterStall = Clock::now();
            if (Clock::now() - firstAfterStall <= std::chrono::milliseconds(100))
                ++framesAfterStall;
            else
                app::PlatformApplication::Shared().Terminate();
        };
        return RunScenario(config, [&](ShellTestApp&) {
            app::PlatformApplication::Shared().Run();
            // One late tick, then one every 1/60 s: seven at most in 100 ms
            // (made-up ticks would bring eighteen more at once).
            EXPECT_GE(framesAfterStall, 1);
            EXPECT_LE(framesAfterStall, 8);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

namespace {

// The real loop run until frame `frames` has begun, TD_FULL_SPEED set to
// `fullSpeed` before the launch (unset when null).
struct TimedRun
{
    // From the first frame to the last, in seconds.
    double seconds = 0.0;
    int boardUpdates = 0;
    float lastDt = 0.0f;
    bool fullSpeed = false;
};

TimedRun RunFrames(const char* fullSpeed, int frames)
{
    using Clock = std::chrono::steady_clock;
    if (fullSpeed != nullptr)
        setenv("TD_FULL_SPEED", fullSpeed, 1);
    else
        unsetenv("TD_FULL_SPEED");
    TimedRun run;
    Clock::time_point first;
    AppConfig config;
    config.onFrame = [&](int frame) {
        if (frame == 1)
            first = Clock::now();
        if (frame == frames) {
            run.seconds = std::chrono::duration<double>(Clock::now() - first).count();
            app::PlatformApplication::Shared().Terminate();
        }
    };
    RunScenario(config, [&](ShellTestApp& app) {
        app::PlatformApplication::Shared().Run();
        run.boardUpdates = app.mRecordingBoard->mUpdates;
        run.lastDt = app.mRecordingBoard->mLastDt;
        run.fullSpeed = app::PlatformApplication::Shared().IsFullSpeed();
    });
    return run;
}

} // namespace

TEST(Frame, AtFullSpeedTheLoopTakesItsTicksBackToBackWithTheSameStep)
{
    // Ten seconds of the 60 Hz clock.
    constexpr int kFrames = 600;
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        const TimedRun run = RunFrames("1", kFrames);
        EXPECT_TRUE(run.fullSpeed);
        // Well under the clock's time, which a loop kept to it cannot
        // beat (the next test): with every core of the machine busy (load
        // 70 on 15) a frame took 10 ms, more than half the clock's step.
        EXPECT_LT(run.seconds, 0.9 * (kFrames - 2) * (app::kFrameIntervalNs / 1e9));
        // One frame per tick, each of the fixed step: the board saw every
        // frame but the first, in which it joins the frames.
        EXPECT_EQ(kFrames - 1, run.boardUpdates);
        EXPECT_EQ(app::kFrameStep, run.lastDt);
        std::printf("full speed: %d frames in %.3f s\n", kFrames, run.seconds);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("TD_FULL_SPEED=1")) << r.out;
}

TEST(Frame, WithoutTheFullSpeedSwitchTicksKeepToTheClock)
{
    const char* const values[] = {nullptr, "0", "yes", "1 "};
    for (const char* value : values) {
        SCOPED_TRACE(value != nullptr ? std::string("TD_FULL_SPEED=\"") + value + "\"" : "unset");
        const shell_test::ChildResult r = RunOnDisplay(1366, 768, [value] {
            constexpr int kFrames = 31;
            const TimedRun run = RunFrames(value, kFrames);
            EXPECT_FALSE(run.fullSpeed);
            // Ticks never come early: the second falls on the first multiple
            // of the interval after the first (which may be late), each later
            // one a whole interval on at least.
            EXPECT_GE(run.seconds, (kFrames - 2) * (app::kFrameIntervalNs / 1e9) - 0.001);
            EXPECT_EQ(kFrames - 1, run.boardUpdates);
            EXPECT_EQ(app::kFrameStep, run.lastDt);
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        ASSERT_TRUE(r.finished) << Failure(r);
        EXPECT_EQ(0, r.exitCode) << Failure(r);
        EXPECT_EQ(std::string::npos, r.out.find("TD_FULL_SPEED=1")) << r.out;
    }
}

TEST(Shutdown, ClosingTheWindowOpensPlayUrlAndEndsTheLoop)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        PrintingOpener opener;
        app::PlatformApplication::Shared().SetUrlOpener(&opener);
        const int rc = RunScenario(AppConfig(), [](ShellTestApp&) {
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            PumpAndTick(3);
            SDL_Event e;
            std::memset(&e, 0, sizeof e);
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = shared.GetKeyWindow()->GetWindowID();
            SDL_PushEvent(&e);
            // The loop, as the entry point runs it, ends at once.
            shared.Run();
            EXPECT_TRUE(shared.IsTerminating());
        });
        app::PlatformApplication::Shared().SetUrlOpener(nullptr);
        return rc;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_EQ(1u, shell_test::Occurrences(r.out, "OPENED https://example.org/play\n")) << r.out;
    EXPECT_TRUE(EndsWithLogTerminated(r.out)) << r.out;
}

TEST(Shutdown, QuitEndsTheLoopWithoutOpeningAnything)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        PrintingOpener opener;
        app::PlatformApplication::Shared().SetUrlOpener(&opener);
        const int rc = RunScenario(AppConfig(), [](ShellTestApp&) {
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            PumpAndTick(3);
            EXPECT_TRUE(shared.GetMainMenu().Invoke("Quit"));
            shared.Run();
        });
        app::PlatformApplication::Shared().SetUrlOpener(nullptr);
        return rc;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_EQ(0u, shell_test::Occurrences(r.out, "OPENED")) << r.out;
}

TEST(Shutdown, AResourcesFolderThatCannotBeEnteredEndsTheProcessWithAnError)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        app::ApplicationOSX::SetResourcesFolder(shell_test::FixtureResources() + "/missing");
        app::Application::sm_pInstance = new ShellTestApp(AppConfig());
        return app::ApplicationMain(0, nullptr);
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(app::kExitPostInitFailed, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("cannot be entered")) << r.out;
    EXPECT_NE(std::string::npos, r.err.find("test_Framework: resources folder ")) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("post-initialisation failed: code 1")) << r.out;
    EXPECT_TRUE(EndsWithLogTerminated(r.out)) << r.out;
}

TEST(Shutdown, BadDialogEffectsEndTheProcessWithAnError)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        app::ApplicationOSX::SetResourcesFolder(testing_support::SourceDir() + "/Framework/fixtures/bad-effects");
        AppConfig config;
        config.echoEvents = true;
        app::Application::sm_pInstance = new ShellTestApp(config);
        return app::ApplicationMain(0, nullptr);
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(app::kExitPostInitFailed, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("post-initialisation failed: code 1")) << r.out;
    // Post-initialisation stopped before the game's start.
    EXPECT_NE(std::string::npos, r.out.find("EVENT ApplySettings")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("EVENT InitGame")) << r.out;
}

TEST(Shutdown, NoDisplayEndsTheProcessWithAnError)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        setenv("DISPLAY", ":65000", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        app::ApplicationOSX::SetResourcesFolder(shell_test::FixtureResources());
        app::Application::sm_pInstance = new ShellTestApp(AppConfig());
        return app::ApplicationMain(0, nullptr);
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(app::kExitPostInitFailed, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("post-initialisation failed")) << r.out;
    // The cause and the end, where a user sees them.
    EXPECT_EQ(shell_test::LinesStartingWith(r.err, "test_Framework: SDL video could not be started: ").size(), 1u)
        << r.err;
    EXPECT_EQ(shell_test::LinesStartingWith(r.err, "test_Framework: post-initialisation failed: code ").size(), 1u)
        << r.err;
}

TEST(Shutdown, TheGameWithoutADisplayEndsAtOnceAndSaysWhy)
{
    // SDL would fall back to a driver that shows nothing and run for ever.
    const std::string game = app::GetExecutableFolder() + "/../td-game";
    shell_test::Child child;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.Exec("", {game}));
    ASSERT_TRUE(child.Wait(10000)) << child.Out() << child.Err();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(app::kExitPostInitFailed, child.ExitCode()) << child.Out() << child.Err();
    const std::vector<std::string> why = shell_test::LinesStartingWith(child.Err(), "td-game: no display ");
    ASSERT_EQ(why.size(), 1u) << child.Err();
    EXPECT_NE(why[0].find("set DISPLAY"), std::string::npos) << why[0];
    EXPECT_EQ(shell_test::LinesStartingWith(child.Err(), "td-game: post-initialisation failed: code 1").size(), 1u)
        << child.Err();
    // The log has them too.
    EXPECT_NE(child.Out().find("no display to show the window on"), std::string::npos) << child.Out();
}

TEST(Shutdown, AnInvisibleVideoDriverRunsOnlyWhenAskedForByName)
{
    struct Case
    {
        const char* driver;
        const char* asked; // SDL_VIDEODRIVER; null: unset
        bool invisible;
        bool taken;
    } cases[] = {
        {"x11", nullptr, false, true},
        {"wayland", nullptr, false, true},
        {"offscreen", nullptr, true, false},
        {"dummy", "x11", true, false},
        {"offscreen", "offscreen", true, true},
        {"dummy", "x11,DUMMY", true, true},
        {"offscreen", "offscreenx", true, false},
        {"evdev", "", true, false},
    };
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    const std::string savedValue = saved != nullptr ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " / " + (c.asked ? c.asked : "(unset)"));
        if (c.asked)
            setenv("SDL_VIDEODRIVER", c.asked, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(app::IsInvisibleVideoDriver(c.driver), c.invisible);
        EXPECT_EQ(!app::IsInvisibleVideoDriver(c.driver) || app::IsVideoDriverAskedFor(c.driver), c.taken);
    }
    if (saved != nullptr)
        setenv("SDL_VIDEODRIVER", savedValue.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");

    // Asked for, the offscreen driver starts video, as a test may want.
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app::PlatformApplication& shared = app::PlatformApplication::Shared();
        const int rc = shared.InitVideo();
        shared.Teardown();
        return rc;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

namespace {

// The real program's profiles, made to play in a window; their path.
std::string WriteWindowedProfile()
{
    const std::string profiles = std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml";
    EXPECT_TRUE(testing_support::WriteFile(
        profiles, "<Profiles currentProfile=\"P\"><Profile name=\"P\"><fs v=\"false\"/></Profile></Profiles>"));
    return profiles;
}

} // namespace

TEST(Shutdown, TheGameEndsWithAnErrorWhenItsXServerGoesAway)
{
    // Before, Xlib said the connection was broken and exited, and the exit's
    // clean-up, talking to the dead server, died of a segmentation fault.
    WriteWindowedProfile();
    const std::string game = app::GetExecutableFolder() + "/../td-game";
    for (const int afterMs : {0, 1500}) {
        SCOPED_TRACE(afterMs);
        shell_test::PrivateDisplay display(1366, 768);
        ASSERT_TRUE(display.IsRunning());
        shell_test::Child child;
        ASSERT_TRUE(child.Exec(display.Name(), {game}));
        // Once its window is up, at once and after a while of the splash.
        const std::string ids = shell_test::Xdotool(display.Name(), "search --sync --onlyvisible --name 'Tower Keep'");
        ASSERT_FALSE(ids.empty()) << child.Out() << child.Err();
        SDL_Delay(afterMs);
        display.Stop();
        ASSERT_TRUE(child.Wait(20000)) << child.Out() << child.Err();
        EXPECT_FALSE(child.Signalled()) << child.Out() << child.Err();
        EXPECT_EQ(1, child.ExitCode()) << child.Err();
        EXPECT_NE(child.Err().find("the connection to the X server is lost"), std::string::npos) << child.Err();
        // The log is whole up to the end.
        EXPECT_NE(child.Out().find("the connection to the X server is lost"), std::string::npos) << child.Out();
    }
}

TEST(Shutdown, TheGameRunsEndToEndAndEndsWhenItsWindowIsClosed)
{
    // The real program on the bundled data, windowed by its profile.
    const std::string profiles = WriteWindowedProfile();
    const std::string game = app::GetExecutableFolder() + "/../td-game";
    shell_test::PrivateDisplay display(1920, 1080);
    ASSERT_TRUE(display.IsRunning());
    // Closing the window opens the bundled page: here a stand-in for the
    // desktop's opener gets it.
    const shell_test::StandInUrlOpener opener;
    shell_test::Child child;
    ASSERT_TRUE(child.Exec(display.Name(), {game}));
    const std::string ids = shell_test::Xdotool(display.Name(), "search --sync --onlyvisible --name 'Tower Keep'");
    ASSERT_FALSE(ids.empty()) << child.Out() << child.Err();
    // One window, of the wide area, centred.
    EXPECT_EQ(ids.size() - 1, ids.find('\n')) << ids;
    const std::string id = ids.substr(0, ids.find('\n'));
    const auto geometry = [&] {
        const std::string text = shell_test::Xdotool(display.Name(), "getwindowgeometry " + id);
        const auto position = shell_test::LinesStartingWith(text, "  Position: ");
        const auto size = shell_test::LinesStartingWith(text, "  Geometry: ");
        return (position.empty() ? std::string() : position[0].substr(0, position[0].find(' '))) + " " +
               (size.empty() ? std::string() : size[0]);
    };
    EXPECT_EQ("277,156 1366x768", geometry());
    // The main board shows the splash screens and then the main menu: the
    // design point (212, 32) (the design area starts 171 pixels into the
    // wide window) is lit once the menu's sky is there.
    shell_test::XClient x(display.Name());
    ASSERT_TRUE(x.IsOpen());
    long pixel = 0;
    // Up to fifteen seconds: the sanitized build on a busy machine is slow
    // to draw. A click every half second skips a splash; in the menu it
    // falls between its buttons (design point (512, 320)).
    for (int i = 0; i < 750 && pixel <= 0; ++i) {
        SDL_Delay(20);
        if (i % 25 == 24)
            shell_test::Xdotool(display.Name(),
                                "mousemove --window " + id + " " + std::to_string(171 + 512) + " 320 click 1");
        pixel = x.ReadPixel(std::stoul(id), 171 + 212, 32);
    }
    EXPECT_GT(pixel, 0);

    // The full-screen shortcut through the X server's own key events; the
    // choice is stored in the profile.
    shell_test::Xdotool(display.Name(), "mousemove --sync --window " + id + " 100 100");
    const auto waitForProfile = [&](const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            if (testing_support::ReadFile(profiles).find(text) != std::string::npos)
                return true;
            SDL_Delay(20);
        }
        return false;
    };
    shell_test::Xdotool(display.Name(), "key F11");
    EXPECT_TRUE(waitForProfile("<fs v=\"1\"/>")) << testing_support::ReadFile(profiles) << child.Out();
    EXPECT_EQ("0,0 1920x1080", geometry());
    shell_test::Xdotool(display.Name(), "mousemove --sync 500 500");
    shell_test::Xdotool(display.Name(), "key alt+Return");
    EXPECT_TRUE(waitForProfile("<fs v=\"0\"/>")) << testing_support::ReadFile(profiles) << child.Out();
    EXPECT_EQ("277,156 1366x768", geometry());

    ASSERT_TRUE(x.SendDeleteWindow(std::stoul(id)));
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    EXPECT_EQ(0u, child.Out().find("log initialized")) << child.Out();
    EXPECT_TRUE(EndsWithLogTerminated(child.Out())) << child.Out();
}
