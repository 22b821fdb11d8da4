#pragma once
// What towers and bullets ask about every enemy in a game step, taken once
// before the map walks its towers and again before its bullets: where each
// enemy stands and is drawn, whether its unit flies, and the few enemies
// whose level blocks or weakens towers. Every tower and every exploding
// shot scans this compact copy instead of the enemies themselves (towers
// or shots times enemies each step).
//
// Neither walk moves an enemy or adds or removes one: a hit there only
// takes hit points and adds modifiers. What a hit can change (dying,
// hidden) is still read from the enemy, so a scan finds exactly the
// enemies, in list order, that a walk over the list would.
#include "math/Point2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TDDataLib;
class TDEnemy;
class TDUnitProto;

// The places sorted into columns and rows of square cells, each column and
// row a set of the places' indices, so that a question about the places
// within reach of a point tests only those in the columns and rows around
// it, in index order. Its answer is the one a test of every place would
// give: the cells only leave out places that surely fail the test.
class TDPlaceGrid
{
public:
    // Cell side in pixels; wider when the places spread over more than
    // kMaxCells cells a side.
    static constexpr double kCell = 64.0;
    static constexpr int kMaxCells = 128;
    // The cells cover at most this far from the origin: places beyond
    // (far off the map, or not finite) share the edge cells.
    static constexpr double kFar = 8192.0;

    // Sorts the places in; they must stay as they are while the grid is
    // asked about them.
    void build(const std::vector<math::Point2<float>>& places);
    // The indices of the places p, ascending, for which the tower's range
    // test reach > dist2f(at, p) holds: exactly those a walk over every
    // place finds. The list is the grid's own until the next question.
    const std::vector<uint32_t>& within(const math::Point2<float>& at, float reach);

private:
    // The cell of a coordinate along one axis: never decreasing as the
    // coordinate grows, and the edge cells for anything beyond them.
    static int cellOf(double v, double origin, double inverse, int cells);

    const math::Point2<float>* mPlaces = nullptr;
    size_t mCount = 0;
    double mOriginX = 0.0;
    double mOriginY = 0.0;
    double mInverse = 1.0 / kCell;
    int mColumns = 0;
    int mRows = 0;
    // 64 places a word; word w of column c is mColumnBits[w * mColumns + c]
    // (of row r mRowBits[w * mRows + r]), bit b of it place 64 w + b.
    size_t mWords = 0;
    std::vector<uint64_t> mColumnBits;
    std::vector<uint64_t> mRowBits;
    std::vector<uint32_t> mHits;
};

class TDEnemyScan
{
public:
    // An enemy whose current level blocks or weakens towers.
    struct Hinderer
    {
        const TDEnemy* enemy;
        const TDUnitProto* level;
    };

    // Copies what the walk needs of the list; the list must then stay as
    // it is until drop.
    void take(const std::vector<TDEnemy*>& enemies, const TDDataLib* library);
    void drop();
    // Taken of this list, and the list still holds as many enemies where it
    // held them.
    bool covers(const std::vector<TDEnemy*>& enemies) const
    {
        return mTaken && mList == &enemies && mData == enemies.data() && mSize == enemies.size();
    }

    // False when p lies surely no closer than reach to point (a root of the
    // squared distance above reach whatever the rounding); true leaves the
    // caller's own distance test to decide. bound is Bound(reach).
    static float Bound(float reach) { return reach * reach * 1.001f + 1.0f; }
    static bool MayBeWithin(const math::Point2<float>& p, const math::Point2<float>& point, float bound)
    {
        const float dx = p.x - point.x;
        const float dy = p.y - point.y;
        return !(dx * dx + dy * dy > bound);
    }

    // The indices, ascending, of the places strictly closer than reach to
    // at; the list is the scan's own until the next question. The grid is
    // built at the first question after a take: the bullets' walk asks
    // none.
    const std::vector<uint32_t>& placesWithin(const math::Point2<float>& at, float reach)
    {
        if (!mGridBuilt) {
            mGrid.build(places);
            mGridBuilt = true;
        }
        return mGrid.within(at, reach);
    }

    // pos and drawPos of each enemy when taken, in list order.
    std::vector<math::Point2<float>> places;
    std::vector<math::Point2<float>> drawPlaces;
    // Whether the library's prototype of the enemy's unit flies.
    std::vector<unsigned char> flying;
    std::vector<Hinderer> hinderers;

private:
    TDPlaceGrid mGrid;
    bool mGridBuilt = false;
    bool mTaken = false;
    const std::vector<TDEnemy*>* mList = nullptr;
    TDEnemy* const* mData = nullptr;
    size_t mSize = 0;
};
