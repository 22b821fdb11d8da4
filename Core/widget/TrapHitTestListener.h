#pragma once
// Makes decoration layers opaque to the pointer: every hit on a layer with
// this listener counts as handled, a press activates the widget's frame and
// a move over it clears the frame's over widget, so the layers below never
// see the event.
#include "layer/HitTestListener.h"

namespace widget {

class Widget;

class TrapHitTestListener : public layer::HitTestListener
{
public:
    explicit TrapHitTestListener(Widget* widget) : mWidget(widget) {}

    ZUResultEnum OnMouseDown(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseUp(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseDoubleClick(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseMove(const math::Point3& point) override;
    ZUResultEnum OnMouseDrag(const math::Point3& point) override;
    // Not the base's wheel slot: wheel events reach the base's default.
    using layer::HitTestListener::OnMouseWheel;
    virtual ZUResultEnum OnMouseWheel(const math::Point3& point, unsigned short units, input::MouseButton button);

    Widget* mWidget;

private:
    ZUResultEnum ActivateFrame();
    ZUResultEnum ClearOver();
};

} // namespace widget
