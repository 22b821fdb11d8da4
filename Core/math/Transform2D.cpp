/*
 * Records translations, rotations and scales as plain numbers while one formula can hold them, and
 * otherwise folds them into the inherited matrix. RotateRad and Scale test whether the new step
 * fits the recorded parts; if not, MakeComplex builds the matrix from those parts before the step
 * is multiplied on. In matrix mode these methods leave mDirty false, so CalcMatrix returns at once
 * and cannot overwrite the matrix with the old parts.
 */
#include "math/Transform2D.h"

namespace math {

namespace {

bool IsZero(const Point2<float>& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

} // namespace

Transform2D::Transform2D()
    : TransformMatrix2D(false), mDirty(true), mComplex(false), mHasRotation(false),
      mHasScale(false), mOffsetBefore(0.0f, 0.0f), mOffsetAfter(0.0f, 0.0f), mScale(1.0f, 1.0f),
      mAngle(0.0f)
{
}

// The matrix keeps its old numbers here; mDirty makes the next read rebuild it.
void Transform2D::Reset()
{
    mDirty = true;
    mComplex = false;
    mHasRotation = false;
    mHasScale = false;
    mOffsetBefore = Point2<float>(0.0f, 0.0f);
    mOffsetAfter = Point2<float>(0.0f, 0.0f);
    mScale = Point2<float>(1.0f, 1.0f);
    mAngle = 0.0f;
}

Transform2D& Transform2D::Translate(float tx, float ty)
{
    if (mComplex) {
        TransformMatrix2D::Translate(tx, ty);
        return *this;
    }
    mDirty = true;
    // A shift after a rotation or scale must not be turned or scaled itself: Scale(2, 2) then
    // Translate(3, 0) takes x = 1 to 5, not 8.
    Point2<float>& offset = mHasRotation || mHasScale ? mOffsetAfter : mOffsetBefore;
    offset.x += tx;
    offset.y += ty;
    return *this;
}

Transform2D& Transform2D::RotateRad(float a)
{
    // Angles add up only while nothing lies between the rotations; a non-zero mOffsetAfter would
    // have to be turned too.
    if (!mComplex && !mHasScale && IsZero(mOffsetAfter)) {
        mDirty = true;
        mHasRotation = true;
        mAngle += a;
        return *this;
    }
    MakeComplex();
    TransformMatrix2D::RotateRad(a);
    return *this;
}

Transform2D& Transform2D::RotateDeg(float a)
{
    return RotateRad(DegToRadTransform(a));
}

Transform2D& Transform2D::Scale(float sx, float sy)
{
    // A mirror in x stays lazy only when it leaves the x scale at exactly -1.
    if (!mComplex && !mHasRotation && IsZero(mOffsetBefore) && IsZero(mOffsetAfter) && sy >= 0.0f
        && (sx >= 0.0f || mScale.x * sx == -1.0f)) {
        mDirty = true;
        mHasScale = true;
        mScale.x *= sx;
        mScale.y *= sy;
        return *this;
    }
    // The recorded parts must be in the matrix before the new step multiplies it.
    MakeComplex();
    TransformMatrix2D::Scale(sx, sy);
    return *this;
}

void Transform2D::MakeComplex()
{
    if (mComplex)
        return;
    mComplex = true;
    CalcMatrix();
}

void Transform2D::CalcMatrix() const
{
    if (!mDirty)
        return;
    // The matrix is a cache of the lazy parts: rebuilding it from a const
    // reader does not change the transform's value.
    Transform2D& self = const_cast<Transform2D&>(*this);
    self.mDirty = false;
    TransformMatrix2D& mat = self;
    static_cast<Matrix3&>(mat) = IDENTITY;
    mat.m[0][2] = mOffsetBefore.x;
    mat.m[1][2] = mOffsetBefore.y;
    // At most one of the two flags is set in lazy mode. With a scale mOffsetBefore is zero, so
    // writing the diagonal is enough.
    if (mHasScale) {
        mat.m[0][0] = mScale.x;
        mat.m[1][1] = mScale.y;
    } else if (mHasRotation) {
        mat.TransformMatrix2D::RotateRad(mAngle);
    }
    if (!IsZero(mOffsetAfter))
        mat.TransformMatrix2D::Translate(mOffsetAfter.x, mOffsetAfter.y);
}

const TransformMatrix2D& Transform2D::GetMatrix() const
{
    CalcMatrix();
    return *this;
}

Transform2D& Transform2D::Mult(const TransformMatrix2D& m)
{
    MakeComplex();
    static_cast<Matrix3&>(*this) = static_cast<const Matrix3&>(*this) * m;
    return *this;
}

Transform2D& Transform2D::operator*=(const Transform2D& o)
{
    CalcMatrix();
    o.CalcMatrix();
    static_cast<Matrix3&>(*this) = static_cast<const Matrix3&>(*this) * static_cast<const Matrix3&>(o);
    mDirty = false;
    mComplex = true;
    return *this;
}

} // namespace math
