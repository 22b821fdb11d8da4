/*
 * Exercises the frame manager's stack, event routing and queued requests. A test builds frames
 * that write to a shared Journal, adds them to a FrameManager, feeds it input or an Update, and
 * compares the journal and the manager's getters with what is expected. Calls return 0 for success
 * and 1 for refusal or failure. The last argument of the add and remove calls puts the request in
 * a queue that waits for Update. Journal and manager are declared before the frames, so local
 * frames are destroyed while both are still alive.
 */
#include <gtest/gtest.h>

#include "App/OSX/TickSchedule.h"
#include "WidgetTestSupport.h"
#include "widget/FrameManager.h"

namespace {

using namespace widget_test;
using widget::Frame;
using widget::FrameManager;

// Update needs a time step, but these tests check only its return value and its effect on queues
// and stack, so one ordinary frame step will do.
constexpr float kStep = app::kFrameStep;

// Reduces the stack entries to frame pointers so that a test can compare the whole order at once.
// The order runs from bottom to top: the last frame is the first to be offered an event.
std::vector<Frame*> Stack(const FrameManager& manager)
{
    std::vector<Frame*> frames;
    for (const FrameManager::FrameEntry& entry : manager.GetFrames())
        frames.push_back(entry.mFrame);
    return frames;
}

// The second argument of AddFrame chooses the always-on-top band, and AddModalFrame uses a band
// above that. A new frame goes to the end of its own band, not to the end of the stack.
TEST(FrameManagerTest, NewFramesJoinTheirBandBelowHigherBands)
{
    Journal journal;
    FrameManager manager;
    TestFrame n1("n1", &journal), n2("n2", &journal), t1("t1", &journal), t2("t2", &journal), m1("m1", &journal);
    ASSERT_EQ(0, manager.AddFrame(&n1, false, false, false));
    ASSERT_EQ(0, manager.AddFrame(&t1, true, false, false));
    ASSERT_EQ(0, manager.AddModalFrame(&m1, false));
    // n2 is added last but is a normal frame, so it lands after n1 and below t1 and m1, giving n1,
    // n2, t1, m1.
    ASSERT_EQ(0, manager.AddFrame(&n2, false, false, false));
    EXPECT_EQ((std::vector<Frame*>{&n1, &n2, &t1, &m1}), Stack(manager));
    ASSERT_EQ(0, manager.AddFrame(&t2, true, false, false));
    EXPECT_EQ((std::vector<Frame*>{&n1, &n2, &t1, &t2, &m1}), Stack(manager));

    EXPECT_TRUE(manager.IsFrameModal(&m1));
    EXPECT_FALSE(manager.IsFrameModal(&t1));
    EXPECT_TRUE(manager.IsFrameAlwaysOnTop(&t2));
    EXPECT_FALSE(manager.IsFrameAlwaysOnTop(&n2));
    // The modal frame became active when it was added.
    EXPECT_EQ(&m1, manager.GetActiveFrame());
    EXPECT_EQ(&manager, n2.mFrameManager);

    // A frame that was not added is a valid question for both queries: the answer is false, not an
    // error.
    TestFrame stranger("x", &journal);
    EXPECT_FALSE(manager.IsFrameModal(&stranger));
    EXPECT_FALSE(manager.IsFrameAlwaysOnTop(&stranger));
    // The first argument is false because the frames are locals: they are taken out of the stack
    // and their manager pointer is cleared, but they are not deleted.
    ASSERT_EQ(0, manager.RemoveAllFrames(false, false));
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ(nullptr, n1.mFrameManager);
}

// An immediate RemoveAllFrames has to deal with the waiting additions as well as the stack. If it
// left them queued, the next Update would add frames that are already deleted.
TEST(FrameManagerTest, DeletingAllFramesDeletesThoseStillWaitingToJoinTheStack)
{
    Journal journal;
    FrameManager manager;
    bool shownGone = false, waitingGone = false, modalGone = false;
    // The frames are on the heap because the manager deletes them. Afterwards the pointers dangle,
    // so the test looks only at the flags that the destructors set.
    auto* shown = new TestFrame("shown", &journal);
    auto* waiting = new TestFrame("waiting", &journal);
    auto* modal = new TestFrame("modal", &journal);
    shown->mDestroyed = &shownGone;
    waiting->mDestroyed = &waitingGone;
    modal->mDestroyed = &modalGone;
    ASSERT_EQ(0, manager.AddFrame(shown, false, false, false));
    // Queued twice, and a queued frame already in the stack: each deleted once.
    ASSERT_EQ(0, manager.AddFrame(waiting, false, true, true));
    ASSERT_EQ(0, manager.AddFrame(waiting, false, true, true));
    ASSERT_EQ(0, manager.AddModalFrame(modal, true));
    // shown is now both in the stack and in the queue. Deleting once from each place would free it
    // twice.
    ASSERT_EQ(0, manager.AddFrame(shown, true, false, true));
    ASSERT_EQ(0, manager.RemoveAllFrames(true, false));
    EXPECT_TRUE(shownGone);
    EXPECT_TRUE(waitingGone);
    EXPECT_TRUE(modalGone);
    // Nothing joins later.
    ASSERT_EQ(0, manager.Update(kStep));
    EXPECT_TRUE(manager.GetFrames().empty());
}

// Routing goes by position. A press also makes the frame that takes it active, and the old active
// frame is told before the new one.
TEST(FrameManagerTest, EventsAreRoutedFromTheTopAndStopAtTheFirstThatHandlesThem)
{
    Journal journal;
    FrameManager manager;
    // lower covers 0 to 200 and upper 100 to 300 on both axes, so (150,150) lies in both, (50,50)
    // only in lower and (250,250) only in upper.
    TestBoard lower("lower", &journal, 0, 0, 200, 200), upper("upper", &journal, 100, 100, 200, 200);
    manager.AddFrame(&lower, false, false, false);
    manager.AddFrame(&upper, false, false, false);
    journal.clear();

    manager.MouseDown(P(150, 150), input::MouseButtonLeft);
    manager.MouseDown(P(50, 50), input::MouseButtonLeft);
    // The release goes to upper although the last press went to lower, and it leaves the
    // activation alone: no Active or Inactive entry comes with it.
    manager.MouseUp(P(250, 250), input::MouseButtonLeft);
    EXPECT_EQ((Journal{"upper:Active", "upper:Down(150,150)", "upper:Inactive", "lower:Active", "lower:Down(50,50)",
                       "upper:Up(250,250)"}),
              journal);
}

// While a modal frame is up, the frames below it get neither mouse nor keys, even where the modal
// frame does not cover them or does not handle the event.
TEST(FrameManagerTest, AModalFrameTakesEveryEventAndStaysActive)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 1024, 768);
    // A modal frame whose root handles nothing.
    TestFrame modal("modal", &journal, 300, 300, 100, 100);
    manager.AddFrame(&board, false, true, false);
    manager.AddModalFrame(&modal, false);
    // Drops the entries written while the frames were added and activated, so that the check for
    // an empty journal covers input only.
    journal.clear();

    // (10,10) lies on board but outside modal, which covers 300 to 400. The press must neither
    // fall through to board nor take the activation from modal.
    manager.MouseDown(P(10, 10), input::MouseButtonLeft);
    manager.MouseMove(P(20, 20));
    manager.MouseDown(P(350, 350), input::MouseButtonLeft);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(&modal, manager.GetActiveFrame());
    EXPECT_TRUE(modal.IsActive());

    // Keys go to the active frame whatever the cursor position. KeyReturn has the value 13, which
    // the listener appends to the entry.
    manager.KeyDown(input::KeyReturn);
    EXPECT_EQ((Journal{"modal:KeyDown13"}), journal);
}

TEST(FrameManagerTest, APressOnNothingDeactivatesTheActiveNormalFrame)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 100, 100);
    manager.AddFrame(&board, false, true, false);
    ASSERT_EQ(&board, manager.GetActiveFrame());

    // board ends at 100, so no frame is hit at (500,500). For a normal frame that is enough to
    // lose the activation, unlike the modal frame in the test above.
    manager.MouseDown(P(500, 500), input::MouseButtonLeft);
    EXPECT_EQ(nullptr, manager.GetActiveFrame());
    EXPECT_FALSE(board.IsActive());
    EXPECT_EQ("board:Inactive", journal.back());
    // Keys now reach nobody.
    journal.clear();
    manager.KeyDown(input::KeyEscape);
    EXPECT_TRUE(journal.empty());
}

// Leaving a frame for empty space must undo the hover at both levels: the manager's over frame,
// and the frame's over widget together with the marks on its ancestors.
TEST(FrameManagerTest, AMoveOverNothingClearsTheHoverOfTheFrameThatHadIt)
{
    Journal journal;
    FrameManager manager;
    TestFrame frame("frame", &journal, 0, 0, 100, 100);
    // The child covers 10 to 30 on both axes, so (15,15) hits it.
    RectWidget child("child", &journal, 10, 10, 20, 20);
    frame.AddWidget(&child, nullptr);
    manager.AddFrame(&frame, false, false, false);

    manager.MouseMove(P(15, 15));
    EXPECT_EQ(&child, frame.GetOverWidget());
    EXPECT_EQ(&frame, manager.GetOverFrame());
    EXPECT_TRUE(child.mOver);

    manager.MouseMove(P(500, 500));
    EXPECT_EQ(nullptr, frame.GetOverWidget());
    EXPECT_EQ(nullptr, manager.GetOverFrame());
    EXPECT_FALSE(child.mOver);
    // The filter "Over" matches ChildOver entries too. Both on entering and on leaving, the widget
    // is told before its ancestor.
    EXPECT_EQ((Journal{"child:Over1", "frame:ChildOver1", "child:Over0", "frame:ChildOver0"}),
              Containing(journal, "Over"));
}

TEST(FrameManagerTest, HoverMovesBetweenFrames)
{
    Journal journal;
    FrameManager manager;
    TestFrame left("left", &journal, 0, 0, 100, 100), right("right", &journal, 100, 0, 100, 100);
    // b's x of 110 is not relative to right's left edge of 100: b covers 110 to 130, which holds
    // the point 115 used below.
    RectWidget a("a", &journal, 10, 10, 20, 20), b("b", &journal, 110, 10, 20, 20);
    left.AddWidget(&a, nullptr);
    right.AddWidget(&b, nullptr);
    manager.AddFrame(&left, false, false, false);
    manager.AddFrame(&right, false, false, false);
    journal.clear();

    manager.MouseMove(P(15, 15));
    manager.MouseMove(P(115, 15));
    EXPECT_EQ(nullptr, left.GetOverWidget());
    EXPECT_EQ(&b, right.GetOverWidget());
    EXPECT_EQ(&right, manager.GetOverFrame());
    // The old frame is cleared completely before the new one is marked, so two frames do not show
    // a hover at the same time.
    EXPECT_EQ((Journal{"a:Over1", "left:ChildOver1", "a:Over0", "left:ChildOver0", "b:Over1", "right:ChildOver1"}),
              Containing(journal, "Over"));
}

// Until Update runs, a queued frame is outside the manager: it gets no events, is not drawn, is
// not active and has no manager pointer.
TEST(FrameManagerTest, AQueuedFrameJoinsAtTheNextUpdate)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 100, 100);
    ASSERT_EQ(0, manager.AddFrame(&board, false, true, true));

    manager.MouseDown(P(50, 50), input::MouseButtonLeft);
    manager.DrawAll(nullptr);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nullptr, manager.GetActiveFrame());
    EXPECT_EQ(nullptr, board.mFrameManager);

    ASSERT_EQ(0, manager.Update(kStep));
    EXPECT_EQ(&board, manager.GetActiveFrame());
    // Widgets are updated before the queues are drained: no update yet.
    EXPECT_EQ((Journal{"board:AddedToFrameManager", "board:Active"}), journal);

    journal.clear();
    manager.DrawAll(nullptr);
    manager.MouseDown(P(50, 50), input::MouseButtonLeft);
    EXPECT_EQ((Journal{"board:Draw", "board:Down(50,50)"}), journal);
}

// The order between the two queues is fixed and does not follow the order of the calls. With
// removals first, the removal would find no such frame and board would stay in the stack.
TEST(FrameManagerTest, AdditionsAreDrainedBeforeRemovalsInOneUpdate)
{
    Journal journal;
    FrameManager manager;
    bool destroyed = false;
    TestBoard* board = new TestBoard("board", &journal, 0, 0, 100, 100);
    board->mDestroyed = &destroyed;
    // The removal is asked for first, the addition second.
    manager.RemoveFrame(board, true, true);
    manager.AddFrame(board, false, false, true);
    ASSERT_EQ(0, manager.Update(kStep));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ((Journal{"board:AddedToFrameManager", "board:RemovedFromFrameManager"}), journal);
}

// A callback may queue new requests while Update is draining the queues, and Update goes on until
// these are done too.
TEST(FrameManagerTest, RequestsMadeWhileTheQueuesDrainArePerformedInTheSameUpdate)
{
    Journal journal;
    FrameManager manager;
    TestBoard first("first", &journal), second("second", &journal);
    // This runs inside first's own added notification, before its journal entry is written. Both
    // calls are queued ones, so the stack does not change under the running addition.
    first.mOnAdded = [&] {
        manager.AddFrame(&second, true, false, true);
        manager.RemoveFrame(&first, false, true);
    };
    manager.AddFrame(&first, false, false, true);
    ASSERT_EQ(0, manager.Update(kStep));
    EXPECT_EQ((std::vector<Frame*>{&second}), Stack(manager));
    // second joins before first leaves: the new addition is still taken ahead of the removal that
    // is waiting.
    EXPECT_EQ((Journal{"first:AddedToFrameManager", "second:AddedToFrameManager", "first:RemovedFromFrameManager"}),
              journal);
}

// A bad request is refused with 1 when made immediately. In a queue it is skipped, so that it
// cannot hold up the good requests behind it.
TEST(FrameManagerTest, BadQueuedRequestsAreIgnoredAndTheUpdateGoesOn)
{
    Journal journal;
    FrameManager manager;
    TestBoard shown("shown", &journal), later("later", &journal), stranger("stranger", &journal);
    ASSERT_EQ(0, manager.AddFrame(&shown, false, false, false));
    // The immediate calls still say no.
    EXPECT_EQ(1, manager.AddFrame(&shown, false, false, false));
    EXPECT_EQ(1, manager.AddModalFrame(&shown, false));
    EXPECT_EQ(1, manager.RemoveFrame(&stranger, false, false));
    EXPECT_EQ(1u, manager.GetFrames().size());

    // The skipped duplicate must not change the existing entry either: shown stays in the normal
    // band although this request asks for always on top.
    manager.AddFrame(&shown, true, false, true);
    manager.AddFrame(&later, false, false, true);
    // stranger is a local, so this also checks that a removal of an unknown frame deletes nothing
    // even when deletion is asked for.
    manager.RemoveFrame(&stranger, true, true);
    EXPECT_EQ(0, manager.Update(kStep));
    EXPECT_EQ((std::vector<Frame*>{&shown, &later}), Stack(manager));
    EXPECT_FALSE(manager.IsFrameAlwaysOnTop(&shown));
}

// The two requests disagree about deletion. One that asks for it is enough, and the other must not
// touch the frame afterwards.
TEST(FrameManagerTest, ARemovalAskedForTwiceDeletesTheFrameOnce)
{
    Journal journal;
    FrameManager manager;
    bool destroyed = false;
    TestBoard* board = new TestBoard("board", &journal);
    board->mDestroyed = &destroyed;
    manager.AddFrame(board, false, false, false);
    manager.RemoveFrame(board, false, true);
    manager.RemoveFrame(board, true, true);
    EXPECT_EQ(0, manager.Update(kStep));
    EXPECT_TRUE(destroyed);
    // A second Update shows that no request for the deleted frame is left over.
    EXPECT_EQ(0, manager.Update(kStep));
}

// A failing callback differs from a bad request: Update stops and passes the code on, but the
// requests behind it stay queued.
TEST(FrameManagerTest, AFailingQueuedAdditionEndsTheUpdateAndTheRestWait)
{
    Journal journal;
    FrameManager manager;
    TestBoard failing("failing", &journal), next("next", &journal);
    failing.mFailOn = "AddedToFrameManager";
    manager.AddFrame(&failing, false, false, true);
    manager.AddFrame(&next, false, false, true);
    EXPECT_EQ(1, manager.Update(kStep));
    EXPECT_EQ(nullptr, next.mFrameManager);
    // mFailOn is still set, so the 0 shows that the failed addition does not fail again on this
    // Update. next joins now.
    EXPECT_EQ(0, manager.Update(kStep));
    EXPECT_EQ(&manager, next.mFrameManager);
    manager.RemoveAllFrames(false, false);
}

// The drag belongs to the manager, which holds a pointer to the widget. It has to be dropped
// together with the frame, or the next release would be sent to a widget that is no longer on the
// screen.
TEST(FrameManagerTest, RemovingAFrameEndsADragOfOneOfItsWidgets)
{
    Journal journal;
    FrameManager manager;
    TestFrame frame("frame", &journal, 0, 0, 100, 100);
    RectWidget knob("knob", &journal, 10, 10, 20, 20);
    knob.mDraggable = true;
    frame.AddWidget(&knob, nullptr);
    manager.AddFrame(&frame, false, false, false);

    manager.MouseDown(P(15, 15), input::MouseButtonLeft);
    ASSERT_EQ(&knob, manager.GetDragInfo().mWidget);
    ASSERT_TRUE(knob.mDragging);

    ASSERT_EQ(0, manager.RemoveFrame(&frame, false, false));
    EXPECT_EQ(nullptr, manager.GetDragInfo().mWidget);
    EXPECT_FALSE(knob.mDragging);
    journal.clear();
    // The release is on the knob's old place, yet nothing may be journaled, because neither the
    // frame nor the drag is left.
    manager.MouseUp(P(15, 15), input::MouseButtonLeft);
    EXPECT_TRUE(journal.empty());
}

// Three pointers lead to a widget from outside the tree: over and focus in the frame, and the
// dragged one in the manager. The test sets all of them to the same knob and then destroys it
// without removing it first.
TEST(FrameManagerTest, ADestroyedWidgetIsForgottenAsOverFocusAndDraggedWidget)
{
    Journal journal;
    FrameManager manager;
    TestFrame frame("frame", &journal, 0, 0, 100, 100);
    RectWidget* knob = new RectWidget("knob", &journal, 10, 10, 20, 20);
    knob->mDraggable = true;
    frame.AddWidget(knob, nullptr);
    manager.AddFrame(&frame, false, false, false);
    frame.SetFocusWidget(knob);
    manager.MouseMove(P(15, 15));
    manager.MouseDown(P(15, 15), input::MouseButtonLeft);
    ASSERT_EQ(knob, frame.GetOverWidget());
    ASSERT_EQ(knob, manager.GetDragInfo().mWidget);

    delete knob;
    EXPECT_EQ(nullptr, frame.GetOverWidget());
    EXPECT_EQ(nullptr, frame.GetFocusWidget());
    EXPECT_EQ(nullptr, manager.GetDragInfo().mWidget);
    EXPECT_TRUE(frame.GetWidgets().empty());
    // The release is hit-tested again and reaches nobody's freed listener.
    EXPECT_EQ(0, manager.MouseUp(P(15, 15), input::MouseButtonLeft));
    EXPECT_EQ(0, manager.KeyDown(input::KeyTab));
}

// Deleting a frame directly, without RemoveFrame, must leave the manager with no pointer to it as
// active frame, as over frame or in the stack.
TEST(FrameManagerTest, ADestroyedFrameLeavesTheStack)
{
    Journal journal;
    FrameManager manager;
    TestBoard* board = new TestBoard("board", &journal, 0, 0, 100, 100);
    manager.AddFrame(board, false, true, false);
    manager.MouseMove(P(50, 50));
    delete board;
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ(nullptr, manager.GetActiveFrame());
    EXPECT_EQ(nullptr, manager.GetOverFrame());
    EXPECT_EQ(0, manager.MouseDown(P(50, 50), input::MouseButtonLeft));
}

TEST(FrameManagerTest, KeysGoToTheFocusWidgetOfTheActiveFrame)
{
    Journal journal;
    FrameManager manager;
    TestFrame frame("frame", &journal);
    // field has no area, which does not matter here: the focus decides who gets a key, not the
    // position.
    RectWidget field("field", &journal);
    frame.AddWidget(&field, nullptr);
    manager.AddFrame(&frame, false, true, false);
    journal.clear();

    manager.KeyDown(input::KeyArrowUp);
    frame.SetFocusWidget(&field);
    manager.KeyChar(L'a');
    // Clearing the focus is not the same as not having set it. The first key went to the frame's
    // own listener, while the arrow-down key after this call reaches nobody.
    frame.SetFocusWidget(nullptr);
    manager.KeyDown(input::KeyArrowDown);
    EXPECT_EQ((Journal{"frame:KeyDown273", "field:KeyChar97"}), journal);
}

// The point given to MouseWheel is not stored as the cursor position. RehupMouse repeats a move at
// the stored position, so a stored (0,0) would show up as Move(0,0).
TEST(FrameManagerTest, TheWheelLeavesTheLastCursorPosition)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 100, 100);
    manager.AddFrame(&board, false, false, false);
    manager.MouseMove(P(40, 60));
    manager.MouseWheel(P(0, 0), 120);
    EXPECT_FLOAT_EQ(40.0f, manager.GetLastCursorPos().x);
    EXPECT_FLOAT_EQ(60.0f, manager.GetLastCursorPos().y);
    journal.clear();
    manager.RehupMouse();
    EXPECT_EQ((Journal{"board:Move(40,60)"}), journal);
}

// A touch that begins, moves and is cancelled arrives as Down, Drag and Up. The count decides
// whether there is anything to do: with 0, neither a null list nor a filled one is routed.
TEST(FrameManagerTest, TouchesStandForTheMouseAndAnEmptyListDoesNothing)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 100, 100);
    manager.AddFrame(&board, false, false, false);
    journal.clear();
    input::Touch touch;
    touch.mPos = P(5, 6);
    input::Touch* touches[] = {&touch};
    EXPECT_EQ(0, manager.TouchesBegan(nullptr, 0));
    EXPECT_EQ(0, manager.TouchesEnded(touches, 0));
    EXPECT_TRUE(journal.empty());
    manager.TouchesBegan(touches, 1);
    manager.TouchesMoved(touches, 1);
    manager.TouchesCancelled(touches, 1);
    EXPECT_EQ((Journal{"board:Active", "board:Down(5,6)", "board:Drag(5,6)", "board:Up(5,6)"}), journal);
}

// Both boards cover the point. The error from upper ends the routing, so lower does not see the
// move, and the caller gets the code 1.
TEST(FrameManagerTest, AFailingHandlerEndsTheRoutingWithItsCode)
{
    Journal journal;
    FrameManager manager;
    TestBoard lower("lower", &journal, 0, 0, 100, 100), upper("upper", &journal, 0, 0, 100, 100);
    manager.AddFrame(&lower, false, false, false);
    manager.AddFrame(&upper, false, false, false);
    // A board's entry includes the point, so the text to fail on must include it as well.
    upper.mFailOn = "Move(10,10)";
    journal.clear();
    EXPECT_EQ(1, manager.MouseMove(P(10, 10)));
    EXPECT_EQ(Journal{"upper:Move(10,10)"}, journal);
}

} // namespace
