#pragma once
// The drag capture record. While the frame manager holds one with a
// widget, every mouse event goes to that widget's listener instead of
// being hit-tested.
#include "Input/InputTypes.h"
#include "base/ZUResultEnum.h"
#include "math/Point2.h"
#include "math/Point3.h"

namespace layer {
class Layer;
}

namespace widget {

class Widget;

class DragInfo
{
public:
    DragInfo() = default;
    DragInfo(Widget* widget, layer::Layer* layer, const math::Point3& startPoint, bool useParentSpace);
    DragInfo(const DragInfo&) = default;
    DragInfo& operator=(const DragInfo&) = default;

    void Init(Widget* widget, layer::Layer* layer, const math::Point3& startPoint, bool useParentSpace);
    // Clears the widget and the layer only.
    void Reset();

    // A game point in the drag's coordinates: the local space of mLayer's
    // parent (the point itself without a parent) or, without parent space,
    // of mLayer itself.
    math::Point3 GetLocalCoords(const math::Point2<float>& point) const;

    ZUResultEnum MouseDown(const math::Point2<float>& point, input::MouseButton button) const;
    ZUResultEnum MouseUp(const math::Point2<float>& point, input::MouseButton button) const;
    ZUResultEnum MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button) const;
    ZUResultEnum MouseMove(const math::Point2<float>& point) const;
    ZUResultEnum MouseDrag(const math::Point2<float>& point) const;
    ZUResultEnum MouseWheel(const math::Point2<float>& point, short units) const;

    // Null: no drag.
    Widget* mWidget = nullptr;
    layer::Layer* mLayer = nullptr;
    // The press that started the drag, in the pressed layer's local space.
    math::Point3 mStartPoint{0.0f, 0.0f, 0.0f};
    bool mUseParentSpace = true;
};

} // namespace widget
