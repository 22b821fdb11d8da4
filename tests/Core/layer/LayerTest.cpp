/*
 * Exercises the plain layer tree: draw order and hooks, adding and removing children, transforms,
 * bounding boxes and depth order. Most draw tests use layers that append a record to a shared log,
 * so no render context is needed and DrawAll is given null. Setters only mark a layer as changed;
 * global transforms and alpha follow on a draw or an explicit update, while boxes need their own
 * update through a layer access object. Layers mostly live on the stack, which works because a
 * destroyed layer unlinks itself from its parent and children.
 */
#include "layer/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "LayerTestSupport.h"
#include "base/Delegate.h"
#include "layer/LayerAccess.h"

using layer::Layer;
using layer_test::BoxLayer;
using layer_test::DrawRecord;
using math::Point3;

namespace {

// A quarter turn in float precision. Its cosine is not exactly zero, so turned points are compared
// with a tolerance.
constexpr float kHalfPi = 1.5707964f;
// Kept below 0.0004, the shift that the tiny turns of 0.0001 would cause at a distance of 4, so
// the cases that expect no turn at all can tell the difference.
constexpr float kTol = 1e-4f;

void ExpectPoint(const Point3& expected, const Point3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, kTol) << what;
    EXPECT_NEAR(expected.y, actual.y, kTol) << what;
    EXPECT_NEAR(expected.z, actual.z, kTol) << what;
}

// Draw hooks that log their calls by name and answer with a chosen code.
struct HookLog
{
    // Borrowed and usually shared between several hook objects, so that the order of calls across
    // layers shows in one list.
    std::vector<std::string>* log;
    std::string name;
    // Returned by the pre-draw hook only; the post-draw hook reports success whatever is set here.
    ZUResultEnum result = 0;
    ZUResultEnum Pre(render::Graphics*, Layer*)
    {
        log->push_back(name + ".pre");
        return result;
    }
    ZUResultEnum Post(render::Graphics*, Layer*)
    {
        log->push_back(name + ".post");
        return 0;
    }
    // Both delegates keep a pointer to this object, so it must stay at its address and live until
    // the last draw of the layer.
    void Hook(Layer& l)
    {
        l.mPreDrawDelegate.Reset(new base::MemberDelegate2<HookLog, render::Graphics*, Layer*, ZUResultEnum>(this, &HookLog::Pre));
        l.mPostDrawDelegate.Reset(new base::MemberDelegate2<HookLog, render::Graphics*, Layer*, ZUResultEnum>(this, &HookLog::Post));
    }
};

// Reduces the records to their names, so that one comparison covers the order, the count and any
// missing draw.
std::vector<std::string> Names(const std::vector<DrawRecord>& log)
{
    std::vector<std::string> names;
    for (const DrawRecord& r : log)
        names.push_back(r.name);
    return names;
}

class BoxAccess : public layer::LayerAccess
{
};

} // namespace

// No update is called before the draw, so the traversal itself must bring the global transforms up
// to date on its way down: a ends at (100 + 10, 50 + 10).
TEST(LayerDraw, ChildrenDrawAfterParentInListOrderAtTheirGlobalPositions)
{
    std::vector<DrawRecord> log;
    BoxLayer root("root", &log), parent("parent", &log), a("a", &log), b("b", &log);
    root.AddLayer(&parent);
    parent.AddLayer(&a);
    parent.AddLayer(&b);
    parent.SetPosition(Point3(100, 50, 0));
    a.SetPosition(Point3(10, 10, 0));

    EXPECT_EQ(0, root.DrawAll(nullptr));
    EXPECT_EQ((std::vector<std::string>{"root", "parent", "a", "b"}), Names(log));
    ExpectPoint(Point3(0, 0, 0), log[0].origin, "root");
    ExpectPoint(Point3(100, 50, 0), log[1].origin, "parent");
    ExpectPoint(Point3(110, 60, 0), log[2].origin, "a");
    // Never moved itself, b still follows its parent.
    ExpectPoint(Point3(100, 50, 0), log[3].origin, "b");
}

TEST(LayerDraw, ChildAddedToAMovedParentDrawsAtTheParentsPositionFromItsFirstDraw)
{
    std::vector<DrawRecord> log;
    BoxLayer parent("parent", &log), late("late", &log);
    parent.SetPosition(Point3(30, 40, 0));
    // This draw uses up the parent's changed mark. On the next one the parent has nothing new to
    // pass on, so the late child must fetch the position for some other reason than that mark.
    parent.DrawAll(nullptr);
    parent.AddLayer(&late);
    log.clear();
    parent.DrawAll(nullptr);
    ASSERT_EQ(2u, log.size());
    ExpectPoint(Point3(30, 40, 0), log[1].origin, "late");
}

// The factors are 0.5, then 0.5 * 0.5 = 0.25, and the grandchild with its default alpha keeps
// 0.25. Its colour alpha of 0 would wipe the result out if it were multiplied in.
TEST(LayerDraw, GlobalAlphaMultipliesDownTheTreeAndIgnoresTheColoursAlpha)
{
    std::vector<DrawRecord> log;
    BoxLayer parent("parent", &log), child("child", &log), grandchild("grandchild", &log);
    parent.AddLayer(&child);
    child.AddLayer(&grandchild);
    parent.mAlpha = 0.5f;
    child.mAlpha = 0.5f;
    child.mColor.a = 0.1f;
    grandchild.mColor.a = 0.0f;
    parent.DrawAll(nullptr);
    ASSERT_EQ(3u, log.size());
    EXPECT_FLOAT_EQ(0.5f, log[0].globalAlpha);
    EXPECT_FLOAT_EQ(0.25f, log[1].globalAlpha);
    EXPECT_FLOAT_EQ(0.25f, log[2].globalAlpha);
}

// The layer called below is itself visible, so its absence from the log can only come from its
// hidden parent. The sibling shows that the traversal goes on after a hidden layer.
TEST(LayerDraw, InvisibleLayerSkipsItsHooksAndItsWholeSubtree)
{
    std::vector<DrawRecord> log;
    std::vector<std::string> hooks;
    BoxLayer root("root", &log), hidden("hidden", &log), below("below", &log), sibling("sibling", &log);
    HookLog hiddenHooks{&hooks, "hidden"};
    hiddenHooks.Hook(hidden);
    root.AddLayer(&hidden);
    hidden.AddLayer(&below);
    root.AddLayer(&sibling);
    hidden.mVisible = false;
    EXPECT_EQ(0, root.DrawAll(nullptr));
    EXPECT_EQ((std::vector<std::string>{"root", "sibling"}), Names(log));
    EXPECT_TRUE(hooks.empty());
}

// The post-draw hook waits for the whole subtree, so the child's pair of calls is nested inside
// the root's.
TEST(LayerDraw, HooksWrapTheLayerAndItsChildren)
{
    std::vector<DrawRecord> log;
    std::vector<std::string> hooks;
    BoxLayer root("root", &log), child("child", &log);
    HookLog rootHooks{&hooks, "root"}, childHooks{&hooks, "child"};
    rootHooks.Hook(root);
    childHooks.Hook(child);
    root.AddLayer(&child);
    EXPECT_EQ(0, root.DrawAll(nullptr));
    EXPECT_EQ((std::vector<std::string>{"root.pre", "child.pre", "child.post", "root.post"}), hooks);
}

// Any result other than 0 ends the traversal at once and is returned unchanged through the levels
// above. Later siblings are not drawn, and the root's post-draw hook is skipped as well, so code
// that sets up state in one hook cannot count on the other after a failure.
TEST(LayerDraw, FirstFailureStopsTheTraversalAndReachesTheCaller)
{
    std::vector<DrawRecord> log;
    std::vector<std::string> hooks;
    BoxLayer root("root", &log), first("first", &log), failing("failing", &log), later("later", &log);
    HookLog rootHooks{&hooks, "root"};
    rootHooks.Hook(root);
    root.AddLayer(&first);
    root.AddLayer(&failing);
    root.AddLayer(&later);
    failing.mDrawResult = 7;
    EXPECT_EQ(7, root.DrawAll(nullptr));
    EXPECT_EQ((std::vector<std::string>{"root", "first", "failing"}), Names(log));
    EXPECT_EQ((std::vector<std::string>{"root.pre"}), hooks);

    // A failing pre-draw hook: the layer itself does not draw.
    log.clear();
    hooks.clear();
    // Set back to success, so that the 3 returned below can only come from the hook.
    failing.mDrawResult = 0;
    HookLog failingHooks{&hooks, "failing", 3};
    failingHooks.Hook(failing);
    EXPECT_EQ(3, root.DrawAll(nullptr));
    EXPECT_EQ((std::vector<std::string>{"root", "first"}), Names(log));
}

// A layer has one parent at a time, so adding it elsewhere first takes it out of its old list. The
// end of the list is drawn last and is therefore the top: adding x again to the list x, y gives y,
// x, without a second entry.
TEST(LayerTree, AddingMovesALayerAndReAddingRaisesItToTheTop)
{
    Layer a, b, x, y;
    a.AddLayer(&x);
    a.AddLayer(&y);
    EXPECT_EQ(&x, b.AddLayer(&x));
    EXPECT_EQ(&b, x.mParent);
    EXPECT_EQ((Layer::LayerList{&y}), a.mLayers);
    EXPECT_EQ((Layer::LayerList{&x}), b.mLayers);

    b.AddLayer(&y);
    b.AddLayer(&x);
    EXPECT_EQ((Layer::LayerList{&y, &x}), b.mLayers);
    EXPECT_TRUE(a.mLayers.empty());
}

// Index 0 puts c in front of a and b. Index 99 is past the three entries and is treated as the end
// instead of as an error.
TEST(LayerTree, InsertionIndexPastTheEndAppends)
{
    Layer parent, a, b, c, d;
    parent.AddLayer(&a);
    parent.AddLayer(&b);
    EXPECT_EQ(&c, parent.AddLayerAtIndex(&c, 0));
    EXPECT_EQ(&d, parent.AddLayerAtIndex(&d, 99));
    EXPECT_EQ((Layer::LayerList{&c, &a, &b, &d}), parent.mLayers);
    // Moving within the list: the index counts after the layer left it.
    parent.AddLayerAtIndex(&d, 1);
    EXPECT_EQ((Layer::LayerList{&c, &d, &a, &b}), parent.mLayers);
}

// A layer below itself would make the tree a ring, in which a recursive draw or a climb to the
// root does not end. The refusal has to come before any unlinking, which is why the old parents
// are checked after the failed calls.
TEST(LayerTree, AddingALayerToItselfOrToItsDescendantIsRefused)
{
    Layer root, child, grandchild;
    root.AddLayer(&child);
    child.AddLayer(&grandchild);
    EXPECT_EQ(nullptr, child.AddLayer(&child));
    EXPECT_EQ(nullptr, grandchild.AddLayer(&root));
    EXPECT_EQ(nullptr, grandchild.AddLayerAtIndex(&child, 0));
    EXPECT_EQ(nullptr, root.AddLayer(nullptr));
    EXPECT_EQ(&root, child.mParent);
    EXPECT_EQ(&child, grandchild.mParent);
    EXPECT_TRUE(grandchild.mLayers.empty());
    EXPECT_EQ(&root, grandchild.GetRoot());
    // A layer without a parent gets null here, not itself, so callers have to handle the topmost
    // layer separately.
    EXPECT_EQ(nullptr, root.GetRoot());
}

// The stranger has a parent of its own. Clearing its parent pointer here would leave it listed in
// one layer while claiming to belong to none.
TEST(LayerTree, RemovingAStrangerChangesNothing)
{
    Layer parent, child, stranger, strangersParent;
    parent.AddLayer(&child);
    strangersParent.AddLayer(&stranger);
    parent.RemoveLayer(&stranger);
    EXPECT_EQ((Layer::LayerList{&child}), parent.mLayers);
    EXPECT_EQ(&strangersParent, stranger.mParent);
    parent.RemoveLayer(&child);
    EXPECT_TRUE(parent.mLayers.empty());
    EXPECT_EQ(nullptr, child.mParent);
}

// The middle layer dies at the end of the inner block while its parent and child live on. Both
// links must be cut, or the draw at the end would visit a destroyed layer.
TEST(LayerTree, DestroyedLayerLeavesItsParentAndFreesItsChildren)
{
    Layer parent, grandchild;
    {
        Layer middle;
        parent.AddLayer(&middle);
        middle.AddLayer(&grandchild);
    }
    EXPECT_TRUE(parent.mLayers.empty());
    EXPECT_EQ(nullptr, grandchild.mParent);
    EXPECT_EQ(0, parent.DrawAll(nullptr));
}

// The first flag empties the lists of the lower levels too, the second deletes the layers that are
// removed; the four combinations are tried in turn.
TEST(LayerTree, RemoveAllLayersHonoursItsFlags)
{
    // Neither flag: only the list is emptied.
    Layer parent, a, a1;
    parent.AddLayer(&a);
    a.AddLayer(&a1);
    parent.RemoveAllLayers(false, false);
    EXPECT_TRUE(parent.mLayers.empty());
    EXPECT_EQ(nullptr, a.mParent);
    EXPECT_EQ(&a, a1.mParent);

    // Recursive without delete: every level is emptied.
    parent.AddLayer(&a);
    // The layer a still holds a1 from the first case, so adding it back gives two levels to empty.
    parent.RemoveAllLayers(true, false);
    EXPECT_TRUE(a.mLayers.empty());
    EXPECT_EQ(nullptr, a1.mParent);

    // Delete without recursion: the grandchild survives, unlinked.
    Layer kept;
    // Allocated with new because the parent will delete it. The layer kept is on the stack, so
    // deleting that one as well would be an error.
    Layer* doomed = new Layer;
    parent.AddLayer(doomed);
    doomed->AddLayer(&kept);
    parent.RemoveAllLayers(false, true);
    EXPECT_TRUE(parent.mLayers.empty());
    EXPECT_EQ(nullptr, kept.mParent);

    // Both: the whole subtree is deleted (checked by the leak checkers).
    Layer* top = parent.AddLayer(new Layer);
    // AddLayer returns the layer it was given, so the chained calls build one level below the
    // other, three in all.
    top->AddLayer(new Layer)->AddLayer(new Layer);
    parent.RemoveAllLayers(true, true);
    EXPECT_TRUE(parent.mLayers.empty());
}

// Setters compare exactly: a step of 1e-6 counts as a change, while setting the same value again
// marks nothing. A real change marks both the transform and the box in the parent's space.
TEST(LayerTransform, SettersMarkOnlyRealChanges)
{
    struct Case
    {
        const char* name;
        void (*set)(Layer&);
        bool changes;
    };
    const Case cases[] = {
        {"same position", [](Layer& l) { l.SetPosition(Point3(0, 0, 0)); }, false},
        {"same rotation", [](Layer& l) { l.SetRotation(Point3(0, 0, 0)); }, false},
        {"same scale", [](Layer& l) { l.SetScale(Point3(1, 1, 1)); }, false},
        {"position", [](Layer& l) { l.SetPosition(Point3(0, 0, 1e-6f)); }, true},
        {"rotation", [](Layer& l) { l.SetRotation(Point3(0, 0, 0.5f)); }, true},
        {"scale", [](Layer& l) { l.SetScale(Point3(1, 2, 1)); }, true},
    };
    for (const Case& c : cases) {
        Layer l;
        c.set(l);
        EXPECT_EQ(c.changes, l.mTransformChanged) << c.name;
        EXPECT_EQ(!c.changes, l.mParentBBoxValid) << c.name;
    }
}

// The unequal scales tell the orders apart: turning first would take (1, 1) to (-1, 1), then scale
// it to (-2, 3) and end at (108, 3) instead of (107, 2).
TEST(LayerTransform, GlobalTransformIsScaleThenRotationThenTranslationThenParent)
{
    Layer parent, child;
    parent.AddLayer(&child);
    parent.SetPosition(Point3(100, 0, 0));
    child.SetScale(Point3(2, 3, 1));
    child.SetRotation(Point3(0, 0, kHalfPi));
    child.SetPosition(Point3(10, 0, 0));
    // Only the child is asked to update, yet the parent's move must be included, although the
    // parent has not been updated since.
    child.UpdateGlobalTransform(false);

    // (1, 1) scaled (2, 3), turned a quarter (-3, 2), moved (7, 2), parent (107, 2).
    Point3 out;
    child.mGlobalTransform.TransformPoint(Point3(1, 1, 0), out);
    ExpectPoint(Point3(107, 2, 0), out, "global");

    // The 2D conversions agree with the drawn transform.
    Point3 inParent;
    child.TransformPoint2D(Point3(1, 1, 0), inParent);
    ExpectPoint(Point3(7, 2, 0), inParent, "to parent");
    Point3 back;
    child.UntransformPoint2D(inParent, back);
    ExpectPoint(Point3(1, 1, 0), back, "back");
}

TEST(LayerTransform, ExplicitUpdatesRefreshAncestorsAndDescendants)
{
    Layer root, middle, leaf;
    root.AddLayer(&middle);
    middle.AddLayer(&leaf);
    root.SetPosition(Point3(5, 0, 0));
    middle.SetPosition(Point3(0, 7, 0));
    root.mAlpha = 0.5f;
    leaf.mAlpha = 0.5f;

    // Called on the middle layer only: the 5 in the result comes from the ancestor above it, and
    // the leaf below is refreshed because the flag is true.
    middle.UpdateGlobalTransform(true);
    Point3 out;
    leaf.mGlobalTransform.TransformPoint(Point3(0, 0, 0), out);
    ExpectPoint(Point3(5, 7, 0), out, "leaf");

    root.UpdateGlobalAlpha(true);
    EXPECT_FLOAT_EQ(0.25f, leaf.mGlobalAlpha);
}

// Undoes the parent's transform, then the child's own. For the scaled parent, (140, 40) less (100,
// 0) is (40, 40), divided by (2, 4) is (20, 10), and less the child's (10, 0) is (10, 10).
TEST(LayerTransform, GlobalPointsToLocal)
{
    struct Case
    {
        const char* name;
        Point3 parentPos, parentScale, parentRot, childPos;
        Point3 game, expected;
    };
    const Case cases[] = {
        {"translations", {100, 50, 0}, {1, 1, 1}, {0, 0, 0}, {10, 10, 0}, {115, 65, 0}, {5, 5, 0}},
        {"scaled parent", {100, 0, 0}, {2, 4, 1}, {0, 0, 0}, {10, 0, 0}, {140, 40, 0}, {10, 10, 0}},
        {"turned parent", {0, 0, 0}, {1, 1, 1}, {0, 0, kHalfPi}, {0, 0, 0}, {0, 10, 0}, {10, 0, 0}},
        {"tiny turn is none", {0, 0, 0}, {1, 1, 1}, {0, 0, 0.0001f}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}},
        // A parent tilted about y is passed over; only the child's own move counts.
        {"tilted parent", {100, 0, 0}, {1, 1, 1}, {0, 0.5f, 0}, {10, 0, 0}, {15, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer parent, child;
        parent.AddLayer(&child);
        parent.SetPosition(c.parentPos);
        parent.SetScale(c.parentScale);
        parent.SetRotation(c.parentRot);
        child.SetPosition(c.childPos);
        Point3 out;
        // No update of the global transforms comes first; the values given to the setters have to
        // be enough.
        child.GetLocalByGlobal(c.game, out);
        ExpectPoint(c.expected, out, c.name);
    }
}

// The parent box is the upright box around the transformed content. Scaling 0..5 by 2 and moving
// it by 10 gives 10..20. A quarter turn takes the corner (10, 4) to (-4, 10), so width and height
// swap. Mirroring turns 0..10 into 0..-10, so the ends must be put back in order as -10..0.
TEST(LayerBoxes, ParentBoxGeometry)
{
    struct Case
    {
        const char* name;
        math::BBox content;
        Point3 position, scale, rotation;
        math::BBox expected;
    };
    const Case cases[] = {
        {"scale and move", {{0, 0, 0}, {5, 3, 0}}, {10, 0, 0}, {2, 1, 1}, {0, 0, 0}, {{10, 0, 0}, {20, 3, 0}}},
        {"tiny turn is none", {{0, 0, 0}, {10, 4, 0}}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0.0001f}, {{0, 0, 0}, {10, 4, 0}}},
        {"quarter turn", {{0, 0, 0}, {10, 4, 0}}, {0, 0, 0}, {1, 1, 1}, {0, 0, kHalfPi}, {{-4, 0, 0}, {0, 10, 0}}},
        {"half turn about x", {{0, 0, 0}, {10, 4, 0}}, {0, 0, 0}, {1, 1, 1}, {3.1415927f, 0, 0}, {{0, -4, 0}, {10, 0, 0}}},
        {"mirrored", {{0, 0, 0}, {10, 4, 0}}, {0, 0, 0}, {-1, 1, 1}, {0, 0, 0}, {{-10, 0, 0}, {0, 4, 0}}},
    };
    for (const Case& c : cases) {
        BoxLayer l;
        l.SetContent(c.content.min.x, c.content.min.y, c.content.max.x, c.content.max.y);
        l.SetPosition(c.position);
        l.SetScale(c.scale);
        l.SetRotation(c.rotation);
        BoxAccess access;
        EXPECT_TRUE(access.UpdateLayerBBox(&l)) << c.name;
        ExpectPoint(c.expected.min, l.mParentBBox.min, c.name);
        ExpectPoint(c.expected.max, l.mParentBBox.max, c.name);
    }
}

// An empty box has to be left alone: running its corners through the move, scale and turn could
// yield something that looks like a real area. The child has no content either, so it adds
// nothing.
TEST(LayerBoxes, EmptyBoxStaysEmptyWhateverTheTransform)
{
    Layer l, child;
    l.AddLayer(&child);
    l.SetPosition(Point3(10, 20, 0));
    l.SetScale(Point3(3, 3, 1));
    l.SetRotation(Point3(0.3f, 0, 1.0f));
    BoxAccess().UpdateLayerBBox(&l);
    EXPECT_TRUE(Layer::IsEmpty(l.mBBox));
    EXPECT_TRUE(Layer::IsEmpty(l.mParentBBox));
}

// An update reports whether anything changed, and a change in a leaf has to reach the root through
// layers that were not touched themselves. The right leaf is 10 wide and sits at 50, so the first
// box of the root ends at x = 60.
TEST(LayerBoxes, UpdateRecomputesOnlyAlongChangedPaths)
{
    Layer root, left, right;
    BoxLayer leftLeaf, rightLeaf;
    root.AddLayer(&left);
    root.AddLayer(&right);
    left.AddLayer(&leftLeaf);
    right.AddLayer(&rightLeaf);
    leftLeaf.SetContent(0, 0, 10, 10);
    rightLeaf.SetContent(0, 0, 10, 10);
    right.SetPosition(Point3(50, 0, 0));
    BoxAccess access;
    EXPECT_TRUE(access.UpdateLayerBBox(&root));
    ExpectPoint(Point3(0, 0, 0), root.mBBox.min, "first min");
    ExpectPoint(Point3(60, 10, 0), root.mBBox.max, "first max");

    // Nothing changed: nothing reported.
    EXPECT_FALSE(access.UpdateLayerBBox(&root));

    // Moving one leaf reaches the root through its branch.
    leftLeaf.SetPosition(Point3(-5, 0, 0));
    EXPECT_TRUE(access.UpdateLayerBBox(&root));
    // Only the left leaf moved, to -5..5; the right branch must still count with the box it
    // already had.
    ExpectPoint(Point3(-5, 0, 0), root.mBBox.min, "moved min");

    // A changed content box does too.
    rightLeaf.SetContent(0, 0, 10, 30);
    EXPECT_TRUE(access.UpdateLayerBBox(&root));
    ExpectPoint(Point3(60, 30, 0), root.mBBox.max, "grown max");

    // Adding a child alone marks nothing stale.
    BoxLayer added;
    added.SetContent(100, 100, 110, 110);
    // SetContent marks the box stale, which would itself cause an update. Taking the mark back
    // leaves adding the child as the only change.
    added.mContentBBoxValid = true;
    root.AddLayer(&added);
    // The new child reaches to 110, but the root keeps its old box until something in its tree is
    // marked as changed.
    EXPECT_FALSE(access.UpdateLayerBBox(&root));
    ExpectPoint(Point3(60, 30, 0), root.mBBox.max, "unchanged after add");
}

// Drawing brings transforms up to date but leaves the boxes alone: the content stays marked stale
// and the parent box is still the initial empty one. Code that needs boxes must run the box update
// itself.
TEST(LayerBoxes, DrawingDoesNotRefreshBoxes)
{
    BoxLayer l;
    l.SetContent(0, 0, 10, 10);
    l.DrawAll(nullptr);
    EXPECT_FALSE(l.mContentBBoxValid);
    EXPECT_TRUE(Layer::IsEmpty(l.mParentBBox));
}

TEST(LayerOrder, LayersLessComparesTheDepthOfTheOrigins)
{
    Layer nearer, farther;
    nearer.SetPosition(Point3(0, 0, 1));
    farther.SetPosition(Point3(0, 0, 5));
    // The setters only mark a change, so both global transforms are brought up to date before the
    // depths are compared.
    nearer.UpdateGlobalTransform(false);
    farther.UpdateGlobalTransform(false);
    // The smaller z comes first, 1 before 5, and the swapped call must be false, as an ordering
    // used for sorting requires.
    EXPECT_TRUE(layer::LayersLess(&nearer, &farther));
    EXPECT_FALSE(layer::LayersLess(&farther, &nearer));
}
