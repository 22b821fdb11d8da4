/*
 * Checks a cache of lane polylines kept per link of a road graph: where its lanes come from, how
 * they are looked up and the bytes they are stored as. build() takes the level's cache file from
 * the working folder when it reads well, and otherwise cuts the lanes the waves need along the
 * route; loadBytes() fills the cache from a string instead. Tests then fetch one lane with
 * getRoute() or compare the lanes of all links at once. Each fixture test starts from the sample
 * graph and its waves, and a file has to be written before the build that should find it.
 */
#include "ByteWriter.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/map/TDPrecalcPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using td_test::LoadGraph;
using td_test::MapFolder;
using td_test::SetWaves;

namespace {

// Little-endian fields of a cache file.
class CacheWriter
{
public:
    // Each call appends four bytes and returns the writer, so a file reads as one chain in field
    // order.
    CacheWriter& i(std::int32_t v)
    {
        // The cast keeps the bit pattern, so tests can write negative fields: -1 becomes four
        // bytes of 0xFF.
        testing_support::PutU32(bytes, static_cast<std::uint32_t>(v));
        return *this;
    }
    CacheWriter& f(float v)
    {
        testing_support::PutF32(bytes, v);
        return *this;
    }
    // reserved, nx, ny, x, y
    CacheWriter& point(float x, float y) { return i(0).f(0.0f).f(1.0f).f(x).f(y); }

    std::string bytes;
};

// One entry for link 0: one length record, one polyline of two points.
std::string HandMadeFile()
{
    // In order: entry count 1, link index 0, length count 1, lane 20 with length 123.5, polyline
    // count 1, lane 20, point count 2, then the points. Eight fields of 4 bytes and two points of
    // 20 make 72 bytes.
    CacheWriter w;
    w.i(1).i(0).i(1).i(20).f(123.5f).i(1).i(20).i(2).point(1.0f, 2.0f).point(3.0f, 4.0f);
    return w.bytes;
}

class PathCacheTest : public ::testing::Test
{
protected:
    PathCacheTest()
    {
        LoadGraph(map, td_test::kSampleLevel);
        // The sample level's waves: lanes 0 and 20 from spawn point 0.
        SetWaves(map, {{0, {-65.0f, -130.0f}}, {0, {-65.0f, -65.0f}}});
    }

    // Looks the link up at each call, so it follows a test that loads another graph. The index is
    // also the one a cache file stores for a link.
    TDLink* link(size_t index) { return map.linkSet->links[index]; }

    MapFolder wd;
    TDMap map;
    // Bound once, after map is built, so it must stay declared below map; tests that load another
    // graph rely on the map keeping this same cache object.
    TDPrecalcPath& cache = *map.pathCache;
};

} // namespace

TEST(TDPrecalcPath, LaneOffsets)
{
    // The figures fit (-65 - y) * 20 / 65 cut towards zero: -100 gives 10.77 and so 10, -40 gives
    // -7.69 and so -7. At -64.5 rounding down would give -1 instead of 0. A result beyond the int
    // range, as for 1e30, reads 0.
    const float ys[][2] = {{-65.0f, 0},  {-130.0f, 20}, {0.0f, -20}, {-100.0f, 10},
                           {-40.0f, -7}, {-65.5f, 0},   {-64.5f, 0}, {1e30f, 0}};
    for (const auto& c : ys) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(TDPrecalcPath::laneOffset(c[0]), static_cast<int>(c[1]));
    }
}

TEST_F(PathCacheTest, FileNames)
{
    EXPECT_EQ(cache.getCacheFilename(), L"td/levels_normal/level_01_01.cache");
    map.gameMode = TDMap::kHardcoreMode;
    // Both indices count from 0 while the name counts from 1 with two digits: 1 and 11 become
    // 02_12.
    map.episodeIndex = 1;
    map.levelIndex = 11;
    EXPECT_EQ(cache.getCacheFilename(), L"td/levels_hardcore/level_02_12.cache");
    map.gameMode = 2;
    EXPECT_EQ(cache.getCacheFilename(), L"td/levels_normal/level_02_12.cache");
}

TEST_F(PathCacheTest, ComputedAlongTheRouteForTheWavesLanes)
{
    // No file was written, so the lanes are computed, and that too returns 0.
    ASSERT_EQ(cache.build(), 0);
    EXPECT_EQ(td_test::LanesByLink(map), (std::map<int, std::set<int>>{{0, {0, 20}}, {1, {0, 20}}, {4, {0, 20}}}));
    // Entries in the order the route needs them.
    ASSERT_EQ(cache.entries.size(), 3u);
    EXPECT_EQ(cache.entries[0]->link, link(0));
    EXPECT_EQ(cache.entries[2]->link, link(4));
    // Length records come from files; a computed entry has none.
    EXPECT_TRUE(cache.entries[0]->lengths.empty());

    // A lane runs from the link's sid point to its eid point.
    std::vector<TDPathPoint*> lane;
    cache.getRoute(link(1), 20, lane);
    ASSERT_EQ(lane.size(), 20u);
    // The lane starts at x 300 moved by its offset of 20 along the point's own normal.
    EXPECT_NEAR(lane.front()->x, 300.0f + 20.0f * lane.front()->nx, 0.01f);
    EXPECT_LT(lane.back()->x, 700.0f);

    // Building again starts from an empty cache.
    SetWaves(map, {{0, {-65.0f}}});
    cache.build();
    EXPECT_EQ(td_test::LanesByLink(map), (std::map<int, std::set<int>>{{0, {0}}, {1, {0}}, {4, {0}}}));
}

TEST_F(PathCacheTest, WavesThatStartNowhereAddNoLanes)
{
    // Neither -1 nor 3 is a spawn point of the sample level, so no route starts and no entry is
    // made.
    SetWaves(map, {{-1, {-65.0f}}, {3, {-65.0f}}});
    cache.build();
    EXPECT_TRUE(cache.entries.empty());
}

TEST_F(PathCacheTest, SharedLinksAreCutOnceAndTheLastGoalCounts)
{
    LoadGraph(map, R"(<map><points>
        <p id="0" x="0" y="0"><a name="spawn" value="1"/></p>
        <p id="1" x="0" y="200"><a name="spawn" value="1"/></p>
        <p id="2" x="100" y="100"/>
        <p id="3" x="200" y="100"><a name="goal" value="1"/></p>
        <p id="4" x="100" y="300"><a name="goal" value="1"/></p>
      </points><links>
        <l sid="0" eid="2" anchor_x="50" anchor_y="50"/> <l sid="1" eid="2" anchor_x="50" anchor_y="150"/>
        <l sid="2" eid="3" anchor_x="150" anchor_y="100"/> <l sid="2" eid="4" anchor_x="100" anchor_y="200"/>
      </links></map>)");
    // Both routes join at point 2 and end at point 4, the later of the two goals, so link 2 gets
    // no lane. Link 3 serves both waves but has one entry, and lane 0, wanted by both, appears
    // there once.
    SetWaves(map, {{0, {-65.0f}}, {1, {-65.0f, -130.0f}}});
    cache.build();
    EXPECT_EQ(td_test::LanesByLink(map), (std::map<int, std::set<int>>{{0, {0}}, {1, {0, 20}}, {3, {0, 20}}}));
    EXPECT_EQ(cache.entries.size(), 3u);
}

TEST_F(PathCacheTest, HandMadeFileLoads)
{
    const std::string file = HandMadeFile();
    ASSERT_EQ(file.size(), 72u);
    ASSERT_TRUE(wd.Write("td/levels_normal/level_01_01.cache", file));
    // The file wins over computing: one entry comes out, where the waves would have given three.
    ASSERT_EQ(cache.build(), 0);
    ASSERT_EQ(cache.entries.size(), 1u);
    EXPECT_FLOAT_EQ(cache.entries[0]->lengths.at(20), 123.5f);

    std::vector<TDPathPoint*> lane;
    cache.getRoute(link(0), 20, lane);
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_EQ(lane[0]->x, 1.0f);
    EXPECT_EQ(lane[0]->ny, 1.0f);
    EXPECT_EQ(lane[1]->y, 4.0f);

    // Other links and lanes leave the caller's list as it was.
    cache.getRoute(link(0), 0, lane);
    cache.getRoute(link(1), 20, lane);
    cache.getRoute(nullptr, 20, lane);
    EXPECT_EQ(lane.size(), 2u);
}

TEST_F(PathCacheTest, SavedBytesAreTheFileFormatAndReadBackTheSame)
{
    // A file's own bytes come back as they were, length records included.
    ASSERT_EQ(cache.loadBytes(HandMadeFile()), 0);
    // The length record has to survive as well, though computed entries carry none.
    EXPECT_EQ(cache.saveBytes(), HandMadeFile());

    // A computed cache read back from its bytes: the same entries, links,
    // lanes and points to the bit.
    cache.build();
    const std::string bytes = cache.saveBytes();
    // The copy shares the map, so an index read from the bytes leads to the same TDLink object and
    // the links can be compared as pointers.
    TDPrecalcPath copy(&map);
    ASSERT_EQ(copy.loadBytes(bytes), 0);
    ASSERT_EQ(copy.entries.size(), cache.entries.size());
    for (size_t i = 0; i < cache.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const TDPathCacheEntry& a = *cache.entries[i];
        const TDPathCacheEntry& b = *copy.entries[i];
        EXPECT_EQ(b.link, a.link);
        EXPECT_TRUE(b.lengths.empty());
        ASSERT_EQ(b.routes.size(), a.routes.size());
        for (const auto& route : a.routes) {
            const std::vector<TDPathPoint*>& other = b.routes.at(route.first);
            ASSERT_EQ(other.size(), route.second.size());
            for (size_t k = 0; k < other.size(); ++k) {
                // Compares every byte of the struct, stricter than comparing floats: 0.0 and -0.0
                // would differ here.
                EXPECT_EQ(std::memcmp(other[k], route.second[k], sizeof(TDPathPoint)), 0) << route.first << " " << k;
            }
        }
    }
    EXPECT_EQ(copy.saveBytes(), bytes);

    // An entry of a link the map no longer has is left out.
    TDLink stray(nullptr);
    cache.setPoints(&stray, 0, {new TDPathPoint});
    // Equal bytes mean that the stray entry is missing from the leading entry count too, not just
    // from the body.
    EXPECT_EQ(cache.saveBytes(), bytes);
    // Empties the cache while stray still exists, so no entry is left pointing at a dead local.
    // What remains to save is the entry count of 0.
    cache.clearVector();
    EXPECT_EQ(cache.saveBytes(), std::string(4, '\0'));
}

TEST_F(PathCacheTest, FileWithNoEntriesLeavesTheCacheEmpty)
{
    ASSERT_TRUE(wd.Write("td/levels_normal/level_01_01.cache", CacheWriter().i(0).bytes));
    // A count of 0 is a good file, not a failure, so build() accepts it and does not compute the
    // lanes the waves would need.
    EXPECT_EQ(cache.load(), 0);
    cache.build();
    EXPECT_TRUE(cache.entries.empty());
}

TEST_F(PathCacheTest, RepeatedPolylineKeepsTheLaterOne)
{
    CacheWriter w;
    // Link 2, no lengths, then two polylines for the same lane 20. The duplicate is no error: the
    // load returns 0 and the point at 5 gives way to the one at 6.
    w.i(1).i(2).i(0).i(2).i(20).i(1).point(5.0f, 5.0f).i(20).i(1).point(6.0f, 6.0f);
    EXPECT_EQ(cache.loadBytes(w.bytes), 0);
    std::vector<TDPathPoint*> lane;
    cache.getRoute(link(2), 20, lane);
    ASSERT_EQ(lane.size(), 1u);
    EXPECT_EQ(lane[0]->x, 6.0f);
}

TEST_F(PathCacheTest, BrokenFilesFallBackToComputing)
{
    const std::string good = HandMadeFile();
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The cut in a point keeps 66 bytes and the one at 14 ends halfway through the fourth field.
    // In the absurd point count, 0x40000000 points of 20 bytes come to a multiple of 2^32, so a
    // size held in 32 bits would wrap to 0. The last case has a good first entry, which must not
    // stay behind when the second fails.
    const Case cases[] = {
        {"empty", ""},
        {"truncated in a point", good.substr(0, good.size() - 6)},
        {"truncated in a count", good.substr(0, 14)},
        {"link index 99", CacheWriter().i(1).i(99).i(0).i(0).bytes},
        {"negative link index", CacheWriter().i(1).i(-1).i(0).i(0).bytes},
        {"negative entry count", CacheWriter().i(-3).bytes},
        {"absurd entry count", CacheWriter().i(0x7FFFFFFF).i(0).i(0).i(0).bytes},
        {"absurd point count", CacheWriter().i(1).i(0).i(0).i(1).i(20).i(0x40000000).point(1, 1).bytes},
        {"second entry broken", CacheWriter().i(2).i(0).i(0).i(0).i(1).i(5).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT returns from the function around it; inside the lambda it ends this case alone
        // and the others still run.
        [&] {
            ASSERT_TRUE(wd.Write("td/levels_normal/level_01_01.cache", c.bytes));
            EXPECT_NE(cache.load(), 0);
            EXPECT_TRUE(cache.entries.empty());
            cache.build();
            EXPECT_EQ(td_test::LanesByLink(map), (std::map<int, std::set<int>>{{0, {0, 20}}, {1, {0, 20}}, {4, {0, 20}}}));
        }();
    }
}

TEST_F(PathCacheTest, MissingLanesAreCutOnDemandOnce)
{
    // Without waves build() has no lanes to cut, so the later ones can come from getRouteOrCut
    // alone.
    SetWaves(map, {});
    cache.build();
    ASSERT_TRUE(cache.entries.empty());

    std::vector<TDPathPoint*> lane;
    cache.getRouteOrCut(link(2), -7, lane);
    ASSERT_EQ(lane.size(), 20u);
    std::vector<TDPathPoint*> again;
    cache.getRouteOrCut(link(2), -7, again);
    // The vectors hold pointers, so equality shows that the second call handed out the stored
    // points and cut nothing new.
    EXPECT_EQ(again, lane);
    EXPECT_EQ(cache.entries.size(), 1u);

    // A link whose points the level lacks leaves the list alone.
    TDLink orphan(nullptr);
    // No point of the level has id 40, so there is nothing to cut between.
    orphan.sid = 40;
    cache.getRouteOrCut(&orphan, 0, lane);
    EXPECT_EQ(lane, again);
}

TEST_F(PathCacheTest, SetPointsReplacesALane)
{
    std::vector<TDPathPoint*> first = {new TDPathPoint, new TDPathPoint};
    cache.setPoints(link(3), 5, first);
    // first[1] is in both lists. The cache owns the points it is given and frees those the new
    // list lacks; freeing the whole old list would leave second[0] dangling.
    std::vector<TDPathPoint*> second = {first[1], new TDPathPoint};
    cache.setPoints(link(3), 5, second); // frees first[0] only
    std::vector<TDPathPoint*> lane;
    cache.getRoute(link(3), 5, lane);
    EXPECT_EQ(lane, second);
    ASSERT_EQ(cache.entries.size(), 1u);
    cache.clearVector();
    EXPECT_TRUE(cache.entries.empty());
}

TEST_F(PathCacheTest, RouteOverALinkDrawnBackwardsIsLogged)
{
    // The second link runs from point 2 to point 1, so the route 0, 1, 2 walks it from eid to sid.
    LoadGraph(map, R"(<map><points>
        <p id="0" x="0" y="0"><a name="spawn" value="1"/></p><p id="1" x="100" y="0"/>
        <p id="2" x="200" y="0"><a name="goal" value="1"/></p></points><links>
        <l sid="0" eid="1" anchor_x="50"/><l sid="2" eid="1" anchor_x="150"/></links></map>)");
    SetWaves(map, {{0, {-65.0f}}});
    // The log is shared and may hold earlier lines, so it is emptied before the build whose output
    // counts.
    td_test::LogLines().clear();
    cache.build();
    EXPECT_NE(td_test::LogLines().find(L"route walks a link backwards: sid 2, eid 1"), std::wstring::npos);
    // Its lane is still cut, from sid to eid.
    std::vector<TDPathPoint*> lane;
    cache.getRoute(link(1), 0, lane);
    ASSERT_FALSE(lane.empty());
    // Point 2, the link's sid, lies at x 200, and lane 0 has no offset.
    EXPECT_FLOAT_EQ(lane.front()->x, 200.0f);
    EXPECT_EQ(td_test::LogLines().find(L"sid 0"), std::wstring::npos);
}
