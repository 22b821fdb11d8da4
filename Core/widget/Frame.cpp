/*
 * Connects a widget tree to input and drawing. Mouse events become typed hit tests on the root
 * layer, while keys skip hit testing and go straight to the focus widget's listener. The frame
 * also tracks the widget under the mouse and keeps the over marks along its parent chain
 * consistent. Widgets leaving the tree must pass through OnRemoveWidget, or the over and focus
 * pointers would outlive them.
 */
#include "widget/Frame.h"

#include <vector>

#include "layer/MouseEvents.h"
#include "layer/RectHitLayer.h"
#include "widget/FrameManager.h"
#include "widget/WidgetListener.h"

namespace widget {

Frame::Frame()
{
    mRectLayer = new layer::RectHitLayer;
    SetLayer(mRectLayer, true, true);
    mFrame = this;
    mFocusWidget = this;
}

Frame::~Frame()
{
    // Done here, while the frame's own members still exist, and before the Widget base is
    // destroyed.
    if (mFrameManager != nullptr)
        mFrameManager->ForgetFrame(this);
    ForgetFrame(this);
}

WidgetTypeId& Frame::GetTypeIdStatic()
{
    // Built on the first call, so the parent type's id exists by then whatever order the source
    // files are initialized in.
    static WidgetTypeId id(Widget::GetTypeIdStatic(), 0);
    return id;
}

const WidgetTypeId& Frame::GetTypeIdVirtual() const
{
    return GetTypeIdStatic();
}

ZUResultEnum Frame::OnSetActive()
{
    return 0;
}

ZUResultEnum Frame::OnSetInactive()
{
    return 0;
}

void Frame::SetRect(const math::Rect<float>& rect)
{
    mRectLayer->mRect = rect;
    // The cached box belongs to the old rectangle, so code that writes mRect directly has to clear
    // this flag too.
    mRectLayer->mContentBBoxValid = false;
}

const math::Rect<float>& Frame::GetRect() const
{
    return mRectLayer->mRect;
}

ZUResultEnum Frame::DrawAll(render::Graphics* graphics)
{
    return mLayer != nullptr ? mLayer->DrawAll(graphics) : 0;
}

// The event's type selects the kind of hit test. A frame without a layer reports the event as
// unhandled with result 0.
template <class TEvent>
ZUResultEnum Frame::HitTestRoot(const math::Point2<float>& point, const TEvent& event, bool& handled)
{
    handled = false;
    if (mLayer == nullptr)
        return 0;
    return mLayer->HitTest(math::Point3(point.x, point.y, 0.0f), event, handled);
}

ZUResultEnum Frame::MouseDown(const math::Point2<float>& point, input::MouseButton button, bool& handled)
{
    layer::OnMouseDown event;
    event.mButton = button;
    return HitTestRoot(point, event, handled);
}

ZUResultEnum Frame::MouseUp(const math::Point2<float>& point, input::MouseButton button, bool& handled)
{
    layer::OnMouseUp event;
    event.mButton = button;
    return HitTestRoot(point, event, handled);
}

ZUResultEnum Frame::MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button, bool& handled)
{
    layer::OnMouseDoubleClick event;
    event.mButton = button;
    return HitTestRoot(point, event, handled);
}

ZUResultEnum Frame::MouseMove(const math::Point2<float>& point, bool& handled)
{
    return HitTestRoot(point, layer::OnMouseMove(), handled);
}

ZUResultEnum Frame::MouseDrag(const math::Point2<float>& point, bool& handled)
{
    return HitTestRoot(point, layer::OnMouseDrag(), handled);
}

ZUResultEnum Frame::MouseWheel(const math::Point2<float>& point, short units, bool& handled)
{
    layer::OnMouseWheel event;
    event.mUnits = units;
    return HitTestRoot(point, event, handled);
}

ZUResultEnum Frame::KeyDown(input::KeyboardButton key)
{
    // A key without a focus widget or listener is dropped; it is not offered to parent widgets.
    if (mFocusWidget == nullptr || mFocusWidget->mListener == nullptr)
        return 0;
    return mFocusWidget->mListener->OnKeyDown(key);
}

ZUResultEnum Frame::KeyUp(input::KeyboardButton key)
{
    if (mFocusWidget == nullptr || mFocusWidget->mListener == nullptr)
        return 0;
    return mFocusWidget->mListener->OnKeyUp(key);
}

ZUResultEnum Frame::KeyChar(wchar_t character)
{
    if (mFocusWidget == nullptr || mFocusWidget->mListener == nullptr)
        return 0;
    return mFocusWidget->mListener->OnKeyChar(character);
}

namespace {

// Nearest first.
std::vector<Widget*> Ancestors(Widget* widget)
{
    std::vector<Widget*> list;
    if (widget != nullptr)
        for (Widget* w = widget->mParentWidget; w != nullptr; w = w->mParentWidget)
            list.push_back(w);
    return list;
}

} // namespace

ZUResultEnum Frame::SetOverWidget(Widget* widget)
{
    if (widget == mOverWidget)
        return 0;
    Widget* old = mOverWidget;
    // Both lists end at the root, so common ancestors can be removed from the back. Moving between
    // two children of one panel empties both lists, and the panel keeps its mark. Moving from a
    // child to its panel leaves the panel in the old list: it loses its child-over mark first and
    // then gets the over mark.
    std::vector<Widget*> oldAncestors = Ancestors(old);
    std::vector<Widget*> newAncestors = Ancestors(widget);
    // The shared part is the same run of widgets at the root end of both.
    while (!oldAncestors.empty() && !newAncestors.empty() && oldAncestors.back() == newAncestors.back()) {
        oldAncestors.pop_back();
        newAncestors.pop_back();
    }

    ZUResultEnum r = 0;
    if (old != nullptr) {
        r = old->SetOver(false, false);
        if (r != 0)
            return r;
        for (Widget* w : oldAncestors) {
            r = w->SetOver(false, true);
            if (r != 0)
                return r;
        }
    }
    // Changed between the two halves: during the leave calls, and after one fails, GetOverWidget
    // still gives the old widget; during the enter calls it gives the new one.
    mOverWidget = widget;
    // Clearing the over widget does not call the manager, so its over frame is not changed from
    // here.
    if (mFrameManager != nullptr && widget != nullptr) {
        r = mFrameManager->SetOverFrame(this);
        if (r != 0)
            return r;
    }
    if (widget != nullptr) {
        r = widget->SetOver(true, false);
        if (r != 0)
            return r;
        for (Widget* w : newAncestors) {
            r = w->SetOver(true, true);
            if (r != 0)
                return r;
        }
    }
    return 0;
}

// Call this while the widget is still attached, because SetOverWidget walks its parent pointers to
// clear the ancestors' marks.
ZUResultEnum Frame::OnRemoveWidget(Widget* widget)
{
    if (widget == mOverWidget) {
        const ZUResultEnum r = SetOverWidget(nullptr);
        if (r != 0)
            return r;
    }
    if (widget == mFocusWidget)
        mFocusWidget = nullptr;
    return 0;
}

ZUResultEnum Frame::SetActive(bool active)
{
    if (active == mActive)
        return 0;
    // Set before the hook runs, so that IsActive already gives the new value inside it; a failing
    // hook does not undo it.
    mActive = active;
    return active ? OnSetActive() : OnSetInactive();
}

} // namespace widget
