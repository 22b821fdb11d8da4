/*
 * Checks how a map's points and links are read from XML and how routes are searched over them.
 * Each test loads a small graph into a map, then compares the ids, positions or links it gets back
 * with those the XML implies. Loading replaces the graph the map held before, so one map can take
 * several in turn. Two tests also run a solver of their own on the map, to see costs and node
 * states that a returned route doesn't show. Tests that read the log clear it before loading,
 * because its lines are shared.
 */
#include "LogCapture.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDAttributes.h"
#include "td/map/TDDijkstraSovler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::LoadGraph;
using td_test::LogLines;
using td_test::MapFolder;

namespace {

typedef std::vector<int> Ids;

// Keeps the order of the points, since the tests check order as well as content. The pointers must
// not be null.
Ids IdsOf(const std::vector<TDPoint*>& points)
{
    Ids ids;
    for (const TDPoint* p : points)
        ids.push_back(p->id);
    return ids;
}

} // namespace

TEST(TDMapGraph, PointAndLinkElements)
{
    MapFolder wd;
    TDMap map;
    const testing_support::DebugLines debug;
    LogLines().clear();
    LoadGraph(map, R"(<map><points>
        <point x="10.5"/>
        <p id="7" x="1" y="2"><a name="spawn" value="1.0"/><a name="upper" value="3"/></p>
        <q id="8" x="abc" y="4"><a name="spawn" value="2"/><a name="goal" value="1"/></q>
        <p id="9"><a name="spawn" value="1"/><a name="goal" value="1"/></p>
      </points><links>
        <l sid="7" eid="8" anchor_x="2.5" anchor_y="-3"/>
        <link/>
      </links></map>)");

    const std::vector<TDPoint*>& points = map.pointSet->points;
    // All four children count as points, whatever their element name: point, p and q.
    ASSERT_EQ(points.size(), 4u);
    // A missing id or coordinate reads as 0, and so does the unreadable x="abc" of point 8.
    EXPECT_EQ(points[0]->id, 0);
    EXPECT_EQ(points[0]->position(), point2f(10.5f, 0.0f));
    EXPECT_EQ(points[2]->position(), point2f(0.0f, 4.0f));
    EXPECT_FLOAT_EQ(points[1]->attributes->getFloat("upper"), 3.0f);
    // A spawn value of "1.0" marks a spawner, while the 2 on point 8 does not.
    EXPECT_TRUE(points[1]->isSpawn());
    EXPECT_FALSE(points[2]->isSpawn());
    EXPECT_EQ(map.pointSet->getSpawner(0), points[1]);
    // Points 8 and 9 are both goals; the first in the list is returned.
    EXPECT_EQ(map.pointSet->getGoal(), points[2]);
    EXPECT_EQ(map.pointSet->getPoint(9), points[3]);
    EXPECT_EQ(map.pointSet->getPoint(5), nullptr);

    const std::vector<TDLink*>& links = map.linkSet->links;
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->sid, 7);
    EXPECT_EQ(links[0]->eid, 8);
    EXPECT_FLOAT_EQ(links[0]->anchorX, 2.5f);
    EXPECT_FLOAT_EQ(links[0]->anchorY, -3.0f);
    // The empty link element is still loaded, with 0 for both ends.
    EXPECT_EQ(links[1]->sid + links[1]->eid, 0);
    // The link runs from 7 to 8 but is asked for from 8 to 7, so direction doesn't matter.
    EXPECT_EQ(map.linkSet->linkBetween(points[2], points[1]), links[0]);
    EXPECT_EQ(map.linkSet->linkBetween(points[1], points[3]), nullptr);
    EXPECT_EQ(map.linkSet->linkBetween(points[1], nullptr), nullptr);

    EXPECT_EQ(LogLines(), L"new td point (10.5, 0)#0!\n"
                          L"new td point (1, 2)#7!\n"
                          L"new td point (0, 4)#8!\n"
                          L"new td point (0, 0)#9!\n"
                          L"link loaded!\n"
                          L"link loaded!\n");
}

TEST(TDMapGraph, MapScaleAppliesAfterTheLogLine)
{
    MapFolder wd;
    TDMap map;
    // Set before loading, because positions and anchors are multiplied as they are read: 100
    // becomes 200 and the anchor's 7 becomes 14.
    map.mapScale = 2.0f;
    const testing_support::DebugLines debug;
    LogLines().clear();
    LoadGraph(map, R"(<map><points><p id="1" x="100" y="-5"/></points>
                      <links><l anchor_x="100" anchor_y="7"/></links></map>)");
    EXPECT_EQ(map.pointSet->points[0]->position(), point2f(200.0f, -10.0f));
    EXPECT_FLOAT_EQ(map.linkSet->links[0]->anchorX, 200.0f);
    EXPECT_FLOAT_EQ(map.linkSet->links[0]->anchorY, 14.0f);
    // The log keeps the unscaled numbers from the XML. A find result of 0 means that the text
    // starts with this line.
    EXPECT_EQ(LogLines().find(L"new td point (100, -5)#1!"), 0u);
}

TEST(TDMapGraph, MissingElementsGiveAnEmptyGraph)
{
    MapFolder wd;
    TDMap map;
    // A filled graph is loaded first, so the empty lists below prove that the second load cleared
    // it.
    LoadGraph(map, td_test::kSampleLevel);
    LoadGraph(map, "<map/>");
    EXPECT_TRUE(map.pointSet->points.empty());
    EXPECT_TRUE(map.linkSet->links.empty());
    EXPECT_EQ(map.pointSet->getGoal(), nullptr);
    EXPECT_EQ(map.pointSet->getSpawner(0), nullptr);
}

TEST(TDMapGraph, NeighboursInLinkOrderEachOnce)
{
    MapFolder wd;
    TDMap map;
    LoadGraph(map, R"(<map><points><p id="1"/><p id="2"/><p id="3"/><p id="4"/></points><links>
        <l sid="1" eid="3"/> <l sid="2" eid="1"/> <l sid="3" eid="1"/> <l sid="1" eid="3"/>
        <l sid="1" eid="1"/> <l sid="1" eid="99"/> <l sid="2" eid="3"/>
      </links></map>)");
    TDPoints& points = *map.pointSet;
    // Going through the links, 1-3 gives 3, 2-1 gives 2 and 1-1 gives the point itself. The
    // repeated 3-1 and 1-3 add nothing, and the link to the unknown 99 is left out.
    EXPECT_EQ(IdsOf(map.getNeighbours(points.getPoint(1))), Ids({3, 2, 1}));
    EXPECT_EQ(IdsOf(map.getNeighbours(points.getPoint(3))), Ids({1, 2}));
    EXPECT_TRUE(map.getNeighbours(points.getPoint(4)).empty());
    EXPECT_TRUE(map.getNeighbours(nullptr).empty());
}

TEST(TDMapGraph, SampleRoute)
{
    MapFolder wd;
    TDMap map;
    LoadGraph(map, td_test::kSampleLevel);
    TDPoints& points = *map.pointSet;
    // A route lists both of its ends, with the start first.
    EXPECT_EQ(map.findPath(points.getPoint(0), points.getGoal()), Ids({0, 1, 3, 4}));
    EXPECT_EQ(map.findPath(points.getPoint(2), points.getPoint(0)), Ids({2, 1, 0}));
    // Links serve both ways.
    EXPECT_EQ(map.findPath(points.getGoal(), points.getPoint(0)), Ids({4, 3, 1, 0}));
}

TEST(TDMapGraph, EqualRoutesGoByPointOrder)
{
    MapFolder wd;
    TDMap map;
    // Two routes of exactly equal length from 1 to 4: over 2 or over 3.
    const char* over2First = R"(<map><points><p id="1" x="0" y="0"/><p id="2" x="100" y="100"/>
        <p id="3" x="100" y="-100"/><p id="4" x="200" y="0"/></points><links>
        <l sid="1" eid="3"/><l sid="1" eid="2"/><l sid="3" eid="4"/><l sid="2" eid="4"/></links></map>)";
    // Coordinates and links match the first graph and only points 2 and 3 swap places, so the
    // order of the points alone can change the result. Each route is two legs of about 141.4.
    const char* over3First = R"(<map><points><p id="1" x="0" y="0"/><p id="3" x="100" y="-100"/>
        <p id="2" x="100" y="100"/><p id="4" x="200" y="0"/></points><links>
        <l sid="1" eid="3"/><l sid="1" eid="2"/><l sid="3" eid="4"/><l sid="2" eid="4"/></links></map>)";
    LoadGraph(map, over2First);
    EXPECT_EQ(map.findPath(map.pointSet->getPoint(1), map.pointSet->getPoint(4)), Ids({1, 2, 4}));
    LoadGraph(map, over3First);
    EXPECT_EQ(map.findPath(map.pointSet->getPoint(1), map.pointSet->getPoint(4)), Ids({1, 3, 4}));
}

TEST(TDMapGraph, RouteCostIsTheStraightDistance)
{
    MapFolder wd;
    TDMap map;
    // The far anchor makes 1-2-4 much longer as a curve; straight it is
    // shorter than 1-3-4.
    LoadGraph(map, R"(<map><points><p id="1" x="0" y="0"/><p id="2" x="100" y="10"/>
        <p id="3" x="100" y="-50"/><p id="4" x="200" y="0"/></points><links>
        <l sid="1" eid="2" anchor_x="100" anchor_y="5000"/><l sid="2" eid="4"/>
        <l sid="1" eid="3"/><l sid="3" eid="4"/></links></map>)");
    // Straight, the way over 2 is about 100.5 + 100.5 = 201, against 111.8 + 111.8 = 223.6 over 3.
    EXPECT_EQ(map.findPath(map.pointSet->getPoint(1), map.pointSet->getPoint(4)), Ids({1, 2, 4}));

    TDDijkstraSovler solver(&map);
    const DijkstraNode* a = solver.getNode(1);
    const DijkstraNode* b = solver.getNode(2);
    EXPECT_FLOAT_EQ(solver.nodeCost(a, b), dist2f(point2f(0, 0), point2f(100, 10)));
    // Points 1 and 4 lie 200 apart, but without a link between them the cost is the fixed no-link
    // value, not the distance.
    EXPECT_FLOAT_EQ(solver.nodeCost(a, solver.getNode(4)), TDDijkstraSovler::kNoLinkCost);
}

TEST(TDMapGraph, UnusableSearchesGiveAnEmptyRoute)
{
    MapFolder wd;
    TDMap map;
    LoadGraph(map, R"(<map><points><p id="1" x="0"/><p id="2" x="10"/><p id="3" x="20"/><p id="4" x="30"/>
        </points><links><l sid="1" eid="2"/><l sid="3" eid="4"/></links></map>)");
    TDPoints& points = *map.pointSet;
    EXPECT_TRUE(map.findPath(points.getPoint(1), points.getPoint(4)).empty()); // other component
    // A search from a point to itself gives an empty route, not a route of one point.
    EXPECT_TRUE(map.findPath(points.getPoint(1), points.getPoint(1)).empty());
    EXPECT_TRUE(map.findPath(points.getPoint(1), points.getGoal()).empty()); // no goal
    EXPECT_TRUE(map.findPath(nullptr, points.getPoint(2)).empty());
    // A normal search on the same map still works after the failed ones.
    EXPECT_EQ(map.findPath(points.getPoint(1), points.getPoint(2)), Ids({1, 2}));

    // Every node is visited; one without a route keeps the start distance.
    TDDijkstraSovler solver(&map);
    // Run directly on a solver, because the empty route from findPath can't show the state of the
    // nodes.
    solver.find(points.getPoint(1), points.getPoint(4));
    for (int id : {1, 2, 3, 4})
        EXPECT_TRUE(solver.isVisited(id));
    // An id that isn't in the graph counts as not visited.
    EXPECT_FALSE(solver.isVisited(5));
    EXPECT_EQ(solver.getNode(3)->distance, TDDijkstraSovler::kUnreached);
    EXPECT_EQ(solver.getNode(3)->previous, nullptr);
    // With every node visited, none is left to pick as the closest.
    EXPECT_EQ(solver.getClosest(), nullptr);
}
