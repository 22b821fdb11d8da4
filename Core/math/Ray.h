#pragma once
// A ray as the segment from origin to origin + direction; the direction need
// not be of unit length.
#include "math/Point3.h"

namespace math {

struct Ray
{
    Point3 origin;
    Point3 direction;

    constexpr Ray() = default;
    constexpr Ray(const Point3& o, const Point3& d) : origin(o), direction(d) {}
};

} // namespace math
