/*
 * Answers questions about the shape of the level's roads: which points are joined, which path
 * leads from one to another, and where a given distance along a curve or lane ends. Links are
 * quadratic curves bent by an anchor, lanes are polylines with a parameter from 0 to 1. The road
 * mask's stamping walks its links with findT2.
 */
#include "td/map/TDMap.h"

#include "td/map/TDDijkstraSovler.h"
#include "td/map/TDLinks.h"
#include "td/map/TDPoints.h"

#include <algorithm>
#include <cmath>

namespace {

// Parameter step of the road mask's walk.
constexpr float kCurveWalkStep = 0.001f;

} // namespace

std::vector<TDPoint*> TDMap::getNeighbours(const TDPoint* p) const
{
    std::vector<TDPoint*> result;
    if (p == nullptr)
        return result;
    // Links count in both directions, and two links between the same points yield one neighbour.
    // Both linkSet and pointSet must exist.
    for (const TDLink* link : linkSet->links) {
        int other;
        if (link->sid == p->id)
            other = link->eid;
        else if (link->eid == p->id)
            other = link->sid;
        else
            continue;
        TDPoint* point = pointSet->getPoint(other);
        if (point == nullptr)
            continue;
        const bool listed = std::any_of(result.begin(), result.end(),
                                        [other](const TDPoint* q) { return q->id == other; });
        if (!listed)
            result.push_back(point);
    }
    return result;
}

std::vector<int> TDMap::findPath(TDPoint* from, TDPoint* to)
{
    TDDijkstraSovler solver(this);
    return solver.find(from, to);
}

float TDMap::findT2(const TDLink* link, float t0, float distance, float offset) const
{
    const TDPoint* start = link ? pointSet->getPoint(link->sid) : nullptr;
    const TDPoint* end = link ? pointSet->getPoint(link->eid) : nullptr;
    if (start == nullptr || end == nullptr)
        return 1.0f;
    const point2f s = start->position();
    const point2f a(link->anchorX, link->anchorY);
    const point2f e = end->position();
    // Distance is measured on the curve shifted sideways by offset along its normal, not on the
    // link's own curve.
    auto at = [&](float t) {
        const point2f b = bezierCurvePoint(s, a, e, t);
        const point2f n = calcNormal(s, a, e, t);
        return point2f(b.x + offset * n.x, b.y + offset * n.y);
    };
    point2f prev = at(t0);
    float run = 0.0f;
    for (float t = t0;;) {
        const point2f p = at(t);
        // The first pass adds 0, since prev is the start itself, so a distance of 0 returns t0.
        // Later passes add short chords.
        run += dist2f(prev, p);
        if (run >= distance)
            return t;
        prev = p;
        t += kCurveWalkStep;
        if (t > 1.0f)
            return 1.0f;
    }
}

float TDMap::findT3(const std::vector<TDPathPoint*>& lane, float t, float distance) const
{
    const size_t n = lane.size();
    if (n < 2)
        return 1.0f;
    const float first = dist2f(point2f(lane[0]->x, lane[0]->y), point2f(lane[1]->x, lane[1]->y));
    // Written as a negation so that NaN is refused along with zero before the division.
    if (!(first > 0.0f))
        return 1.0f;
    // Five points, a first segment of 40 and a distance of 10 advance t by 0.25 * 0.25 = 0.0625.
    // The result is not capped at 1.
    return t + (distance / first) * (1.0f / static_cast<float>(n - 1));
}

point2f TDMap::calcLinearPath(const std::vector<TDPathPoint*>& path, float t, TDEnemy*) const
{
    const int n = static_cast<int>(path.size());
    if (n == 0)
        return point2f(0.0f, 0.0f);
    const float segment = std::floor(static_cast<float>(n - 1) * t);
    // Clamped so that a parameter outside 0..1 stays on the polyline's ends.
    int i = 0;
    // Compared as floats before the cast, because converting an out-of-range float to int is
    // undefined.
    if (segment > 0.0f)
        i = segment >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(segment);
    const TDPathPoint* p = path[i];
    if (i + 1 >= n)
        return point2f(p->x, p->y);
    const TDPathPoint* q = path[i + 1];
    const float f = static_cast<float>(n) * t - static_cast<float>(i);
    return point2f(p->x + f * (q->x - p->x), p->y + f * (q->y - p->y));
}
