#pragma once
// A node of the UI's logical tree: one layer (its visual and hit-testable
// part), one listener that receives its notifications, a place in a frame.
//
// A widget never owns its children, its listener or its frame; it owns its
// layer when mOwnsLayer is set. Widgets are deleted with their whole tree
// (RemoveAllWidgets with the delete flag) or one by one through SafeDelete,
// never directly from inside event handling. A widget that is destroyed
// all the same leaves its parent's list, and its frame and frame manager
// forget it as over, focus and dragged widget, so nothing is left pointing
// at it.
#include "base/DeferredDeleteManager.h"
#include "base/ZUResultEnum.h"
#include "widget/WidgetContainer.h"
#include "widget/WidgetTypeId.h"

namespace layer {
class Layer;
}

namespace widget {

class Frame;
class FrameManager;
class WidgetListener;

class Widget : public WidgetContainer, public base::DeferredDeletable
{
public:
    Widget() = default;
    ~Widget() override;

    using WidgetContainer::AddWidget;
    ZUResultEnum RemoveWidget(Widget* child, bool safe) override;
    // Appends the child (which already has its layer) and puts its layer on
    // top of target, or of this widget's layer when target is null. A child
    // that has a parent leaves it first. A widget cannot become a child of
    // itself or of its own descendant (1).
    virtual ZUResultEnum AddWidget(Widget* child, layer::Layer* target);
    virtual const WidgetTypeId& GetTypeIdVirtual() const;
    static WidgetTypeId& GetTypeIdStatic();

    // Non-null: stored, then the listener's OnAddedToFrame; null: the
    // listener's OnRemovedFromFrame, then cleared. Then every child.
    ZUResultEnum SetFrame(Frame* frame);
    // The listener's OnAddedToFrameManager or OnRemovedFromFrameManager, then
    // every child; nothing is stored.
    ZUResultEnum SetFrameManager(FrameManager* manager);
    // The listener's Update, then every child's, depth first.
    ZUResultEnum UpdateAll(float dt);
    // Queues the widget for deletion at its frame manager's next update; 1
    // when it is in no frame or the frame in no manager. Call it while the
    // widget is still in its frame, then take it out of its parent.
    ZUResultEnum SafeDelete();

    // The widget's own listener is not told; the children are.
    ZUResultEnum SetDisabled(bool disabled);
    ZUResultEnum UpdateChildsDisabled();
    // Marks w parent-disabled or not and tells its listener; a widget that
    // already has the value is left alone, and so is its subtree.
    static ZUResultEnum UpdateWidgetParentDisabled(Widget* w, bool value);
    bool IsDisabled() const { return mDisabled || mParentDisabled; }

    ZUResultEnum CreateDefaultLayer();
    // An owned previous layer leaves its parent and is deleted.
    ZUResultEnum SetLayer(layer::Layer* layer, bool owns, bool hook);
    // hook: the layer's draw delegates call the listener's PreDraw and
    // PostDraw; otherwise they are left unbound.
    ZUResultEnum SetWidgetListener(WidgetListener* listener, bool hook);
    ZUResultEnum SetOver(bool over, bool child);
    ZUResultEnum SetDrag(bool dragging);

    // Tells the frame about this widget and every widget below it before
    // they leave its tree.
    void CheckSafeRemoveWidget();

    layer::Layer* GetLayer() const { return mLayer; }
    Frame* GetFrame() const { return mFrame; }
    Widget* GetParentWidget() const { return mParentWidget; }
    WidgetListener* GetWidgetListener() const { return mListener; }
    bool IsAncestorOrSelf(const Widget* widget) const;

    bool mReportParentDisabled = false;
    Widget* mParentWidget = nullptr;
    Frame* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    layer::Layer* mLayer = nullptr;
    bool mOwnsLayer = false;
    bool mDraggable = false;
    // While dragged, moves keep hit-testing the widget's own layer, so that
    // its hover follows the pointer.
    bool mDragHover = true;
    bool mDisabled = false;
    bool mParentDisabled = false;
    bool mOver = false;
    bool mChildOver = false;
    bool mDragging = false;

protected:
    // For a frame's destructor: the widgets of its tree forget it.
    void ForgetFrame(Frame* frame);
};

} // namespace widget
