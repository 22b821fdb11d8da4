#pragma once
// The gallery's one window, only there to hold the OpenGL context (it is
// never presented: every frame is drawn into a render target). It takes the
// renderer's view as its content view and owns it, as the application's
// window does.
#include <SDL.h>

class MacGLView;

namespace app {
class Window;
}

class GalleryWindow
{
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    GalleryWindow();
    ~GalleryWindow();
    GalleryWindow(const GalleryWindow&) = delete;
    GalleryWindow& operator=(const GalleryWindow&) = delete;

    bool IsOpen() const { return mWindow != nullptr; }
    SDL_Window* GetNative() const { return mWindow; }
    app::Window* AsAppWindow() { return reinterpret_cast<app::Window*>(this); }
    static GalleryWindow* FromAppWindow(app::Window* w) { return reinterpret_cast<GalleryWindow*>(w); }

    // The content view, owned.
    MacGLView* mView = nullptr;

private:
    SDL_Window* mWindow = nullptr;
};
