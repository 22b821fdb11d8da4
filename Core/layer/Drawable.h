#pragma once
// What every node of the draw tree carries: its local transform, colour and
// switches, the global transform built from them, and three boxes: the
// extent of its own content, the union of that with the children (both in
// local space) and the latter carried into the parent's space.
//
// The fields are public: layer animation and the layer kinds' users write
// them directly. Whoever writes position, rotation or scale directly sets
// mTransformChanged and clears mParentBBoxValid, as the setters do.
#include "base/ZUResultEnum.h"
#include "math/BBox.h"
#include "math/MathLib.h"
#include "math/Point3.h"
#include "math/Transform3D.h"
#include "render/Color.h"

namespace render {
class Graphics;
}

namespace layer {

// Angles of at most this magnitude (radians) count as zero in transforms,
// boxes and hit testing.
constexpr float kZeroAngle = math::EPSILON;

inline bool IsZeroAngle(float a)
{
    return math::FAbs(a) <= kZeroAngle;
}

class Drawable
{
public:
    Drawable() = default;
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    virtual ZUResultEnum Draw(render::Graphics* graphics) = 0;
    // Computes mContentBBox in local space; kinds with content override it.
    virtual void UpdateContentBBox() {}

    // mGlobalTransform = scale, rotation, translation, then parentGlobal
    // (row vectors). Leaves mTransformChanged as it is.
    void CalculateGlobalTransform(const math::Transform3D& parentGlobal);
    // mParentBBox from mBBox through scale, rotation and position.
    void CalculateParentBBox();

    // A value that differs (exactly, per component) marks the transform
    // changed and the parent box stale; an equal one changes nothing.
    void SetPosition(const math::Point3& position);
    void SetPosition(float x, float y) { SetPosition(math::Point3(x, y, mPosition.z)); }
    void SetRotation(const math::Point3& radians);
    void SetScale(const math::Point3& scale);
    const math::Point3& GetPosition() const { return mPosition; }
    const math::Point3& GetRotation() const { return mRotation; }
    const math::Point3& GetScale() const { return mScale; }

    bool IsRotatedXY() const { return !IsZeroAngle(mRotation.x) || !IsZeroAngle(mRotation.y); }
    bool IsRotatedZ() const { return !IsZeroAngle(mRotation.z); }
    static bool IsEmpty(const math::BBox& box)
    {
        return box.min == math::BBox::MaxPoint && box.max == math::BBox::MinPoint;
    }

    math::Point3 mPosition{0.0f, 0.0f, 0.0f};
    // Radians about x, y and z; a 2D layer turns about z only.
    math::Point3 mRotation{0.0f, 0.0f, 0.0f};
    math::Point3 mScale{1.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    // Hides the layer and its whole subtree.
    bool mVisible = true;
    bool mHitEnabled = true;
    // Once set it stays set: a layer that ever moved recalculates at every draw.
    bool mTransformChanged = false;
    // Tint shader instead of the multiply shader.
    bool mTint = false;
    // Red, green and blue are drawn; the alpha is not (the global alpha is).
    render::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTintWeight = 0.0f;
    bool mAdditiveBlend = false;
    math::Transform3D mGlobalTransform;
    bool mContentBBoxEnabled = false;
    bool mContentBBoxValid = true;
    math::BBox mContentBBox;
    math::BBox mBBox;
    bool mParentBBoxValid = true;
    math::BBox mParentBBox;
};

} // namespace layer
