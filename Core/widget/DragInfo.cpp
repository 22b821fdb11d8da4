/*
 * Forwards mouse events to the listener of the widget being dragged, after converting the game
 * point to the drag's coordinates. Without a widget or a listener, an event is dropped with result
 * 0. The forwarding methods leave the record as it is, so a drag lasts until Reset or Init is
 * called.
 */
#include "widget/DragInfo.h"

#include "layer/Layer.h"
#include "widget/Widget.h"
#include "widget/WidgetListener.h"

namespace widget {

DragInfo::DragInfo(Widget* widget, layer::Layer* layer, const math::Point3& startPoint, bool useParentSpace)
    : mWidget(widget), mLayer(layer), mStartPoint(startPoint), mUseParentSpace(useParentSpace)
{
}

void DragInfo::Init(Widget* widget, layer::Layer* layer, const math::Point3& startPoint, bool useParentSpace)
{
    mWidget = widget;
    mLayer = layer;
    mStartPoint = startPoint;
    mUseParentSpace = useParentSpace;
}

// The start point and the space flag keep their old values, so they mean nothing while mWidget is
// null.
void DragInfo::Reset()
{
    mWidget = nullptr;
    mLayer = nullptr;
}

// Parent coordinates stay steady while the dragged layer itself moves. With unscaled, unrotated
// layers, a parent at (100, 50) and the layer at (10, 5) in it, game point (130, 70) gives (30,
// 20) in parent space and (20, 15) in the layer's own.
math::Point3 DragInfo::GetLocalCoords(const math::Point2<float>& point) const
{
    const math::Point3 game(point.x, point.y, 0.0f);
    if (mLayer == nullptr)
        return game;
    math::Point3 local = game;
    if (!mUseParentSpace)
        mLayer->GetLocalByGlobal(game, local);
    else if (mLayer->GetParent() != nullptr)
        mLayer->GetParent()->GetLocalByGlobal(game, local);
    return local;
}

ZUResultEnum DragInfo::MouseDown(const math::Point2<float>& point, input::MouseButton button) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    return mWidget->mListener->OnDragMouseDown(*this, GetLocalCoords(point), button);
}

ZUResultEnum DragInfo::MouseUp(const math::Point2<float>& point, input::MouseButton button) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    // Releasing a button does not clear the record here.
    return mWidget->mListener->OnDragMouseUp(*this, GetLocalCoords(point), button);
}

ZUResultEnum DragInfo::MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    return mWidget->mListener->OnDragMouseDoubleClick(*this, GetLocalCoords(point), button);
}

ZUResultEnum DragInfo::MouseMove(const math::Point2<float>& point) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    return mWidget->mListener->OnDragMouseMove(*this, GetLocalCoords(point));
}

ZUResultEnum DragInfo::MouseDrag(const math::Point2<float>& point) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    return mWidget->mListener->OnDragMouseDrag(*this, GetLocalCoords(point));
}

ZUResultEnum DragInfo::MouseWheel(const math::Point2<float>& point, short units) const
{
    if (mWidget == nullptr || mWidget->mListener == nullptr)
        return 0;
    return mWidget->mListener->OnDragMouseWheel(*this, GetLocalCoords(point), units);
}

} // namespace widget
