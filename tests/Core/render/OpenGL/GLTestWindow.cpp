#include "GLTestWindow.h"

#include "render/OpenGL/MacGLView.h"

namespace {

// Video starts once per process and stays up, as in the application: every
// start and stop of SDL's video leaves X connections of the GL library
// behind, and a long test process would run the server out of clients.
bool StartVideo()
{
    static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started;
}

} // namespace

GLTestWindow::GLTestWindow(int width, int height)
{
    if (!StartVideo())
        return;
    static const int kAttributes[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};
    MacGLView::ApplyPixelFormat(kAttributes);
    mWindow = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

GLTestWindow::~GLTestWindow()
{
    delete mView;
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
}

void app::SetContentView(app::Window* window, MacGLView* view)
{
    GLTestWindow* w = GLTestWindow::FromAppWindow(window);
    ++w->mContentViewCalls;
    if (w->mView != view) {
        delete w->mView;
        w->mView = view;
    }
    view->AttachToWindow(w->GetNative());
    SDL_ShowWindow(w->GetNative());
    SDL_RaiseWindow(w->GetNative());
}
