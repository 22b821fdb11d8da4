/*
 * Maintains the widget tree and what spreads through it: the frame, the notices about the frame
 * manager, the updates and the disabled state. AddWidget and RemoveWidget link or unlink a child
 * and then let SetFrame and SetFrameManager tell its whole subtree, each widget before its
 * children. Most steps ask a listener, and a nonzero result stops the spreading where it is. The
 * layers form a second tree that is kept in step with the widgets.
 */
#include "widget/Widget.h"

#include <algorithm>

#include "base/Delegate.h"
#include "base/Owned.h"
#include "layer/Layer.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/WidgetListener.h"

namespace widget {

Widget::~Widget()
{
    if (mParentWidget != nullptr) {
        WidgetList& siblings = mParentWidget->mWidgets;
        const WidgetList::iterator found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end()) {
            siblings.erase(found);
            mParentWidget->UpdateIterators();
        }
    }
    // Children are not deleted, only cut loose, so their own destructors do not search the list of
    // a dead parent.
    for (Widget* child : mWidgets) {
        if (child->mParentWidget == this)
            child->mParentWidget = nullptr;
    }
    // Silent: the listeners of a widget being destroyed may be gone already.
    if (mFrame != nullptr && static_cast<Widget*>(mFrame) != this) {
        if (mFrame->mOverWidget == this)
            mFrame->mOverWidget = nullptr;
        if (mFrame->mFocusWidget == this)
            mFrame->mFocusWidget = nullptr;
        if (mFrame->mFrameManager != nullptr)
            mFrame->mFrameManager->ForgetWidget(this);
    }
    // The layer leaves its parent before it is deleted, or the parent layer would keep a dangling
    // pointer.
    if (mOwnsLayer && mLayer != nullptr && mLayer->GetParent() != nullptr)
        mLayer->GetParent()->RemoveLayer(mLayer);
    base::ResetOwned(mLayer, mOwnsLayer);
}

WidgetTypeId& Widget::GetTypeIdStatic()
{
    static WidgetTypeId id;
    return id;
}

const WidgetTypeId& Widget::GetTypeIdVirtual() const
{
    return GetTypeIdStatic();
}

bool Widget::IsAncestorOrSelf(const Widget* widget) const
{
    for (const Widget* w = this; w != nullptr; w = w->mParentWidget)
        if (w == widget)
            return true;
    return false;
}

ZUResultEnum Widget::AddWidget(Widget* child, layer::Layer* target)
{
    // Adding a widget to itself or to one of its descendants would close a loop, and the recursive
    // walks would not end.
    if (child == nullptr || IsAncestorOrSelf(child))
        return 1;
    if (child->mParentWidget != nullptr) {
        const ZUResultEnum r = child->mParentWidget->RemoveWidget(child, true);
        if (r != 0)
            return r;
    }
    WidgetContainer::AddWidget(child);
    // Linked before the frame is passed on, so listeners find the child in its place in the tree.
    child->mParentWidget = this;
    if (mFrame != nullptr) {
        ZUResultEnum r = child->SetFrame(mFrame);
        if (r != 0)
            return r;
        if (mFrame->mFrameManager != nullptr) {
            r = child->SetFrameManager(mFrame->mFrameManager);
            if (r != 0)
                return r;
        }
    }
    // A target lets the child's layer hang under another layer than the parent's own, while the
    // widget tree stays the same.
    layer::Layer* parentLayer = target != nullptr ? target : mLayer;
    if (parentLayer != nullptr && child->mLayer != nullptr)
        parentLayer->AddLayer(child->mLayer);
    if (IsDisabled())
        return UpdateWidgetParentDisabled(child, true);
    return 0;
}

ZUResultEnum Widget::RemoveWidget(Widget* child, bool safe)
{
    // A stranger is refused before anything is changed or told.
    if (std::find(mWidgets.begin(), mWidgets.end(), child) == mWidgets.end())
        return 1;
    ZUResultEnum r = 0;
    // Takes back the disabled state the child inherited here; its own mDisabled is untouched.
    if (IsDisabled()) {
        r = UpdateWidgetParentDisabled(child, false);
        if (r != 0)
            return r;
    }
    if (mFrame != nullptr) {
        // Must run before SetFrame(nullptr), because it reports each widget of the subtree through
        // its mFrame.
        if (safe)
            child->CheckSafeRemoveWidget();
        if (mFrame->mFrameManager != nullptr) {
            r = child->SetFrameManager(nullptr);
            if (r != 0)
                return r;
        }
        r = child->SetFrame(nullptr);
        if (r != 0)
            return r;
    }
    WidgetContainer::RemoveWidget(child, safe);
    child->mParentWidget = nullptr;
    if (child->mLayer != nullptr && child->mLayer->GetParent() != nullptr)
        child->mLayer->GetParent()->RemoveLayer(child->mLayer);
    return 0;
}

void Widget::CheckSafeRemoveWidget()
{
    if (mFrame != nullptr)
        mFrame->OnRemoveWidget(this);
    for (size_t i = 0; i < mWidgets.size(); ++i)
        mWidgets[i]->CheckSafeRemoveWidget();
}

// The listener can use mFrame both ways: it is set before the listener hears of joining and
// cleared after it hears of leaving. A refusal to leave therefore keeps the frame.
ZUResultEnum Widget::SetFrame(Frame* frame)
{
    ZUResultEnum r = 0;
    if (frame != nullptr) {
        mFrame = frame;
        if (mListener != nullptr)
            r = mListener->OnAddedToFrame();
    } else {
        if (mListener != nullptr)
            r = mListener->OnRemovedFromFrame();
        if (r == 0)
            mFrame = nullptr;
    }
    if (r != 0)
        return r;
    // Walked by index: a listener may change the list while it is told.
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        r = mWidgets[i]->SetFrame(frame);
        if (r != 0)
            return r;
    }
    return 0;
}

// Stores nothing, since widgets reach the manager through their frame; this only tells the
// listeners.
ZUResultEnum Widget::SetFrameManager(FrameManager* manager)
{
    if (mListener != nullptr) {
        const ZUResultEnum r =
            manager != nullptr ? mListener->OnAddedToFrameManager() : mListener->OnRemovedFromFrameManager();
        if (r != 0)
            return r;
    }
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        const ZUResultEnum r = mWidgets[i]->SetFrameManager(manager);
        if (r != 0)
            return r;
    }
    return 0;
}

ZUResultEnum Widget::UpdateAll(float dt)
{
    if (mListener != nullptr) {
        const ZUResultEnum r = mListener->Update(dt);
        if (r != 0)
            return r;
    }
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        const ZUResultEnum r = mWidgets[i]->UpdateAll(dt);
        if (r != 0)
            return r;
    }
    return 0;
}

ZUResultEnum Widget::SafeDelete()
{
    // Without a manager nobody would perform the deletion, so the widget stays alive and the
    // caller gets 1.
    if (mFrame == nullptr || mFrame->mFrameManager == nullptr)
        return 1;
    mFrame->mFrameManager->AddDeferredDeletable(this);
    return 0;
}

ZUResultEnum Widget::SetDisabled(bool disabled)
{
    mDisabled = disabled;
    return UpdateChildsDisabled();
}

ZUResultEnum Widget::UpdateChildsDisabled()
{
    // Either flag disables the children. Enabling a widget under a disabled parent gives false ||
    // true, so its children stay disabled.
    const bool value = mDisabled || mParentDisabled;
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        const ZUResultEnum r = UpdateWidgetParentDisabled(mWidgets[i], value);
        if (r != 0)
            return r;
    }
    return 0;
}

ZUResultEnum Widget::UpdateWidgetParentDisabled(Widget* w, bool value)
{
    // An unchanged flag ends the walk here, so the subtree is not told twice.
    if (w->mParentDisabled == value)
        return 0;
    w->mParentDisabled = value;
    if (w->mListener != nullptr) {
        // The widget chooses whether its listener hears this as the parent's state or as its own.
        const ZUResultEnum r =
            w->mReportParentDisabled ? w->mListener->OnSetParentDisabled(value) : w->mListener->OnSetDisabled(value);
        if (r != 0)
            return r;
    }
    return w->UpdateChildsDisabled();
}

ZUResultEnum Widget::CreateDefaultLayer()
{
    return SetLayer(new layer::Layer, true, true);
}

ZUResultEnum Widget::SetLayer(layer::Layer* newLayer, bool owns, bool hook)
{
    // Setting the same layer again leaves it in its parent.
    if (mOwnsLayer && mLayer != nullptr && mLayer != newLayer && mLayer->GetParent() != nullptr)
        mLayer->GetParent()->RemoveLayer(mLayer);
    base::ResetOwned(mLayer, mOwnsLayer, newLayer, owns);
    // The draw delegates belong to the layer, so a new one has to be connected to the current
    // listener.
    return SetWidgetListener(mListener, hook);
}

ZUResultEnum Widget::SetWidgetListener(WidgetListener* listener, bool hook)
{
    mListener = listener;
    if (mLayer == nullptr)
        return 0;
    typedef base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, ZUResultEnum> DrawDelegate;
    if (listener != nullptr && hook) {
        mLayer->mPreDrawDelegate.Reset(new DrawDelegate(listener, &WidgetListener::PreDraw));
        mLayer->mPostDrawDelegate.Reset(new DrawDelegate(listener, &WidgetListener::PostDraw));
    } else {
        // Without hook the listener still gets the other calls, but the layer no longer calls it
        // around drawing.
        mLayer->mPreDrawDelegate.Reset();
        mLayer->mPostDrawDelegate.Reset();
    }
    return 0;
}

ZUResultEnum Widget::SetOver(bool over, bool child)
{
    if (child)
        mChildOver = over;
    else
        mOver = over;
    if (mListener == nullptr)
        return 0;
    return child ? mListener->OnSetChildOver(over) : mListener->OnSetOver(over);
}

ZUResultEnum Widget::SetDrag(bool dragging)
{
    mDragging = dragging;
    return 0;
}

// Goes through the whole subtree even where mFrame differs, so no descendant keeps the pointer.
void Widget::ForgetFrame(Frame* frame)
{
    if (mFrame == frame)
        mFrame = nullptr;
    for (Widget* child : mWidgets)
        child->ForgetFrame(frame);
}

} // namespace widget
