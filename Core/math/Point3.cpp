/*
 * Implements the vector operations that need a division, trigonometry or rounding; those that
 * change the vector work in place and return it for chaining, while the angle queries leave it
 * alone.
 */
#include "math/Point3.h"

#include <cstdint>

namespace math {

namespace {

// 2^31 as a float; int(c) is defined only below it.
constexpr float kIntLimit = 2147483648.0f;

float RoundHalfUpTrunc(float c)
{
    float v = c + 0.5f;
    // The range tests must precede the cast, which is undefined outside int. The negated form also
    // catches NaN, which becomes 0.
    if (!(v < kIntLimit))
        return v != v ? 0.0f : 2147483647.0f;
    if (v <= -kIntLimit)
        return -kIntLimit;
    // Truncation makes negatives asymmetric: 2.7 gives 3, but -2.7 gives -2.
    return static_cast<float>(static_cast<int32_t>(v));
}

} // namespace

Point3& Point3::Normalize()
{
    float len = Length();
    if (len != 0.0f) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

float Point3::Angle(const Point3& p) const
{
    float d = DotProduct(p);
    // Rounding can push the dot product of unit vectors past 1, outside the arc cosine's domain.
    if (d >= 1.0f)
        return 0.0f;
    if (d <= -1.0f)
        return PI;
    return ACos(d);
}

namespace {

// Turns the pair (u, v) by the angle in its own plane.
void RotatePair(float& u, float& v, float a)
{
    const float c = Cos(a), s = Sin(a);
    const float nu = u * c - v * s;
    const float nv = u * s + v * c;
    u = nu;
    v = nv;
}

} // namespace

Point3& Point3::RotateX(float a)
{
    RotatePair(y, z, a);
    return *this;
}

Point3& Point3::RotateY(float a)
{
    // A positive angle turns +x toward +z.
    RotatePair(x, z, a);
    return *this;
}

Point3& Point3::RotateZ(float a)
{
    RotatePair(x, y, a);
    return *this;
}

float Point3::GetAzimuth() const
{
    float t = ATan2(z, x);
    return t > 0.0f ? t : t + TWO_PI;
}

float Point3::GetAtitude() const
{
    float len = Length();
    if (len == 0.0f)
        return 0.0f;
    return ACos(y / len) - HALF_PI;
}

Point3& Point3::Round()
{
    x = RoundHalfUpTrunc(x);
    y = RoundHalfUpTrunc(y);
    z = RoundHalfUpTrunc(z);
    return *this;
}

} // namespace math
