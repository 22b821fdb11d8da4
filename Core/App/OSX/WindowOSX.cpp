/*
 * Runs one platform window as a task. InitWindow makes the MacWindow and SetContentView then
 * attaches the view. DoShutdown only marks the task as closing; a later DoUpdate hands the window
 * to PlatformApplication, which keeps it until teardown. mNSWindow is null before InitWindow and
 * after that release, so methods using an existing window test it first.
 */
#include "App/OSX/WindowOSX.h"

#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "base/StringConvert.h"

#include <SDL.h>

#include <memory>

namespace app {

WindowOSX::WindowOSX(input::InputOSX* input, bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain)
    : base::Task(deleteWhenFinished, shutdownWhenNoMainChild, isMain, true),
      mInputQueue(input)
{
}

WindowOSX::~WindowOSX()
{
    ReleaseNSWindow();
}

// Clearing the pointer makes repeated calls harmless: the destructor hands over nothing more after
// DoUpdate has released the window.
void WindowOSX::ReleaseNSWindow()
{
    if (mNSWindow != nullptr)
        PlatformApplication::Shared().KeepUntilTeardown(mNSWindow);
    mNSWindow = nullptr;
    mView = nullptr;
}

int WindowOSX::InitWindow(const math::Rect<int>& rect, bool fullScreen, const std::wstring& title)
{
    mWidth = rect.width;
    mHeight = rect.height;
    mTitle = title;
    mIsWindowed = !fullScreen;
    if (mIsWindowed) {
        mWindowedOrigin = math::Point2<int>(rect.x, rect.y);
        mHasWindowedOrigin = true;
    }
    // An earlier window goes first. If making the new one fails, mNSWindow stays null while the
    // size, title and mode already hold the new values.
    ReleaseNSWindow();
    std::unique_ptr<MacWindow> window(
        new MacWindow(math::Rect<float>(static_cast<float>(rect.x), static_cast<float>(rect.y),
                                        static_cast<float>(rect.width), static_cast<float>(rect.height)),
                      fullScreen, mInputQueue));
    // On failure the unique_ptr deletes the MacWindow; ownership passes to mNSWindow only after
    // this test.
    if (!window->IsCreated())
        return 1;
    mNSWindow = window.release();
    mNSWindow->SetTitle(base::WStringToString(title, base::SE_UTF8));
    return 0;
}

math::Point2<int> WindowOSX::GetWindowSizeByClientSize(const math::Point2<int>& size) const
{
    const PlatformApplication& shared = PlatformApplication::Shared();
    return math::Point2<int>(size.x + shared.GetFrameExtraWidth(), size.y + shared.GetFrameExtraHeight());
}

void WindowOSX::SetContentView(MacGLView* view)
{
    // InitWindow clears mView and does not attach a view itself, so this has to be called after
    // it.
    mView = view;
    if (mNSWindow == nullptr)
        return;
    mNSWindow->SetContentView(view);
    PlatformApplication::Shared().MeasureFrameExtents(mNSWindow);
}

int WindowOSX::DoInitTask()
{
    mInitialised = true;
    PostInit();
    return 0;
}

int WindowOSX::DoUpdate(float)
{
    if (!mInitialised)
        return 1;
    // A finished task without children leaves the release to the destructor; mReleased keeps it to
    // one pass otherwise.
    if ((IsFinished() && mChilds.empty()) || !mClosing || mReleased)
        return 0;
    mReleased = true;
    ReleaseNSWindow();
    return 0;
}

void WindowOSX::DoShutdown()
{
    mClosing = true;
}

// Without a window the size is still recorded, whereas SwitchWindowMode returns 1 and changes
// nothing.
int WindowOSX::SetWindowedSize(const math::Point2<int>& size)
{
    if (mNSWindow != nullptr)
        mNSWindow->SetContentSize(size.x, size.y);
    mWidth = size.x;
    mHeight = size.y;
    return 0;
}

int WindowOSX::SwitchWindowMode(const math::Point2<int>& size, bool windowed)
{
    if (mNSWindow == nullptr)
        return 1;
    // Read before the style and frame change, and only when leaving windowed mode, so a repeated
    // full-screen call cannot overwrite the saved place.
    if (mIsWindowed && !windowed) {
        mWindowedOrigin = mNSWindow->GetFrameOrigin();
        mHasWindowedOrigin = true;
    }
    mIsWindowed = windowed;
    mNSWindow->SetWindowStyle(windowed);
    if (windowed) {
        // A window that started full screen has no place of its own yet.
        const math::Point2<int> origin = mHasWindowedOrigin ? mWindowedOrigin : mDefaultWindowedOrigin;
        mNSWindow->SetFrame(origin.x, origin.y, size.x, size.y);
        // A default origin used once becomes the window's own, so later changes to the default no
        // longer move it.
        mWindowedOrigin = origin;
        mHasWindowedOrigin = true;
    } else {
        mNSWindow->SetFrame(mFullScreenOrigin.x, mFullScreenOrigin.y, size.x, size.y);
    }
    mWidth = size.x;
    mHeight = size.y;
    return 0;
}

math::Point2<int> WindowOSX::GetCursorPos() const
{
    math::Point2<int> p;
    SDL_GetMouseState(&p.x, &p.y);
    return p;
}

void WindowOSX::ShowSystemCursors(bool show)
{
    if (mNSWindow != nullptr)
        mNSWindow->ShowCursors(show);
}

} // namespace app
