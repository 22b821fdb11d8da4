// The scan's grid of places: what it finds within a reach of a point, and
// what a tower finds through it, is what a test of every place (a walk over
// the enemy list) finds, in the same order, whatever the layout.
#include "TowerTestSupport.h"

#include "td/map/LaneCurves.h"
#include "td/units/TDEnemyScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using td_test::TowerGame;

namespace {

using Place = math::Point2<float>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// The plain walk that the grid is measured against. The comparison is strict, so a place at
// exactly the reach is not found, and a reach of 0 or less finds nothing, not even a place on the
// point itself. A comparison with NaN is false, which leaves out a NaN reach or distance, and an
// infinite distance is not below an infinite reach. Indices come out in rising order.
std::vector<uint32_t> EveryPlaceWithin(const std::vector<Place>& places, const Place& at, float reach)
{
    std::vector<uint32_t> found;
    for (size_t i = 0; i < places.size(); ++i)
        if (reach > dist2f(at, places[i]))
            found.push_back(uint32_t(i));
    return found;
}

// The next float down. A fixed small amount would not do, as the gap between neighbouring floats
// grows with the value and the amount could vanish in rounding.
float Below(float v)
{
    return std::nextafter(v, -kInfinity);
}
float Above(float v)
{
    return std::nextafter(v, kInfinity);
}

// The text names the layout in the trace of a failed check.
struct Layout
{
    std::string what;
    std::vector<Place> places;
};

// Places on the cells' borders (multiples of the cell side from the least
// coordinate) and a float step either side.
std::vector<Place> OnCellBorders()
{
    std::vector<Place> places;
    const float side = float(TDPlaceGrid::kCell);
    // Starting at -2 puts borders on both sides of zero, where cutting a coordinate to a whole
    // cell number could round the wrong way. Eleven borders, three values each and three places to
    // a value make 99 places.
    for (int k = -2; k <= 8; ++k) {
        const float b = float(k) * side;
        for (const float v : {Below(b), b, Above(b)}) {
            places.push_back(Place(v, 300.0f));
            places.push_back(Place(300.0f, v));
            places.push_back(Place(v, v));
        }
    }
    return places;
}

// Places at exactly the asked reaches of (300, 300), and a float step
// inside and outside, along the axes and a diagonal.
std::vector<Place> AtTheReach()
{
    std::vector<Place> places;
    for (const float r : {64.0f, 100.0f, 150.5f, 200.0f}) {
        for (const float d : {Below(r), r, Above(r)}) {
            places.push_back(Place(300.0f + d, 300.0f));
            places.push_back(Place(300.0f - d, 300.0f));
            places.push_back(Place(300.0f, 300.0f + d));
            places.push_back(Place(300.0f, 300.0f - d));
            // The sides 0.6 and 0.8 make a diagonal of 1, so a d of 100 lies 60 across and 80
            // down, at a distance of 100 apart from rounding.
            places.push_back(Place(300.0f + d * 0.6f, 300.0f + d * 0.8f));
        }
    }
    return places;
}

// The engine's numbers are fixed by the C++ standard for a given seed, so the same crowd appears
// on every platform; the library's distributions do not promise that. The remainder divided by
// 100000 is at least 0 and below 1.
std::vector<Place> Crowd(size_t count, float left, float top, float width, float height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Place> places;
    for (size_t i = 0; i < count; ++i) {
        const float x = left + width * float(random() % 100000) / 100000.0f;
        const float y = top + height * float(random() % 100000) / 100000.0f;
        places.push_back(Place(x, y));
    }
    return places;
}

// Shared by both tests below, so a layout added here is tried on the bare grid and through a tower
// as well.
std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts = {
        {"no places", {}},
        {"one place", {{300.0f, 300.0f}}},
        {"on the cells' borders", OnCellBorders()},
        {"at exactly the reach", AtTheReach()},
        {"outside the map, at negative coordinates",
         {{-50.0f, -30.0f}, {-300.0f, 400.0f}, {-1.0f, -1.0f}, {1100.0f, 900.0f}, {250.0f, -20.0f}, {-0.0f, 0.0f}}},
        {"far off the screen",
         {{1e7f, 300.0f},
          {-2e4f, 3e4f},
          {300.0f, 1e30f},
          {-1e30f, -1e30f},
          {9000.0f, 9000.0f},
          {8192.0f, -8192.0f},
          {300.0f, 300.0f},
          {350.0f, 320.0f},
          {1e7f, 1e7f}}},
        {"not finite",
         {{kNaN, 300.0f},
          {300.0f, kNaN},
          {kInfinity, 300.0f},
          {300.0f, -kInfinity},
          {kNaN, kNaN},
          {320.0f, 310.0f},
          {-kInfinity, kInfinity}}},
        {"only what is no number", {{kNaN, kNaN}, {kNaN, 1.0f}}},
        {"many in one cell", Crowd(300, 310.0f, 300.0f, 10.0f, 10.0f, 7)},
        {"a crowd over the screen", Crowd(500, -100.0f, -100.0f, 1200.0f, 950.0f, 42)},
        {"spread wider than the cells go", Crowd(400, -8000.0f, -3000.0f, 16000.0f, 6000.0f, 3)},
    };
    // The crowd from right to left: the cells' order differs from the list's.
    std::vector<Place> backwards = Crowd(200, 0.0f, 280.0f, 1000.0f, 40.0f, 11);
    // These places are all finite, which the comparison needs: with a NaN among them it would give
    // no consistent order and the sort would be undefined.
    std::sort(backwards.begin(), backwards.end(), [](const Place& a, const Place& b) { return a.x > b.x; });
    layouts.push_back({"from right to left", backwards});
    return layouts;
}

std::string Describe(const Place& at, float reach)
{
    return "at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") reach " + std::to_string(reach);
}

} // namespace

TEST(TDPlaceGrid, FindsWhatATestOfEveryPlaceFindsInTheSameOrder)
{
    // The points include some far from every place, some beyond any sensible cell number and some
    // that are not finite. A cell number worked out from those must not overflow or leave the
    // grid.
    const std::vector<Place> points = {{300.0f, 300.0f},  {0.0f, 0.0f},      {64.0f, 64.0f},     {-100.0f, -100.0f},
                                       {1000.0f, 700.0f}, {1e7f, 300.0f},    {9000.0f, 9000.0f}, {1e13f, 0.0f},
                                       {kNaN, 300.0f},    {kInfinity, 0.0f}, {315.0f, 305.0f}};
    // The 0, the -5 and the NaN must find nothing, while the largest reaches cover far more cells
    // than the grid can have.
    const std::vector<float> reaches = {100.0f, 64.0f,   Above(100.0f), 150.5f, 200.0f,    0.0f, -5.0f,
                                        1.0f,   5000.0f, 1e6f,          1e13f,  kInfinity, kNaN};
    // One grid built again for every layout, as the scan reuses it.
    TDPlaceGrid grid;
    // Nothing of the layout before may survive a build; a leftover index would show up as a place
    // too many, most plainly in the layouts with few places.
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.what);
        grid.build(layout.places);
        // Every 37th place is added to the eleven fixed points. For the crowd of 500 that is 14
        // more, so 25 points with 13 reaches each.
        std::vector<Place> asked = points;
        // Towers standing on places, as well.
        for (size_t i = 0; i < layout.places.size(); i += 37)
            asked.push_back(layout.places[i]);
        for (const Place& at : asked)
            for (const float reach : reaches) {
                SCOPED_TRACE(Describe(at, reach));
                // Comparing the whole vectors checks the order as well as the set.
                EXPECT_EQ(grid.within(at, reach), EveryPlaceWithin(layout.places, at, reach));
            }
    }
}

// Asks one tower the same question twice, first over the enemy list and then over the copy taken
// by the scan, and expects the same pointers in the same order.
TEST(TDEnemyScan, ATowerFindsTheSameEnemiesInTheSameOrderOnTheMapsCopyAsOnTheList)
{
    struct Row
    {
        std::string what;
        std::vector<Place> places;
        int tower;
        // Every third enemy flies; every fifth is invisible.
        bool mixed;
    };
    std::vector<Row> rows;
    for (const Layout& layout : Layouts())
        rows.push_back({layout.what, layout.places, td_test::kArcher, false});
    // In the mixed rows every fifteenth enemy, starting with the first, both flies and is
    // invisible, so the two filters are met apart and together.
    rows.push_back({"flyers and hidden ones for a ground tower", Crowd(120, 150.0f, 150.0f, 300.0f, 300.0f, 5),
                    td_test::kGround, true});
    rows.push_back({"flyers and hidden ones for an air tower", Crowd(120, 150.0f, 150.0f, 300.0f, 300.0f, 6),
                    td_test::kArcher, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new game for each row, so no enemies of the last row are within reach.
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(row.tower, 300.0f, 300.0f);
        ASSERT_NE(tower, nullptr);
        for (size_t i = 0; i < row.places.size(); ++i) {
            const bool flies = row.mixed && i % 3 == 0;
            TDEnemy* enemy = g.Put(flies ? td_test::kFlyer : td_test::kWalker, row.places[i].x, row.places[i].y);
            ASSERT_NE(enemy, nullptr);
            if (row.mixed && i % 5 == 0)
                enemy->invisibleTime = 1.0f;
        }
        TDWaves& waves = *g.map->waveSet;
        for (const int margin : {0, TDTower::kApproachMargin}) {
            SCOPED_TRACE("margin " + std::to_string(margin));
            // The list has to be asked before the copy is taken, since afterwards the tower would
            // look at the copy and the test would compare it with itself.
            std::vector<TDEnemy*> onTheList;
            tower->getTargetsInRange(onTheList, margin);
            waves.scan.take(waves.enemies, g.map->dataLib);
            ASSERT_TRUE(waves.scan.covers(waves.enemies));
            std::vector<TDEnemy*> onTheCopy;
            tower->getTargetsInRange(onTheCopy, margin);
            // Dropped before the next margin, whose first question must again go to the list.
            waves.scan.drop();
            EXPECT_EQ(onTheCopy, onTheList);
        }
    }
}
