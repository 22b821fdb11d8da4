#pragma once
// Turns a layer's mouse events into widget behaviour: a press activates the
// widget's frame and starts a drag of a draggable widget, a move makes the
// widget its frame's over widget, and a disabled widget swallows every
// event before it reaches the OnWidget handlers. Events stay handled
// unless a subclass changes the state. No handler looks at the button.
#include "layer/HitTestListener.h"

namespace widget {

class DragInfo;
class Widget;

class WidgetHitTestListener : public layer::HitTestListener
{
public:
    WidgetHitTestListener() = default;
    explicit WidgetHitTestListener(Widget* widget) : mWidget(widget) {}

    ZUResultEnum OnMouseDown(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseUp(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseDoubleClick(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnMouseMove(const math::Point3& point) override;
    ZUResultEnum OnMouseDrag(const math::Point3& point) override;
    ZUResultEnum OnMouseWheel(const math::Point3& point, short units) override;

    // Points are in the dispatch layer's local space.
    virtual ZUResultEnum OnWidgetMouseDown(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnWidgetMouseUp(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnWidgetMouseDoubleClick(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnWidgetMouseMove(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnWidgetMouseDrag(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnWidgetMouseWheel(const math::Point3&, short) { return 0; }
    // The widget, the event's dispatch layer, the point, parent space on.
    virtual ZUResultEnum InitDragInfo(const math::Point3& point, DragInfo& info);

    Widget* mWidget = nullptr;

protected:
    ZUResultEnum ActivateFrame();
    // Makes the widget its frame's over widget.
    ZUResultEnum MarkOver();
};

} // namespace widget
