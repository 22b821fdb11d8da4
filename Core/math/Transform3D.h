#pragma once
// A 3D transform for row vectors that keeps a translation with at most one
// rotation (LW order, radians) or one scale as separate numbers (lazy mode)
// and caches the full matrix; matrix mode (mComplex) lasts until Reset. Each
// operation applies after what is recorded.
//
// Lazy parts, read directly by the vertex loops:
//   mHasRotation: p' = (p + mOffsetBefore) · R_LW(mRotation) + mOffsetAfter
//   mHasScale:    p' = (p + mOffsetBefore) · mScale + mOffsetAfter
//   neither:      p' = p + mOffsetBefore + mOffsetAfter
// When mComplex or mHasRotation is set, read GetMatrix instead.
#include "math/Matrix4.h"
#include "math/Point3.h"

namespace math {

class Transform3D
{
public:
    // The identity.
    Transform3D();
    // Back to the identity; the cached matrix is rebuilt on the next read.
    void Reset();

    Transform3D& Translate(float x, float y, float z);
    Transform3D& RotateRad(float x, float y, float z);
    Transform3D& RotateDeg(float x, float y, float z);
    Transform3D& Scale(float x, float y, float z);

    void MakeComplex();
    void CalcMatrix() const;
    const Matrix4& GetMatrix() const;
    // m applied after.
    Transform3D& Mult(const Matrix4& m);
    // Appends o after this transform, staying lazy when it can.
    Transform3D& AddTransform(const Transform3D& o);
    // o applied after.
    Transform3D& operator*=(const Transform3D& o);
    void TransformPoint(const Point3& in, Point3& out) const;

    // Kept as plain data: copied whole, read by the vertex loops.
    bool mComplex;
    bool mHasRotation;
    bool mHasScale;
    Point3 mOffsetBefore;
    Point3 mOffsetAfter;
    Point3 mScale;
    Point3 mRotation;
    // Cache rebuilt by the const readers.
    mutable Matrix4 mMatrix;
    mutable bool mDirty;

private:
    void EnterMatrixMode();
};

} // namespace math
