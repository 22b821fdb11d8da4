#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/map/LaneCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using td_test::LoadGraph;
using td_test::MapFolder;

namespace {

// A polyline that deletes its points.
struct Lane
{
    ~Lane()
    {
        for (TDPathPoint* p : points)
            delete p;
    }
    std::vector<TDPathPoint*> points;
};

const point2f kStart(0.0f, 0.0f);
const point2f kMiddle(100.0f, 0.0f);
const point2f kEnd(200.0f, 0.0f);

} // namespace

TEST(LaneCurves, StraightLinkCutIntoTwentyPoints)
{
    for (float offset : {0.0f, 20.0f, -7.0f}) {
        SCOPED_TRACE(offset);
        Lane lane;
        splitBezierCurve(kStart, kMiddle, kEnd, offset, 20, lane.points);
        ASSERT_EQ(lane.points.size(), 20u);
        for (size_t i = 0; i < lane.points.size(); ++i) {
            const TDPathPoint& p = *lane.points[i];
            // Every step runs long by at most one sample (0.02 px).
            EXPECT_GE(p.x, 10.0f * i - 0.01f);
            EXPECT_LE(p.x, 10.0f * i + 0.02f * i + 0.01f);
            EXPECT_FLOAT_EQ(p.y, offset);
            EXPECT_FLOAT_EQ(p.nx, 0.0f);
            EXPECT_FLOAT_EQ(p.ny, 1.0f);
            EXPECT_EQ(p.reserved, 0);
        }
        // The last point lies a twentieth of the length short of the end.
        EXPECT_NEAR(lane.points.back()->x, 190.0f, 0.5f);
    }
}

TEST(LaneCurves, CurvedLaneKeepsItsSideToTheEnd)
{
    const point2f anchor(100.0f, 150.0f);
    Lane lane;
    splitBezierCurve(kStart, anchor, kEnd, 20.0f, 20, lane.points);
    ASSERT_GE(lane.points.size(), 20u);
    const float length = bezierLength4(kStart, anchor, kEnd, 20.0f);
    for (size_t i = 0; i < lane.points.size(); ++i) {
        const TDPathPoint& p = *lane.points[i];
        EXPECT_NEAR(std::hypot(p.nx, p.ny), 1.0f, 1e-5f);
        if (i > 0) {
            const TDPathPoint& q = *lane.points[i - 1];
            EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), length / 20.0f, 0.5f);
        }
    }
    // Over the last hundredth the chord runs back from 0.98: same side.
    const point2f before = laneNormal(kStart, anchor, kEnd, 0.985f);
    for (float t : {0.995f, 1.0f, 1.2f}) {
        const point2f n = laneNormal(kStart, anchor, kEnd, t);
        EXPECT_GT(n.x * before.x + n.y * before.y, 0.99f);
    }
    // The lane point continues the curve past t = 1 with the end's normal.
    const point2f past = calcBezierPoint(kStart, anchor, kEnd, 0.0f, 1.1f);
    EXPECT_EQ(past, bezierCurvePoint(kStart, anchor, kEnd, 1.1f));
}

TEST(LaneCurves, CutIsTheLengthThenTheWalks)
{
    // The cut as written out of its parts: the lane's length, then walks of
    // a twentieth of it from the start while t <= 1. Units walk these points
    // and the bundled levels are balanced on them, so the cut must give
    // them to the bit.
    auto reference = [](point2f a, point2f b, point2f c, float offset) {
        std::vector<TDPathPoint> points;
        const float step = bezierLength4(a, b, c, offset) / 20.0f;
        for (float t = 0.0f; t <= 1.0f; t = findT(a, b, c, t, step, offset)) {
            const point2f n = laneNormal(a, b, c, t);
            const point2f p = bezierCurvePoint(a, b, c, t);
            points.push_back(TDPathPoint{n.x, n.y, p.x + offset * n.x, p.y + offset * n.y, 0});
        }
        return points;
    };
    struct Curve
    {
        point2f start, anchor, end;
    };
    std::vector<Curve> curves = {
        {kStart, kMiddle, kEnd},
        {kStart, point2f(100.0f, 150.0f), kEnd},
        // A hairpin: the anchor far out, the ends close together.
        {point2f(500.0f, 300.0f), point2f(520.0f, -400.0f), point2f(540.0f, 300.0f)},
        // Short and long links.
        {point2f(10.0f, 10.0f), point2f(12.0f, 11.0f), point2f(15.0f, 10.0f)},
        {point2f(-60.0f, 700.0f), point2f(700.0f, 100.0f), point2f(1430.0f, 650.0f)},
    };
    // And curves the size of the bundled levels' roads, made up from a fixed
    // sequence.
    unsigned seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % 14000u) / 10.0f;
    };
    for (int i = 0; i < 12; ++i) {
        const point2f a(next(), next() * 0.6f);
        curves.push_back({a, point2f(next(), next() * 0.6f), point2f(next(), next() * 0.6f)});
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        for (float offset : {0.0f, 20.0f, -20.0f, -7.0f, 10.0f}) {
            SCOPED_TRACE(testing::Message() << "curve " << i << ", offset " << offset);
            const Curve& c = curves[i];
            const std::vector<TDPathPoint> expected = reference(c.start, c.anchor, c.end, offset);
            // The lane point the walks sum up: B(t) + offset n(t).
            for (float t = 0.0f; t <= 1.2f; t += 0.0037f) {
                const point2f b = bezierCurvePoint(c.start, c.anchor, c.end, t);
                const point2f n = laneNormal(c.start, c.anchor, c.end, t);
                const point2f p = calcBezierPoint(c.start, c.anchor, c.end, offset, t);
                ASSERT_EQ(p.x, b.x + offset * n.x) << t;
                ASSERT_EQ(p.y, b.y + offset * n.y) << t;
            }
            Lane lane;
            splitBezierCurve(c.start, c.anchor, c.end, offset, 20, lane.points);
            ASSERT_EQ(lane.points.size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(lane.points[k]->x, expected[k].x);
                EXPECT_EQ(lane.points[k]->y, expected[k].y);
                EXPECT_EQ(lane.points[k]->nx, expected[k].nx);
                EXPECT_EQ(lane.points[k]->ny, expected[k].ny);
            }
        }
    }
}

TEST(LaneCurves, WalkAlongALane)
{
    EXPECT_EQ(findT(kStart, kMiddle, kEnd, 0.3f, 0.0f, 5.0f), 0.3f);
    EXPECT_EQ(findT(kStart, kMiddle, kEnd, 0.3f, -4.0f, 5.0f), 0.3f);
    EXPECT_NEAR(findT(kStart, kMiddle, kEnd, 0.0f, 50.0f, 0.0f), 0.25f, 0.0002f);
    // The walk may go on past the end of the curve.
    EXPECT_NEAR(findT(kStart, kMiddle, kEnd, 0.9f, 40.0f, 0.0f), 1.1f, 0.0002f);
    EXPECT_NEAR(bezierLength4(kStart, kMiddle, kEnd, 0.0f), 200.0f, 0.05f);
}

TEST(LaneCurves, ALaneOfNoLengthEnds)
{
    const point2f origin(0.0f, 0.0f);
    Lane lane;
    splitBezierCurve(origin, origin, origin, 20.0f, 20, lane.points);
    ASSERT_EQ(lane.points.size(), 2u);
    EXPECT_EQ(lane.points[0]->x, 0.0f);
    EXPECT_EQ(lane.points[1]->y, 0.0f);
    EXPECT_EQ(lane.points[0]->nx, 0.0f);

    // Elsewhere rounding makes the curve of three equal points wobble by a
    // few ulps, so that its lane has some length: the cut still ends.
    const point2f p(40.0f, 40.0f);
    Lane wobbly;
    splitBezierCurve(p, p, p, 20.0f, 20, wobbly.points);
    EXPECT_GE(wobbly.points.size(), 2u);
    EXPECT_LE(wobbly.points.size(), 21u);

    // A walk that cannot grow gives up after its cap.
    const float t = findT(origin, origin, origin, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(t, kMaxWalkSteps * 0.0001f, 0.01f);

    const float nan = std::nanf("");
    Lane broken;
    splitBezierCurve(point2f(nan, 0), kMiddle, kEnd, 0.0f, 20, broken.points);
    EXPECT_EQ(broken.points.size(), 2u);
}

TEST(LaneCurves, RoadMaskNormal)
{
    // At t = 1 the chord looks 0.01 past the end of the curve.
    const point2f anchor(100.0f, 150.0f);
    const point2f d = bezierCurvePoint(kStart, anchor, kEnd, 1.01f) - bezierCurvePoint(kStart, anchor, kEnd, 1.0f);
    const float len = std::hypot(d.x, d.y);
    for (float t : {1.0f, 3.0f}) {
        const point2f n = calcNormal(kStart, anchor, kEnd, t);
        EXPECT_FLOAT_EQ(n.x, -d.y / len);
        EXPECT_FLOAT_EQ(n.y, d.x / len);
    }
    const point2f straight = calcNormal(kStart, kMiddle, kEnd, 0.4f);
    EXPECT_FLOAT_EQ(straight.x, 0.0f);
    EXPECT_FLOAT_EQ(straight.y, 1.0f);
    const point2f zero = calcNormal(kMiddle, kMiddle, kMiddle, 0.5f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_TRUE(std::signbit(zero.x));
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_FALSE(std::signbit(zero.y));
}

TEST(LaneCurves, MapWalksOnLinksAndLanes)
{
    MapFolder wd;
    TDMap map;
    LoadGraph(map, R"(<map><points><p id="1" x="0"/><p id="2" x="200"/></points>
        <links><l sid="1" eid="2" anchor_x="100"/><l sid="1" eid="9"/></links></map>)");
    const TDLink* link = map.linkSet->links[0];
    EXPECT_EQ(map.findT2(link, 0.25f, 0.0f, 0.0f), 0.25f);
    EXPECT_NEAR(map.findT2(link, 0.0f, 50.0f, 0.0f), 0.25f, 0.0015f);
    EXPECT_EQ(map.findT2(link, 0.5f, 500.0f, 10.0f), 1.0f);
    EXPECT_EQ(map.findT2(map.linkSet->links[1], 0.0f, 5.0f, 0.0f), 1.0f);
    EXPECT_EQ(map.findT2(nullptr, 0.0f, 5.0f, 0.0f), 1.0f);

    Lane lane;
    splitBezierCurve(kStart, kMiddle, kEnd, 0.0f, 20, lane.points);
    const float spacing = lane.points[1]->x - lane.points[0]->x;
    EXPECT_FLOAT_EQ(map.findT3(lane.points, 0.1f, spacing), 0.1f + 1.0f / 19.0f);
    EXPECT_FLOAT_EQ(map.findT3(lane.points, 0.1f, 0.0f), 0.1f);

    // Lanes that cannot be walked finish the link at once.
    Lane single;
    single.points.push_back(new TDPathPoint);
    EXPECT_EQ(map.findT3(single.points, 0.2f, 3.0f), 1.0f);
    Lane flat;
    splitBezierCurve(kStart, kStart, kStart, 0.0f, 20, flat.points);
    EXPECT_EQ(map.findT3(flat.points, 0.2f, 3.0f), 1.0f);
}

TEST(LaneCurves, PositionOnAPolyline)
{
    MapFolder wd;
    TDMap map;
    Lane lane;
    for (int i = 0; i < 20; ++i) {
        TDPathPoint* p = new TDPathPoint;
        p->x = 10.0f * i;
        p->y = 3.0f;
        lane.points.push_back(p);
    }
    struct Case
    {
        float t;
        float x;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 100.0f}, {0.525f, 105.0f}, {0.999f, 199.8f}, {1.0f, 190.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const point2f p = map.calcLinearPath(lane.points, c.t, nullptr);
        EXPECT_NEAR(p.x, c.x, 0.01f);
        EXPECT_FLOAT_EQ(p.y, 3.0f);
    }
    EXPECT_EQ(map.calcLinearPath(std::vector<TDPathPoint*>(), 0.5f, nullptr), point2f(0.0f, 0.0f));
    EXPECT_EQ(map.calcLinearPath(lane.points, -0.5f, nullptr).y, 3.0f);
}
