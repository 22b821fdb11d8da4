#include "td/units/TDEnemyScan.h"

#include "td/map/LaneCurves.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <algorithm>
#include <limits>

namespace {

// The towers' range test: p strictly closer than reach to point; bound is
// TDEnemyScan::Bound(reach).
bool Within(const math::Point2<float>& p, const math::Point2<float>& point, float reach, float bound)
{
    return TDEnemyScan::MayBeWithin(p, point, bound) && reach > dist2f(point, p);
}

// A place that passes the range test lies less than reach / (1 - 4 * 2^-24)
// from the point along each axis, whatever the float rounding; the cells
// looked at reach a thousandth and a pixel further. The box's edges are
// rounded once, in double precision, which never carries an edge past a
// place (a float, and so a double) inside it.
double CellReach(float reach)
{
    return double(reach) * 1.001 + 1.0;
}

} // namespace

void TDPlaceGrid::build(const std::vector<math::Point2<float>>& places)
{
    mPlaces = places.data();
    mCount = places.size();
    // The box of the places, clipped to kFar; comparisons pass no number by.
    const double infinity = std::numeric_limits<double>::infinity();
    double left = infinity, right = -infinity, top = infinity, bottom = -infinity;
    for (const math::Point2<float>& p : places) {
        left = std::min(left, double(p.x));
        right = std::max(right, double(p.x));
        top = std::min(top, double(p.y));
        bottom = std::max(bottom, double(p.y));
    }
    left = std::clamp(left, -kFar, kFar);
    right = std::clamp(right, left, kFar);
    top = std::clamp(top, -kFar, kFar);
    bottom = std::clamp(bottom, top, kFar);
    const double side = std::max(kCell, std::max(right - left, bottom - top) / kMaxCells);
    mOriginX = left;
    mOriginY = top;
    mInverse = 1.0 / side;
    mColumns = std::min(kMaxCells, int((right - left) * mInverse) + 1);
    mRows = std::min(kMaxCells, int((bottom - top) * mInverse) + 1);

    mWords = (mCount + 63) / 64;
    mColumnBits.assign(mWords * size_t(mColumns), 0);
    mRowBits.assign(mWords * size_t(mRows), 0);
    for (size_t i = 0; i < mCount; ++i) {
        const uint64_t bit = uint64_t(1) << (i % 64);
        const size_t word = i / 64;
        mColumnBits[word * size_t(mColumns) + size_t(cellOf(places[i].x, mOriginX, mInverse, mColumns))] |= bit;
        mRowBits[word * size_t(mRows) + size_t(cellOf(places[i].y, mOriginY, mInverse, mRows))] |= bit;
    }
}

int TDPlaceGrid::cellOf(double v, double origin, double inverse, int cells)
{
    const double c = (v - origin) * inverse;
    // Written so that what is no number lands in the first cell.
    if (!(c >= 1.0))
        return 0;
    return c >= double(cells) ? cells - 1 : int(c);
}

const std::vector<uint32_t>& TDPlaceGrid::within(const math::Point2<float>& at, float reach)
{
    mHits.clear();
    // Copied into locals: the pushes below might, for all the compiler
    // knows, change the point or the members, and this runs for every tower.
    const math::Point2<float> point = at;
    const math::Point2<float>* places = mPlaces;
    const float bound = TDEnemyScan::Bound(reach);
    // A point or reach that is no number passes nothing; its box is the
    // first cell.
    const double r = CellReach(reach);
    const int column0 = cellOf(double(point.x) - r, mOriginX, mInverse, mColumns);
    const int column1 = cellOf(double(point.x) + r, mOriginX, mInverse, mColumns);
    const int row0 = cellOf(double(point.y) - r, mOriginY, mInverse, mRows);
    const int row1 = cellOf(double(point.y) + r, mOriginY, mInverse, mRows);
    const size_t words = mWords;
    for (size_t w = 0; w < words; ++w) {
        // The places in the box's columns and in its rows.
        uint64_t across = 0;
        const uint64_t* columns = mColumnBits.data() + w * size_t(mColumns);
        for (int c = column0; c <= column1; ++c)
            across |= columns[c];
        uint64_t down = 0;
        const uint64_t* rows = mRowBits.data() + w * size_t(mRows);
        for (int row = row0; row <= row1 && across != 0; ++row)
            down |= rows[row];
        // Lowest bit first: in index order.
        for (uint64_t bits = across & down; bits != 0; bits &= bits - 1) {
            const uint32_t i = uint32_t(w * 64 + unsigned(__builtin_ctzll(bits)));
            if (Within(places[i], point, reach, bound))
                mHits.push_back(i);
        }
    }
    return mHits;
}

void TDEnemyScan::take(const std::vector<TDEnemy*>& enemies, const TDDataLib* library)
{
    places.clear();
    drawPlaces.clear();
    flying.clear();
    hinderers.clear();
    for (const TDEnemy* enemy : enemies) {
        places.push_back(enemy->pos);
        drawPlaces.push_back(enemy->drawPos);
        // An enemy whose unit the library lacks counts as walking.
        const TDUnitProto* unit =
            library != nullptr && enemy->mob != nullptr ? library->getProto(enemy->mob->unitId) : nullptr;
        flying.push_back(unit != nullptr && unit->air ? 1 : 0);
        const TDUnitProto* level = enemy->getCurrentUpgrade();
        if (level != nullptr && (level->blocktower || level->debufftower))
            hinderers.push_back(Hinderer{enemy, level});
    }
    mGridBuilt = false;
    mTaken = true;
    mList = &enemies;
    mData = enemies.data();
    mSize = enemies.size();
}

void TDEnemyScan::drop()
{
    mGridBuilt = false;
    mTaken = false;
    mList = nullptr;
    mData = nullptr;
    mSize = 0;
}
