/*
 * Supplies default answers to widget notifications, so that a subclass overrides just those it
 * needs. Three drag handlers do real work: move and drag repeat a hit test on the dragged widget's
 * own layer, and a release stops the drag through the manager reached from the DragInfo. They
 * return 0 when the widget, or another link they cannot do without, is missing.
 */
#include "widget/WidgetListener.h"

#include "layer/Layer.h"
#include "layer/MouseEvents.h"
#include "widget/DragInfo.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/Widget.h"

namespace widget {

ZUResultEnum WidgetListener::Update(float) { return 0; }
ZUResultEnum WidgetListener::PreDraw(render::Graphics*, layer::Layer*) { return 0; }
ZUResultEnum WidgetListener::PostDraw(render::Graphics*, layer::Layer*) { return 0; }
ZUResultEnum WidgetListener::OnAddedToFrame() { return 0; }
ZUResultEnum WidgetListener::OnRemovedFromFrame() { return 0; }
ZUResultEnum WidgetListener::OnAddedToFrameManager() { return 0; }
ZUResultEnum WidgetListener::OnRemovedFromFrameManager() { return 0; }
ZUResultEnum WidgetListener::OnSetOver(bool) { return 0; }
ZUResultEnum WidgetListener::OnSetChildOver(bool) { return 0; }
ZUResultEnum WidgetListener::OnSetDisabled(bool) { return 0; }
ZUResultEnum WidgetListener::OnSetParentDisabled(bool) { return 0; }
ZUResultEnum WidgetListener::OnSetFocus(bool) { return 0; }
ZUResultEnum WidgetListener::OnKeyDown(input::KeyboardButton) { return 0; }
ZUResultEnum WidgetListener::OnKeyUp(input::KeyboardButton) { return 0; }
ZUResultEnum WidgetListener::OnKeyChar(wchar_t) { return 0; }

ZUResultEnum WidgetListener::OnDragMouseDown(const DragInfo&, const math::Point3&, input::MouseButton)
{
    return 0;
}

ZUResultEnum WidgetListener::OnDragMouseUp(const DragInfo& info, const math::Point3&, input::MouseButton)
{
    if (info.mWidget == nullptr || info.mWidget->mFrame == nullptr)
        return 0;
    FrameManager* manager = info.mWidget->mFrame->mFrameManager;
    if (manager == nullptr)
        return 0;
    return manager->StopDrag(true);
}

ZUResultEnum WidgetListener::OnDragMouseDoubleClick(const DragInfo&, const math::Point3&, input::MouseButton)
{
    return 0;
}

ZUResultEnum WidgetListener::OnDragMouseMove(const DragInfo& info, const math::Point3& point)
{
    Widget* widget = info.mWidget;
    if (widget == nullptr || !widget->mDragHover || widget->mLayer == nullptr)
        return 0;
    // HitTest needs the flag, but its value is not used: unlike a drag, a move off the layer
    // leaves the over widget as it is.
    bool handled = false;
    return widget->mLayer->HitTest(point, layer::OnMouseMove(), handled);
}

ZUResultEnum WidgetListener::OnDragMouseDrag(const DragInfo& info, const math::Point3& point)
{
    Widget* widget = info.mWidget;
    if (widget == nullptr || !widget->mDragHover || widget->mLayer == nullptr)
        return 0;
    Frame* frame = widget->mFrame;
    // Done before the hit test so that it works with current bounding boxes even if the widget has
    // just moved.
    if (frame != nullptr && frame->mLayer != nullptr)
        UpdateLayerBBox(frame->mLayer);
    bool handled = false;
    const ZUResultEnum r = widget->mLayer->HitTest(point, layer::OnMouseDrag(), handled);
    // An error returns before the over state is touched. After a hit that state is left to the
    // layer's own listener, as WidgetHitTestListener does in MarkOver.
    if (r != 0 || handled)
        return r;
    // Off the widget's layer: it loses its over state.
    if (frame != nullptr)
        return frame->SetOverWidget(nullptr);
    return 0;
}

ZUResultEnum WidgetListener::OnDragMouseWheel(const DragInfo&, const math::Point3&, short)
{
    return 0;
}

} // namespace widget
