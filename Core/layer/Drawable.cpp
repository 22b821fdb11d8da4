/*
 * Builds a node's global transform and its box in the parent's space from the same scale, rotation
 * and position, applied in that order in both. The setters only store a value and mark the results
 * stale; the two Calculate methods do the work later and leave those marks for their caller to
 * handle. Steps that would change nothing are skipped.
 */
#include "layer/Drawable.h"

#include "math/Matrix4.h"

namespace layer {

namespace {

bool IsZero(const math::Point3& p)
{
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

bool IsUnit(const math::Point3& s)
{
    return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

bool Differs(const math::Point3& a, const math::Point3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

} // namespace

void Drawable::CalculateGlobalTransform(const math::Transform3D& parentGlobal)
{
    mGlobalTransform.Reset();
    if (!IsUnit(mScale))
        mGlobalTransform.Scale(mScale.x, mScale.y, mScale.z);
    if (IsRotatedXY() || IsRotatedZ())
        mGlobalTransform.RotateRad(mRotation.x, mRotation.y, mRotation.z);
    if (!IsZero(mPosition))
        mGlobalTransform.Translate(mPosition.x, mPosition.y, mPosition.z);
    // The parent comes last, so the node's own scale and rotation act about its local origin
    // before the parent moves the result.
    mGlobalTransform.AddTransform(parentGlobal);
}

void Drawable::CalculateParentBBox()
{
    mParentBBox = mBBox;
    // An empty box has min above max, and the swap below would turn it into one covering
    // everything, so it is passed on untouched.
    if (IsEmpty(mBBox))
        return;
    math::BBox& box = mParentBBox;
    for (int axis = 0; axis < 3; ++axis) {
        if (mScale[axis] != 1.0f) {
            box.min[axis] *= mScale[axis];
            box.max[axis] *= mScale[axis];
        }
    }
    // A negative scale swaps an axis's ends.
    for (int axis = 0; axis < 3; ++axis) {
        // An extent of 2 to 5 scaled by -1 becomes -2 to -5, and the swap makes it -5 to -2.
        if (box.min[axis] > box.max[axis]) {
            const float t = box.min[axis];
            box.min[axis] = box.max[axis];
            box.max[axis] = t;
        }
    }
    // A turn about x or y can mix all three axes, so the eight corners are rotated and a new box
    // is grown around them. The scaled box is copied first because box is reset before the loop
    // reads the corners.
    if (IsRotatedXY()) {
        math::Matrix4 rotation;
        rotation.SetRotationRadiansLW(mRotation);
        const math::BBox scaled = box;
        box = math::BBox();
        for (int i = 0; i < math::BBox::CORNER_COUNT; ++i) {
            math::Point3 corner;
            rotation.TransformVect(scaled.GetCorner(i), corner);
            box.Update(corner);
        }
    } else if (IsRotatedZ()) {
        // A turn about z alone leaves the depth range as it is, so four corners are enough. A box
        // of x 0 to 2 and y 0 to 1 turned by 90 degrees becomes x -1 to 0 and y 0 to 2.
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        const float xs[4] = {box.min.x, box.max.x, box.max.x, box.min.x};
        const float ys[4] = {box.min.y, box.min.y, box.max.y, box.max.y};
        float minX = math::BBox::MaxPoint.x, minY = math::BBox::MaxPoint.y;
        float maxX = math::BBox::MinPoint.x, maxY = math::BBox::MinPoint.y;
        for (int i = 0; i < 4; ++i) {
            const float x = xs[i] * c - ys[i] * s;
            const float y = xs[i] * s + ys[i] * c;
            minX = x < minX ? x : minX;
            maxX = x > maxX ? x : maxX;
            minY = y < minY ? y : minY;
            maxY = y > maxY ? y : maxY;
        }
        box.min.x = minX;
        box.min.y = minY;
        box.max.x = maxX;
        box.max.y = maxY;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (mPosition[axis] != 0.0f) {
            box.min[axis] += mPosition[axis];
            box.max[axis] += mPosition[axis];
        }
    }
}

void Drawable::SetPosition(const math::Point3& position)
{
    // The early return matters because mTransformChanged is never cleared here: setting an equal
    // position must not make a still layer recalculate at every draw.
    if (!Differs(position, mPosition))
        return;
    mPosition = position;
    mTransformChanged = true;
    mParentBBoxValid = false;
}

void Drawable::SetRotation(const math::Point3& radians)
{
    if (!Differs(radians, mRotation))
        return;
    mRotation = radians;
    mTransformChanged = true;
    mParentBBoxValid = false;
}

void Drawable::SetScale(const math::Point3& scale)
{
    if (!Differs(scale, mScale))
        return;
    mScale = scale;
    mTransformChanged = true;
    mParentBBoxValid = false;
}

} // namespace layer
