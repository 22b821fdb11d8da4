/*
 * Feeds pointer events to a FrameManager and checks what buttons and a board make of them, and
 * calls a slider directly. A button test builds a Screen, where the frame holds the panel and the
 * panel holds the button. Events enter at the manager, and the results are read back from the
 * click count, the button state and a shared Journal. The mediator journals the state changes it
 * hears, so their order can be compared as well as the last one.
 */
#include <gtest/gtest.h>

#include "App/OSX/TickSchedule.h"
#include "WidgetTestSupport.h"
#include "widget/Button.h"
#include "widget/ButtonMediator.h"
#include "widget/Slider.h"

namespace {

using namespace widget_test;
using widget::Button;
using widget::ButtonMediator;
using widget::EButtonState;
using widget::FrameManager;

constexpr float kStep = app::kFrameStep;

// A button over (100, 100, 50, 50) whose mediator journals its states.
class TestMediator : public ButtonMediator
{
public:
    explicit TestMediator(Journal* journal) : mJournal(journal) {}
    ZUResultEnum OnChangeButtonState(EButtonState state) override
    {
        // The state goes in as its number: Normal, Over and Pressed read as state0, state1 and
        // state2.
        mJournal->push_back("state" + std::to_string(state));
        return 0;
    }
    Journal* mJournal;
};

class TestButton : public Button
{
public:
    TestButton(Journal* journal, float x = 100, float y = 100, float w = 50, float h = 50)
    {
        layer::RectHitLayer* rect = new layer::RectHitLayer;
        // The rectangle starts at 0,0 because the layer's position supplies the offset; with x and
        // y in both, the button would sit twice as far out. The defaults cover 100 to 150 on both
        // axes.
        rect->mRect = math::Rect<float>(0, 0, w, h);
        rect->SetPosition(x, y);
        SetLayer(rect, true, true);
        // One mediator is bound to the button and listens to the layer's hit tests, which is how a
        // pointer over the rectangle turns into button states.
        TestMediator* mediator = new TestMediator(journal);
        mediator->InitMediator(this, true);
        rect->mHitTestListener = mediator;
        mClickDelegate.Reset(new base::MemberDelegate1<TestButton, Button*, ZUResultEnum>(this, &TestButton::Clicked));
    }
    ~TestButton() override
    {
        // The flag lives in the test, so it can still be read once the button is gone.
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }
    ZUResultEnum Clicked(Button*)
    {
        // Counts before calling the handler, so a handler that fails or deletes the button has
        // still been counted. The handler's result becomes the result of the click.
        ++mClicks;
        return mOnClick ? mOnClick() : 0;
    }

    int mClicks = 0;
    std::function<ZUResultEnum()> mOnClick;
    bool* mDestroyed = nullptr;
};

// The button takes the journal's address, so the journal is declared first and outlives it.
struct Screen
{
    Journal journal;
    FrameManager manager;
    TestFrame frame{"frame", nullptr, 0, 0, 400, 400};
    RectWidget panel{"panel", nullptr, 0, 0, 400, 400};
    TestButton button{&journal};

    Screen()
    {
        frame.AddWidget(&panel, nullptr);
        panel.AddWidget(&button, nullptr);
        manager.AddFrame(&frame, false, false, false);
    }
    // The frame is declared after the manager and so is destroyed before it. Emptying the manager
    // here keeps it from holding a pointer to a dead frame.
    ~Screen() { manager.RemoveAllFrames(false, false); }
};

enum EStep
{
    Down,
    Drag,
    Up,
};

// One row of the click test: the pointer steps to play, then the click count and button state
// expected after the last of them.
struct Gesture
{
    const char* name;
    std::vector<std::pair<EStep, math::Point2<float>>> steps;
    bool disabledParent;
    int clicks;
    EButtonState finalState;
};

TEST(ButtonTest, AClickNeedsThePressAndTheReleaseOnTheButton)
{
    // The first two points lie within the button's 100 to 150 square. The third misses the button
    // but is still inside the 400 by 400 panel and frame.
    const math::Point2<float> in = P(120, 120), in2 = P(130, 125), out = P(300, 300);
    const Gesture gestures[] = {
        {"down in, up in", {{Down, in}, {Up, in}}, false, 1, widget::ButtonStateOver},
        {"down in, drag out, up out", {{Down, in}, {Drag, out}, {Up, out}}, false, 0, widget::ButtonStateNormal},
        {"down in, drag out, drag in, up in",
         {{Down, in}, {Drag, out}, {Drag, in2}, {Up, in2}},
         false,
         1,
         widget::ButtonStateOver},
        {"down out, drag in, up in", {{Down, out}, {Drag, in}, {Up, in}}, false, 0, widget::ButtonStateOver},
        {"down in under a disabled parent", {{Down, in}, {Up, in}}, true, 0, widget::ButtonStateNormal},
    };
    for (const Gesture& g : gestures) {
        // A new screen for each gesture, so clicks, hover and a held press do not carry over to
        // the next row.
        Screen s;
        if (g.disabledParent)
            s.panel.SetDisabled(true);
        for (const auto& step : g.steps) {
            switch (step.first) {
            case Down:
                // The pointer arrives before it presses.
                s.manager.MouseMove(step.second);
                s.manager.MouseDown(step.second, input::MouseButtonLeft);
                break;
            case Drag: s.manager.MouseDrag(step.second); break;
            case Up: s.manager.MouseUp(step.second, input::MouseButtonLeft); break;
            }
        }
        EXPECT_EQ(g.clicks, s.button.mClicks) << g.name;
        EXPECT_EQ(g.finalState, s.button.GetButtonState()) << g.name;
        // The release must end the drag in each row, including those where it lands off the
        // button.
        EXPECT_EQ(nullptr, s.manager.GetDragInfo().mWidget) << g.name;
        // Pressing activates the frame even when the button is disabled.
        EXPECT_EQ(&s.frame, s.manager.GetActiveFrame()) << g.name;
    }
}

// The journal at the end holds one entry per step: over on the move, pressed, normal when dragged
// off, pressed again when dragged back, and over after the release.
TEST(ButtonTest, WhileHeldTheStateFollowsThePointer)
{
    Screen s;
    s.manager.MouseMove(P(120, 120));
    s.manager.MouseDown(P(120, 120), input::MouseButtonLeft);
    EXPECT_EQ(widget::ButtonStatePressed, s.button.GetButtonState());
    s.manager.MouseDrag(P(300, 300));
    EXPECT_EQ(widget::ButtonStateNormal, s.button.GetButtonState());
    s.manager.MouseDrag(P(110, 140));
    EXPECT_EQ(widget::ButtonStatePressed, s.button.GetButtonState());
    // The press was made with the left button and the release names the right one, yet it counts
    // as a click: the two are not matched.
    s.manager.MouseUp(P(110, 140), input::MouseButtonRight);
    EXPECT_EQ(1, s.button.mClicks);
    EXPECT_EQ((Journal{"state1", "state2", "state0", "state2", "state1"}), s.journal);
}

TEST(ButtonTest, HoverAndDisabledState)
{
    Screen s;
    s.manager.MouseMove(P(120, 120));
    EXPECT_EQ(widget::ButtonStateOver, s.button.GetButtonState());
    s.manager.MouseMove(P(300, 300));
    EXPECT_EQ(widget::ButtonStateNormal, s.button.GetButtonState());

    s.manager.MouseMove(P(120, 120));
    // Disabling the parent is enough to change the button's state, without a pointer event.
    s.panel.SetDisabled(true);
    EXPECT_EQ(widget::ButtonStateNormal, s.button.GetButtonState());
    // A disabled button keeps the hover but does not show it.
    s.manager.MouseMove(P(125, 125));
    EXPECT_TRUE(s.button.mOver);
    EXPECT_EQ(widget::ButtonStateNormal, s.button.GetButtonState());
    s.panel.SetDisabled(false);
    EXPECT_EQ(widget::ButtonStateOver, s.button.GetButtonState());
    // With the pointer gone there is no hover to bring back, so enabling the panel again leaves
    // the button normal.
    s.manager.MouseMove(P(300, 300));
    s.panel.SetDisabled(true);
    s.panel.SetDisabled(false);
    EXPECT_EQ(widget::ButtonStateNormal, s.button.GetButtonState());
}

TEST(ButtonTest, TheButtonListenerHearsTheClickAfterTheDelegate)
{
    struct Listener : widget::ButtonListener
    {
        ZUResultEnum OnButtonClick(Button* b) override
        {
            // The entry carries the click count at the time of the call. The delegate raises that
            // count, so "listener1" shows it ran first; the other order would give "listener0".
            order.push_back("listener" + std::to_string(static_cast<TestButton*>(b)->mClicks));
            return result;
        }
        Journal order;
        ZUResultEnum result = 0;
    } listener;
    Screen s;
    s.button.mButtonListener = &listener;
    s.manager.MouseDown(P(120, 120), input::MouseButtonLeft);
    EXPECT_EQ(0, s.manager.MouseUp(P(120, 120), input::MouseButtonLeft));
    EXPECT_EQ(Journal{"listener1"}, listener.order);

    // A failing delegate keeps the listener from hearing it.
    s.button.mOnClick = [] { return 1; };
    s.manager.MouseDown(P(120, 120), input::MouseButtonLeft);
    EXPECT_EQ(1, s.manager.MouseUp(P(120, 120), input::MouseButtonLeft));
    EXPECT_EQ(Journal{"listener1"}, listener.order);
}

// The handler runs inside mOnClick, a member of the button being deleted. Destroying the button at
// once would destroy the function while it executes, so the deletion has to wait for the manager's
// Update.
TEST(ButtonTest, AButtonDeletedFromItsOwnClickHandlerLivesToTheEndOfTheFrame)
{
    Screen s;
    bool buttonDestroyed = false, frameDestroyed = false;
    s.frame.mDestroyed = &frameDestroyed;
    // Placed at 200 to 240, clear of the screen's own button, so the press at (210, 210) reaches
    // this one.
    TestButton* doomed = new TestButton(&s.journal, 200, 200, 40, 40);
    doomed->mDestroyed = &buttonDestroyed;
    s.panel.AddWidget(doomed, nullptr);
    doomed->mOnClick = [&] {
        doomed->SafeDelete();
        return s.panel.RemoveWidget(doomed, true);
    };
    s.manager.MouseDown(P(210, 210), input::MouseButtonLeft);
    ASSERT_EQ(0, s.manager.MouseUp(P(210, 210), input::MouseButtonLeft));
    // Reading the button is still valid here, since it is destroyed only in the Update below.
    EXPECT_EQ(1, doomed->mClicks);
    EXPECT_FALSE(buttonDestroyed);
    EXPECT_EQ(nullptr, s.frame.GetOverWidget());
    // Later events of the same frame find the frame whole.
    EXPECT_EQ(0, s.manager.MouseMove(P(210, 210)));
    s.manager.DrawAll(nullptr);
    ASSERT_EQ(0, s.manager.Update(kStep));
    EXPECT_TRUE(buttonDestroyed);
    EXPECT_FALSE(frameDestroyed);
}

class TestSlider : public widget::Slider
{
public:
    ZUResultEnum OnSliderUpdateState() override
    {
        ++mUpdates;
        return 0;
    }
    ZUResultEnum OnChangeSliderState(widget::ESliderState state) override
    {
        // Written as new state, then the stored one. "3@0" therefore means the hook runs before
        // mSliderState changes.
        mSeen.push_back(std::to_string(state) + "@" + std::to_string(mSliderState));
        return 0;
    }
    ZUResultEnum Seen(widget::Slider* slider, float value)
    {
        // Records the stored value, then the incoming one, to show that the delegate is asked
        // before the slider changes. A nonzero mAnswer makes it refuse.
        mSeen.push_back(std::to_string(slider->GetValue()) + "->" + std::to_string(value));
        return mAnswer;
    }
    int mUpdates = 0;
    Journal mSeen;
    ZUResultEnum mAnswer = 0;
};

TEST(SliderTest, ValuesAreStoredAfterTheListenerAndNotClamped)
{
    typedef base::MemberDelegate2<TestSlider, widget::Slider*, float, ZUResultEnum> SliderDelegate;
    TestSlider slider;
    EXPECT_TRUE(slider.mDraggable);
    EXPECT_FLOAT_EQ(0.0f, slider.GetMinValue());
    EXPECT_FLOAT_EQ(1.0f, slider.GetMaxValue());
    slider.mSetValueDelegate.Reset(new SliderDelegate(&slider, &TestSlider::Seen));
    slider.mDragValueDelegate.Reset(new SliderDelegate(&slider, &TestSlider::Seen));

    // 2.5 is above the maximum of 1 and is stored as it is; -1 below is under the minimum and is
    // kept too. The last argument decides whether OnSliderUpdateState runs, so the count stays at
    // 1 after the drag.
    ASSERT_EQ(0, slider.SetValue(2.5f, true));
    EXPECT_FLOAT_EQ(2.5f, slider.GetValue());
    EXPECT_EQ(1, slider.mUpdates);
    ASSERT_EQ(0, slider.DragValue(-1.0f, false));
    EXPECT_FLOAT_EQ(-1.0f, slider.GetValue());
    EXPECT_EQ(1, slider.mUpdates);
    EXPECT_EQ((Journal{"0.000000->2.500000", "2.500000->-1.000000"}), slider.mSeen);

    // A refusal is returned to the caller and leaves both the value and the update count alone.
    slider.mAnswer = 1;
    EXPECT_EQ(1, slider.SetValue(0.5f, true));
    EXPECT_EQ(1, slider.DragValue(0.5f, true));
    EXPECT_FLOAT_EQ(-1.0f, slider.GetValue());
    EXPECT_EQ(1, slider.mUpdates);

    slider.mSeen.clear();
    // These calls bypass the delegates. The two that pass true raise the update count from 1 to 3.
    ASSERT_EQ(0, slider.SetValueNoEvent(0.25f, true));
    ASSERT_EQ(0, slider.SetMinValue(-2.0f, true));
    ASSERT_EQ(0, slider.SetMaxValue(2.0f, false));
    EXPECT_TRUE(slider.mSeen.empty());
    EXPECT_EQ(3, slider.mUpdates);
    EXPECT_FLOAT_EQ(0.25f, slider.GetValue());

    slider.SetSliderState(widget::ESliderState(3));
    // Repeating the current state does not reach the hook, so one entry is expected.
    slider.SetSliderState(widget::ESliderState(3));
    EXPECT_EQ(Journal{"3@0"}, slider.mSeen);
}

TEST(BaseBoardTest, ABoardWithoutChildLayersTakesEveryClickInsideItsRectangle)
{
    Journal journal;
    FrameManager manager;
    TestBoard board("board", &journal, 0, 0, 1024, 768);
    EXPECT_FALSE(board.mDraggable);
    EXPECT_EQ(0, board.Init());
    EXPECT_EQ("", board.GetMusicId());
    manager.AddFrame(&board, false, true, false);
    // Drops what was written while the board was added, leaving only the pointer events to
    // compare.
    journal.clear();

    manager.MouseDown(P(0, 0), input::MouseButtonLeft);
    manager.MouseUp(P(1023, 767), input::MouseButtonLeft);
    // The right edge is outside: x 1023 still hits the board, while a press at 1024 misses it and
    // makes it inactive instead.
    manager.MouseDown(P(1024, 100), input::MouseButtonLeft);
    manager.MouseMove(P(512, 384));
    EXPECT_EQ((Journal{"board:Down(0,0)", "board:Up(1023,767)", "board:Inactive", "board:Move(512,384)"}), journal);
    EXPECT_EQ(&board, board.GetOverWidget());

    journal.clear();
    manager.Update(kStep);
    manager.DrawAll(nullptr);
    EXPECT_EQ((Journal{"board:Update", "board:Draw"}), journal);
}

} // namespace
