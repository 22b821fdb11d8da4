#pragma once
// A 2D affine matrix on Matrix3 used with column vectors: (x, y) maps to
// (m[0][0]x + m[0][1]y + m[0][2], m[1][0]x + m[1][1]y + m[1][2]). Every
// operation multiplies on the left, so it applies after the current transform.
#include "math/Matrix3.h"

namespace math {

// Plain storage of the same nine floats, row by row.
struct Matrix2D3
{
    float m[3][3];
};

class TransformMatrix2D : public Matrix3
{
public:
    // The identity.
    TransformMatrix2D() = default;
    // All zeros, or the identity when the flag is true.
    explicit TransformMatrix2D(bool identity);
    TransformMatrix2D(const Matrix2D3& o);
    TransformMatrix2D& operator=(const Matrix2D3& o);

    TransformMatrix2D& Translate(float tx, float ty);
    // x' = x·cos a + y·sin a, y' = -x·sin a + y·cos a.
    TransformMatrix2D& RotateRad(float a);
    TransformMatrix2D& RotateDeg(float a);
    TransformMatrix2D& Scale(float sx, float sy);

protected:
    void PreMultiply(const Matrix3& op);
};

// Degrees to radians as the 2D and 3D transforms convert: a · pi / 180.
inline float DegToRadTransform(float a)
{
    return a * PI / 180.0f;
}

} // namespace math
