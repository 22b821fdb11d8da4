/*
 * Creates the SDL window in the constructor; SetContentView later casts the app::Window pointer
 * back to ToolWindow and attaches the view.
 */
#include "ToolWindow.h"

#include "App/Application.h"
#include "render/OpenGL/MacGLView.h"

ToolWindow::ToolWindow(const char* title, int width, int height, bool hidden)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    static const int kAttributes[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};
    // Must precede SDL_CreateWindow, because SDL applies GL attributes at window creation.
    MacGLView::ApplyPixelFormat(kAttributes);
    const Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : 0);
    mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
}

ToolWindow::~ToolWindow()
{
    // Deleted while its native window still exists.
    delete mView;
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void app::SetContentView(app::Window* window, MacGLView* view)
{
    ToolWindow* w = ToolWindow::FromAppWindow(window);
    // Passing the current view again only re-attaches it, rather than deleting it.
    if (w->mView != view) {
        delete w->mView;
        w->mView = view;
    }
    view->AttachToWindow(w->GetNative());
}

app::Application* app::Application::Create()
{
    return new app::Application;
}
