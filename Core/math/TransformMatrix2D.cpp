/*
 * Builds 2D placements by multiplying elementary matrices onto the current one through
 * PreMultiply. The nine floats of the base are the whole state, so the order of calls decides the
 * result.
 */
#include "math/TransformMatrix2D.h"

namespace math {

TransformMatrix2D::TransformMatrix2D(bool identity)
    : Matrix3(identity ? IDENTITY : Matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0))
{
}

TransformMatrix2D::TransformMatrix2D(const Matrix2D3& o) : Matrix3(o.m) {}

TransformMatrix2D& TransformMatrix2D::operator=(const Matrix2D3& o)
{
    static_cast<Matrix3&>(*this) = Matrix3(o.m);
    return *this;
}

// With column vectors the left factor acts last, so a Scale by 2 also turns an earlier shift of 10
// into 20.
void TransformMatrix2D::PreMultiply(const Matrix3& op)
{
    static_cast<Matrix3&>(*this) = op * static_cast<const Matrix3&>(*this);
}

TransformMatrix2D& TransformMatrix2D::Translate(float tx, float ty)
{
    PreMultiply(Matrix3(1, 0, tx, 0, 1, ty, 0, 0, 1));
    return *this;
}

TransformMatrix2D& TransformMatrix2D::RotateRad(float a)
{
    // For a = pi / 2 the point (1, 0) goes to (0, -1).
    float c = Cos(a), s = Sin(a);
    PreMultiply(Matrix3(c, s, 0, -s, c, 0, 0, 0, 1));
    return *this;
}

TransformMatrix2D& TransformMatrix2D::RotateDeg(float a)
{
    return RotateRad(DegToRadTransform(a));
}

TransformMatrix2D& TransformMatrix2D::Scale(float sx, float sy)
{
    PreMultiply(Matrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1));
    return *this;
}

} // namespace math
