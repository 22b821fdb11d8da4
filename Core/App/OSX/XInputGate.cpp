#include "App/OSX/XInputGate.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace app {

namespace {

// The core events a flood is made of. Focus, crossing, structure, exposure
// and property changes stay: SDL needs them to keep its windows' state.
constexpr long kCoreInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            PointerMotionHintMask | ButtonMotionMask | Button1MotionMask | Button2MotionMask |
                            Button3MotionMask | Button4MotionMask | Button5MotionMask;

// The XInput 2 events of the same kinds, raw ones included.
constexpr int kXiInput[] = {XI_KeyPress,         XI_KeyRelease,    XI_ButtonPress,    XI_ButtonRelease,
                            XI_Motion,           XI_RawKeyPress,   XI_RawKeyRelease,  XI_RawButtonPress,
                            XI_RawButtonRelease, XI_RawMotion,     XI_TouchBegin,     XI_TouchUpdate,
                            XI_TouchEnd,         XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd};

// One device's selection of XInput 2 events on a window.
struct Selection
{
    int device;
    std::vector<unsigned char> mask;
};

// What one window selects, as recorded, and the same without input.
struct Watched
{
    SDL_Window* sdl; // null for a root window, which is shared
    Display* display;
    ::Window window;
    bool core;     // whether its core selection is ours to change
    long coreMask; // as recorded
    std::vector<Selection> xi, xiClosed;
};

std::vector<XIEventMask> Masks(std::vector<Selection>& selections)
{
    std::vector<XIEventMask> masks;
    for (Selection& s : selections)
        masks.push_back({s.device, static_cast<int>(s.mask.size()), s.mask.data()});
    return masks;
}

} // namespace

struct XInputGate::State
{
    void* x11 = nullptr;
    void* xi = nullptr;
    bool loaded = false;
    decltype(&::XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&::XSelectInput) selectInput = nullptr;
    decltype(&::XFlush) flush = nullptr;
    decltype(&::XUngrabPointer) ungrabPointer = nullptr;
    decltype(&::XQueryPointer) queryPointer = nullptr;
    decltype(&::XSendEvent) sendEvent = nullptr;
    decltype(&::XFree) free = nullptr;
    decltype(&::XIGetSelectedEvents) getSelectedEvents = nullptr;
    decltype(&::XISelectEvents) selectEvents = nullptr;

    std::vector<Watched> windows;
    bool closed = false;

    template <typename F>
    void Find(void* library, const char* name, F& function)
    {
        function = library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }

    bool HasXlib() const
    {
        return getWindowAttributes != nullptr && selectInput != nullptr && flush != nullptr && ungrabPointer != nullptr;
    }

    bool HasXInput() const { return getSelectedEvents != nullptr && selectEvents != nullptr && free != nullptr; }

    // Xlib as SDL loaded it; XInput too when SDL has it.
    bool Load()
    {
        if (loaded)
            return HasXlib();
        loaded = true;
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        xi = dlopen("libXi.so.6", RTLD_NOW | RTLD_NOLOAD);
        Find(x11, "XGetWindowAttributes", getWindowAttributes);
        Find(x11, "XSelectInput", selectInput);
        Find(x11, "XFlush", flush);
        Find(x11, "XUngrabPointer", ungrabPointer);
        Find(x11, "XQueryPointer", queryPointer);
        Find(x11, "XSendEvent", sendEvent);
        Find(x11, "XFree", free);
        Find(xi, "XIGetSelectedEvents", getSelectedEvents);
        Find(xi, "XISelectEvents", selectEvents);
        return HasXlib();
    }

    void Unload()
    {
        if (xi != nullptr)
            dlclose(xi);
        if (x11 != nullptr)
            dlclose(x11);
        *this = State();
    }

    bool Watches(Display* display, ::Window window) const
    {
        return std::any_of(windows.begin(), windows.end(),
                           [&](const Watched& w) { return w.display == display && w.window == window; });
    }

    // Records what the window selects; `core` false leaves its core
    // selection alone (a root window's belongs to every client).
    void Record(SDL_Window* sdl, Display* display, ::Window window, bool core, long coreMask)
    {
        Watched w{sdl, display, window, core, coreMask, {}, {}};
        int count = 0;
        XIEventMask* masks = HasXInput() ? getSelectedEvents(display, window, &count) : nullptr;
        for (int i = 0; masks != nullptr && i < count; ++i)
            w.xi.push_back(
                {masks[i].deviceid, std::vector<unsigned char>(masks[i].mask, masks[i].mask + masks[i].mask_len)});
        if (masks != nullptr)
            free(masks);
        w.xiClosed = w.xi;
        for (Selection& selection : w.xiClosed)
            for (int event : kXiInput)
                if (event < static_cast<int>(selection.mask.size()) * 8)
                    XIClearMask(selection.mask.data(), event);
        windows.push_back(std::move(w));
    }

    void Select(Watched& w, bool open)
    {
        if (w.core)
            selectInput(w.display, w.window, open ? w.coreMask : (w.coreMask & ~kCoreInput));
        std::vector<XIEventMask> masks = Masks(open ? w.xi : w.xiClosed);
        if (!masks.empty())
            selectEvents(w.display, w.window, masks.data(), static_cast<int>(masks.size()));
    }

    // A press that came before the gate closed and whose release came
    // while it was: SDL still holds the button, and takes the next press
    // as no change. Such releases are told to SDL's window now.
    void ReleaseLostButtons()
    {
        const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
        SDL_Window* focus = SDL_GetMouseFocus();
        const auto w = std::find_if(windows.begin(), windows.end(), [&](const Watched& w) { return w.sdl == focus; });
        if (held == 0 || w == windows.end() || queryPointer == nullptr || sendEvent == nullptr)
            return;
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int state = 0;
        if (!queryPointer(w->display, w->window, &root, &child, &rootX, &rootY, &x, &y, &state))
            return;
        const unsigned int xMasks[] = {Button1Mask, Button2Mask, Button3Mask};
        for (unsigned int button = 1; button <= 3; ++button) {
            if ((held & SDL_BUTTON(button)) == 0 || (state & xMasks[button - 1]) != 0)
                continue;
            XEvent release = {};
            release.xbutton.type = ButtonRelease;
            release.xbutton.display = w->display;
            release.xbutton.window = w->window;
            release.xbutton.root = root;
            release.xbutton.time = CurrentTime;
            release.xbutton.x = x;
            release.xbutton.y = y;
            release.xbutton.x_root = rootX;
            release.xbutton.y_root = rootY;
            release.xbutton.state = state | xMasks[button - 1];
            release.xbutton.button = button;
            release.xbutton.same_screen = True;
            sendEvent(w->display, w->window, False, ButtonReleaseMask, &release);
        }
    }

    // Every window, then what its display has been asked.
    void SelectAll(bool open)
    {
        std::vector<Display*> displays;
        for (Watched& w : windows) {
            Select(w, open);
            if (std::find(displays.begin(), displays.end(), w.display) == displays.end())
                displays.push_back(w.display);
        }
        for (Display* display : displays) {
            // A press grabs the pointer for its window until every button
            // is up, and presses from several sources overlap: the grab
            // would carry them here whatever the window selects.
            if (!open)
                ungrabPointer(display, CurrentTime);
            flush(display);
        }
    }
};

XInputGate::XInputGate() : mState(std::make_unique<State>()) {}

XInputGate::~XInputGate()
{
    Reset();
}

bool XInputGate::Watch(SDL_Window* window)
{
    State& s = *mState;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr || !s.Load())
        return false;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (s.Watches(display, xwindow) || s.getWindowAttributes(display, xwindow, &attributes) == 0)
        return false;
    s.Record(window, display, xwindow, true, attributes.your_event_mask);
    // SDL takes raw presses and moves from the root: every click on the
    // screen reaches it, over its windows or not.
    if (!s.Watches(display, attributes.root))
        s.Record(nullptr, display, attributes.root, false, 0);
    if (s.closed)
        s.Select(s.windows.back(), false);
    return true;
}

void XInputGate::Forget(SDL_Window* window)
{
    State& s = *mState;
    if (window == nullptr)
        return;
    const auto gone =
        std::find_if(s.windows.begin(), s.windows.end(), [&](const Watched& w) { return w.sdl == window; });
    if (gone == s.windows.end())
        return;
    Display* display = gone->display;
    s.windows.erase(gone);
    // The screen's raw input goes with the last window on it.
    const bool more = std::any_of(s.windows.begin(), s.windows.end(),
                                  [&](const Watched& w) { return w.sdl != nullptr && w.display == display; });
    if (!more) {
        const auto root = std::find_if(s.windows.begin(), s.windows.end(),
                                       [&](const Watched& w) { return w.sdl == nullptr && w.display == display; });
        if (root != s.windows.end()) {
            if (s.closed) {
                s.Select(*root, true);
                s.flush(display);
            }
            s.windows.erase(root);
        }
    }
    if (s.windows.empty())
        s.closed = false;
}

bool XInputGate::Close()
{
    State& s = *mState;
    if (s.closed || s.windows.empty())
        return s.closed;
    s.SelectAll(false);
    s.closed = true;
    return true;
}

void XInputGate::Open()
{
    State& s = *mState;
    if (!s.closed)
        return;
    s.SelectAll(true);
    s.ReleaseLostButtons();
    s.closed = false;
}

bool XInputGate::IsClosed() const
{
    return mState->closed;
}

void XInputGate::Reset()
{
    mState->Unload();
}

} // namespace app
