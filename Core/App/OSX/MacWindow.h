#pragma once
// The platform window over SDL: it receives the window system's key, text,
// mouse and wheel events and feeds them to the input queue, and it owns the
// OpenGL view placed in it. Full screen is emulated the same way with and
// without a window manager: a borderless window at the display's bounds,
// kept above other windows (the window-mode style is titled, closable and
// minimisable, and never resizable).
//
// Released windows are not destroyed at once: the platform application
// keeps them, and with them the view's OpenGL context, until the process
// ends, after every texture and shader has been released.
// Here a window is an SDL window; the Mac in the name is a name only. Main
// thread only.
#include <cstdint>
#include <string>

#include "math/Point2.h"
#include "math/Rect.h"

struct SDL_Window;
union SDL_Event;
class MacGLView;

namespace input {
class InputOSX;
}

class MacWindow
{
public:
    // initWithFrame:fullscreen:input: - the content rectangle in screen
    // pixels. The window starts hidden; placing a content view shows it.
    MacWindow(const math::Rect<float>& contentRect, bool fullScreen, input::InputOSX* input);
    // The view (and its context) first, then the window.
    ~MacWindow();
    MacWindow(const MacWindow&) = delete;
    MacWindow& operator=(const MacWindow&) = delete;

    bool IsCreated() const { return mWindow != nullptr; }
    SDL_Window* GetNative() const { return mWindow; }
    std::uint32_t GetWindowID() const { return mWindowID; }

    void SetTitle(const std::string& utf8);
    std::string GetTitle() const;
    // The icon the window system shows for the window: width x height
    // pixels, each alpha << 24 | red << 16 | green << 8 | blue, rows top
    // first. False when it cannot be set.
    bool SetIcon(const std::uint32_t* pixels, int width, int height);

    // Takes the view (owned from now on), places it and orders the window to
    // the front as the key window.
    void SetContentView(MacGLView* view);
    MacGLView* GetContentView() const { return mView; }

    // Window mode: bordered, normal level, stays when the application is
    // deactivated. Full screen: borderless, above other windows, minimised
    // when the application is deactivated.
    void SetWindowStyle(bool windowed);
    bool IsFullScreenStyle() const { return mFullScreenStyle; }
    // Content origin and size in screen pixels; the view follows the size.
    void SetFrame(int x, int y, int width, int height);
    void SetContentSize(int width, int height);
    math::Point2<int> GetFrameOrigin() const;
    math::Point2<int> GetContentSize() const;
    void Miniaturize();
    void OrderOut();
    void ShowCursors(bool show);
    bool IsVisible() const;

    // Translates one SDL event addressed to this window; false when it is
    // not one the window handles.
    bool HandleEvent(const SDL_Event& event);

    // The platform's event handlers, kept by name.
    void keyDown(int scancode);
    void keyUp(int scancode);
    void insertText(const char* utf8);
    void mouseDown(const math::Point2<float>& point);
    void mouseUp(const math::Point2<float>& point);
    void mouseMoved(const math::Point2<float>& point);
    void mouseDragged(const math::Point2<float>& point);
    void scrollWheel(float deltaY);

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return true; }

    input::InputOSX* mInput;

private:
    SDL_Window* mWindow = nullptr;
    std::uint32_t mWindowID = 0;
    MacGLView* mView = nullptr;
    bool mFullScreenStyle = false;
};
