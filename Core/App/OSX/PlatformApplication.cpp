#include "App/OSX/PlatformApplication.h"

#include "App/AppLog.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/UrlOpener.h"
#include "base/StringConvert.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace app {

namespace {

// The longest the loop waits for an event while no timer is scheduled, in
// milliseconds; it only bounds how often the loop looks again.
constexpr int kIdleWaitMs = 100;
constexpr std::int64_t kNsPerMs = 1000000;

unsigned ShortcutModifiers(Uint16 sdlModifiers)
{
    unsigned mods = ModNone;
    if (sdlModifiers & KMOD_CTRL)
        mods |= ModCtrl;
    if (sdlModifiers & KMOD_ALT)
        mods |= ModAlt;
    if (sdlModifiers & KMOD_SHIFT)
        mods |= ModShift;
    if (sdlModifiers & KMOD_GUI)
        mods |= ModSuper;
    return mods;
}

std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Set by a termination signal, served by the loop.
volatile std::sig_atomic_t sTerminationAsked = 0;

void OnTerminationSignal(int)
{
    sTerminationAsked = 1;
}

// SDL turns SIGTERM and SIGINT into a quit event at the back of its queue,
// behind whatever a flood of input has put there (or nowhere, once the
// queue is full): the loop looks at a flag of its own instead.
void CatchTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A write to the X server's closed socket ends in Xlib's error handler
    // below, with a line saying why, rather than in a silent SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

// When the X server goes away Xlib calls this and then exits the process;
// the exit's clean-up then waited for replies from the dead server (SDL
// hides the windows and waits for their unmapping), spinning for ever.
// The profile is saved at every change, so nothing is lost by ending here.
int OnDisplayConnectionLost(void*)
{
    const int error = errno;
    const std::string why =
        std::string("the connection to the X server is lost (") + std::strerror(error) + "); the game ends";
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    // Xlib calls this on the thread that talked to the server, the loop's.
    LOG_LINE(L"%s") % base::StringToWString(why, base::SE_UTF8);
    std::_Exit(1);
}

// Xlib is SDL's, loaded with it; nothing is linked against it here.
void HandleLostDisplayConnection()
{
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler")))
        set(OnDisplayConnectionLost);
    dlclose(xlib);
}

// SDL's video drivers that open no window anyone can see.
const char* const kInvisibleVideoDrivers[] = {"offscreen", "dummy", "evdev"};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

bool IsInvisibleVideoDriver(const std::string& driver)
{
    for (const char* name : kInvisibleVideoDrivers)
        if (Lower(driver) == name)
            return true;
    return false;
}

bool IsVideoDriverAskedFor(const std::string& driver)
{
    // SDL_VIDEODRIVER holds one name or a comma-separated list of them.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr)
        return false;
    const std::string list = Lower(asked);
    const std::string wanted = Lower(driver);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (list.compare(start, end - start, wanted) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool IsFullSpeedAskedFor()
{
    const char* asked = std::getenv("TD_FULL_SPEED");
    return asked != nullptr && std::string(asked) == "1";
}

namespace {

std::uint32_t EventWindowID(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
    }
}

bool IsInputEvent(Uint32 type)
{
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    default: return false;
    }
}

} // namespace

PlatformApplication& PlatformApplication::Shared()
{
    // Never destroyed: singletons still reach it while the process ends.
    static PlatformApplication* shared = new PlatformApplication;
    return *shared;
}

PlatformApplication::PlatformApplication() : mClock(SteadyNowNs) {}

int PlatformApplication::InitVideo()
{
    if (mVideoReady)
        return 0;
    if (mVideoFailed)
        return 1;
    // SDL grabs the pointer at every press and release, a round trip to the
    // X server during which Xlib queues whatever else arrives: under a flood
    // of clicks its queue grew without end and SDL's pump never returned.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        mVideoFailed = true;
        ReportStartUpError(L"SDL video could not be started: " + base::StringToWString(SDL_GetError(), base::SE_UTF8));
        return 1;
    }
    // Without a display SDL falls back to a driver that shows nothing, and
    // the game would run unseen for ever: only taken when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && IsInvisibleVideoDriver(driver) && !IsVideoDriverAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        mVideoFailed = true;
        const std::wstring name = base::StringToWString(driver, base::SE_UTF8);
        ReportStartUpError(L"no display to show the window on (SDL found only its \"" + name +
                           L"\" video driver): set DISPLAY to a running X server, or WAYLAND_DISPLAY; "
                           L"SDL_VIDEODRIVER=" +
                           name + L" runs without one");
        return 1;
    }
    mVideoReady = true;
    // Text arrives as its own events after the key presses that made it.
    SDL_StartTextInput();
    // Every window-system event SDL's pump dispatches comes by the filter as
    // one of these, and goes no further: it is how the pump's work is seen.
    mPumpThread = SDL_ThreadID();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(FilterEvent, this);
    return 0;
}

void PlatformApplication::SetDelegate(AppDelegate* delegate)
{
    mDelegate.reset(delegate);
}

void PlatformApplication::RequestTermination()
{
    sTerminationAsked = 1;
}

void PlatformApplication::ServeTerminationRequest()
{
    if (sTerminationAsked) {
        sTerminationAsked = 0;
        LOG_LINE(L"termination requested; the game ends");
        Terminate();
    }
}

void PlatformApplication::Run()
{
    FinishLaunching();
    CatchTerminationSignals();
    while (!mTerminating) {
        ServeTerminationRequest();
        FireDueTimers();
        ServeTerminationRequest();
        if (mTerminating)
            break;
        if (mFullSpeed) {
            // The next tick is due at once: only what is already queued.
            PumpEvents();
            continue;
        }
        const std::int64_t waitNs = TimeToNextTick();
        // Round up, so that a wait never ends just before the tick.
        const int waitMs = static_cast<int>((waitNs + kNsPerMs - 1) / kNsPerMs);
        if (mVideoReady && mEventsThisFrame < kMaxEventsPerFrame) {
            // Woken by the first event; the rest of the share follows.
            if (PumpWindowSystem(true, waitMs))
                PumpEvents();
        } else {
            // The frame's share is taken: the rest waits for the next tick.
            SDL_Delay(static_cast<Uint32>(waitMs));
        }
    }
    LOG_LINE(L"%s frames run, %s input events taken, %s dropped in floods") % std::to_wstring(mTicks) %
        std::to_wstring(mEventsTaken) % std::to_wstring(mInputDropped);
}

void PlatformApplication::FinishLaunching()
{
    if (mLaunched)
        return;
    mLaunched = true;
    mFullSpeed = IsFullSpeedAskedFor();
    if (mFullSpeed)
        LOG_LINE(L"TD_FULL_SPEED=1: ticks run back to back, without waiting for the clock (for tests only)");
    const char* driver = InitVideo() == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver != nullptr && Lower(driver) == "x11")
        HandleLostDisplayConnection();
    if (mDelegate)
        mDelegate->applicationDidFinishLaunching();
}

bool PlatformApplication::TakeEvent(SDL_Event* event)
{
    while (mEventsThisFrame < kMaxEventsPerFrame) {
        if (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            return false;
        ++mEventsThisFrame;
        ++mEventsTaken;
        if (event->type != SDL_MOUSEMOTION)
            return true;
        // A move is passed over when the next event is a move of the same
        // window and buttons: only where the pointer ends up matters.
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
            next.type != SDL_MOUSEMOTION || next.motion.windowID != event->motion.windowID ||
            next.motion.state != event->motion.state)
            return true;
    }
    return false;
}

bool PlatformApplication::PumpWindowSystem(bool wait, int waitMs)
{
    // Input stopped in the last frame stays stopped through this frame's
    // own work (its waits for the X server read whatever comes first).
    if (mInputGate.IsClosed() && !mInputStopped && !sTerminationAsked)
        mInputGate.Open();
    mPumping = true;
    bool woken = true;
    if (wait)
        woken = SDL_WaitEventTimeout(nullptr, waitMs) == 1;
    else
        SDL_PumpEvents();
    mPumping = false;
    return woken;
}

int PlatformApplication::FilterEvent(void* application, SDL_Event* event)
{
    auto* self = static_cast<PlatformApplication*>(application);
    // SDL queues events on other threads too (devices coming and going):
    // only the loop's pump is counted.
    if (SDL_ThreadID() == self->mPumpThread && self->mPumping)
        return self->AdmitPumped(*event) && event->type != SDL_SYSWMEVENT ? 1 : 0;
    return event->type != SDL_SYSWMEVENT ? 1 : 0;
}

bool PlatformApplication::AdmitPumped(const SDL_Event& event)
{
    const bool input = IsInputEvent(event.type);
    if (event.type == SDL_SYSWMEVENT)
        ++mWindowEventsThisFrame;
    else if (input && !mInputStopped)
        ++mInputThisFrame;
    if (!mInputStopped && (sTerminationAsked || mWindowEventsThisFrame > kMaxWindowEventsPerFrame ||
                           mInputThisFrame > kMaxEventsPerFrame))
        StopInput();
    const Uint32 button =
        event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ? SDL_BUTTON(event.button.button) : 0;
    if (input && mInputStopped) {
        if (event.type == SDL_MOUSEBUTTONDOWN)
            mPressesDropped |= button;
        ++mInputDropped;
        return false;
    }
    // A release whose press was dropped is the flood's too.
    if (event.type == SDL_MOUSEBUTTONUP && (mPressesDropped & button) != 0) {
        mPressesDropped &= ~button;
        ++mInputDropped;
        return false;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN)
        mPressesDropped &= ~button;
    return true;
}

void PlatformApplication::StopInput()
{
    mInputStopped = true;
    mInputGate.Close();
    if (!sTerminationAsked)
        NoteFlood();
}

void PlatformApplication::NoteFlood()
{
    mLastStopNs = Now();
    if (!mInFlood) {
        mInFlood = true;
        LOG_LINE(L"input comes faster than the frames take it: past %s window events or %s input events a frame "
                 L"it is dropped until the flood ends") %
            std::to_wstring(kMaxWindowEventsPerFrame) % std::to_wstring(kMaxEventsPerFrame);
    }
}

void PlatformApplication::StartFrameInput()
{
    mEventsThisFrame = 0;
    mWindowEventsThisFrame = 0;
    mInputThisFrame = 0;
    mInputStopped = false;
    if (mInFlood && Now() - mLastStopNs >= kFloodCalmNs)
        mInFlood = false;
}

void PlatformApplication::PumpEvents()
{
    if (!mVideoReady)
        return;
    PumpWindowSystem(false, 0);
    SDL_Event event;
    while (!mTerminating && !sTerminationAsked && TakeEvent(&event))
        DispatchEvent(event);
}

bool PlatformApplication::HandleShortcut(const SDL_Event& event)
{
    if (event.type == SDL_KEYUP)
        return mConsumedKeys.erase(event.key.keysym.scancode) > 0;
    const CommandTable::Command* command =
        mMainMenu.Match(event.key.keysym.sym, ShortcutModifiers(event.key.keysym.mod));
    if (command == nullptr)
        return false;
    mConsumedKeys.insert(event.key.keysym.scancode);
    // A held shortcut repeats; it runs once per press.
    if (!event.key.repeat)
        mMainMenu.Invoke(command->mTitle);
    return true;
}

MacWindow* PlatformApplication::FindWindow(std::uint32_t windowID) const
{
    for (MacWindow* window : mWindows)
        if (window->GetWindowID() == windowID)
            return window;
    return nullptr;
}

MacWindow* PlatformApplication::TargetWindow(std::uint32_t windowID) const
{
    // Events of no window (a key press while no window has the focus) go
    // to the key window.
    return windowID == 0 ? mKeyWindow : FindWindow(windowID);
}

void PlatformApplication::DispatchEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        Terminate();
        return;
    }
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && HandleShortcut(event))
        return;
    MacWindow* window = TargetWindow(EventWindowID(event));
    if (window == nullptr)
        return;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mKeyWindow = window;
            SetActive(true);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetActive(false);
            if (mHideFullScreenOnDeactivate && window->IsFullScreenStyle())
                window->Miniaturize();
            return;
        case SDL_WINDOWEVENT_CLOSE: WindowClosed(window); return;
        default: break;
        }
    }
    window->HandleEvent(event);
}

void PlatformApplication::WindowClosed(MacWindow* window)
{
    window->OrderOut();
    for (MacWindow* w : mWindows)
        if (w->IsVisible())
            return;
    if (mDelegate && mDelegate->applicationShouldTerminateAfterLastWindowClosed())
        Terminate();
}

void PlatformApplication::SetActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    if (!mDelegate)
        return;
    if (active)
        mDelegate->applicationDidBecomeActive();
    else
        mDelegate->applicationDidResignActive();
}

void PlatformApplication::Tick()
{
    StartFrameInput();
    ++mTicks;
    for (size_t i = 0; i < mTimers.size(); ++i) {
        if (!mTimers[i]->mValid)
            continue;
        // A copy: the action may invalidate or schedule timers.
        const std::function<void()> action = mTimers[i]->mAction;
        if (action)
            action();
    }
}

void PlatformApplication::FireDueTimers()
{
    const std::int64_t now = Now();
    for (size_t i = 0; i < mTimers.size() && !mTerminating; ++i) {
        FrameTimer& timer = *mTimers[i];
        if (!timer.mValid)
            continue;
        if (!mFullSpeed) {
            if (!timer.mSchedule.IsDue(now))
                continue;
            timer.mSchedule.Fire(now);
        }
        StartFrameInput();
        ++mTicks;
        const std::function<void()> action = timer.mAction;
        if (action)
            action();
    }
}

std::int64_t PlatformApplication::TimeToNextTick() const
{
    std::int64_t wait = kIdleWaitMs * kNsPerMs;
    const std::int64_t now = Now();
    for (const auto& timer : mTimers)
        if (timer->mValid)
            wait = std::min(wait, timer->mSchedule.TimeToNext(now));
    return wait;
}

void PlatformApplication::Terminate()
{
    if (mTerminating)
        return;
    mTerminating = true;
    if (mDelegate)
        mDelegate->applicationWillTerminate();
}

FrameTimer* PlatformApplication::ScheduleTimer(std::function<void()> action)
{
    auto timer = std::make_unique<FrameTimer>();
    timer->mAction = std::move(action);
    timer->mSchedule.Start(Now());
    mTimers.push_back(std::move(timer));
    return mTimers.back().get();
}

void PlatformApplication::InvalidateTimer(FrameTimer* timer)
{
    // Kept until teardown: a running action may still hold it.
    for (auto& t : mTimers)
        if (t.get() == timer) {
            t->mValid = false;
            t->mSchedule.Stop();
        }
}

void PlatformApplication::AddWindow(MacWindow* window)
{
    mWindows.push_back(window);
    mInputGate.Watch(window->GetNative());
    if (mKeyWindow == nullptr)
        mKeyWindow = window;
}

void PlatformApplication::RemoveWindow(MacWindow* window)
{
    mInputGate.Forget(window->GetNative());
    mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), window), mWindows.end());
    mKept.erase(std::remove(mKept.begin(), mKept.end(), window), mKept.end());
    if (mKeyWindow == window)
        mKeyWindow = mWindows.empty() ? nullptr : mWindows.front();
}

void PlatformApplication::KeepUntilTeardown(MacWindow* window)
{
    if (window == nullptr)
        return;
    window->OrderOut();
    if (std::find(mKept.begin(), mKept.end(), window) == mKept.end())
        mKept.push_back(window);
}

void PlatformApplication::MeasureFrameExtents(MacWindow* window)
{
    if (window == nullptr || window->GetNative() == nullptr || window->IsFullScreenStyle())
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Fails without a window manager, which draws no decorations.
    if (SDL_GetWindowBordersSize(window->GetNative(), &top, &left, &bottom, &right) == 0) {
        mFrameExtraWidth = left + right;
        mFrameExtraHeight = top + bottom;
    }
}

void PlatformApplication::ShowAboutPanel()
{
    const std::string name = mKeyWindow != nullptr ? mKeyWindow->GetTitle() : std::string();
    const std::string title = std::string(kMenuAbout) + (name.empty() ? std::string() : " " + name);
    if (mMessageBox) {
        mMessageBox(title, name);
        return;
    }
    SDL_Window* parent = mKeyWindow != nullptr ? mKeyWindow->GetNative() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), name.c_str(), parent) != 0)
        LOG_LINE(L"About: the message box could not be shown (%s)") %
            base::StringToWString(SDL_GetError(), base::SE_UTF8);
}

UrlOpener& PlatformApplication::GetUrlOpener()
{
    static XdgUrlOpener desktopOpener;
    return mUrlOpener != nullptr ? *mUrlOpener : desktopOpener;
}

std::int64_t PlatformApplication::Now() const
{
    return mClock ? mClock() : SteadyNowNs();
}

void PlatformApplication::Teardown()
{
    // The menu's actions call the delegate: they go first.
    mMainMenu.Clear();
    mDelegate.reset();
    mTimers.clear();
    // Deleting a window removes it from the lists. Windows still owned by
    // a live window task stay theirs.
    while (!mKept.empty())
        delete mKept.back();
    mKeyWindow = nullptr;
    mConsumedKeys.clear();
    mInputGate.Reset();
    if (mVideoReady) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    mVideoReady = false;
    // The audio device closes itself when its owner is done with it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
    mLaunched = false;
    mTerminating = false;
    mActive = false;
    mFullSpeed = false;
    mPumping = false;
    mInputStopped = false;
    mInFlood = false;
    mPressesDropped = 0;
    mEventsThisFrame = mWindowEventsThisFrame = mInputThisFrame = 0;
}

} // namespace app
