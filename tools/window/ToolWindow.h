#pragma once
// The one window of a stand-alone engine tool (the renderer benchmark, the
// particle gallery), with what the renderer asks of the application's
// window: it takes the OpenGL view as its content view and owns it. A tool
// links this in place of the application shell, so it also supplies the
// plain application object (both scales at 1) that image loading asks for.
#include <SDL.h>

class MacGLView;

namespace app {
class Window;
}

class ToolWindow
{
public:
    // A hidden window only holds the OpenGL context for drawing into render
    // targets; a shown one is presented.
    ToolWindow(const char* title, int width, int height, bool hidden);
    ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    bool IsOpen() const { return mWindow != nullptr; }
    SDL_Window* GetNative() const { return mWindow; }
    app::Window* AsAppWindow() { return reinterpret_cast<app::Window*>(this); }
    static ToolWindow* FromAppWindow(app::Window* w) { return reinterpret_cast<ToolWindow*>(w); }

    // The content view, owned.
    MacGLView* mView = nullptr;

private:
    SDL_Window* mWindow = nullptr;
};
