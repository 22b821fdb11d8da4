/*
 * Grows a box over points and other boxes, measures how far a point lies outside it, lists its
 * corners and tests a segment against it.
 */
#include "math/BBox.h"

#include <algorithm>

namespace math {

void BBox::Update(const Point3& p)
{
    // Both ends are updated every time, since the first point given to an empty box must set both.
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

void BBox::Update(const BBox& b)
{
    min.x = std::min(min.x, b.min.x);
    min.y = std::min(min.y, b.min.y);
    min.z = std::min(min.z, b.min.z);
    max.x = std::max(max.x, b.max.x);
    max.y = std::max(max.y, b.max.y);
    max.z = std::max(max.z, b.max.z);
}

Point3 BBox::GetDistance(const Point3& p) const
{
    Point3 d;
    for (int i = 0; i < 3; ++i) {
        // For a box from 0 to 10, 13 gives 3, -2 gives 2, and a value inside stays 0.
        if (p[i] < min[i])
            d[i] = min[i] - p[i];
        else if (p[i] > max[i])
            d[i] = p[i] - max[i];
    }
    return d;
}

Point3 BBox::GetCorner(int i) const
{
    switch (i) {
    case 0: return Point3(min.x, min.y, min.z);
    case 1: return Point3(min.x, min.y, max.z);
    case 2: return Point3(max.x, min.y, max.z);
    case 3: return Point3(max.x, min.y, min.z);
    case 4: return Point3(min.x, max.y, min.z);
    case 5: return Point3(min.x, max.y, max.z);
    case 6: return Point3(max.x, max.y, max.z);
    case 7: return Point3(max.x, max.y, min.z);
    default: return Point3();
    }
}

bool BBox::IsIntersect(const Ray& ray) const
{
    // The segment runs from origin to origin + direction, so the length of direction matters. It
    // is handled as midpoint m, unit direction u and half-length h, with t leading from m to the
    // box centre.
    float h = ray.direction.Length() / 2.0f;
    Point3 u = ray.direction;
    u.Normalize();
    Point3 m = ray.origin + ray.direction / 2.0f;
    Point3 e = (max - min) / 2.0f;
    Point3 c = min + e;
    Point3 t = c - m;

    if (FAbs(t.x) > e.x + h * FAbs(u.x))
        return false;
    if (FAbs(t.y) > e.y + h * FAbs(u.y))
        return false;
    if (FAbs(t.z) > h * FAbs(u.z) + e.z)
        return false;
    // The last three axes are cross products of the direction with the box axes; they reject
    // segments that pass an edge diagonally.
    if (FAbs(t.y * u.z - t.z * u.y) > e.z * FAbs(u.y) + e.y * FAbs(u.z))
        return false;
    if (FAbs(t.z * u.x - t.x * u.z) > e.z * FAbs(u.x) + e.x * FAbs(u.z))
        return false;
    if (FAbs(t.x * u.y - t.y * u.x) > e.y * FAbs(u.x) + e.x * FAbs(u.y))
        return false;
    return true;
}

} // namespace math
