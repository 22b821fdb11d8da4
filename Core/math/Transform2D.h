#pragma once
// A 2D placement that keeps a translation with at most one rotation or one
// scale as separate numbers (lazy mode) and builds the matrix only when read
// or when the next operation cannot be expressed that way (matrix mode, set
// by mComplex until Reset). Each operation applies after what is recorded.
//
// Lazy parts, read directly by the vertex loops:
//   mHasRotation: p' = R(mAngle) · (p + mOffsetBefore) + mOffsetAfter
//   mHasScale:    p' = mScale · p + mOffsetAfter (mOffsetBefore is zero)
//   neither:      p' = p + mOffsetBefore + mOffsetAfter
// When mComplex or mHasRotation is set, read GetMatrix instead.
#include "math/Point2.h"
#include "math/TransformMatrix2D.h"

namespace math {

class Transform2D : public TransformMatrix2D
{
public:
    // The identity; the matrix is built on the first read.
    Transform2D();
    void Reset();

    Transform2D& Translate(float tx, float ty);
    Transform2D& RotateRad(float a);
    Transform2D& RotateDeg(float a);
    Transform2D& Scale(float sx, float sy);

    void MakeComplex();
    // Rebuilds the cached matrix from the lazy parts when they changed.
    void CalcMatrix() const;
    const TransformMatrix2D& GetMatrix() const;
    // m acts before the recorded transform.
    Transform2D& Mult(const TransformMatrix2D& m);
    // o acts first.
    Transform2D& operator*=(const Transform2D& o);

    // Kept as plain data: copied member-wise, read by the vertex loops.
    bool mDirty;
    bool mComplex;
    bool mHasRotation;
    bool mHasScale;
    Point2<float> mOffsetBefore;
    Point2<float> mOffsetAfter;
    Point2<float> mScale;
    float mAngle;
};

} // namespace math
