#pragma once
// The one window of a benchmark run, with what the renderer asks of the
// application's window: it takes the OpenGL view as its content view and
// owns it. Path B puts SDL's renderer, with a context of its own, on the
// same window; each frame makes its path's context current before the clock
// starts.
#include <SDL.h>

class MacGLView;

namespace app {
class Window;
}

class BenchWindow
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    BenchWindow();
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    bool IsOpen() const { return mWindow != nullptr; }
    SDL_Window* GetNative() const { return mWindow; }
    app::Window* AsAppWindow() { return reinterpret_cast<app::Window*>(this); }
    static BenchWindow* FromAppWindow(app::Window* w) { return reinterpret_cast<BenchWindow*>(w); }

    // The content view, owned.
    MacGLView* mView = nullptr;

private:
    SDL_Window* mWindow = nullptr;
};
