/*
 * Trace bodies for the mouse and key operations, each turning its arguments into one log line.
 * Since the operations are pure, an implementation reaches a body by a qualified call such as
 * InputListener::MouseDown.
 */
#include "Input/InputListener.h"

#include "base/Log.h"

namespace input {

namespace {

const wchar_t* ButtonText(MouseButton button)
{
    switch (button) {
    case MouseButtonLeft: return L"left";
    case MouseButtonRight: return L"right";
    // A value other than the two named buttons logs as an empty name.
    default: return L"";
    }
}

// Points are logged in whole units.
int Whole(float v)
{
    // The cast cuts toward zero: 12.9 logs as 12 and -0.5 as 0.
    return static_cast<int>(v);
}

} // namespace

int InputListener::MouseDown(const math::Point2<float>& p, MouseButton button)
{
    LOG_LINE(L"MouseDown(%d : %d, %s)\n") % Whole(p.x) % Whole(p.y) % ButtonText(button);
    return 0;
}

int InputListener::MouseUp(const math::Point2<float>& p, MouseButton button)
{
    LOG_LINE(L"MouseUp(%d : %d, %s)\n") % Whole(p.x) % Whole(p.y) % ButtonText(button);
    return 0;
}

int InputListener::MouseDoubleClick(const math::Point2<float>& p, MouseButton button)
{
    LOG_LINE(L"MouseDoubleClick(%d : %d, %s)\n") % Whole(p.x) % Whole(p.y) % ButtonText(button);
    return 0;
}

int InputListener::MouseMove(const math::Point2<float>& p)
{
    LOG_LINE(L"MouseMove(%d : %d)\n") % Whole(p.x) % Whole(p.y);
    return 0;
}

int InputListener::MouseDrag(const math::Point2<float>& p)
{
    LOG_LINE(L"MouseDrag(%d : %d)\n") % Whole(p.x) % Whole(p.y);
    return 0;
}

int InputListener::MouseWheel(const math::Point2<float>& p, short units)
{
    // From InputOSX the units are hundredths and the point is zero, so a delta of 1.5 logs as 0 :
    // 0, 150 units.
    LOG_LINE(L"MouseWheel(%d : %d, %d units)\n") % Whole(p.x) % Whole(p.y) % static_cast<int>(units);
    return 0;
}

int InputListener::KeyDown(KeyboardButton)
{
    // The key code is not logged; the quotes stay empty whichever key it was.
    LOG_LINE(L"KeyDown('')\n");
    return 0;
}

int InputListener::KeyUp(KeyboardButton)
{
    LOG_LINE(L"KeyUp('')\n");
    return 0;
}

int InputListener::KeyChar(wchar_t ch)
{
    LOG_LINE(L"KeyChar('%s')\n") % ch;
    return 0;
}

} // namespace input
