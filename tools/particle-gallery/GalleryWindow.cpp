/*
 * Opens a hidden SDL window with OpenGL support and lets a MacGLView be placed in it. The pixel
 * format is applied before the window is created. A view passed to SetContentView belongs to the
 * window from then on, and the destructor deletes it before the SDL window it was attached to.
 */
#include "GalleryWindow.h"

#include "App/Application.h"
#include "render/OpenGL/MacGLView.h"

GalleryWindow::GalleryWindow()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    static const int kAttributes[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};
    MacGLView::ApplyPixelFormat(kAttributes);
    mWindow = SDL_CreateWindow("td-particle-gallery", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                               kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

GalleryWindow::~GalleryWindow()
{
    delete mView;
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void app::SetContentView(app::Window* window, MacGLView* view)
{
    GalleryWindow* w = GalleryWindow::FromAppWindow(window);
    // Setting the same view again must not delete it, as it is attached just below.
    if (w->mView != view) {
        delete w->mView;
        w->mView = view;
    }
    view->AttachToWindow(w->GetNative());
}

// Image loading asks the application for its scale: a plain application
// object, both scales at 1.
app::Application* app::Application::Create()
{
    return new app::Application;
}
