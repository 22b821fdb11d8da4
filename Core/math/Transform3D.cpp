/*
 * Keeps a 3D placement as separate offsets, rotation and scale until a step no longer fits, then
 * works on the cached matrix alone. Lazy steps set mDirty, and CalcMatrix rebuilds the cache from
 * the parts on the next read. EnterMatrixMode is the one-way switch: it brings the cache up to
 * date, after which steps multiply the matrix and the recorded parts go stale until Reset.
 */
#include "math/Transform3D.h"

#include "math/TransformMatrix2D.h"

namespace math {

namespace {

bool IsZero(const Point3& p)
{
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

} // namespace

Transform3D::Transform3D()
    : mComplex(false), mHasRotation(false), mHasScale(false), mOffsetBefore(0, 0, 0),
      mOffsetAfter(0, 0, 0), mScale(1, 1, 1), mRotation(0, 0, 0), mDirty(true)
{
}

void Transform3D::Reset()
{
    mComplex = false;
    mHasRotation = false;
    mHasScale = false;
    mOffsetBefore = Point3(0, 0, 0);
    mOffsetAfter = Point3(0, 0, 0);
    mScale = Point3(1, 1, 1);
    mRotation = Point3(0, 0, 0);
    mDirty = true;
}

// Must run before the first direct matrix operation: a rebuild after it would start from the
// identity and lose that operation.
void Transform3D::EnterMatrixMode()
{
    mComplex = true;
    CalcMatrix();
}

Transform3D& Transform3D::Translate(float x, float y, float z)
{
    if (mComplex) {
        mMatrix.ApplyTranslation(Point3(x, y, z));
        return *this;
    }
    mDirty = true;
    Point3& offset = mHasRotation || mHasScale ? mOffsetAfter : mOffsetBefore;
    offset += Point3(x, y, z);
    return *this;
}

Transform3D& Transform3D::RotateRad(float x, float y, float z)
{
    if (mComplex) {
        mMatrix.ApplyRotationRadiansLW(Point3(x, y, z));
        return *this;
    }
    // One rotation is recorded at most; a second goes to the matrix even about the same axis.
    // mOffsetAfter needs no test, as it stays zero until a rotation or scale is recorded.
    if (!mHasRotation && !mHasScale) {
        mDirty = true;
        mHasRotation = true;
        mRotation += Point3(x, y, z);
        return *this;
    }
    // LW rotations do not add up angle by angle.
    EnterMatrixMode();
    mMatrix.ApplyRotationRadiansLW(Point3(x, y, z));
    return *this;
}

Transform3D& Transform3D::RotateDeg(float x, float y, float z)
{
    return RotateRad(DegToRadTransform(x), DegToRadTransform(y), DegToRadTransform(z));
}

Transform3D& Transform3D::Scale(float x, float y, float z)
{
    if (mComplex) {
        mMatrix.ApplyScale(Point3(x, y, z));
        return *this;
    }
    // An earlier offset may stay in mOffsetBefore, since it is scaled with the point:
    // Translate(10, 0, 0) then Scale(2, 2, 2) takes x = 1 to (1 + 10) * 2 = 22. A negative factor
    // leaves lazy mode.
    if (!mHasRotation && IsZero(mOffsetAfter) && x >= 0.0f && y >= 0.0f && z >= 0.0f) {
        mDirty = true;
        mHasScale = true;
        mScale = mScale * Point3(x, y, z);
        return *this;
    }
    EnterMatrixMode();
    mMatrix.ApplyScale(Point3(x, y, z));
    return *this;
}

void Transform3D::MakeComplex()
{
    if (!mComplex)
        EnterMatrixMode();
}

void Transform3D::CalcMatrix() const
{
    if (!mDirty)
        return;
    mDirty = false;
    mMatrix.MakeIdentity();
    // The order follows the lazy formula: first offset, then scale or rotation, then last offset.
    mMatrix.SetTranslation(mOffsetBefore);
    if (mHasScale)
        mMatrix.ApplyScale(mScale);
    else if (mHasRotation)
        mMatrix.ApplyRotationRadiansLW(mRotation);
    if (!IsZero(mOffsetAfter))
        mMatrix.ApplyTranslation(mOffsetAfter);
}

const Matrix4& Transform3D::GetMatrix() const
{
    CalcMatrix();
    return mMatrix;
}

Transform3D& Transform3D::Mult(const Matrix4& m)
{
    MakeComplex();
    mMatrix *= m;
    return *this;
}

Transform3D& Transform3D::AddTransform(const Transform3D& o)
{
    // In matrix mode the parts of o are out of date, so its matrix is the one valid source.
    if (o.mComplex) {
        o.CalcMatrix();
        MakeComplex();
        mMatrix *= o.mMatrix;
        return *this;
    }
    // Replayed step by step, so the result stays lazy where it can.
    if (!IsZero(o.mOffsetBefore))
        Translate(o.mOffsetBefore.x, o.mOffsetBefore.y, o.mOffsetBefore.z);
    if (o.mHasScale)
        Scale(o.mScale.x, o.mScale.y, o.mScale.z);
    if (o.mHasRotation)
        RotateRad(o.mRotation.x, o.mRotation.y, o.mRotation.z);
    if (!IsZero(o.mOffsetAfter))
        Translate(o.mOffsetAfter.x, o.mOffsetAfter.y, o.mOffsetAfter.z);
    return *this;
}

Transform3D& Transform3D::operator*=(const Transform3D& o)
{
    // Unlike AddTransform, this ends in matrix mode even when both sides were lazy. Both caches
    // must be current before the product.
    CalcMatrix();
    o.CalcMatrix();
    mMatrix *= o.mMatrix;
    mDirty = false;
    mComplex = true;
    return *this;
}

void Transform3D::TransformPoint(const Point3& in, Point3& out) const
{
    if (mComplex || mHasRotation) {
        CalcMatrix();
        mMatrix.TransformVect(in, out);
        return;
    }
    // Without a rotation the parts give the result directly, and a dirty cache is left as it is.
    Point3 p = in + mOffsetBefore;
    if (mHasScale)
        p = p * mScale;
    out = p + mOffsetAfter;
}

} // namespace math
