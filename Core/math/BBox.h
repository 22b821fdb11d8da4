#pragma once
// Axis-aligned box. The empty box is min = MaxPoint, max = MinPoint, so the
// first Update with a point makes that point both corners; users recognise
// it by comparing against those two statics.
#include <cfloat>

#include "math/Point3.h"
#include "math/Ray.h"

namespace math {

struct BBox
{
    static constexpr Point3 MinPoint{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    static constexpr Point3 MaxPoint{FLT_MAX, FLT_MAX, FLT_MAX};
    static constexpr int CORNER_COUNT = 8;

    Point3 min = MaxPoint;
    Point3 max = MinPoint;

    constexpr BBox() = default;
    constexpr BBox(const Point3& pmin, const Point3& pmax) : min(pmin), max(pmax) {}

    void Update(const Point3& p);
    void Update(const BBox& b);
    // Per axis, how far p lies outside the box (never negative).
    Point3 GetDistance(const Point3& p) const;
    // Corners 0-3 go round the face y = min, 4-7 are the same with y = max;
    // any other index gives the origin.
    Point3 GetCorner(int i) const;
    // Segment against box by separating axes; touching counts as meeting.
    bool IsIntersect(const Ray& ray) const;
};

} // namespace math
