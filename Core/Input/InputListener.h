#pragma once
// Receiver of the input queue's events. Points are in game coordinates.
#include "Input/InputTypes.h"

namespace input {

class InputListener
{
public:
    virtual ~InputListener() = default;

    // Every operation is pure. The mouse and key operations have a body
    // that an implementation may call to trace: it writes one line to the
    // main log, does nothing else and returns 0.
    virtual int MouseDown(const math::Point2<float>& point, MouseButton button) = 0;
    virtual int MouseUp(const math::Point2<float>& point, MouseButton button) = 0;
    virtual int MouseDoubleClick(const math::Point2<float>& point, MouseButton button) = 0;
    virtual int MouseMove(const math::Point2<float>& point) = 0;
    virtual int MouseDrag(const math::Point2<float>& point) = 0;
    virtual int MouseWheel(const math::Point2<float>& point, short units) = 0;
    virtual int MouseExit(const math::Point2<float>& point) = 0;
    virtual int KeyDown(KeyboardButton key) = 0;
    virtual int KeyUp(KeyboardButton key) = 0;
    virtual int KeyChar(wchar_t ch) = 0;
    virtual int TouchesBegan(Touch** touches, unsigned count) = 0;
    virtual int TouchesMoved(Touch** touches, unsigned count) = 0;
    virtual int TouchesEnded(Touch** touches, unsigned count) = 0;
    virtual int TouchesCancelled(Touch** touches, unsigned count) = 0;
};

} // namespace input
