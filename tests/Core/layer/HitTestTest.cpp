/*
 * Tests how Layer::HitTest finds the layer under a point and which listener hears of it. A Scene
 * holds a root without a listener and one log shared by the test's listeners, so the log shows
 * deliveries in order across layers. Most tests stack BoxLayers, set the answer a listener gives,
 * press at a point and compare the log with the handled flag. The answers steer the search: not
 * handled goes on to the sibling below, while passing on climbs to the ancestor.
 */
#include "layer/Layer.h"

#include <gtest/gtest.h>

#include "LayerTestSupport.h"
#include "layer/RectHitLayer.h"

using layer::Layer;
using layer_test::BoxLayer;
using layer_test::Delivery;
using layer_test::RecordingListener;
using math::Point3;

namespace {

// Scaling and turning go through float arithmetic, so points are compared with a small margin.
constexpr float kTol = 1e-4f;

void ExpectPoint(const Point3& expected, const Point3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, kTol) << what;
    EXPECT_NEAR(expected.y, actual.y, kTol) << what;
    EXPECT_NEAR(expected.z, actual.z, kTol) << what;
}

// A frame-like root: a full-screen rectangle without a listener.
struct Scene
{
    // The rectangle is written straight into the field, so the content box is marked as out of
    // date before the first test.
    Scene()
    {
        root.mRect = math::Rect<float>(0, 0, 1024, 768);
        root.mContentBBoxValid = false;
    }
    // The return value carries a handler's failure code; whether somebody took the event comes
    // back separately in handled.
    ZUResultEnum Press(float x, float y, bool& handled)
    {
        layer::OnMouseDown down;
        down.mButton = input::MouseButtonRight;
        return root.HitTest(Point3(x, y, 0), down, handled);
    }
    layer::RectHitLayer root;
    std::vector<Delivery> log;
};

} // namespace

// The child is moved by 100 and doubled, so the press at (150, 160) becomes ((150 - 100) / 2, (160
// - 100) / 2) = (25, 30) in its space, and its 50 by 50 content fills 100 to 200 in the root.
TEST(HitTest, PressReachesTheContentThroughScaleAndGoesToTheListeningParent)
{
    Scene s;
    Layer child;
    BoxLayer image;
    image.SetContent(0, 0, 50, 50);
    RecordingListener listener("child", &s.log);
    child.mHitTestListener = &listener;
    child.SetPosition(Point3(100, 100, 0));
    child.SetScale(Point3(2, 2, 1));
    s.root.AddLayer(&child);
    child.AddLayer(&image);

    bool handled = false;
    EXPECT_EQ(0, s.Press(150, 160, handled));
    EXPECT_TRUE(handled);
    ExpectPoint(Point3(100, 100, 0), child.mParentBBox.min, "child box min");
    ExpectPoint(Point3(200, 200, 0), child.mParentBBox.max, "child box max");
    ASSERT_EQ(1u, image.mTested.size());
    ExpectPoint(Point3(25, 30, 0), image.mTested[0], "pixel tested");
    ASSERT_EQ(1u, s.log.size());
    // The image is hit but has no listener, so its parent gets the event. The image lies unmoved
    // in the child, which makes the delivered point equal to the tested one.
    EXPECT_EQ(&image, s.log[0].hitLayer);
    EXPECT_EQ(&child, s.log[0].dispatchLayer);
    ExpectPoint(Point3(25, 30, 0), s.log[0].point, "delivered point");
    EXPECT_EQ(input::MouseButtonRight, listener.mButton);
    EXPECT_EQ(0, listener.mReceivedState);
}

// The boxes overlap from 50 to 100, so (75, 75) lies in both. The layer added later is on top and
// is asked first.
TEST(HitTest, TopmostSiblingFirstAndNotHandledFallsToTheOneBelow)
{
    Scene s;
    BoxLayer lower, upper;
    lower.SetContent(0, 0, 100, 100);
    upper.SetContent(50, 50, 150, 150);
    RecordingListener lowerListener("lower", &s.log), upperListener("upper", &s.log);
    lower.mHitTestListener = &lowerListener;
    upper.mHitTestListener = &upperListener;
    s.root.AddLayer(&lower);
    s.root.AddLayer(&upper);

    bool handled = false;
    s.Press(75, 75, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(1u, s.log.size());
    EXPECT_EQ("upper", s.log[0].listener);

    s.log.clear();
    // This answer keeps the search going, so both listeners now appear in the log, upper before
    // lower.
    upperListener.mAnswer = layer::HitStateNotHandled;
    s.Press(75, 75, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(2u, s.log.size());
    EXPECT_EQ("upper", s.log[0].listener);
    EXPECT_EQ("lower", s.log[1].listener);

    // Nobody takes it: the event ends unhandled.
    s.log.clear();
    lowerListener.mAnswer = layer::HitStateNotHandled;
    s.Press(75, 75, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(2u, s.log.size());
}

TEST(HitTest, ContentThatRefusesThePixelLetsTheSearchGoOnBelow)
{
    Scene s;
    BoxLayer lower, upper;
    lower.SetContent(0, 0, 100, 100);
    upper.SetContent(0, 0, 100, 100);
    // The point is inside the upper box, but the content itself says no. The upper listener hears
    // nothing, unlike with a not handled answer, which is given after a delivery.
    upper.mHitAnswer = false;
    RecordingListener lowerListener("lower", &s.log), upperListener("upper", &s.log);
    lower.mHitTestListener = &lowerListener;
    upper.mHitTestListener = &upperListener;
    s.root.AddLayer(&lower);
    s.root.AddLayer(&upper);
    bool handled = false;
    s.Press(10, 10, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(1u, s.log.size());
    EXPECT_EQ("lower", s.log[0].listener);
}

// The press at (20, 30) is (10, 20) inside the widget. It hits decoration, and the widget hears of
// it as the nearest listener. Passing on then drops the remaining children and tries the widget's
// own content at the same point, which brings the second delivery. The skipped layer covers that
// point too, so its silence shows that siblings are not searched.
TEST(HitTest, AncestorPassingOnIsTestedAgainForItsOwnContent)
{
    Scene s;
    BoxLayer widget, decoration, skipped;
    widget.SetContent(0, 0, 200, 200);
    decoration.SetContent(0, 0, 50, 50);
    skipped.SetContent(0, 0, 50, 50);
    RecordingListener widgetListener("widget", &s.log), skippedListener("skipped", &s.log);
    widget.mHitTestListener = &widgetListener;
    skipped.mHitTestListener = &skippedListener;
    widget.SetPosition(Point3(10, 10, 0));
    s.root.AddLayer(&widget);
    widget.AddLayer(&skipped);    // lower sibling: never reached
    widget.AddLayer(&decoration); // no listener of its own
    widgetListener.mAnswer = layer::HitStatePassOn;

    bool handled = false;
    s.Press(20, 30, handled);
    ASSERT_EQ(2u, s.log.size());
    EXPECT_EQ(&decoration, s.log[0].hitLayer);
    EXPECT_EQ(&widget, s.log[0].dispatchLayer);
    ExpectPoint(Point3(10, 20, 0), s.log[0].point, "first, widget space");
    EXPECT_EQ(&widget, s.log[1].hitLayer);
    EXPECT_EQ(&widget, s.log[1].dispatchLayer);
    ExpectPoint(Point3(10, 20, 0), s.log[1].point, "second, own content");
    // It answered 2 again for its own hit, which unwinds past the root.
    EXPECT_FALSE(handled);
}

// Here the listener belongs to the hit layer itself, so passing on leaves nobody to climb to but
// the silent root. The lower sibling is not asked, though it covers the point.
TEST(HitTest, HitLayersOwnListenerPassingOnEndsTheEventUnhandled)
{
    Scene s;
    BoxLayer lower, upper;
    lower.SetContent(0, 0, 100, 100);
    upper.SetContent(0, 0, 100, 100);
    RecordingListener lowerListener("lower", &s.log), upperListener("upper", &s.log);
    lower.mHitTestListener = &lowerListener;
    upper.mHitTestListener = &upperListener;
    upperListener.mAnswer = layer::HitStatePassOn;
    s.root.AddLayer(&lower);
    s.root.AddLayer(&upper);
    // Starting from true shows that HitTest itself clears the flag.
    bool handled = true;
    EXPECT_EQ(0, s.Press(10, 10, handled));
    EXPECT_FALSE(handled);
    ASSERT_EQ(1u, s.log.size());
    EXPECT_EQ("upper", s.log[0].listener);
}

// A child in a group lies over a layer called below. Where the setup closes the group or child to
// hits, the press has to fall through to below instead of getting lost.
TEST(HitTest, HiddenDisabledAndEmptySubtreesAreNeverHit)
{
    enum Setup
    {
        Hidden,
        HitDisabled,
        HitDisabledButChildrenSearched,
        TiltedAboutX,
        TiltedAboutY,
        NoContent,
        NoListenerAnywhere,
    };
    struct Case
    {
        const char* name;
        Setup setup;
        bool childHit;
    };
    const Case cases[] = {
        {"hidden", Hidden, false},
        {"hit-disabled", HitDisabled, false},
        {"hit-disabled, children searched", HitDisabledButChildrenSearched, true},
        {"tilted about x", TiltedAboutX, false},
        {"tilted about y", TiltedAboutY, false},
        {"no content", NoContent, false},
        {"no listener anywhere", NoListenerAnywhere, false},
    };
    for (const Case& c : cases) {
        // A failed ASSERT returns from the function around it. Inside this lambda it ends one case
        // and the loop carries on with the next.
        [&] {
            Scene s;
            BoxLayer below, group, child;
            below.SetContent(0, 0, 100, 100);
            // The group has content, but neither it nor the root has a listener, so nobody could
            // hear of a hit on it and its content should not be tested.
            group.SetContent(0, 0, 100, 100);
            child.SetContent(0, 0, 100, 100);
            RecordingListener belowListener("below", &s.log), childListener("child", &s.log);
            below.mHitTestListener = &belowListener;
            child.mHitTestListener = &childListener;
            s.root.AddLayer(&below);
            s.root.AddLayer(&group);
            group.AddLayer(&child);
            switch (c.setup) {
            case Hidden: group.mVisible = false; break;
            case HitDisabled: group.mHitEnabled = false; break;
            case HitDisabledButChildrenSearched:
                group.mHitEnabled = false;
                // Disabling hits on a group normally shuts off its children as well; this flag
                // opens the way to them again.
                group.mHitTestChildren = true;
                break;
            // A turn about x or y tips the layer out of the screen plane, and even 0.3 radians is
            // enough to rule it out. Turning about z keeps a layer hittable, as a later test
            // shows.
            case TiltedAboutX: group.SetRotation(Point3(0.3f, 0, 0)); break;
            case TiltedAboutY: group.SetRotation(Point3(0, 0.3f, 0)); break;
            case NoContent:
                child.mContentBBoxEnabled = false;
                child.mBox = math::BBox();
                break;
            // The child still covers the point, but without a listener on the way up it must not
            // block the layer below.
            case NoListenerAnywhere: child.mHitTestListener = nullptr; break;
            }
            bool handled = false;
            s.Press(10, 10, handled);
            EXPECT_TRUE(handled) << c.name;
            ASSERT_EQ(1u, s.log.size()) << c.name;
            EXPECT_EQ(c.childHit ? "child" : "below", s.log[0].listener) << c.name;
            // The group's own content never takes the hit when it is hit-disabled.
            EXPECT_TRUE(group.mTested.empty()) << c.name;
        }();
    }
}

// With 0 inside and 1366 outside, boxes that share an edge do not both claim a point on it.
TEST(HitTest, BoxesAreClosedAtTheirMinimumAndOpenAtTheirMaximum)
{
    layer::RectHitLayer screen;
    screen.mRect = math::Rect<float>(0, 0, 1366, 768);
    screen.mContentBBoxValid = false;
    std::vector<Delivery> log;
    RecordingListener listener("screen", &log);
    screen.mHitTestListener = &listener;
    struct Case
    {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, true},    {1365.9f, 767.9f, true}, {1366, 0, false},
        {0, 768, false}, {-0.01f, 10, false},     {10, -0.01f, false},
    };
    for (const Case& c : cases) {
        bool handled = false;
        screen.HitTest(Point3(c.x, c.y, 0), layer::OnMouseMove(), handled);
        EXPECT_EQ(c.hit, handled) << c.x << ", " << c.y;
    }
}

// A quarter turn sends local (x, y) to (200 - y, 200 + x), so the flat strip stands upright over x
// 190 to 200 and y 200 to 300.
TEST(HitTest, TurnedLayerGetsThePointInItsOwnSpace)
{
    Scene s;
    BoxLayer turned;
    turned.SetContent(0, 0, 100, 10);
    RecordingListener listener("turned", &s.log);
    turned.mHitTestListener = &listener;
    turned.SetPosition(Point3(200, 200, 0));
    turned.SetRotation(Point3(0, 0, 1.5707964f));
    s.root.AddLayer(&turned);
    bool handled = false;
    // Local (40, 5) lies at parent (200 - 5, 200 + 40).
    s.Press(195, 240, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(1u, s.log.size());
    ExpectPoint(Point3(40, 5, 0), s.log[0].point, "local");
    // Beside the strip, though inside nothing else.
    s.log.clear();
    // This point would be inside the strip if the turn were ignored. Turned back, it is local (5,
    // -50), outside the height of 0 to 10.
    s.Press(250, 205, handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(s.log.empty());
}

// The answer alone would send the search on to lower. The nonzero result outranks it: the search
// stops after one delivery, the code 5 comes back and handled is cleared.
TEST(HitTest, FailingHandlerEndsTheTestWithItsCode)
{
    Scene s;
    BoxLayer lower, upper;
    lower.SetContent(0, 0, 100, 100);
    upper.SetContent(0, 0, 100, 100);
    RecordingListener lowerListener("lower", &s.log), upperListener("upper", &s.log);
    lower.mHitTestListener = &lowerListener;
    upper.mHitTestListener = &upperListener;
    upperListener.mAnswer = layer::HitStateNotHandled;
    upperListener.mResult = 5;
    s.root.AddLayer(&lower);
    s.root.AddLayer(&upper);
    bool handled = true;
    EXPECT_EQ(5, s.Press(10, 10, handled));
    EXPECT_FALSE(handled);
    EXPECT_EQ(1u, s.log.size());
}

// The target is tested directly, without a root. The log collects one entry for each of the five
// kinds, while handled tells of the wheel event alone, since that call comes last.
TEST(HitTest, EveryKindCallsItsOwnHandlerWithItsArgument)
{
    std::vector<Delivery> log;
    BoxLayer target;
    target.SetContent(0, 0, 10, 10);
    RecordingListener listener("target", &log);
    target.mHitTestListener = &listener;
    bool handled = false;
    const Point3 p(1, 1, 0);
    layer::OnMouseWheel wheel;
    // A negative amount shows that the sign survives on the way to the listener.
    wheel.mUnits = -3;
    EXPECT_EQ(0, target.HitTest(p, layer::OnMouseUp(), handled));
    EXPECT_EQ(0, target.HitTest(p, layer::OnMouseDoubleClick(), handled));
    EXPECT_EQ(0, target.HitTest(p, layer::OnMouseMove(), handled));
    EXPECT_EQ(0, target.HitTest(p, layer::OnMouseDrag(), handled));
    EXPECT_EQ(0, target.HitTest(p, wheel, handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(5u, log.size());
    EXPECT_EQ(-3, listener.mUnits);
}

// The press at (15, 5) lands in the inner layer, which is shifted by 10, and is delivered there
// first. The outer layer then gets a second, child event: it names inner as the hit layer, says it
// was handled below, and gives the point in outer's own space, (15, 5) and not (5, 5).
TEST(HitTest, AncestorAskingForChildEventsHearsThemAfterTheHit)
{
    Scene s;
    BoxLayer outer, inner;
    outer.SetContent(0, 0, 100, 100);
    inner.SetContent(0, 0, 50, 50);
    RecordingListener outerListener("outer", &s.log), innerListener("inner", &s.log);
    outer.mHitTestListener = &outerListener;
    inner.mHitTestListener = &innerListener;
    // The flags hold one bit for an event kind, so asking for presses does not bring moves.
    outerListener.mChildEventFlags = layer::OnMouseDown::kChildEventBit;
    inner.SetPosition(Point3(10, 0, 0));
    s.root.AddLayer(&outer);
    outer.AddLayer(&inner);
    bool handled = false;
    s.Press(15, 5, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(2u, s.log.size());
    EXPECT_EQ("inner", s.log[0].listener);
    EXPECT_FALSE(s.log[0].child);
    EXPECT_EQ("outer", s.log[1].listener);
    EXPECT_TRUE(s.log[1].child);
    EXPECT_TRUE(s.log[1].handledBelow);
    EXPECT_EQ(&inner, s.log[1].hitLayer);
    ExpectPoint(Point3(15, 5, 0), s.log[1].point, "outer space");

    // Other kinds are not asked for.
    s.log.clear();
    s.root.HitTest(Point3(15, 5, 0), layer::OnMouseMove(), handled);
    EXPECT_EQ(1u, s.log.size());
}
