#pragma once
// The shared application of our platform layer over SDL, in the role of the
// original platform's application object: it owns the main loop, the frame
// timers scheduled on it, the menu (a command table with keyboard
// shortcuts), the list of windows and the key window, and termination.
//
// The loop waits for window-system events until the next timer tick and
// hands each event to its window; ticks follow their own schedule (see
// TickSchedule). Tests drive the same machinery by hand: FinishLaunching
// once, then PumpEvents and Tick as often as they like, with no clock.
//
// For tests only, TD_FULL_SPEED=1 in the environment (read once, at the
// launch) makes the loop take its ticks back to back: every timer fires on
// every pass, with the same fixed step, and the loop never waits for the
// clock or for events.
//
// Teardown is explicit and last: the windows (with the views' OpenGL
// contexts) are destroyed and SDL is shut down only after the process's
// singletons are gone.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/OSX/CommandTable.h"
#include "App/OSX/TickSchedule.h"
#include "App/OSX/XInputGate.h"

union SDL_Event;
class AppDelegate;
class MacWindow;

namespace app {

class UrlOpener;

// SDL's video drivers that show nothing ("offscreen", "dummy", ...).
bool IsInvisibleVideoDriver(const std::string& driver);
// Whether SDL_VIDEODRIVER names the driver (one name or a comma-separated list).
bool IsVideoDriverAskedFor(const std::string& driver);

// A repeating timer on the main loop.
struct FrameTimer
{
    TickSchedule mSchedule;
    std::function<void()> mAction;
    bool mValid = true;
};

class PlatformApplication
{
public:
    using MessageBoxFunction = std::function<void(const std::string& title, const std::string& text)>;
    using Clock = std::function<std::int64_t()>;

    // Made on first use and never destroyed; Teardown releases what it holds.
    static PlatformApplication& Shared();

    // SDL's video and event services, started once; 0 when they run. A
    // driver that shows nothing is refused unless SDL_VIDEODRIVER names it:
    // the start-up error says there is no display. A failure is final.
    int InitVideo();
    bool IsVideoReady() const { return mVideoReady; }

    // The delegate, owned from now on.
    void SetDelegate(AppDelegate* delegate);
    AppDelegate* GetDelegate() const { return mDelegate.get(); }

    // Launches (the delegate's launch notification) and runs the loop until
    // the application terminates.
    // Between two ticks at most kMaxEventsPerFrame events are taken, mouse
    // moves coalesced (a move followed by another of the same buttons is
    // passed over), presses and everything else in order; the rest waits
    // in SDL's queue, which is bounded. Within a frame SDL's pump dispatches
    // at most kMaxWindowEventsPerFrame window-system events and queues at
    // most kMaxEventsPerFrame input events: past either, input is stopped
    // at the X server for the rest of the frame and whatever input still
    // arrives is dropped (with the releases of the presses dropped), so the
    // pump returns however fast input comes.
    // That begins a flood (logged once), which ends after kFloodCalmNs
    // with nothing dropped. A termination signal is served within the
    // frame it comes in.
    void Run();
    // Reads TD_FULL_SPEED, then tells the delegate; only the first call acts.
    void FinishLaunching();
    // Handles every event already queued, without waiting.
    // What is queued, within the frame's share of events.
    void PumpEvents();
    static constexpr int kMaxEventsPerFrame = 1024;
    static constexpr int kMaxWindowEventsPerFrame = 4 * kMaxEventsPerFrame;
    // A flood ends once this long has passed without input dropped.
    static constexpr std::int64_t kFloodCalmNs = 3000000000;
    // Input events dropped past the frames' share since the launch.
    std::uint64_t GetInputDropped() const { return mInputDropped; }
    // Asks for the end as SIGTERM or SIGINT does; safe in a signal handler.
    static void RequestTermination();
    // Ticks run since the launch.
    std::uint64_t GetTickCount() const { return mTicks; }
    void DispatchEvent(const SDL_Event& event);
    // Runs the action of every valid timer once, whatever the time.
    void Tick();
    // Stops the loop after telling the delegate; later calls do nothing.
    void Terminate();
    bool IsTerminating() const { return mTerminating; }
    // Ticks back to back, without waiting (TD_FULL_SPEED=1 at the launch).
    bool IsFullSpeed() const { return mFullSpeed; }

    // Timers are owned here; an invalidated one stops firing at once.
    FrameTimer* ScheduleTimer(std::function<void()> action);
    void InvalidateTimer(FrameTimer* timer);

    CommandTable& GetMainMenu() { return mMainMenu; }

    void AddWindow(MacWindow* window);
    void RemoveWindow(MacWindow* window);
    // A released window: hidden at once, destroyed at teardown.
    void KeepUntilTeardown(MacWindow* window);
    void SetKeyWindow(MacWindow* window) { mKeyWindow = window; }
    MacWindow* GetKeyWindow() const { return mKeyWindow; }
    MacWindow* FindWindow(std::uint32_t windowID) const;

    // Decoration sizes of a window as last measured (0 without a window
    // manager), added to a client size to give its frame size.
    int GetFrameExtraWidth() const { return mFrameExtraWidth; }
    int GetFrameExtraHeight() const { return mFrameExtraHeight; }
    void MeasureFrameExtents(MacWindow* window);

    bool IsActive() const { return mActive; }
    // Activation changes of the application, passed on only when they change.
    void SetActive(bool active);
    // Full-screen windows are minimised when the application is deactivated.
    bool mHideFullScreenOnDeactivate = true;

    void ShowAboutPanel();
    void SetMessageBox(MessageBoxFunction function) { mMessageBox = std::move(function); }
    // Not owned; null restores the desktop's opener.
    void SetUrlOpener(UrlOpener* opener) { mUrlOpener = opener; }
    UrlOpener& GetUrlOpener();

    // Replaces the loop's monotonic clock (nanoseconds).
    void SetClock(Clock clock) { mClock = std::move(clock); }
    std::int64_t Now() const;

    // Windows, views and contexts, then SDL.
    void Teardown();

private:
    PlatformApplication();

    void WindowClosed(MacWindow* window);
    bool HandleShortcut(const SDL_Event& event);
    MacWindow* TargetWindow(std::uint32_t windowID) const;
    void FireDueTimers();
    // Takes one event off SDL's queue into *event, within the frame's share;
    // false when none is left or the share is used up.
    bool TakeEvent(SDL_Event* event);
    void ServeTerminationRequest();
    // A new frame's share of events; input stopped in the last one is let
    // in again by the next pump.
    void StartFrameInput();
    // SDL's event filter; the pump's events go through AdmitPumped.
    static int FilterEvent(void* application, SDL_Event* event);
    bool AdmitPumped(const SDL_Event& event);
    void StopInput();
    // Input was stopped for a flood: said once per flood.
    void NoteFlood();
    // SDL's pump, its work counted by the filter; with `wait`, until the
    // first event or for waitMs. False when the wait saw no event.
    bool PumpWindowSystem(bool wait, int waitMs);
    std::int64_t TimeToNextTick() const;

    std::unique_ptr<AppDelegate> mDelegate;
    std::vector<std::unique_ptr<FrameTimer>> mTimers;
    CommandTable mMainMenu;
    std::vector<MacWindow*> mWindows;
    std::vector<MacWindow*> mKept;
    MacWindow* mKeyWindow = nullptr;
    // Scancodes whose press ran a command; their release is swallowed too.
    std::set<int> mConsumedKeys;
    MessageBoxFunction mMessageBox;
    UrlOpener* mUrlOpener = nullptr;
    Clock mClock;
    int mFrameExtraWidth = 0;
    int mFrameExtraHeight = 0;
    bool mVideoReady = false;
    // Video could not be started, or only on a driver that shows nothing.
    bool mVideoFailed = false;
    bool mLaunched = false;
    bool mTerminating = false;
    bool mActive = false;
    bool mFullSpeed = false;
    // Events taken since the last tick.
    int mEventsThisFrame = 0;
    // What SDL's pump brought in since the last tick: window-system events
    // dispatched, input events queued.
    int mWindowEventsThisFrame = 0;
    int mInputThisFrame = 0;
    bool mPumping = false;
    std::uint64_t mPumpThread = 0;
    // Input is stopped for the rest of the frame (the gate closed, what
    // still comes dropped).
    bool mInputStopped = false;
    bool mInFlood = false;
    std::int64_t mLastStopNs = 0;
    std::uint64_t mInputDropped = 0;
    // SDL's mouse buttons whose last press was dropped.
    std::uint32_t mPressesDropped = 0;
    XInputGate mInputGate;
    std::uint64_t mTicks = 0;
    std::uint64_t mEventsTaken = 0;
};

// Whether the environment asks for ticks at full speed: TD_FULL_SPEED is "1".
bool IsFullSpeedAskedFor();

} // namespace app
