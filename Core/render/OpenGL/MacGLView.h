#pragma once
// The OpenGL view of the application's window: an OpenGL compatibility
// context on the window's SDL surface, standing in for the platform's OpenGL
// view class. It keeps that class's role: the renderer creates it, the window
// makes it its content view, placing it creates the context and runs reshape
// (viewport, a black frame), and each replayed scene makes the context
// current, then presents by swapping the buffers.
//
// Left out: a display link (the application's frame timer drives the frames)
// and context locking, which only guarded the platform's own threads; the
// lock and unlock calls stay as empty brackets so the replay reads as before.
#include "math/Rect.h"

struct SDL_Window;
class MacGLView;

namespace app {
class Window;
// The window's side of app::WindowOSX::SetContentView: makes the view its
// content view (through MacGLView::AttachToWindow) and brings the window to
// the front as the key window. Defined with the application's window.
void SetContentView(Window* window, MacGLView* view);
} // namespace app

class MacGLView
{
public:
    // Pixel format attributes: a list of these ending in kPFAEnd.
    enum EPixelFormatAttribute
    {
        kPFAEnd = 0,
        kPFADoubleBuffer = 5,
    };

    // initWithFrame:attrib: - the frame in window pixels and the pixel format.
    MacGLView(const math::Rect<float>& frame, const int* attributes);
    // dealloc: releases the tracking area and the context.
    ~MacGLView();
    MacGLView(const MacGLView&) = delete;
    MacGLView& operator=(const MacGLView&) = delete;

    // Hands the pixel format to SDL: double buffering as listed, no depth or
    // stencil buffer, an OpenGL 2.1 compatibility context. SDL reads some of
    // these when it creates the window, so the window calls this first; the
    // constructor applies them again for the context.
    static void ApplyPixelFormat(const int* attributes);

    // The platform placing the view in a window: creates the context on the
    // window the first time (prepareOpenGL), takes the window's drawable size
    // as the frame and runs reshape. The view does not own the window.
    void AttachToWindow(SDL_Window* window);
    // The window changed size: the frame follows the drawable, then reshape.
    void WindowResized();

    bool HasContext() const { return mContext != nullptr; }
    SDL_Window* GetWindow() const { return mWindow; }
    // The frame in pixels, origin at the bottom-left as OpenGL counts it.
    const math::Rect<float>& GetFrame() const { return mFrame; }

    // The context calls of a replayed scene. MakeCurrent is false when the
    // view has no context or SDL refuses.
    bool MakeCurrent();
    void LockContext() {}
    void UnlockContext() {}
    // Shows the back buffer.
    void FlushDrawable();

    // The platform's view callbacks, kept by name.
    void prepareOpenGL();
    void reshape();
    void updateTrackingAreas();
    void mouseEntered();
    void mouseExited();
    void hideViewCursor();
    void showViewCursor();
    void showCursors(bool show);
    void drawView() {}
    int getFrameForTime();

    bool IsMouseOver() const { return isMouseOver; }
    bool IsCursorHidden() const { return isCurHidden; }

private:
    // The area over which the window reports the mouse entering and leaving
    // the view; the window forwards SDL's enter and leave events.
    struct TrackingArea
    {
        math::Rect<float> mRect;
    };

    TrackingArea* trackingArea = nullptr;
    bool isMouseOver = false;
    bool isShowCursors = true;
    bool isCurHidden = false;

    math::Rect<float> mFrame;
    bool mDoubleBuffer = false;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
};
