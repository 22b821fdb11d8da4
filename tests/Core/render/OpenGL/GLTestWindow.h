#pragma once
// A hidden SDL window with what the renderer asks of the application's
// window: it takes the OpenGL view as its content view and owns it, so the
// context lives until the window goes (after the renderer). Tests hand it to
// RenderOSX::InitRender in place of the application's window.
#include <SDL.h>

class MacGLView;

namespace app {
class Window;
}

class GLTestWindow
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit GLTestWindow(int width = kWidth, int height = kHeight);
    ~GLTestWindow();
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool IsOpen() const { return mWindow != nullptr; }
    SDL_Window* GetNative() const { return mWindow; }
    app::Window* AsAppWindow() { return reinterpret_cast<app::Window*>(this); }
    static GLTestWindow* FromAppWindow(app::Window* w) { return reinterpret_cast<GLTestWindow*>(w); }

    int mContentViewCalls = 0;
    // The content view, owned.
    MacGLView* mView = nullptr;

private:
    SDL_Window* mWindow = nullptr;
};
