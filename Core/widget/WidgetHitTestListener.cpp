/*
 * Filters mouse events between a layer's hit test and the OnWidget handlers that a subclass
 * overrides. A press or double click first activates the frame, and a move or drag first marks the
 * widget as over; the disabled state is checked after that, so a disabled widget still activates
 * its frame and shows hover. A nonzero result from any step ends the event and is returned.
 */
#include "widget/WidgetHitTestListener.h"

#include "widget/DragInfo.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/Widget.h"

namespace widget {

ZUResultEnum WidgetHitTestListener::ActivateFrame()
{
    // A widget outside a managed frame counts as success, so the press carries on to the handler.
    if (mWidget == nullptr || mWidget->mFrame == nullptr || mWidget->mFrame->mFrameManager == nullptr)
        return 0;
    return mWidget->mFrame->mFrameManager->SetActiveFrame(mWidget->mFrame);
}

ZUResultEnum WidgetHitTestListener::OnMouseDown(const math::Point3& point, input::MouseButton button)
{
    ZUResultEnum r = ActivateFrame();
    if (r != 0)
        return r;
    if (mWidget == nullptr || mWidget->IsDisabled())
        return 0;
    if (mWidget->mDraggable && mWidget->mFrame != nullptr && mWidget->mFrame->mFrameManager != nullptr) {
        DragInfo info;
        r = InitDragInfo(point, info);
        if (r != 0)
            return r;
        // The drag is started before the subclass hears of the press, and a refusal keeps the
        // press from it.
        r = mWidget->mFrame->mFrameManager->StartDrag(info);
        if (r != 0)
            return r;
    }
    return OnWidgetMouseDown(point, button);
}

ZUResultEnum WidgetHitTestListener::OnMouseUp(const math::Point3& point, input::MouseButton button)
{
    if (mWidget == nullptr || mWidget->IsDisabled())
        return 0;
    return OnWidgetMouseUp(point, button);
}

ZUResultEnum WidgetHitTestListener::OnMouseDoubleClick(const math::Point3& point, input::MouseButton button)
{
    const ZUResultEnum r = ActivateFrame();
    if (r != 0)
        return r;
    if (mWidget == nullptr || mWidget->IsDisabled())
        return 0;
    return OnWidgetMouseDoubleClick(point, button);
}

ZUResultEnum WidgetHitTestListener::OnMouseMove(const math::Point3& point)
{
    if (mWidget == nullptr)
        return 0;
    if (const ZUResultEnum r = MarkOver())
        return r;
    if (mWidget->IsDisabled())
        return 0;
    return OnWidgetMouseMove(point);
}

ZUResultEnum WidgetHitTestListener::OnMouseDrag(const math::Point3& point)
{
    if (mWidget == nullptr)
        return 0;
    if (const ZUResultEnum r = MarkOver())
        return r;
    if (mWidget->IsDisabled())
        return 0;
    return OnWidgetMouseDrag(point);
}

ZUResultEnum WidgetHitTestListener::OnMouseWheel(const math::Point3& point, short units)
{
    if (mWidget == nullptr || mWidget->IsDisabled())
        return 0;
    return OnWidgetMouseWheel(point, units);
}

// Also for a disabled widget: it still shows where the pointer is.
ZUResultEnum WidgetHitTestListener::MarkOver()
{
    // Both callers have checked mWidget for null before coming here.
    return mWidget->mFrame != nullptr ? mWidget->mFrame->SetOverWidget(mWidget) : 0;
}

ZUResultEnum WidgetHitTestListener::InitDragInfo(const math::Point3& point, DragInfo& info)
{
    info.Init(mWidget, mDispatchLayer, point, true);
    return 0;
}

} // namespace widget
