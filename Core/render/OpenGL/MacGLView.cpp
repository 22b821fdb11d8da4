/*
 * Ties an SDL window to an OpenGL context and controls the cursor over it. AttachToWindow creates
 * the context once; attaching and resizing both take the drawable's size as the frame and have
 * reshape set the viewport and present black. Cursor handling rests on three flags: whether the
 * mouse is over the view, whether cursors are wanted, and whether the cursor was hidden from here.
 */
#include "render/OpenGL/MacGLView.h"

#include "App/OSX/PlatformApplication.h"
#include "render/OpenGL/GLHeaders.h"

#include <SDL.h>

namespace {

// The context the shaders are written for: GLSL 1.10 with the fixed-function
// built-ins. Drivers hand out their newest compatibility version for it.
constexpr int kContextMajor = 2;
constexpr int kContextMinor = 1;
// Buffer swaps wait for the display's refresh.
constexpr int kSwapInterval = 1;

// No length is passed, so the list must end in kPFAEnd; a null list counts as empty.
bool ListsAttribute(const int* attributes, int wanted)
{
    if (attributes == nullptr)
        return false;
    for (; *attributes != MacGLView::kPFAEnd; ++attributes) {
        if (*attributes == wanted)
            return true;
    }
    return false;
}

} // namespace

MacGLView::MacGLView(const math::Rect<float>& frame, const int* attributes)
    : mFrame(frame), mDoubleBuffer(ListsAttribute(attributes, kPFADoubleBuffer))
{
    ApplyPixelFormat(attributes);
    trackingArea = new TrackingArea{frame};
    isMouseOver = false;
    isShowCursors = true;
    isCurHidden = false;
}

MacGLView::~MacGLView()
{
    delete trackingArea;
    trackingArea = nullptr;
    // SDL's cursor is shared by the whole program, so one hidden here must be shown again before
    // the view goes.
    showViewCursor();
    if (mContext != nullptr) {
        // Released first, so that the context being deleted is not still the current one.
        if (SDL_GL_GetCurrentContext() == mContext)
            SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
}

void MacGLView::ApplyPixelFormat(const int* attributes)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, ListsAttribute(attributes, kPFADoubleBuffer) ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kContextMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kContextMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void MacGLView::AttachToWindow(SDL_Window* window)
{
    if (window == nullptr)
        return;
    // Once a context exists, the view stays with its first window: a later call with another
    // window only runs the resize steps on the old one.
    if (mContext == nullptr) {
        mWindow = window;
        mContext = SDL_GL_CreateContext(window);
        if (mContext == nullptr) {
            // Back to null so that WindowResized sees an unattached view; a later call may try
            // again.
            mWindow = nullptr;
            return;
        }
        prepareOpenGL();
    }
    WindowResized();
}

void MacGLView::WindowResized()
{
    if (mWindow == nullptr)
        return;
    int w = 0;
    int h = 0;
    // Drawable pixels can differ from window units: on a high-density display an 800 by 600 window
    // may have a 1600 by 1200 drawable, and the viewport needs the latter.
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    mFrame = math::Rect<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    updateTrackingAreas();
    reshape();
}

bool MacGLView::MakeCurrent()
{
    if (mContext == nullptr)
        return false;
    return SDL_GL_MakeCurrent(mWindow, mContext) == 0;
}

void MacGLView::FlushDrawable()
{
    if (mContext == nullptr)
        return;
    // With a single buffer there is nothing to swap, so the queued commands are only pushed out.
    if (mDoubleBuffer)
        SDL_GL_SwapWindow(mWindow);
    else
        glFlush();
}

void MacGLView::prepareOpenGL()
{
    // Not every display honours it (a virtual X server has no refresh to
    // wait for); drawing goes on either way. Ticks at full speed wait for
    // nothing.
    if (MakeCurrent())
        SDL_GL_SetSwapInterval(app::PlatformApplication::Shared().IsFullSpeed() ? 0 : kSwapInterval);
}

void MacGLView::reshape()
{
    if (!MakeCurrent())
        return;
    // The whole of the window's own framebuffer, whatever the last scene or
    // render target left bound or clipped.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(static_cast<GLint>(mFrame.x), static_cast<GLint>(mFrame.y), static_cast<GLsizei>(mFrame.width),
               static_cast<GLsizei>(mFrame.height));
    LockContext();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    FlushDrawable();
    UnlockContext();
}

void MacGLView::updateTrackingAreas()
{
    delete trackingArea;
    trackingArea = new TrackingArea{math::Rect<float>(0.0f, 0.0f, mFrame.width, mFrame.height)};
}

void MacGLView::mouseEntered()
{
    isMouseOver = true;
    if (!isShowCursors)
        hideViewCursor();
}

// Gives the cursor back outside the view even while cursors are switched off; mouseEntered hides
// it again.
void MacGLView::mouseExited()
{
    isMouseOver = false;
    if (!isShowCursors)
        showViewCursor();
}

// The flag limits SDL calls to real changes, so one show undoes any number of hides.
void MacGLView::hideViewCursor()
{
    if (isCurHidden)
        return;
    SDL_ShowCursor(SDL_DISABLE);
    isCurHidden = true;
}

void MacGLView::showViewCursor()
{
    if (!isCurHidden)
        return;
    SDL_ShowCursor(SDL_ENABLE);
    isCurHidden = false;
}

void MacGLView::showCursors(bool show)
{
    if (show == isShowCursors)
        return;
    isShowCursors = show;
    // Off the view only the wish is stored: after showCursors(false) outside, the cursor
    // disappears when mouseEntered runs.
    if (!isMouseOver)
        return;
    if (show)
        showViewCursor();
    else
        hideViewCursor();
}

int MacGLView::getFrameForTime()
{
    drawView();
    return 0;
}
