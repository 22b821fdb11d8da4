// Input through SDL's events and through real X events, in a child process
// on a private X server.
#include "ShellHarness.h"
#include "ShellTestApp.h"

#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/XInputGate.h"
#include "GameWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

namespace {

// The running loop in a child on the display, with its board taking input
// and the pointer at x, y of its window.
void StartTheLoop(const shell_test::PrivateDisplay& display, shell_test::Child& child, int x, int y)
{
    ASSERT_TRUE(display.IsRunning());
    ASSERT_TRUE(child.Start(display.Name(), [] {
        AppConfig config;
        config.echoEvents = true;
        return RunScenario(config, [](ShellTestApp&) { app::PlatformApplication::Shared().Run(); });
    }));
    const std::string id = shell_test::Xdotool(display.Name(), "search --sync --onlyvisible --name 'Shell Test'");
    ASSERT_FALSE(id.empty()) << child.Out() << child.Err();
    // The board takes input once it has joined the frames.
    ASSERT_TRUE(child.WaitForOutput("BOARD UPDATED board", 20000)) << child.Out();
    shell_test::Xdotool(display.Name(), "mousemove --sync --window " + id.substr(0, id.find('\n')) + " " +
                                            std::to_string(x) + " " + std::to_string(y));
}

} // namespace

TEST(Input, RealXEventsReachTheBoardThroughTheRunningLoop)
{
    shell_test::PrivateDisplay display(1366, 768);
    shell_test::Child child;
    StartTheLoop(display, child, 0, 0);
    if (HasFatalFailure())
        return;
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

const char* const kFloodLine = "input comes faster than the frames take it";

// What the X server sent SDL while it pumped for a while: the events that
// make a flood (keys, buttons, moves, and XInput's raw and pointer events,
// which come as generic events) and the presses SDL queued, per window.
struct Heard
{
    int floodKinds = 0;
    std::vector<Uint32> pressed; // window ids
};

Heard HearFor(int ms)
{
    Heard heard;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_SYSWMEVENT) {
                const int type = e.syswm.msg->msg.x11.event.type;
                if (type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == KeyPress ||
                    type == KeyRelease || type == GenericEvent)
                    ++heard.floodKinds;
            } else if (e.type == SDL_MOUSEBUTTONDOWN) {
                heard.pressed.push_back(e.button.windowID);
            }
        }
        SDL_Delay(5);
    }
    return heard;
}

// In a scenario: the pointer at 600, 300 of the window, the board joined,
// the xdotool arguments sent while the loop does not look, then a few pumps
// of one frame, so that the server has sent all of it.
void FloodOneFramesPumps(const std::string& display, const std::string& flood)
{
    const std::string id = shell_test::Xdotool(display, "search --sync --onlyvisible --name 'Shell Test'");
    ASSERT_FALSE(id.empty());
    shell_test::Xdotool(display, "mousemove --sync --window " + id.substr(0, id.find('\n')) + " 600 300");
    PumpAndTick(2);
    Flush();
    shell_test::Xdotool(display, flood);
    for (int pump = 0; pump < 3; ++pump) {
        app::PlatformApplication::Shared().PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// One click, and the frames until the board has two more events: what it got.
std::vector<std::string> NextClick(const std::string& display)
{
    const size_t before = Events().size();
    shell_test::Xdotool(display, "click 1");
    for (int frame = 0; frame < 2000 && Events().size() < before + 2; ++frame) {
        PumpAndTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::vector<std::string>(Events().begin() + static_cast<long>(before), Events().end());
}

} // namespace

TEST(Input, TheInputGateStopsPressesAndMovesEverywhereAndPutsBackWhatTheWindowsSelected)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        const std::string display = std::getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return 10;
        SDL_Window* a = SDL_CreateWindow("Gate A", 0, 0, 400, 300, SDL_WINDOW_SHOWN);
        SDL_Window* b = SDL_CreateWindow("Gate B", 500, 0, 400, 300, SDL_WINDOW_SHOWN);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        shell_test::Xdotool(display, "search --sync --onlyvisible --name 'Gate B'");
        const Uint32 idA = SDL_GetWindowID(a), idB = SDL_GetWindowID(b);
        // A click on each window, and one on the bare screen beside them.
        const std::string clicks =
            "mousemove --sync 100 100 click 1 mousemove --sync 700 100 click 1 mousemove --sync 1000 600 click 1";
        HearFor(300);
        shell_test::Xdotool(display, clicks);
        Heard open = HearFor(500);
        EXPECT_EQ((std::vector<Uint32>{idA, idB}), open.pressed);
        EXPECT_GT(open.floodKinds, 0);

        // Nothing to close on without windows.
        app::XInputGate gate;
        EXPECT_FALSE(gate.Close());
        EXPECT_TRUE(gate.Watch(a));
        EXPECT_TRUE(gate.Watch(b));
        EXPECT_TRUE(gate.Close());
        EXPECT_TRUE(gate.IsClosed());
        shell_test::Xdotool(display, clicks);
        const Heard closed = HearFor(500);
        EXPECT_TRUE(closed.pressed.empty());
        EXPECT_EQ(0, closed.floodKinds);

        // A window that goes while the gate is closed is left alone; the
        // other one and the raw input get their selections back.
        gate.Forget(a);
        SDL_DestroyWindow(a);
        gate.Open();
        EXPECT_FALSE(gate.IsClosed());
        shell_test::Xdotool(display, clicks);
        open = HearFor(500);
        EXPECT_EQ((std::vector<Uint32>{idB}), open.pressed);
        EXPECT_GT(open.floodKinds, 0);

        gate.Reset();
        SDL_DestroyWindow(b);
        SDL_Quit();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(Input, AFloodQueuedBeforeAPumpIsTakenAFramesShareAtATimeAndTheWindowIsHeardAgainAfter)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            const std::string display = std::getenv("DISPLAY");
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            const int kClicks = 1500;
            FloodOneFramesPumps(display, "click --repeat " + std::to_string(kClicks) + " --delay 0 1");
            shared.Tick();
            // One frame's share, every press with its release, in order.
            const std::vector<std::string> first = Events();
            ASSERT_EQ(first.size(), size_t(app::PlatformApplication::kMaxEventsPerFrame));
            for (size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(first[i], (i % 2 == 0 ? "down" : "up") + std::string(" 429 300 1")) << i;
            EXPECT_GT(shared.GetInputDropped(), 0u);
            // Every press and release either reaches the board or is counted
            // as dropped: none is lost unsaid, none comes twice.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (Events().size() + shared.GetInputDropped() < size_t(2 * kClicks) &&
                   std::chrono::steady_clock::now() < until) {
                PumpAndTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(Events().size() + shared.GetInputDropped(), size_t(2 * kClicks));
            // Stopped for the rest of its frame, input comes in again from
            // the next frame's first pump on.
            PumpAndTick();
            EXPECT_EQ((std::vector<std::string>{"down 429 300 1", "up 429 300 1"}), NextClick(display));
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    // Said once for the flood.
    EXPECT_EQ(1u, shell_test::Occurrences(r.out, kFloodLine)) << r.out;
}

TEST(Input, APressWhoseReleaseTheStoppedInputLostLeavesNoButtonHeld)
{
    const shell_test::ChildResult r = RunOnDisplay(1366, 768, [] {
        return RunScenario(AppConfig(), [](ShellTestApp&) {
            const std::string display = std::getenv("DISPLAY");
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            // A flood that stops input, the last press of it arriving in
            // the same frame: its release comes while input is stopped.
            FloodOneFramesPumps(display, "click --repeat 1500 --delay 0 1 mousedown 1");
            ASSERT_GT(shared.GetInputDropped(), 0u);
            shell_test::Xdotool(display, "mouseup 1");
            shared.Tick();
            PumpAndTick();
            // The next click is a whole one.
            EXPECT_EQ((std::vector<std::string>{"down 429 300 1", "up 429 300 1"}), NextClick(display));
            EXPECT_EQ(0u, SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

TEST(Input, ClicksAtFourHundredAndFiftyASecondAreAllTakenInOrder)
{
    shell_test::PrivateDisplay display(1366, 768);
    shell_test::Child child;
    StartTheLoop(display, child, 600, 300);
    if (HasFatalFailure())
        return;
    // 45 clicks in each tenth of a second, for two seconds.
    const int kBursts = 20, kPerBurst = 45;
    const auto start = std::chrono::steady_clock::now();
    for (int burst = 0; burst < kBursts; ++burst) {
        shell_test::Xdotool(display.Name(), "click --repeat " + std::to_string(kPerBurst) + " --delay 1 1");
        std::this_thread::sleep_until(start + (burst + 1) * std::chrono::milliseconds(100));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SCOPED_TRACE(std::to_string(kBursts * kPerBurst / seconds) + " clicks a second");
    const size_t clicks = size_t(kBursts) * kPerBurst;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shell_test::Occurrences(child.Out(), "\nEVENT up ") < clicks && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    child.Signal(SIGTERM);
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Err();
    std::vector<std::string> events = shell_test::LinesStartingWith(child.Out(), "EVENT ");
    events.erase(
        std::remove_if(events.begin(), events.end(),
                       [](const std::string& e) { return e.rfind("down ", 0) != 0 && e.rfind("up ", 0) != 0; }),
        events.end());
    ASSERT_EQ(2 * clicks, events.size()) << child.Out();
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i], (i % 2 == 0 ? "down" : "up") + std::string(" 429 300 1")) << i;
    EXPECT_EQ(std::string::npos, child.Out().find(kFloodLine)) << child.Out();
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
void UnderAFlood(const std::function<void(shell_test::PrivateDisplay&, ClickFlood&, shell_test::Child&)>& then,
                 shell_test::Child& child)
{
    shell_test::PrivateDisplay display(1366, 768);
    StartTheLoop(display, child, 600, 300);
    if (::testing::Test::HasFatalFailure())
        return;
    ClickFlood flood(display.Name());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    then(display, flood, child);
}

} // namespace

TEST(Input, SigtermIsServedDuringAFloodOfClicks)
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized, every event Xlib reads costs a malloc with a slow stack
    // walk, and reading is slower than three xdotool loops send: Xlib's own
    // read loop (inside SDL's wait, or a buffer swap's wait for a reply)
    // then never ends, before any event reaches the pump's bound.
    GTEST_SKIP() << "the sanitized build reads X events more slowly than the flood comes";
#endif
    shell_test::Child child;
    UnderAFlood(
        [](shell_test::PrivateDisplay&, ClickFlood&, shell_test::Child& c) {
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
        [](shell_test::PrivateDisplay& display, ClickFlood& flood, shell_test::Child& c) {
            // The clicks under way go on until the server is gone; no more
            // start after, or they would go to whichever test's server takes
            // the display's number next.
            flood.stop = true;
            display.Stop();
            // Before, the exit's clean-up spun at full CPU for ever.
            ASSERT_TRUE(c.Wait(10000)) << c.Out() << c.Err();
        },
        child);
    EXPECT_FALSE(child.Signalled());
    EXPECT_EQ(1, child.ExitCode());
    EXPECT_NE(std::string::npos, child.Err().find("the connection to the X server is lost")) << child.Err();
}
