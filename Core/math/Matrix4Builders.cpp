// Matrix4 builders: projections, cameras, window mapping, rotations between
// directions and texture-coordinate transforms.
#include "math/Matrix4.h"

#include <cmath>

namespace math {

namespace {

// Below this sine of the angle between two unit directions they count as
// parallel: their cross product is rounding noise, not an axis.
constexpr float kParallelSine = 1e-6f;
// Subtracted from the viewport size in BuildNDCToDCMatrix before halving, so it shortens the scale
// but leaves the centre alone.
constexpr float kNdcPixelInset = 0.75f;

// Works in double and narrows the result at the end. A 90 degree field of view passes in pi/4 and
// gets a scale of 1.
float Cot(float angle)
{
    return float(1.0 / std::tan(double(angle)));
}

// Takes a copy, so the caller's vector keeps its length; a zero vector comes back as zero.
Point3 Normalized(Point3 p)
{
    return p.Normalize();
}

// The 3x3 part of a rotation about the unit axis v, given ca = cos, vs = the
// axis scaled by sin and vt = v · (1 - ca).
void StoreAxisRotation(float* m, const Point3& v, const Point3& vs, float ca, const Point3& vt)
{
    // Fills the nine rotation elements and nothing else; the caller must set the last row and
    // column.
    m[0] = vt.x * v.x + ca;
    m[5] = vt.y * v.y + ca;
    m[10] = vt.z * v.z + ca;
    // vt is parallel to v, so vt.x * v.y equals vt.y * v.x and one product serves both mirrored
    // elements.
    float p = vt.x * v.y;
    float q = vt.z * v.x;
    float r = vt.y * v.z;
    // With row vectors these signs turn by the negative angle about v, which is why callers build
    // vs as target x source. From +x to +y, vs is (0, 0, -1), m[1] becomes 1 and row 0 is (0, 1,
    // 0).
    m[1] = p - vs.z;
    m[2] = q + vs.y;
    m[4] = p + vs.z;
    m[6] = r - vs.x;
    m[8] = q - vs.y;
    m[9] = r + vs.x;
}

// Any unit vector perpendicular to the unit vector d.
Point3 Perpendicular(const Point3& d)
{
    // Crosses with the axis along which d is smallest, so the product cannot vanish: that
    // component is at most 0.577, leaving a sine of at least 0.816. For d = (0, 0, 1) this takes x
    // and yields (0, 1, 0).
    Point3 ax = FAbs(d.x) <= FAbs(d.y) && FAbs(d.x) <= FAbs(d.z) ? Point3(1, 0, 0)
                : FAbs(d.y) <= FAbs(d.z)                         ? Point3(0, 1, 0)
                                                                 : Point3(0, 0, 1);
    return Normalized(d.CrossProduct(ax));
}

// Expects zaxis at unit length. The camera axes fill the columns, so p · M yields the dot product
// of p with each axis.
void LookAt(float* m, const Point3& position, const Point3& zaxis, const Point3& up)
{
    Point3 side = up.CrossProduct(zaxis);
    // The cross product's length is |up| times the sine, so scaling the limit by |up| makes the
    // test independent of up's length. The negated form also sends a zero up vector to the
    // fallback.
    if (!(side.Length() > kParallelSine * up.Length())) {
        // Up along the view direction: any other up gives a valid camera; a
        // y-up world prefers z unless the view is itself along z.
        Point3 fallback = FAbs(zaxis.z) < 0.5f ? Point3(0, 0, 1) : Point3(0, 1, 0);
        side = fallback.CrossProduct(zaxis);
    }
    Point3 xaxis = Normalized(side);
    // Needs no normalising: both factors are unit vectors at right angles.
    Point3 yaxis = zaxis.CrossProduct(xaxis);
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;
    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;
    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;
    // Brings the camera position itself to the origin of view space.
    m[12] = -xaxis.DotProduct(position);
    m[13] = -yaxis.DotProduct(position);
    m[14] = -zaxis.DotProduct(position);
    m[15] = 1.0f;
}

} // namespace

Matrix4& Matrix4::BuildProjectionMatrixPerspectiveFovRH(float fov, float aspect, float zNear, float zFar,
                                                        EProjectionType type)
{
    // Saved before the zero fill wipes them, for the default case below.
    float keep10 = m[10], keep14 = m[14];
    *this = 0.0f;
    float h = Cot(fov / 2.0f);
    m[0] = h / aspect;
    m[5] = h;
    // w becomes -z, positive for points in front of a camera that looks along -z.
    m[11] = -1.0f;
    switch (type) {
    case PROJECTION_DEPTH_0_1:
        // With near 1 and far 3 both elements are -1.5: z = -1 gives 0 / 1 = 0, and z = -3 gives 3
        // / 3 = 1.
        m[10] = zFar / (zNear - zFar);
        m[14] = zNear * zFar / (zNear - zFar);
        break;
    case PROJECTION_DEPTH_M1_1:
        // With near 1 and far 3 these are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3
        // / 3 = 1.
        m[10] = (zNear + zFar) / (zNear - zFar);
        m[14] = 2.0f * zNear * zFar / (zNear - zFar);
        break;
    default:
        m[10] = keep10;
        m[14] = keep14;
        break;
    }
    return *this;
}

// The type is ignored: depth runs from 0 to 1, and w is +z because the view looks along +z.
Matrix4& Matrix4::BuildProjectionMatrixPerspectiveFovLH(float fov, float aspect, float zNear, float zFar,
                                                        EProjectionType)
{
    *this = 0.0f;
    float h = Cot(fov / 2.0f);
    m[0] = h / aspect;
    m[5] = h;
    m[10] = zFar / (zFar - zNear);
    m[11] = 1.0f;
    m[14] = -zNear * zFar / (zFar - zNear);
    return *this;
}

Matrix4& Matrix4::BuildProjectionMatrixPerspectiveRH(float width, float height, float zNear, float zFar,
                                                     EProjectionType)
{
    *this = 0.0f;
    // width and height measure the view volume at the near plane: x = width / 2 there becomes
    // zNear, and dividing by w = zNear gives 1.
    m[0] = 2.0f * zNear / width;
    m[5] = 2.0f * zNear / height;
    m[10] = zFar / (zNear - zFar);
    m[11] = -1.0f;
    m[14] = zNear * zFar / (zNear - zFar);
    return *this;
}

Matrix4& Matrix4::BuildProjectionMatrixPerspectiveLH(float width, float height, float zNear, float zFar,
                                                     EProjectionType)
{
    *this = 0.0f;
    m[0] = 2.0f * zNear / width;
    m[5] = 2.0f * zNear / height;
    m[10] = zFar / (zFar - zNear);
    m[11] = 1.0f;
    m[14] = zNear * zFar / (zNear - zFar);
    return *this;
}

Matrix4& Matrix4::BuildProjectionMatrixOrthoLH(float width, float height, float zNear, float zFar, EProjectionType)
{
    *this = 0.0f;
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // w stays 1, so depth is linear: z = zNear gives 0 and z = zFar gives 1.
    m[10] = 1.0f / (zFar - zNear);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
    return *this;
}

Matrix4& Matrix4::BuildProjectionMatrixOrthoRH(float width, float height, float zNear, float zFar, EProjectionType)
{
    *this = 0.0f;
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Visible z is negative here, so the slope flips sign while the offset matches the left-handed
    // form: -zNear gives 0, -zFar gives 1.
    m[10] = 1.0f / (zNear - zFar);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
    return *this;
}

Matrix4& Matrix4::BuildProjectionMatrixOrtho2D(float width, float height, bool yUp, float shift)
{
    MakeIdentity();
    m[0] = 2.0f / width;
    m[5] = (yUp ? 2.0f : -2.0f) / height;
    // Multiplying shift by the scale equals adding it to the input coordinate. At width 800 and
    // shift 0.5, x = 0 lands on -1 + 0.00125.
    m[12] = -1.0f + shift * m[0];
    m[13] = (yUp ? -1.0f : 1.0f) + shift * m[5];
    return *this;
}

Matrix4& Matrix4::BuildCameraLookAtMatrixLH(const Point3& position, const Point3& target, const Point3& up)
{
    LookAt(m, position, Normalized(target - position), up);
    return *this;
}

Matrix4& Matrix4::BuildCameraLookAtMatrixRH(const Point3& position, const Point3& target, const Point3& up)
{
    // The z axis points back from the target to the camera, so visible points get negative z, as
    // the right-handed projections expect.
    LookAt(m, position, Normalized(position - target), up);
    return *this;
}

Matrix4& Matrix4::BuildNDCToDCMatrix(const Rect<int>& viewport, float zScale)
{
    *this = 0.0f;
    m[0] = (float(viewport.width) - kNdcPixelInset) * 0.5f;
    // Negated because window y grows downward while device y grows upward.
    m[5] = -(float(viewport.height) - kNdcPixelInset) * 0.5f;
    m[10] = zScale;
    // The doubled origin keeps the sum in integers until the final halving. A viewport at 0 with
    // width 801 is centred on 400.
    m[12] = float(2 * viewport.x + viewport.width) * 0.5f - 0.5f;
    m[13] = float(2 * viewport.y + viewport.height) * 0.5f - 0.5f;
    m[15] = 1.0f;
    return *this;
}

Matrix4& Matrix4::BuildRotateFromTo(const Point3& from, const Point3& to)
{
    Point3 f = Normalized(from);
    Point3 t = Normalized(to);
    // Both inputs are now unit vectors, so the length of vs is already the sine. The order is
    // target x source to suit the signs in StoreAxisRotation.
    Point3 vs = t.CrossProduct(f);
    float ca = f.DotProduct(t);
    if (ca < 0.0f && !(vs.Length() > kParallelSine)) {
        // Opposite directions: a half turn about any perpendicular axis,
        // R = 2aa^T - I, rather than the point reflection -I.
        Point3 a = Perpendicular(f);
        StoreAxisRotation(m, a, Point3(0, 0, 0), -1.0f, a * 2.0f);
    } else {
        // For equal directions vs and v are zero and ca is 1, which leaves the identity without a
        // special case.
        Point3 v = Normalized(vs);
        StoreAxisRotation(m, v, vs, ca, v * (1.0f - ca));
    }
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return *this;
}

Matrix4& Matrix4::BuildAxisAlignedBillboard(const Point3& camPos, const Point3& center, const Point3& translation,
                                            const Point3& axis, const Point3& from)
{
    Point3 up = Normalized(axis);
    Point3 forward = Normalized(camPos - center);
    Point3 right = Normalized(up.CrossProduct(forward));
    // The camera direction with its part along the axis removed. For a y axis and a camera at (0,
    // 5, 5) from the centre, look is (0, 0, 1).
    Point3 look = right.CrossProduct(up);

    // from is used as given: it must be a unit vector perpendicular to the axis for vs to be the
    // axis times the sine.
    Point3 vs = look.CrossProduct(from);
    float ca = from.DotProduct(look);
    Point3 vt = up * (1.0f - ca);
    StoreAxisRotation(m, up, vs, ca, vt);
    m[3] = m[7] = m[11] = 0.0f;
    // Comes last because the translation depends on the rotation stored above.
    return SetRotationCenter(center, translation);
}

Matrix4& Matrix4::BuildTextureTransform(float angle, const Point2<float>& center, const Point2<float>& translate,
                                        const Point2<float>& scale)
{
    float c = Cos(angle), s = Sin(angle);
    *this = 0.0f;
    // Scaling whole columns applies the scale after the rotation: u' = scale.x * (c * u - s * v).
    m[0] = c * scale.x;
    m[1] = s * scale.y;
    m[4] = -s * scale.x;
    m[5] = c * scale.y;
    m[8] = c * scale.x * center.x - s * center.y + translate.x;
    m[9] = s * scale.y * center.x + c * center.y + translate.y;
    m[10] = 1.0f;
    m[15] = 1.0f;
    return *this;
}

Matrix4& Matrix4::SetTextureRotationCenter(float angle)
{
    float c = Cos(angle), s = Sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    // These offsets keep (0.5, 0.5) fixed. At a quarter turn they are 1 and 0, so (1, 0.5) goes to
    // (0.5, 1).
    m[8] = 0.5f * (s - c) + 0.5f;
    m[9] = -0.5f * (c + s) + 0.5f;
    return *this;
}

Matrix4& Matrix4::SetTextureTranslate(float x, float y)
{
    m[8] = x;
    m[9] = y;
    return *this;
}

Matrix4& Matrix4::SetTextureTranslateTransposed(float x, float y)
{
    // The same offsets at the mirrored positions, in column 2 instead of row 2.
    m[2] = x;
    m[6] = y;
    return *this;
}

Matrix4& Matrix4::SetTextureScale(float sx, float sy)
{
    m[0] = sx;
    m[5] = sy;
    return *this;
}

Matrix4& Matrix4::SetTextureScaleCenter(float sx, float sy)
{
    m[0] = sx;
    m[5] = sy;
    // Keeps 0.5 fixed: a scale of 2 gives an offset of -0.5, so 0..1 becomes -0.5..1.5.
    m[8] = 0.5f - 0.5f * sx;
    m[9] = 0.5f - 0.5f * sy;
    return *this;
}

} // namespace math
