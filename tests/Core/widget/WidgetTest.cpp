/*
 * Checks widget type ids and the behavior of a widget tree inside a managed frame. Most tree tests
 * start from Tree, send mouse events, updates or tree changes through the manager or a widget, and
 * compare the journaled notifications, whose order is part of the contract. Over, focus and drag
 * state is shared between widgets, their frame and the manager, so tests look at it from both
 * sides. Layers must follow the widget tree, which is checked through the parent of each layer
 * concerned.
 */
#include <gtest/gtest.h>

#include "App/OSX/TickSchedule.h"
#include "WidgetTestSupport.h"
#include "widget/Button.h"
#include "widget/Slider.h"
#include "widget/WidgetTypeId.h"

namespace {

using namespace widget_test;
using widget::FrameManager;
using widget::Widget;
using widget::WidgetTypeId;

constexpr float kStep = app::kFrameStep;

// An id keeps its parent's bytes and puts its own number, counted from 1 among its siblings, into
// the next higher byte. a2 is 2 in the second byte over a's 1, giving 0x0201, and its first child
// adds 1 in the third byte, giving 0x010201.
TEST(WidgetTypeIdTest, IdsCarryTheirAncestryInTheirLowBytes)
{
    WidgetTypeId root;
    WidgetTypeId a(root, 0), b(root, 0);
    WidgetTypeId a1(a, 0), a2(a, 0);
    WidgetTypeId a21(a2, 0);
    WidgetTypeId a211(a21, 0);
    WidgetTypeId a2111(a211, 0);
    EXPECT_EQ(1u, a.mId);
    EXPECT_EQ(2u, b.mId);
    EXPECT_EQ(0x0101u, a1.mId);
    EXPECT_EQ(0x0201u, a2.mId);
    EXPECT_EQ(0x010201u, a21.mId);
    EXPECT_EQ(0x01010201u, a211.mId);
    // Four levels fill the four bytes. At depth 5 no byte is left and the id is 0, so an id from
    // that depth does not identify a type.
    EXPECT_EQ(5, a2111.mDepth);
    EXPECT_EQ(0u, a2111.mId);

    // The ancestry can be read from the bytes: the low two of a21's 0x010201 are a2's 0x0201, but
    // not a1's 0x0101.
    EXPECT_TRUE(a21.IsDerivedFrom(a));
    EXPECT_TRUE(a21.IsDerivedFrom(a2));
    EXPECT_TRUE(a21.IsDerivedFrom(root));
    EXPECT_TRUE(a211.IsDerivedFrom(a21));
    EXPECT_FALSE(a21.IsDerivedFrom(a1));
    EXPECT_FALSE(a1.IsDerivedFrom(b));
    EXPECT_FALSE(a.IsDerivedFrom(a1));
}

// x gets 1 under root1 but 2 under root2, where y was created first. A type's number therefore
// depends on the run of the program, and code must not rely on a fixed value.
TEST(WidgetTypeIdTest, TheOrderOfFirstAskingDecidesTheNumbers)
{
    WidgetTypeId root1, root2;
    WidgetTypeId x1(root1, 0), y1(root1, 0);
    WidgetTypeId y2(root2, 0), x2(root2, 0);
    EXPECT_EQ(x1.mId, y2.mId);
    EXPECT_EQ(y1.mId, x2.mId);
}

TEST(WidgetTypeIdTest, EngineClassesDeriveFromTheWidgetId)
{
    const WidgetTypeId& frame = widget::Frame::GetTypeIdStatic();
    const WidgetTypeId& button = widget::Button::GetTypeIdStatic();
    const WidgetTypeId& slider = widget::Slider::GetTypeIdStatic();
    EXPECT_EQ(1, frame.mDepth);
    EXPECT_TRUE(button.IsDerivedFrom(Widget::GetTypeIdStatic()));
    EXPECT_FALSE(button == slider);
    EXPECT_FALSE(button.IsDerivedFrom(frame));
    // TestFrame declares no type id of its own, so the virtual call answers with Frame's.
    TestFrame f("f", nullptr);
    EXPECT_TRUE(f.GetTypeIdVirtual() == frame);
}

// A frame in a manager with the tree frame -> parent -> (child -> grandchild, other).
struct Tree
{
    Journal journal;
    FrameManager manager;
    TestFrame frame{"frame", &journal, 0, 0, 200, 200};
    RectWidget parent{"parent", &journal, 0, 0, 100, 100};
    RectWidget child{"child", &journal, 10, 10, 50, 50};
    RectWidget grandchild{"grandchild", &journal, 5, 5, 10, 10};
    RectWidget other{"other", &journal, 70, 70, 20, 20};

    Tree()
    {
        frame.AddWidget(&parent, nullptr);
        parent.AddWidget(&child, nullptr);
        child.AddWidget(&grandchild, nullptr);
        parent.AddWidget(&other, nullptr);
        manager.AddFrame(&frame, false, false, false);
        // Building the tree sends notifications of its own. Dropping them lets a test compare the
        // complete journal.
        journal.clear();
    }
    // The frame is a member, so it is taken out without being deleted, while the whole tree is
    // still alive.
    ~Tree() { manager.RemoveAllFrames(false, false); }
};

// Joining runs through the whole subtree for the frame and then again for the manager. Leaving
// goes the other way round, manager first, so a widget still has its frame when it is told that
// the manager is gone.
TEST(WidgetTest, JoiningAndLeavingAManagedFrameTellsTheWholeSubtree)
{
    Journal journal;
    FrameManager manager;
    TestFrame frame("frame", &journal);
    manager.AddFrame(&frame, false, false, false);
    RectWidget a("a", &journal), b("b", &journal);
    a.AddWidget(&b, nullptr);
    journal.clear();

    ASSERT_EQ(0, frame.AddWidget(&a, nullptr));
    EXPECT_EQ((Journal{"a:AddedToFrame", "b:AddedToFrame", "a:AddedToFrameManager", "b:AddedToFrameManager"}),
              journal);
    EXPECT_EQ(&frame, b.GetFrame());
    EXPECT_EQ(frame.GetLayer(), a.GetLayer()->GetParent());

    journal.clear();
    ASSERT_EQ(0, frame.RemoveWidget(&a, true));
    EXPECT_EQ((Journal{"a:RemovedFromFrameManager", "b:RemovedFromFrameManager", "a:RemovedFromFrame",
                       "b:RemovedFromFrame"}),
              journal);
    EXPECT_EQ(nullptr, b.GetFrame());
    EXPECT_EQ(nullptr, a.GetParentWidget());
    EXPECT_EQ(nullptr, a.GetLayer()->GetParent());
    // Only the link above a is cut. b stays under a, in the layers as well as in the widgets.
    EXPECT_EQ(a.GetLayer(), b.GetLayer()->GetParent());
}

// child is a descendant of frame but not a direct child. The refusal must come before any
// notification or change to widgets and layers.
TEST(WidgetTest, RemovingAWidgetThatIsNotAChildChangesNothing)
{
    Tree t;
    EXPECT_EQ(1, t.frame.RemoveWidget(&t.child, true));
    EXPECT_TRUE(t.journal.empty());
    EXPECT_EQ(&t.frame, t.child.GetFrame());
    EXPECT_EQ(&t.parent, t.child.GetParentWidget());
    EXPECT_EQ(t.parent.GetLayer(), t.child.GetLayer()->GetParent());
}

// The widget leaves its old parent completely before it joins the new one, with the full set of
// notifications even though frame and manager stay the same.
TEST(WidgetTest, AddingAChildOfAnotherParentMovesIt)
{
    Tree t;
    ASSERT_EQ(0, t.other.AddWidget(&t.grandchild, nullptr));
    EXPECT_TRUE(t.child.GetWidgets().empty());
    EXPECT_EQ((widget::WidgetList{&t.grandchild}), t.other.GetWidgets());
    EXPECT_EQ(&t.other, t.grandchild.GetParentWidget());
    EXPECT_EQ(t.other.GetLayer(), t.grandchild.GetLayer()->GetParent());
    EXPECT_EQ((Journal{"grandchild:RemovedFromFrameManager", "grandchild:RemovedFromFrame",
                       "grandchild:AddedToFrame", "grandchild:AddedToFrameManager"}),
              t.journal);
    // No cycles.
    EXPECT_EQ(1, t.grandchild.AddWidget(&t.parent, nullptr));
    EXPECT_EQ(1, t.parent.AddWidget(&t.parent, nullptr));
}

TEST(WidgetTest, DisablingAParentTellsEveryDescendantWhoseStateChangesButNotItself)
{
    Tree t;
    // other is already marked: neither it nor its subtree is visited again.
    RectWidget otherChild("otherChild", &t.journal);
    // otherChild is added before the mark is set by hand. Added afterwards, it would be marked at
    // once and the test would show nothing.
    t.other.AddWidget(&otherChild, nullptr);
    t.other.mParentDisabled = true;
    t.journal.clear();

    ASSERT_EQ(0, t.parent.SetDisabled(true));
    EXPECT_EQ((Journal{"child:Disabled1", "grandchild:Disabled1"}), t.journal);
    EXPECT_TRUE(t.parent.IsDisabled());
    EXPECT_TRUE(t.grandchild.IsDisabled());
    EXPECT_FALSE(otherChild.IsDisabled());

    t.journal.clear();
    // With this flag a widget hears of the change as ParentDisabled instead of Disabled. Its
    // descendants are still visited.
    t.child.mReportParentDisabled = true;
    ASSERT_EQ(0, t.parent.SetDisabled(false));
    // otherChild is absent because it was not marked on the way in, so enabling changes nothing
    // for it.
    EXPECT_EQ((Journal{"child:ParentDisabled0", "grandchild:Disabled0", "other:Disabled0"}), t.journal);
    t.other.RemoveWidget(&otherChild, true);
}

TEST(WidgetTest, AWidgetAddedUnderADisabledParentIsMarkedAtOnce)
{
    Tree t;
    t.child.SetDisabled(true);
    RectWidget late("late", &t.journal);
    t.journal.clear();
    ASSERT_EQ(0, t.child.AddWidget(&late, nullptr));
    EXPECT_TRUE(late.mParentDisabled);
    // The mark is the last notification of the addition and, below, its undoing is the first of
    // the removal.
    EXPECT_EQ("late:Disabled1", t.journal.back());
    // Leaving the disabled parent undoes the mark.
    t.journal.clear();
    ASSERT_EQ(0, t.child.RemoveWidget(&late, true));
    EXPECT_FALSE(late.mParentDisabled);
    EXPECT_EQ("late:Disabled0", t.journal.front());
}

// The removed widget is child, but over and focus lie deeper, on grandchild. The removal must look
// at the whole subtree, and the ancestors that stay, parent and frame, must lose their child-over
// mark too.
TEST(WidgetTest, ASafeRemovalClearsTheFramesOverAndFocusWidget)
{
    Tree t;
    t.manager.MouseMove(P(20, 20));
    ASSERT_EQ(&t.grandchild, t.frame.GetOverWidget());
    EXPECT_TRUE(t.child.mChildOver);
    EXPECT_TRUE(t.parent.mChildOver);
    t.frame.SetFocusWidget(&t.grandchild);
    t.journal.clear();

    ASSERT_EQ(0, t.parent.RemoveWidget(&t.child, true));
    EXPECT_EQ(nullptr, t.frame.GetOverWidget());
    EXPECT_EQ(nullptr, t.frame.GetFocusWidget());
    EXPECT_FALSE(t.grandchild.mOver);
    EXPECT_FALSE(t.child.mChildOver);
    EXPECT_FALSE(t.parent.mChildOver);
    EXPECT_EQ((Journal{"grandchild:Over0", "child:ChildOver0", "parent:ChildOver0", "frame:ChildOver0"}),
              Containing(t.journal, "Over"));
    t.parent.AddWidget(&t.child, nullptr);
}

// Only widgets whose state differs between the old and the new path are told. From grandchild to
// other, parent and frame are shared and stay marked without a notification.
TEST(WidgetTest, HoverMovesAlongTheTreeMarkingOnlyTheUnsharedAncestors)
{
    Tree t;
    t.manager.MouseMove(P(20, 20));
    t.journal.clear();
    t.manager.MouseMove(P(75, 75));
    EXPECT_EQ(&t.other, t.frame.GetOverWidget());
    EXPECT_EQ((Journal{"grandchild:Over0", "child:ChildOver0", "other:Over1"}), Containing(t.journal, "Over"));
    EXPECT_TRUE(t.parent.mChildOver);
    // Over the parent's own area.
    t.journal.clear();
    t.manager.MouseMove(P(95, 5));
    // parent turns from ancestor of the over widget into the over widget itself, so it loses one
    // mark and gains the other.
    EXPECT_EQ((Journal{"other:Over0", "parent:ChildOver0", "parent:Over1"}), Containing(t.journal, "Over"));
}

TEST(WidgetTest, ADisabledWidgetSwallowsPressesButStillTakesTheHover)
{
    Tree t;
    // Without this the missing drag at the end would prove nothing: an enabled draggable widget
    // would start one.
    t.other.mDraggable = true;
    t.other.SetDisabled(true);
    t.manager.MouseMove(P(75, 75));
    EXPECT_EQ(&t.other, t.frame.GetOverWidget());
    t.manager.MouseDown(P(75, 75), input::MouseButtonLeft);
    EXPECT_EQ(&t.frame, t.manager.GetActiveFrame());
    EXPECT_EQ(nullptr, t.manager.GetDragInfo().mWidget);
}

// mDragHover decides whether the hover follows the pointer during a drag. If true, it is lost
// outside the layer and comes back inside. If false, it stays on the dragged widget throughout.
TEST(WidgetTest, DraggingOutOfTheLayerClearsTheHoverAndComingBackRestoresIt)
{
    for (const bool dragHover : {true, false}) {
        Tree t;
        t.other.mDraggable = true;
        t.other.mDragHover = dragHover;
        t.manager.MouseMove(P(75, 75));
        t.manager.MouseDown(P(75, 75), input::MouseButtonLeft);
        ASSERT_EQ(&t.other, t.manager.GetDragInfo().mWidget);
        // The drag point is in the parent space of the pressed layer.
        EXPECT_FLOAT_EQ(5.0f, t.manager.GetDragInfo().mStartPoint.x);

        // (150,150) is outside other, which ends at 90. The drag still reaches the widget, with
        // the point as given to the manager.
        t.manager.MouseDrag(P(150, 150));
        EXPECT_FLOAT_EQ(150.0f, t.other.mRecorder.mLastDragPoint.x);
        EXPECT_EQ(!dragHover, t.other.mOver) << dragHover;
        t.manager.MouseDrag(P(80, 80));
        EXPECT_TRUE(t.other.mOver) << dragHover;
        // Moves out once more, so that with mDragHover false the hover is still set just before
        // the release, which then has to clear it.
        t.manager.MouseDrag(P(150, 150));
        t.manager.MouseUp(P(150, 150), input::MouseButtonLeft);
        EXPECT_EQ(nullptr, t.manager.GetDragInfo().mWidget);
        EXPECT_FALSE(t.other.mDragging);
        // The release re-evaluated the hover without the drag.
        EXPECT_FALSE(t.other.mOver) << dragHover;
    }
}

TEST(WidgetTest, SafeDeleteWaitsForTheManagersUpdate)
{
    Tree t;
    bool destroyed = false;
    RectWidget* doomed = new RectWidget("doomed", &t.journal);
    doomed->mDestroyed = &destroyed;
    t.child.AddWidget(doomed, nullptr);
    // The request is kept by the manager, so removing the widget from the tree right afterwards
    // does not cancel the deletion.
    ASSERT_EQ(0, doomed->SafeDelete());
    ASSERT_EQ(0, t.child.RemoveWidget(doomed, true));
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(0, t.manager.Update(kStep));
    EXPECT_TRUE(destroyed);

    RectWidget loose("loose", nullptr);
    // Deferred deletion needs a manager to carry it out. Without a frame, or in a frame that has
    // no manager, the call answers 1 and leaves the widget alone, which matters here because loose
    // is a local.
    EXPECT_EQ(1, loose.SafeDelete());
    TestFrame unmanaged("unmanaged", nullptr);
    unmanaged.AddWidget(&loose, nullptr);
    EXPECT_EQ(1, loose.SafeDelete());
    unmanaged.RemoveWidget(&loose, false);
}

TEST(WidgetTest, RemoveAllWidgetsWithDeleteTearsDownTheWholeTree)
{
    Journal journal;
    bool destroyed[3] = {false, false, false};
    RectWidget root("root", &journal);
    RectWidget* a = new RectWidget("a", &journal);
    RectWidget* b = new RectWidget("b", &journal);
    RectWidget* c = new RectWidget("c", &journal);
    a->mDestroyed = &destroyed[0];
    b->mDestroyed = &destroyed[1];
    c->mDestroyed = &destroyed[2];
    root.AddWidget(a, nullptr);
    a->AddWidget(b, nullptr);
    root.AddWidget(c, nullptr);
    journal.clear();
    // b lies under a and not directly under root, so its flag shows that the deletion goes down
    // the tree. The journal stays empty because root is in no frame, so there is nothing to leave.
    ASSERT_EQ(0, root.RemoveAllWidgets(true, true, false));
    EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
    EXPECT_TRUE(root.GetWidgets().empty());
    EXPECT_TRUE(root.GetLayer()->GetLayers().empty());
    EXPECT_TRUE(journal.empty());
}

// child still journals its Update, because the entry is written before the failure is answered.
// Its child grandchild and its sibling other are not reached.
TEST(WidgetTest, UpdatesRunDepthFirstAndStopAtTheFirstFailure)
{
    Tree t;
    t.child.mRecorder.mFailOn = "Update";
    EXPECT_EQ(1, t.manager.Update(kStep));
    EXPECT_EQ((Journal{"frame:Update", "parent:Update", "child:Update"}), t.journal);
}

// A widget's PreDraw comes before those of its children and its PostDraw after theirs, so the
// entries nest like brackets.
TEST(WidgetTest, TheListenersDrawHooksRunAroundTheLayerTree)
{
    Tree t;
    t.manager.DrawAll(nullptr);
    EXPECT_EQ((Journal{"frame:PreDraw", "parent:PreDraw", "child:PreDraw", "grandchild:PreDraw", "grandchild:PostDraw",
                       "child:PostDraw", "other:PreDraw", "other:PostDraw", "parent:PostDraw", "frame:PostDraw"}),
              t.journal);
    t.journal.clear();
    // The same listener stays attached, but the second argument now keeps the draw hooks from
    // being called for it.
    t.child.SetWidgetListener(&t.child.mRecorder, false);
    t.manager.DrawAll(nullptr);
    // The prefix has to match at the start of an entry, so the entries of grandchild are not taken
    // for child's.
    EXPECT_TRUE(Only(t.journal, "child:").empty());
}

} // namespace
