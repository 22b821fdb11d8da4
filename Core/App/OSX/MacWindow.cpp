/*
 * Wraps an SDL window, places the OpenGL view in it and turns SDL events into calls on the input
 * object. If creation fails the object lives on with a null mWindow, which the methods check
 * before they call SDL. SetContentView is the step that attaches the view, shows the window and
 * makes it the key window; size changes after that are passed on to the view. Events come in
 * through HandleEvent, which sorts them and calls the small handlers at the end; those drop input
 * when mInput is null.
 */
#include "App/OSX/MacWindow.h"

#include "App/AppLog.h"
#include "App/OSX/PlatformApplication.h"
#include "Input/InputOSX.h"
#include "base/StringConvert.h"
#include "render/OpenGL/MacGLView.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The title a window has until its owner names it.
constexpr char kInitialTitle[] = "test";
// What the renderer's view asks of the window's pixel format; SDL reads it
// when the window is made.
const int kViewPixelFormat[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};

// Modifier keys report no key press of their own on the original platform.
bool IsModifierScancode(SDL_Scancode code)
{
    // SDL numbers the eight modifier keys in one run, from left Ctrl to right GUI; Caps Lock lies
    // outside it and needs its own test.
    return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_CAPSLOCK;
}

math::Point2<float> Point(int x, int y)
{
    return math::Point2<float>(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

MacWindow::MacWindow(const math::Rect<float>& contentRect, bool fullScreen, input::InputOSX* input) : mInput(input)
{
    // Video must be running before the pixel format and the window are set up. On failure mWindow
    // stays null and the object is not registered.
    if (app::PlatformApplication::Shared().InitVideo() != 0)
        return;
    MacGLView::ApplyPixelFormat(kViewPixelFormat);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullScreen)
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    mWindow = SDL_CreateWindow(kInitialTitle, static_cast<int>(contentRect.x), static_cast<int>(contentRect.y),
                               static_cast<int>(contentRect.width), static_cast<int>(contentRect.height), flags);
    if (mWindow == nullptr) {
        app::ReportStartUpError(L"the window could not be made: " +
                                base::StringToWString(SDL_GetError(), base::SE_UTF8));
        return;
    }
    // SDL events name their window by this id, not by a pointer.
    mWindowID = SDL_GetWindowID(mWindow);
    mFullScreenStyle = fullScreen;
    app::PlatformApplication::Shared().AddWindow(this);
}

MacWindow::~MacWindow()
{
    // Also runs for a window whose creation failed and which was not added, so RemoveWindow has to
    // accept one it does not know.
    app::PlatformApplication::Shared().RemoveWindow(this);
    delete mView;
    mView = nullptr;
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
}

void MacWindow::SetTitle(const std::string& utf8)
{
    if (mWindow != nullptr)
        SDL_SetWindowTitle(mWindow, utf8.c_str());
}

// Rows must be packed without padding: the pitch given to SDL is width * 4, so 128 bytes for an
// icon 32 pixels wide.
bool MacWindow::SetIcon(const std::uint32_t* pixels, int width, int height)
{
    if (mWindow == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return false;
    // SDL copies the pixels; the surface only wraps them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return false;
    SDL_SetWindowIcon(mWindow, surface);
    SDL_FreeSurface(surface);
    return true;
}

std::string MacWindow::GetTitle() const
{
    return mWindow != nullptr ? std::string(SDL_GetWindowTitle(mWindow)) : std::string();
}

void MacWindow::SetContentView(MacGLView* view)
{
    // Placing the same view again must not delete it, as it is used further down.
    if (view != mView) {
        delete mView;
        mView = view;
    }
    // The view is already owned here, so even without an SDL window the destructor deletes it.
    if (mWindow == nullptr)
        return;
    if (mView != nullptr)
        mView->AttachToWindow(mWindow);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    app::PlatformApplication::Shared().SetKeyWindow(this);
}

void MacWindow::SetWindowStyle(bool windowed)
{
    // Recorded before the check, so IsFullScreenStyle gives the requested style even when there is
    // no SDL window.
    mFullScreenStyle = !windowed;
    if (mWindow == nullptr)
        return;
    SDL_SetWindowBordered(mWindow, windowed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(mWindow, windowed ? SDL_FALSE : SDL_TRUE);
}

void MacWindow::SetFrame(int x, int y, int width, int height)
{
    if (mWindow == nullptr)
        return;
    SDL_SetWindowPosition(mWindow, x, y);
    SetContentSize(width, height);
}

void MacWindow::SetContentSize(int width, int height)
{
    if (mWindow == nullptr)
        return;
    SDL_SetWindowSize(mWindow, width, height);
    // SDL reports the change as an event too, but that is handled later; this call brings the view
    // up to date at once. WindowResized can therefore run twice for one change.
    if (mView != nullptr)
        mView->WindowResized();
}

math::Point2<int> MacWindow::GetFrameOrigin() const
{
    math::Point2<int> origin;
    if (mWindow != nullptr)
        SDL_GetWindowPosition(mWindow, &origin.x, &origin.y);
    return origin;
}

math::Point2<int> MacWindow::GetContentSize() const
{
    math::Point2<int> size;
    if (mWindow != nullptr)
        SDL_GetWindowSize(mWindow, &size.x, &size.y);
    return size;
}

void MacWindow::Miniaturize()
{
    if (mWindow != nullptr)
        SDL_MinimizeWindow(mWindow);
}

void MacWindow::OrderOut()
{
    if (mWindow != nullptr)
        SDL_HideWindow(mWindow);
}

bool MacWindow::IsVisible() const
{
    return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}

void MacWindow::ShowCursors(bool show)
{
    if (mView != nullptr)
        mView->showCursors(show);
}

bool MacWindow::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    // Auto-repeat is not filtered, so a held key calls keyDown again and again.
    case SDL_KEYDOWN:
        // Counts as handled, though the input object hears nothing of it.
        if (IsModifierScancode(event.key.keysym.scancode))
            return true;
        // The scancode stands for the key's position, whereas menu shortcuts go by its symbol.
        keyDown(event.key.keysym.scancode);
        return true;
    case SDL_KEYUP:
        if (IsModifierScancode(event.key.keysym.scancode))
            return true;
        keyUp(event.key.keysym.scancode);
        return true;
    case SDL_TEXTINPUT:
        insertText(event.text.text);
        return true;
    // Text still being composed in an input method is swallowed; the finished text comes as
    // SDL_TEXTINPUT.
    case SDL_TEXTEDITING:
        return true;
    case SDL_MOUSEBUTTONDOWN:
        // Only the primary button reaches the game.
        if (event.button.button == SDL_BUTTON_LEFT)
            mouseDown(Point(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            mouseUp(Point(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        // The state holds the buttons down during the motion, so moving with just the right button
        // held is a plain move, not a drag.
        if (event.motion.state & SDL_BUTTON_LMASK)
            mouseDragged(Point(event.motion.x, event.motion.y));
        else
            mouseMoved(Point(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEWHEEL: {
        // The precise value keeps fractions of a wheel step. A flipped device reports the opposite
        // sign, so -1.5 becomes 1.5 here.
        float delta = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        scrollWheel(delta);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            if (mView != nullptr)
                mView->mouseEntered();
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            if (mView != nullptr)
                mView->mouseExited();
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (mView != nullptr)
                mView->WindowResized();
            return true;
        default:
            // Other window events, such as focus changes, are left to the caller.
            return false;
        }
    default:
        return false;
    }
}

void MacWindow::keyDown(int scancode)
{
    // Negative codes are stopped before the cast, which would turn -1 into 65535.
    if (mInput != nullptr && scancode >= 0)
        mInput->OnKeyDown(static_cast<unsigned short>(scancode));
}

void MacWindow::keyUp(int scancode)
{
    if (mInput != nullptr && scancode >= 0)
        mInput->OnKeyUp(static_cast<unsigned short>(scancode));
}

void MacWindow::insertText(const char* utf8)
{
    if (mInput == nullptr || utf8 == nullptr)
        return;
    // One character event per UTF-16 unit, in order.
    const std::wstring units = base::StringToWString(utf8, base::SE_UTF8);
    for (const wchar_t unit : units)
        mInput->OnKeyChar(static_cast<unsigned short>(unit));
}

void MacWindow::mouseDown(const math::Point2<float>& point)
{
    if (mInput != nullptr)
        mInput->OnMouseDown(point);
}

void MacWindow::mouseUp(const math::Point2<float>& point)
{
    if (mInput != nullptr)
        mInput->OnMouseUp(point);
}

void MacWindow::mouseMoved(const math::Point2<float>& point)
{
    if (mInput != nullptr)
        mInput->OnMouseMove(point);
}

void MacWindow::mouseDragged(const math::Point2<float>& point)
{
    if (mInput != nullptr)
        mInput->OnMouseDrag(point);
}

void MacWindow::scrollWheel(float deltaY)
{
    if (mInput != nullptr)
        mInput->OnMouseWheel(deltaY);
    // Standard error stands for the system log; standard output is the main log.
    std::fprintf(stderr, "%f\n", static_cast<double>(deltaY));
}
