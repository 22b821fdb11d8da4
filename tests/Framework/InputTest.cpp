// Input through SDL's events and through real X events, in a child process
// on a private X server.
#include "ShellHarness.h"
#include "ShellTestApp.h"

#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "GameWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using shell_test::AppConfig;
using shell_test::Events;
using shell_test::PumpAndTick;
using shell_test::RunOnDisplay;
using shell_test::RunScenario;
using shell_test::ShellTestApp;

namespace {

std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

Uint32 WindowID()
{
    return app::PlatformApplication::Shared().GetKeyWindow()->GetWindowID();
}

void PushMouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.windowID = WindowID();
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mods = KMOD_NONE, bool repeat = false)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.windowID = WindowID();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
}

void PushText(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowID();
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushWheel(float y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowID();
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void Flush()
{
    SDL_PumpEvents();
    Events().clear();
}

} // namespace

TEST(Input, SdlEventsReachTheBoardInGameCoordinates)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            PumpAndTick(2); // the board joins in the first frame
            Flush();

            // The window's top-left corner is the wide area's.
            PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0);
            PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 683, 384);
            // Only the primary button reaches the game.
            PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
            PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10);
            // One notch is 100 units, at (0, 0).
            PushWheel(1.0f);
            PumpAndTick();
            EXPECT_EQ((std::vector<std::string>{"down -171 0 1", "up 512 384 1", "wheel 0 0 100"}), Events());
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    // Every wheel delta also goes to standard error.
    EXPECT_NE(std::string::npos, r.err.find("1.000000\n")) << r.err;
}

TEST(Input, KeysArriveAsDownCharAndUpWithoutModifierKeys)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            PumpAndTick(2);
            Flush();
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
            PushText("a");
            PushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
            // F9 has no engine code: it still arrives, as 0.
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_F9, SDLK_F9);
            // Text outside the basic plane arrives as two UTF-16 units.
            PushText("\xf0\x9f\x98\x80");
            PumpAndTick();
            EXPECT_EQ((std::vector<std::string>{"keydown 97", "char 97", "keyup 97", "keydown 0", "char 55357",
                                                "char 56832"}),
                      Events());
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(Input, ShortcutsRunTheirCommandAndAreNotQueuedAsKeys)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp& app) {
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            std::vector<std::string> boxes;
            shared.SetMessageBox([&](const std::string& title, const std::string&) { boxes.push_back(title); });
            PumpAndTick(2);
            Flush();

            // Ctrl+M minimises; its key up is swallowed with it.
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL);
            PushKey(SDL_KEYUP, SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL);
            // A plain M is a key.
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m);
            PumpAndTick();
            EXPECT_EQ((std::vector<std::string>{"keydown 109"}), Events());

            EXPECT_TRUE(shared.GetMainMenu().Invoke("About"));
            EXPECT_EQ((std::vector<std::string>{"About Shell Test"}), boxes);

            // Ctrl+Q quits.
            EXPECT_FALSE(shared.IsTerminating());
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_RCTRL);
            PumpAndTick();
            EXPECT_TRUE(shared.IsTerminating());
            EXPECT_EQ((std::vector<std::string>{"keydown 109"}), Events());
            (void)app;
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(Input, EveryMenuCommandHasItsKeys)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            const app::CommandTable& menu = app::PlatformApplication::Shared().GetMainMenu();
            struct Case
            {
                int key;
                unsigned modifiers;
                const char* command; // null: no command
            } cases[] = {
                {SDLK_f, app::ModCtrl, "Toggle Fullscreen Mode"},
                {SDLK_F11, app::ModNone, "Toggle Fullscreen Mode"},
                {SDLK_RETURN, app::ModAlt, "Toggle Fullscreen Mode"},
                {SDLK_KP_ENTER, app::ModAlt, "Toggle Fullscreen Mode"},
                {SDLK_h, app::ModCtrl, "Hide"},
                {SDLK_m, app::ModCtrl, "Minimize"},
                {SDLK_q, app::ModCtrl, "Quit"},
                {SDLK_f, app::ModNone, nullptr},
                {SDLK_h, app::ModCtrl | app::ModShift, nullptr},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(c.key) + " with " + std::to_string(c.modifiers));
                const app::CommandTable::Command* found = menu.Match(c.key, c.modifiers);
                EXPECT_EQ(c.command != nullptr, found != nullptr);
                if (found != nullptr && c.command != nullptr) {
                    EXPECT_EQ(c.command, found->mTitle);
                }
            }
            // Every command is in the table; About alone has no key.
            std::vector<std::string> titles;
            for (const app::CommandTable::Command& command : menu.GetCommands()) {
                titles.push_back(command.mTitle);
                EXPECT_EQ(command.mTitle == "About", command.mShortcuts.empty()) << command.mTitle;
            }
            EXPECT_EQ((std::vector<std::string>{"About", "Toggle Fullscreen Mode", "Hide", "Minimize", "Quit"}),
                      titles);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(Input, RealXEventsReachTheBoardThroughTheRunningLoop)
{
    shell_test::PrivateDisplay display(1366, 768);
    ASSERT_TRUE(display.IsRunning());
    shell_test::Child child;
    ASSERT_TRUE(child.Start(display.Name(), [] {
        AppConfig config;
        config.echoEvents = true;
        return RunScenario(config, [](ShellTestApp&) { app::PlatformApplication::Shared().Run(); });
    }));
    const std::string id = shell_test::Xdotool(display.Name(), "search --sync --onlyvisible --name 'Shell Test'");
    ASSERT_FALSE(id.empty()) << child.Out() << child.Err();
    const std::string window = id.substr(0, id.find('\n'));
    // The board takes input once it has joined the frames.
    ASSERT_TRUE(child.WaitForOutput("BOARD UPDATED board", 20000)) << child.Out();
    shell_test::Xdotool(display.Name(), "mousemove --sync --window " + window + " 0 0");
    shell_test::Xdotool(display.Name(), "click 1");
    EXPECT_TRUE(child.WaitForOutput("EVENT up -171 0 1", 10000)) << child.Out();
    shell_test::Xdotool(display.Name(), "key b");
    EXPECT_TRUE(child.WaitForOutput("EVENT keyup 98", 10000)) << child.Out();
    shell_test::Xdotool(display.Name(), "key ctrl+q");
    ASSERT_TRUE(child.Wait(10000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    const std::vector<std::string> events = shell_test::LinesStartingWith(child.Out(), "EVENT ");
    const std::vector<std::string> wanted = {"down -171 0 1", "up -171 0 1", "keydown 98", "char 98", "keyup 98"};
    auto first = std::find(events.begin(), events.end(), wanted.front());
    ASSERT_NE(events.end(), first) << child.Out();
    EXPECT_EQ(wanted, std::vector<std::string>(first, first + std::min<long>(wanted.size(), events.end() - first)));
    // The quit shortcut reached no one.
    EXPECT_EQ(events.end(), std::find(events.begin(), events.end(), "keydown 113"));
}

TEST(Input, AFloodOfEventsIsTakenAFramesShareAtATimeWithPressesInOrderAndMovesCoalesced)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            PumpAndTick(2);
            Flush();
            const int kClicks = 1500;
            for (int i = 0; i < kClicks; ++i) {
                // Moves between the presses: only the last of each run counts.
                for (int m = 0; m < 5; ++m) {
                    SDL_Event e;
                    std::memset(&e, 0, sizeof e);
                    e.type = SDL_MOUSEMOTION;
                    e.motion.windowID = WindowID();
                    e.motion.x = m;
                    SDL_PushEvent(&e);
                }
                PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 171 + i % 1000, 0);
                PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 171 + i % 1000, 0);
            }
            // One frame takes its share and no more: the frames keep coming.
            app::PlatformApplication::Shared().PumpEvents();
            app::PlatformApplication::Shared().PumpEvents();
            app::PlatformApplication::Shared().Tick();
            const size_t first = Events().size();
            EXPECT_GT(first, 0u);
            EXPECT_LE(first, size_t(app::PlatformApplication::kMaxEventsPerFrame));
            // The rest follows in later frames, every press, in order.
            for (int frame = 0; frame < 100 && Events().size() < size_t(2 * kClicks); ++frame)
                PumpAndTick();
            ASSERT_EQ(Events().size(), size_t(2 * kClicks));
            for (int i = 0; i < kClicks; ++i) {
                const std::string at = " " + std::to_string(i % 1000) + " 0 1";
                ASSERT_EQ(Events()[2 * i], "down" + at) << i;
                ASSERT_EQ(Events()[2 * i + 1], "up" + at) << i;
            }
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

namespace {

// Three loops of clicks from outside, as fast as xdotool sends them, until
// the flag says stop.
struct ClickFlood
{
    explicit ClickFlood(const std::string& display)
    {
        for (int i = 0; i < 3; ++i)
            loops.emplace_back([this, display] {
                while (!stop)
                    shell_test::Xdotool(display, "click --repeat 500 --delay 0 1");
            });
    }
    ~ClickFlood()
    {
        stop = true;
        for (std::thread& t : loops)
            t.join();
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> loops;
};

// The running loop in a child on a private display, two seconds of the
// flood, then what the test does to it while the flood goes on.
void UnderAFlood(const std::function<void(shell_test::PrivateDisplay&, shell_test::Child&)>& then,
                 shell_test::Child& child)
{
    shell_test::PrivateDisplay display(1366, 768);
    ASSERT_TRUE(display.IsRunning());
    ASSERT_TRUE(child.Start(display.Name(), [] {
        AppConfig config;
        config.echoEvents = true;
        return RunScenario(config, [](ShellTestApp&) { app::PlatformApplication::Shared().Run(); });
    }));
    const std::string id = shell_test::Xdotool(display.Name(), "search --sync --onlyvisible --name 'Shell Test'");
    ASSERT_FALSE(id.empty()) << child.Out() << child.Err();
    ASSERT_TRUE(child.WaitForOutput("BOARD UPDATED board", 20000)) << child.Out();
    shell_test::Xdotool(display.Name(), "mousemove --sync --window " + id.substr(0, id.find('\n')) + " 600 300");
    ClickFlood flood(display.Name());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    then(display, child);
}

} // namespace

TEST(Input, SigtermIsServedDuringAFloodOfClicks)
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized, the loop handles events more slowly than three xdotool loops
    // send them, so SDL's X11 pump, which reads while any event is pending,
    // never returns to the frame that serves the request.
    GTEST_SKIP() << "the sanitized loop cannot keep up with the flood";
#endif
    shell_test::Child child;
    UnderAFlood(
        [](shell_test::PrivateDisplay&, shell_test::Child& c) {
            // Before, SDL's quit event waited behind the flood for tens of seconds.
            const auto asked = std::chrono::steady_clock::now();
            c.Signal(SIGTERM);
            ASSERT_TRUE(c.Wait(5000)) << c.Out() << c.Err();
            EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
        },
        child);
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    EXPECT_NE(std::string::npos, child.Out().find("termination requested")) << child.Out();
}

TEST(Input, TheGameEndsWhenTheXServerGoesAwayDuringAFlood)
{
    shell_test::Child child;
    UnderAFlood(
        [](shell_test::PrivateDisplay& display, shell_test::Child& c) {
            display.Stop();
            // Before, the exit's clean-up spun at full CPU for ever.
            ASSERT_TRUE(c.Wait(10000)) << c.Out() << c.Err();
        },
        child);
    EXPECT_FALSE(child.Signalled());
    EXPECT_EQ(1, child.ExitCode());
    EXPECT_NE(std::string::npos, child.Err().find("the connection to the X server is lost")) << child.Err();
}
