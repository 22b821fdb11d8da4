#pragma once
// Receives a widget's notifications. Every operation does nothing and
// returns 0, except the drag handlers, which keep a dragged widget's hover
// state following the pointer and end the drag on release.
#include "Input/InputTypes.h"
#include "base/ZUResultEnum.h"
#include "layer/LayerAccess.h"
#include "math/Point3.h"

namespace layer {
class Layer;
}

namespace render {
class Graphics;
}

namespace widget {

class DragInfo;

class WidgetListener : public layer::LayerAccess
{
public:
    WidgetListener() = default;
    virtual ~WidgetListener() = default;

    virtual ZUResultEnum Update(float dt);
    virtual ZUResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual ZUResultEnum PostDraw(render::Graphics* graphics, layer::Layer* layer);

    virtual ZUResultEnum OnAddedToFrame();
    virtual ZUResultEnum OnRemovedFromFrame();
    virtual ZUResultEnum OnAddedToFrameManager();
    virtual ZUResultEnum OnRemovedFromFrameManager();

    virtual ZUResultEnum OnSetOver(bool over);
    virtual ZUResultEnum OnSetChildOver(bool over);
    virtual ZUResultEnum OnSetDisabled(bool disabled);
    virtual ZUResultEnum OnSetParentDisabled(bool disabled);
    // Never called by the engine.
    virtual ZUResultEnum OnSetFocus(bool focus);

    virtual ZUResultEnum OnKeyDown(input::KeyboardButton key);
    virtual ZUResultEnum OnKeyUp(input::KeyboardButton key);
    virtual ZUResultEnum OnKeyChar(wchar_t character);

    // While the frame manager holds a drag of the widget, every mouse event
    // comes here with the point in the drag's coordinates (by default the
    // parent space of the widget's layer).
    virtual ZUResultEnum OnDragMouseDown(const DragInfo& info, const math::Point3& point, input::MouseButton button);
    // Ends the drag and re-sends a move at the last cursor position.
    virtual ZUResultEnum OnDragMouseUp(const DragInfo& info, const math::Point3& point, input::MouseButton button);
    virtual ZUResultEnum OnDragMouseDoubleClick(const DragInfo& info, const math::Point3& point,
                                                input::MouseButton button);
    // With drag hover: a move hit test of the widget's layer alone.
    virtual ZUResultEnum OnDragMouseMove(const DragInfo& info, const math::Point3& point);
    // With drag hover: a drag hit test of the widget's layer alone; when the
    // pointer is off it, the frame's over widget is cleared.
    virtual ZUResultEnum OnDragMouseDrag(const DragInfo& info, const math::Point3& point);
    virtual ZUResultEnum OnDragMouseWheel(const DragInfo& info, const math::Point3& point, short units);
};

} // namespace widget
