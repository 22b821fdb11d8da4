/*
 * Checks how GameControl and GameControlHelper make image layers by name from a layout, place them
 * and attach them to a target layer. The fixture writes the layout out for the container to open
 * and swaps in a factory whose layers have no pictures, so positions, parents and return codes can
 * be tested alone. TwoStateControl provides the slots for state layers. TrapScene sends mouse
 * events through a managed frame to see what a layer added in a given hit mode does to the widget
 * and the layer beneath it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "base/ImageInfo.h"
#include "file/ImageContainer.h"
#include "gui/GameControl.h"
#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/TrapHitTestListener.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"

namespace {

using gui::GameControl;
using gui::GameControlHelper;

// The layout: "idle" (100, 50, 40, 20), "pressed" (104, 52, 40, 20),
// "frame" (90, 40, 70, 40), "glow" (95, 45, 10, 10).
const char* const kLayout = "switch_button";

// Image layers without pictures, at their layout position.
int g_made = 0;
// An unknown name gives 7 before anything is made: out keeps its value and g_made does not count
// it. The tests look for this 7 to see that the factory's code reaches the caller.
int MakeImageLayer(const std::wstring& name, file::ImageContainer* container, layer::ImageLayer*& out, bool place,
                   base::ImageInfo* info)
{
    const base::ImageInfo* record = container->GetImageInfo(name);
    if (record == nullptr)
        return 7;
    ++g_made;
    out = new layer::ImageLayer;
    if (place)
        out->SetPosition(record->mPixelRect.x, record->mPixelRect.y);
    if (info != nullptr)
        *info = *record;
    return 0;
}

class GameControlTest : public testing::Test
{
protected:
    // The factory pointer and g_made are shared by the whole program. The old factory is saved
    // before it is replaced so that TearDown can put it back, and the counter starts again at 0
    // for each test.
    void SetUp() override
    {
        const std::string source = testing_support::SourceDir() + "/Core/gui/fixtures/" + kLayout + "/layers.xml";
        ASSERT_TRUE(
            testing_support::WriteFile(std::string(kLayout) + "/layers.xml", testing_support::ReadFile(source)));
        mSavedFactory = GameControlHelper::sImageLayerFactory;
        GameControlHelper::sImageLayerFactory = &MakeImageLayer;
        g_made = 0;
    }
    void TearDown() override { GameControlHelper::sImageLayerFactory = mSavedFactory; }

    gui::ImageLayerFactory mSavedFactory = nullptr;
};

class TwoStateControl : public GameControl
{
public:
    // The base class is given this object's own array, whose initialisers have already run, so
    // both slots are null before the first layer is made. Valid indexes are 0 and 1.
    TwoStateControl()
    {
        mStateLayers = mStates;
        mStateCount = 2;
    }
    layer::ImageLayer* mStates[2] = {nullptr, nullptr};
};

// The two rectangles span x 100 to 144 and y 50 to 72, so the union is 44 by 22 with its centre at
// (122, 61). Relative to that centre, idle lands at (100 - 122, 50 - 61) = (-22, -11) and pressed
// at (104 - 122, 52 - 61) = (-18, -9).
TEST_F(GameControlTest, StateLayersAreCentredOnTheUnionOfTheirRectangles)
{
    TwoStateControl control;
    ASSERT_EQ(0, control.InitHelper(L"switch_button", nullptr, nullptr, &control, true));
    layer::ImageLayer* idle = nullptr;
    layer::ImageLayer* pressed = nullptr;
    ASSERT_EQ(0, control.CreateControlLayer(0, L"idle", idle));
    ASSERT_EQ(0, control.CreateControlLayer(1, L"pressed", pressed));
    EXPECT_EQ(math::Rect<int>(100, 50, 44, 22), control.mBounds);
    // Creating a state layer just widens the bounds. The layer gets its parent in UpdateLayersPos,
    // once the bounds of all states are known and a centre can be taken.
    EXPECT_EQ(nullptr, idle->GetParent());

    control.UpdateLayersPos();
    EXPECT_EQ(math::Point3(122, 61, 0), control.GetPosition());
    EXPECT_EQ(math::Point3(-22, -11, 0), idle->GetPosition());
    EXPECT_EQ(math::Point3(-18, -9, 0), pressed->GetPosition());
    EXPECT_EQ((layer::Layer::LayerList{idle, pressed}), control.GetLayers());
}

TEST_F(GameControlTest, AnEmptyNameLeavesItsSlotEmptyAndAnIndexOutsideTheSlotsIsRefused)
{
    TwoStateControl control;
    ASSERT_EQ(0, control.InitHelper(L"switch_button", nullptr, nullptr, &control, true));
    layer::ImageLayer* idle = nullptr;
    layer::ImageLayer* none = nullptr;
    // An empty name counts as success, yet it makes no layer and must not touch the bounds.
    EXPECT_EQ(0, control.CreateControlLayer(0, L"", none));
    EXPECT_EQ(nullptr, control.mStates[0]);
    EXPECT_FALSE(control.mBoundsValid);
    EXPECT_EQ(1, control.CreateControlLayer(2, L"idle", none));
    // The counter still at 0 shows that neither the empty name nor the index 2 got as far as
    // making a layer.
    EXPECT_EQ(0, g_made);
    EXPECT_EQ(7, control.CreateControlLayer(1, L"missing", none));
    EXPECT_EQ(nullptr, control.mStates[1]);

    ASSERT_EQ(0, control.CreateControlLayer(1, L"idle", idle));
    control.UpdateLayersPos();
    // Just idle counts here, so the centre is (100 + 20, 50 + 10).
    EXPECT_EQ(math::Point3(120, 60, 0), control.GetPosition());
    EXPECT_EQ((layer::Layer::LayerList{idle}), control.GetLayers());
}

// After the failed start the helper holds neither container nor target, and a later request for a
// layer has to fail with a code.
TEST_F(GameControlTest, AContainerThatDoesNotOpenChangesNothing)
{
    GameControlHelper helper;
    layer::Layer target;
    EXPECT_EQ(1, helper.InitHelper(L"no_such_layout", nullptr, nullptr, &target, true));
    EXPECT_EQ(nullptr, helper.mContainer);
    EXPECT_EQ(nullptr, helper.mTargetLayer);
    layer::ImageLayer* made = nullptr;
    EXPECT_NE(0, helper.CreateImageLayer(L"idle", made));
}

// The target sits at (80, 30), which is subtracted from the layout position: frame (90, 40) gives
// (10, 10), glow (95, 45) gives (15, 15), idle (100, 50) gives (20, 20).
TEST_F(GameControlTest, NamedLayersArePlacedRelativeToTheTargetLayerAndStacked)
{
    layer::Layer target, other;
    target.SetPosition(80, 30);
    layer::Layer existing;
    target.AddLayer(&existing);
    {
        // The inner block ends the helper's life while both parents still exist, so their lists
        // can be looked at afterwards.
        GameControlHelper helper;
        ASSERT_EQ(0, helper.InitHelper(L"switch_button", nullptr, nullptr, &target, true));
        layer::ImageLayer* back = nullptr;
        layer::ImageLayer* front = nullptr;
        layer::ImageLayer* elsewhere = nullptr;
        ASSERT_EQ(0, helper.AddBackLayer(L"frame", gui::LayerModeNormal, nullptr, &back));
        ASSERT_EQ(0, helper.AddFrontLayer(L"glow", gui::LayerModeNormal, nullptr, &front));
        EXPECT_EQ((layer::Layer::LayerList{back, &existing, front}), target.GetLayers());
        EXPECT_EQ(math::Point3(10, 10, 0), back->GetPosition());
        EXPECT_EQ(math::Point3(15, 15, 0), front->GetPosition());

        // Another target still takes positions relative to the helper's target.
        other.SetPosition(500, 500);
        ASSERT_EQ(0, helper.AddFrontLayer(L"idle", gui::LayerModeNormal, &other, &elsewhere));
        EXPECT_EQ(&other, elsewhere->GetParent());
        EXPECT_EQ(math::Point3(20, 20, 0), elsewhere->GetPosition());
    }
    // The helper took its layers with it, from whatever parent they had.
    EXPECT_EQ((layer::Layer::LayerList{&existing}), target.GetLayers());
    EXPECT_TRUE(other.GetLayers().empty());
}

// A listening layer under a layer added in the given mode, in a managed frame.
struct TrapScene
{
    struct Listener : layer::HitTestListener
    {
        ZUResultEnum OnMouseDown(const math::Point3&, input::MouseButton) override
        {
            ++presses;
            return 0;
        }
        int presses = 0;
    };
    struct OverRecorder : widget::WidgetListener
    {
        ZUResultEnum OnSetOver(bool over) override
        {
            overs.push_back(over);
            return 0;
        }
        std::vector<bool> overs;
    };

    widget::FrameManager manager;
    widget::Frame frame;
    widget::Widget control;
    widget::WidgetHitTestListener controlHit{&control};
    OverRecorder recorder;
    layer::RectHitLayer* below = new layer::RectHitLayer;
    layer::RectHitLayer* decoration = new layer::RectHitLayer;
    Listener belowListener;
    // Declared last, so it is destroyed first, while the control and its layer are still there.
    GameControlHelper helper;

    explicit TrapScene(gui::ELayerMode mode)
    {
        frame.SetRect(math::Rect<float>(0, 0, 400, 400));
        control.SetLayer(new layer::RectHitLayer, true, true);
        static_cast<layer::RectHitLayer*>(control.GetLayer())->mRect = math::Rect<float>(0, 0, 300, 300);
        control.GetLayer()->mHitTestListener = &controlHit;
        control.SetWidgetListener(&recorder, false);
        frame.AddWidget(&control, nullptr);
        // Both small layers cover the same 100 by 100 corner of the 300 by 300 control. The point
        // (50, 50) lies in both, with decoration in front, while (150, 150) meets the control
        // alone.
        below->mRect = math::Rect<float>(0, 0, 100, 100);
        below->mHitTestListener = &belowListener;
        control.GetLayer()->AddLayer(below);
        decoration->mRect = math::Rect<float>(0, 0, 100, 100);
        // There is no container to look names up in, so the widget and target are set by hand and
        // decoration goes in as a finished layer.
        helper.InitHelper(static_cast<file::ImageContainer*>(nullptr), &control, nullptr, nullptr, false);
        helper.mWidget = &control;
        helper.mTargetLayer = control.GetLayer();
        helper.AddFrontLayer(decoration, mode);
        manager.AddFrame(&frame, false, false, false);
    }
    ~TrapScene()
    {
        // The frame leaves the manager before the layers and members under it go away.
        manager.RemoveAllFrames(false, false);
        delete below;
    }
};

TEST_F(GameControlTest, HitModesOfAddedLayers)
{
    {
        TrapScene normal(gui::LayerModeNormal);
        // A layer without a listener of its own reports to the widget's.
        normal.manager.MouseMove(math::Point2<float>(50, 50));
        EXPECT_EQ(&normal.control, normal.frame.GetOverWidget());
    }
    {
        TrapScene noHit(gui::LayerModeNoHit);
        EXPECT_FALSE(noHit.decoration->mHitEnabled);
        // With hits disabled, decoration lets the press through to the layer behind it.
        noHit.manager.MouseDown(math::Point2<float>(50, 50), input::MouseButtonLeft);
        EXPECT_EQ(1, noHit.belowListener.presses);
    }
    {
        TrapScene trapped(gui::LayerModeTrap);
        EXPECT_EQ(trapped.helper.GetTrapHitTestListener(), trapped.decoration->mHitTestListener);
        trapped.manager.MouseMove(math::Point2<float>(150, 150));
        EXPECT_EQ(&trapped.control, trapped.frame.GetOverWidget());
        // Moving from the bare control onto the trap ends the over state, although the trap lies
        // inside the control; the recorder therefore sees true, then false.
        trapped.manager.MouseMove(math::Point2<float>(50, 50));
        EXPECT_EQ(nullptr, trapped.frame.GetOverWidget());
        EXPECT_EQ((std::vector<bool>{true, false}), trapped.recorder.overs);
        // The trap keeps the press from the layer below, but the frame under the mouse still
        // becomes the active one.
        trapped.manager.MouseDown(math::Point2<float>(50, 50), input::MouseButtonLeft);
        EXPECT_EQ(0, trapped.belowListener.presses);
        EXPECT_EQ(&trapped.frame, trapped.manager.GetActiveFrame());
    }
}

} // namespace
