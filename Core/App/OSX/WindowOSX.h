#pragma once
// The window task: it makes and keeps the platform window, knows its client
// size and screen mode, switches between the windowed and the full-screen
// style, and lets the platform window go once it has been shut down.
// Here it runs over MacWindow, an SDL window; the OSX suffix is a name only.
// Main thread only.
#include <string>

#include "base/Task.h"
#include "math/Point2.h"
#include "math/Rect.h"

class MacWindow;
class MacGLView;

namespace input {
class InputOSX;
}

namespace app {

class WindowOSX : public base::Task
{
public:
    // Always thread-safe: the pending-child list is guarded.
    WindowOSX(input::InputOSX* input, bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain);
    // The platform window waits for the end of the process (its view's
    // context must outlive every texture).
    ~WindowOSX() override;

    // rect: the content rectangle on the screen. 1 when no window could be made.
    virtual int InitWindow(const math::Rect<int>& rect, bool fullScreen, const std::wstring& title);
    virtual int OnClose() { return 1; }
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual void PostInit() {}

    // The frame size of a window of that client size, with the decorations
    // last measured.
    math::Point2<int> GetWindowSizeByClientSize(const math::Point2<int>& size) const;
    // Takes the view, makes it the content view and brings the window to
    // the front as the key window.
    void SetContentView(MacGLView* view);
    void DoDestroyWindow() { mClosing = true; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // The client size, kept at its place on the screen.
    int SetWindowedSize(const math::Point2<int>& size);
    // size is the client size; the window's own size follows it.
    int SwitchWindowMode(const math::Point2<int>& size, bool windowed);
    // Where a first switch to window mode puts the window when it has never
    // been in window mode.
    void SetDefaultWindowedOrigin(const math::Point2<int>& origin) { mDefaultWindowedOrigin = origin; }
    // The screen's origin that full screen covers from.
    void SetFullScreenOrigin(const math::Point2<int>& origin) { mFullScreenOrigin = origin; }
    // The mouse in the window, y from the top.
    math::Point2<int> GetCursorPos() const;
    void ShowSystemCursors(bool show);

    bool IsWindowed() const { return mIsWindowed; }
    MacWindow* GetNSWindow() const { return mNSWindow; }

    std::wstring mTitle;
    bool mInitialised = false;
    int mWidth = 1024;
    int mHeight = 768;
    bool mClosing = false;
    bool mReleased = false;
    bool mIsWindowed = true;
    math::Point2<int> mWindowedOrigin;
    MacWindow* mNSWindow = nullptr;
    MacGLView* mView = nullptr;
    input::InputOSX* mInputQueue;

protected:
    int DoInitTask() override;
    int DoUpdate(float dt) override;
    void DoShutdown() override;

private:
    void ReleaseNSWindow();

    // Set once the window has had a windowed origin of its own.
    bool mHasWindowedOrigin = false;
    math::Point2<int> mDefaultWindowedOrigin;
    math::Point2<int> mFullScreenOrigin;
};

} // namespace app
