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
#include <vector>

class TDDataLib;
class TDEnemy;
class TDUnitProto;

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

    // pos and drawPos of each enemy when taken, in list order.
    std::vector<math::Point2<float>> places;
    std::vector<math::Point2<float>> drawPlaces;
    // Whether the library's prototype of the enemy's unit flies.
    std::vector<unsigned char> flying;
    std::vector<Hinderer> hinderers;

private:
    bool mTaken = false;
    const std::vector<TDEnemy*>* mList = nullptr;
    TDEnemy* const* mData = nullptr;
    size_t mSize = 0;
};
