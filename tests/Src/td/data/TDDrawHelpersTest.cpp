/*
 * Checks the free helpers used for drawing: ordering and bounding frame entries, clamping, angles,
 * curve and ring points, detaching layers and taking images from a container by name. The
 * arithmetic ones are compared with worked numbers. The ring point is random, so it is checked
 * against its range and then against a replay of the generator. The container test writes its own
 * small panel folder first.
 */
#include "TdTestSupport.h"

#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/Layer.h"
#include "math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using td_test::WorkingFolder;

namespace {

// The caller owns the entry; the tests put it into an Entries list, which deletes it.
TDFrameEntry* Entry(float x, float y, float w, float h, int order = 0)
{
    TDFrameEntry* e = new TDFrameEntry;
    e->rect = math::Rect<float>(x, y, w, h);
    e->order = order;
    return e;
}

// Deletes its entries even when a fatal assertion leaves the test early. It must not be copied,
// since both copies would delete the same entries.
struct Entries
{
    std::vector<TDFrameEntry*> list;
    ~Entries()
    {
        for (TDFrameEntry* e : list)
            delete e;
    }
};

} // namespace

TEST(TDDrawHelpers, CompareOrderSortsAscending)
{
    Entries e;
    e.list = {Entry(0, 0, 1, 1, 3), Entry(0, 0, 1, 1, -1), Entry(0, 0, 1, 1, 7), Entry(0, 0, 1, 1, 0)};
    std::sort(e.list.begin(), e.list.end(), compareOrder);
    std::vector<int> orders;
    for (const TDFrameEntry* x : e.list)
        orders.push_back(x->order);
    EXPECT_EQ(orders, (std::vector<int>{-1, 0, 3, 7}));
}

TEST(TDDrawHelpers, BoundsStartAtZero)
{
    Entries empty;
    EXPECT_EQ(getBounds(empty.list), std::make_pair(0.0f, 0.0f));
    Entries negative;
    negative.list = {Entry(-50, -40, 10, 10)};
    // The far edges are -50 + 10 = -40 and -40 + 10 = -30, both below the starting zero, so zero
    // stays.
    EXPECT_EQ(getBounds(negative.list), std::make_pair(0.0f, 0.0f));
    Entries some;
    some.list = {Entry(10, 0, 20, 5), Entry(0, 30, 5, 6), Entry(-3, -3, 2, 2)};
    // Width and height can come from different entries: 10 + 20 = 30 from the first, 30 + 6 = 36
    // from the second.
    EXPECT_EQ(getBounds(some.list), std::make_pair(30.0f, 36.0f));
}

TEST(TDDrawHelpers, ClampsAndAngles)
{
    EXPECT_EQ(clampFromZero(-0.5f), 0.0f);
    EXPECT_EQ(clampFromZero(2.5f), 2.5f);
    // The result is the smaller of the two arguments, so the second acts as an upper limit.
    EXPECT_EQ(clampToFloat(3.0f, 2.0f), 2.0f);
    EXPECT_EQ(clampToFloat(2.0f, 3.0f), 2.0f);
    // A quarter turn is taken off and the result brought back to the range from 0 to 360: 0 - 90 =
    // -90 becomes 270, and -10 - 90 = -100 becomes 260.
    const float angles[][2] = {{0, 270}, {90, 0}, {180, 90}, {359, 269}, {-10, 260}};
    for (const auto& a : angles)
        EXPECT_EQ(convertAngle2(a[0]), a[1]) << a[0];
}

TEST(TDDrawHelpers, BezierEndsAndMiddle)
{
    const math::Point2<float> start = calcBezier(1, 2, 10, 20, 7, 4, 0.0f);
    const math::Point2<float> end = calcBezier(1, 2, 10, 20, 7, 4, 1.0f);
    const math::Point2<float> mid = calcBezier(1, 2, 10, 20, 7, 4, 0.5f);
    EXPECT_EQ(start, math::Point2<float>(1, 2));
    EXPECT_EQ(end, math::Point2<float>(7, 4));
    // Halfway, the start, control and end points weigh 1/4, 1/2 and 1/4: x = (1 + 20 + 7) / 4 = 7
    // and y = (2 + 40 + 4) / 4 = 11.5.
    EXPECT_FLOAT_EQ(mid.x, (1 + 2 * 10 + 7) / 4.0f);
    EXPECT_FLOAT_EQ(mid.y, (2 + 2 * 20 + 4) / 4.0f);
    // Not clamped: beyond the end the curve goes on.
    EXPECT_NE(calcBezier(1, 2, 10, 20, 7, 4, 1.5f), end);
}

TEST(TDDrawHelpers, RingPointTakesAngleThenRadius)
{
    const math::Point2<float> centre(100, 200);
    for (int i = 0; i < 50; ++i) {
        const math::Point2<float> p = generatePoint(centre, 50, 25);
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        // The slack absorbs float rounding from adding the centre and taking it off again.
        EXPECT_GE(d, 25.0f - 1e-3f);
        EXPECT_LE(d, 50.0f + 1e-3f);
    }
    // Replaying the sequence: the first draw turns, the second sets the radius.
    const uint32_t saved = math::RandomSeed();
    const float u1 = math::RandomUnit(0);
    const float u2 = math::RandomUnit(0);
    // Putting the seed back makes generatePoint draw the same u1 and u2 that were just taken.
    math::RandomSeed() = saved;
    const math::Point2<float> p = generatePoint(centre, 50, 25);
    const float angle = u1 * 360.0f * 3.1415927f / 180.0f;
    const float radius = 25.0f * u2 + 25.0f;
    EXPECT_NEAR(p.x, centre.x + std::cos(angle) * radius, 1e-3f);
    EXPECT_NEAR(p.y, centre.y + std::sin(angle) * radius, 1e-3f);
    // Exactly two draws were used; another one would shift every random number that follows.
    EXPECT_EQ(math::RandomSeed(), saved + 2);
}

TEST(TDDrawHelpers, RemoveLayerDetachesWithoutDeleting)
{
    // Null and a layer without a parent are both accepted and left as they are.
    removeLayer(nullptr);
    layer::Layer orphan;
    removeLayer(&orphan);
    EXPECT_EQ(orphan.GetParent(), nullptr);

    layer::Layer parent;
    layer::Layer* child = new layer::Layer;
    parent.AddLayer(child);
    removeLayer(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(parent.GetLayers().empty());
    // Once detached, the child no longer belongs to the parent, so the test has to delete it.
    delete child;
}

TEST(TDDrawHelpers, ContainerShortcuts)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/panel/layers.xml",
                         "<Layers>"
                         "<Layer name=\"back\" x=\"10\" y=\"20\" width=\"30\" height=\"40\" ind=\"4\"/>"
                         "<Layer name=\"button/ok\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" ind=\"2\"/>"
                         "</Layers>"));
    std::unique_ptr<file::ImageContainer> panel(file::FileManager::Instance()->CreateImageContainer(L"td/panel"));
    ASSERT_NE(panel, nullptr);
    // The full name, group included, selects the image.
    const base::ImageInfo* info = extractInfo(panel.get(), L"button/ok");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mPixelRect, (math::Rect<float>(1, 2, 3, 4)));

    // The new entry belongs to the caller, and the entry in turn owns its image.
    std::unique_ptr<TDFrameEntry> back(uniqueFrame(panel.get(), L"back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rect, (math::Rect<float>(10, 20, 30, 40)));
    // The drawing order comes from the ind attribute, not from the place in the file.
    EXPECT_EQ(back->order, 4);
    EXPECT_EQ(back->name, L"back");
    EXPECT_TRUE(back->ownsImage);
    EXPECT_TRUE(back->visible);

    // Missing names and containers give nothing rather than a guess.
    EXPECT_EQ(extractInfo(panel.get(), L"nothing"), nullptr);
    EXPECT_EQ(extractInfo(nullptr, L"back"), nullptr);
    EXPECT_EQ(extractImageFromContainer(panel.get(), L"nothing"), nullptr);
    EXPECT_EQ(uniqueFrame(panel.get(), L"nothing"), nullptr);
    EXPECT_EQ(uniqueFrame(nullptr, L"back"), nullptr);

    layer::ImageLayer image;
    setupLayer(&image, panel.get(), L"back", math::Point2<float>(4, 5));
    // The given point is taken off the image's place in the panel: (10 - 4, 20 - 5) = (6, 15).
    EXPECT_EQ(image.GetPosition(), math::Point3(6, 15, 0));
    EXPECT_TRUE(image.mOwnsImage);
    image.SetPosition(1, 1);
    // A missing name must leave the layer as it was, so the position set just before has to
    // survive.
    setupLayer(&image, panel.get(), L"nothing", math::Point2<float>(0, 0));
    EXPECT_EQ(image.GetPosition(), math::Point3(1, 1, 0));
    setupLayer(nullptr, panel.get(), L"back", math::Point2<float>(0, 0));
}
