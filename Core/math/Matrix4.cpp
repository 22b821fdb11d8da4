/*
 * Implements a 4x4 float transform stored row by row in a flat array and applied to row vectors,
 * so translation sits in m[12] to m[14] and in a product a · b the effect of a comes first. Set
 * methods overwrite just the elements they concern, while Apply methods append a transform after
 * the existing one. Euler angles become nine doubles in one of two axis orders and are then
 * narrowed into the 3x3 part. Point, box and ray methods read that part and the translation but
 * ignore the fourth column.
 */
#include "math/Matrix4.h"

#include <cmath>
#include <cstring>

namespace math {

const Matrix4 Matrix4::Identity;

namespace {

// The absolute determinant below which GetInverse refuses.
constexpr float kInverseDeterminantLimit = 0.0002f;
constexpr float kDegToRad = 0.017453292f;
constexpr double kRadToDeg = 57.29577791868204;
constexpr float kFullTurnDegrees = 360.0f;
// The IEEE 754 single precision bit pattern of 1.0f.
constexpr uint32_t kOneBits = 0x3F800000u;

// Writes a rotation's nine elements; the rest of the matrix is untouched.
void StoreRotation(float* m, const double r[9])
{
    m[0] = float(r[0]); m[1] = float(r[1]); m[2] = float(r[2]);
    m[4] = float(r[3]); m[5] = float(r[4]); m[6] = float(r[5]);
    m[8] = float(r[6]); m[9] = float(r[7]); m[10] = float(r[8]);
}

// Builds the row-vector product Rx · Ry · Rz, so a point turns about x first, then y, then z. With
// a = (0, 0, pi/2), r[1] is 1 and r[3] is -1, which takes (1, 0, 0) to (0, 1, 0).
// GetRotationDegrees inverts exactly this layout, so the two have to change together.
void RotationXYZ(const Point3& a, double r[9])
{
    double cx = std::cos(double(a.x)), sx = std::sin(double(a.x));
    double cy = std::cos(double(a.y)), sy = std::sin(double(a.y));
    double cz = std::cos(double(a.z)), sz = std::sin(double(a.z));
    r[0] = cy * cz;
    r[1] = cy * sz;
    r[2] = -sy;
    r[3] = sx * sy * cz - cx * sz;
    r[4] = sx * sy * sz + cx * cz;
    r[5] = sx * cy;
    r[6] = cx * sy * cz + sx * sz;
    r[7] = cx * sy * sz - sx * cz;
    r[8] = cx * cy;
}

// Same axis matrices as RotationXYZ but multiplied as Rz · Rx · Ry: a point turns about z first,
// then x, then y. The two orders agree when only one angle is nonzero, but in general they differ.
void RotationLW(const Point3& a, double r[9])
{
    double cx = std::cos(double(a.x)), sx = std::sin(double(a.x));
    double cy = std::cos(double(a.y)), sy = std::sin(double(a.y));
    double cz = std::cos(double(a.z)), sz = std::sin(double(a.z));
    r[0] = cy * cz + sx * sy * sz;
    r[1] = cx * sz;
    r[2] = sx * cy * sz - sy * cz;
    r[3] = sx * sy * cz - cy * sz;
    r[4] = cx * cz;
    r[5] = sy * sz + sx * cy * cz;
    r[6] = cx * sy;
    r[7] = -sx;
    r[8] = cx * cy;
}

// Swaps the three off-diagonal pairs in place. For a pure rotation the transpose is the inverse,
// which is what the SetInverseRotation methods need.
void Transpose3(double r[9])
{
    double t = r[1]; r[1] = r[3]; r[3] = t;
    t = r[2]; r[2] = r[6]; r[6] = t;
    t = r[5]; r[5] = r[7]; r[7] = t;
}

Point3 ToRadians(const Point3& degrees)
{
    return Point3(degrees.x * kDegToRad, degrees.y * kDegToRad, degrees.z * kDegToRad);
}

} // namespace

Matrix4& Matrix4::Assign(const Matrix4& o)
{
    std::memcpy(m, o.m, sizeof m);
    return *this;
}

// The self test keeps memcpy from being given overlapping ranges. SetByProduct relies on it when
// the destination is also one of the factors.
Matrix4& Matrix4::operator=(const Matrix4& o)
{
    if (this != &o)
        std::memcpy(m, o.m, sizeof m);
    return *this;
}

Matrix4& Matrix4::operator=(const float& v)
{
    for (float& e : m)
        e = v;
    return *this;
}

// Reads sixteen floats from v. memmove allows v to point into this matrix.
Matrix4& Matrix4::SetM(const float* v)
{
    std::memmove(m, v, sizeof m);
    return *this;
}

Matrix4& Matrix4::MakeIdentity()
{
    *this = Identity;
    return *this;
}

bool Matrix4::operator==(const Matrix4& o) const
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i])
            return false;
    return true;
}

// The bounds are inclusive, and the negated test makes a NaN on either side count as a difference.
bool Matrix4::EqualsMatrix(const Matrix4& o, float tolerance) const
{
    for (int i = 0; i < 16; ++i)
        if (!(o.m[i] >= m[i] - tolerance && o.m[i] <= m[i] + tolerance))
            return false;
    return true;
}

bool Matrix4::IsIdentity() const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float e = m[4 * r + c];
            if (r == c) {
                if (!(e >= 1.0f - EPSILON && e <= 1.0f + EPSILON))
                    return false;
            } else if (!(FAbs(e) <= EPSILON)) {
                return false;
            }
        }
    return true;
}

// Stricter than IsIdentity: the bits must match exactly, so -0.0f or a value one rounding step
// away from 1 fails. Indices divisible by 5 (0, 5, 10, 15) are the diagonal.
bool Matrix4::IsIdentityIntegerBase() const
{
    for (int i = 0; i < 16; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &m[i], sizeof bits);
        if (bits != (i % 5 == 0 ? kOneBits : 0u))
            return false;
    }
    return true;
}

// Tests the six pairs of distinct rows for a zero dot product over all four columns. Row lengths
// are not tested, so a scaled matrix passes. Translation does count: a shift of 5 along x on an
// identity gives row 0 · row 3 = 5 and the result is false.
bool Matrix4::IsOrthogonal() const
{
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const float* p = m + 4 * a;
            const float* q = m + 4 * b;
            float dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
            if (!(FAbs(dot) <= EPSILON))
                return false;
        }
    return true;
}

Matrix4 Matrix4::operator+(const Matrix4& o) const
{
    Matrix4 out(*this);
    return out += o;
}

Matrix4 Matrix4::operator-(const Matrix4& o) const
{
    Matrix4 out(*this);
    return out -= o;
}

Matrix4& Matrix4::operator+=(const Matrix4& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] += o.m[i];
    return *this;
}

Matrix4& Matrix4::operator-=(const Matrix4& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= o.m[i];
    return *this;
}

Matrix4 Matrix4::operator*(float f) const
{
    Matrix4 out(*this);
    return out *= f;
}

Matrix4& Matrix4::operator*=(float f)
{
    for (float& e : m)
        e *= f;
    return *this;
}

Matrix4 operator*(float f, const Matrix4& a) { return a * f; }

Matrix4 Matrix4::operator*(const Matrix4& b) const
{
    Matrix4 out(false);
    out.SetByProductNoCheck(*this, b);
    return out;
}

// Here the destination is also the left factor, which works because SetByProductNoCheck finishes
// the product in a local array before it writes m.
Matrix4& Matrix4::operator*=(const Matrix4& b)
{
    return SetByProductNoCheck(*this, b);
}

Matrix4& Matrix4::SetByProductNoCheck(const Matrix4& a, const Matrix4& b)
{
    float out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float* ar = a.m + 4 * r;
            out[4 * r + c] = ar[0] * b.m[c] + ar[1] * b.m[4 + c] + ar[2] * b.m[8 + c]
                + ar[3] * b.m[12 + c];
        }
    std::memcpy(m, out, sizeof m);
    return *this;
}

// Skips the multiplication when a factor is an identity within EPSILON. Such a factor is treated
// as exact, so its tiny deviation is dropped; SetByProductNoCheck keeps it.
Matrix4& Matrix4::SetByProduct(const Matrix4& a, const Matrix4& b)
{
    if (a.IsIdentity())
        return *this = b;
    if (b.IsIdentity())
        return *this = a;
    return SetByProductNoCheck(a, b);
}

// Multiplies by the 3x3 part of b alone and keeps the fourth column of a; the translation of b is
// never read. The loop includes row 3, so the translation of a is turned as well: (1, 0, 0)
// followed by a quarter turn about z becomes (0, 1, 0).
Matrix4& Matrix4::SetByProduct3x3(const Matrix4& a, const Matrix4& b)
{
    float out[16];
    for (int r = 0; r < 4; ++r) {
        const float* ar = a.m + 4 * r;
        for (int c = 0; c < 3; ++c)
            out[4 * r + c] = ar[0] * b.m[c] + ar[1] * b.m[4 + c] + ar[2] * b.m[8 + c];
        out[4 * r + 3] = ar[3];
    }
    std::memcpy(m, out, sizeof m);
    return *this;
}

void Matrix4::MultiplyWith1x4Matrix(float v[4]) const
{
    // Each output needs all four inputs, so v can only be overwritten once every sum is done.
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    std::memcpy(v, out, sizeof out);
}

// Blends element by element and does not clamp t, so values outside 0 to 1 extrapolate. A blend of
// two different rotations is in general not a rotation itself.
Matrix4 Matrix4::Interpolate(const Matrix4& b, float t) const
{
    Matrix4 out(false);
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[i] + (b.m[i] - m[i]) * t;
    return out;
}

Matrix4 Matrix4::GetTransposed() const
{
    Matrix4 out(false);
    GetTransposed(out);
    return out;
}

void Matrix4::GetTransposed(Matrix4& out) const
{
    // The temporary lets out be this matrix.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = m[4 * r + c];
    std::memcpy(out.m, t, sizeof t);
}

Matrix4& Matrix4::SetTranslation(const Point3& t)
{
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return *this;
}

Matrix4& Matrix4::ApplyTranslation(const Point3& t)
{
    m[12] += t.x;
    m[13] += t.y;
    m[14] += t.z;
    return *this;
}

// Stores the negated vector only. That undoes a pure translation; a matrix that also rotates or
// scales needs GetInverse or GetInversePrimitive.
Matrix4& Matrix4::SetInverseTranslation(const Point3& t)
{
    m[12] = -t.x;
    m[13] = -t.y;
    m[14] = -t.z;
    return *this;
}

// Overwrites the diagonal and leaves the other elements, so a rotation already stored is not
// scaled but corrupted on its diagonal. ApplyScale is the one that combines.
Matrix4& Matrix4::SetScale(const Point3& s)
{
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    return *this;
}

// Scales whole columns, the same as multiplying by a scale matrix on the right. Row 3 is included,
// so a translation of 10 along x with s.x = 2 becomes 20.
Matrix4& Matrix4::ApplyScale(const Point3& s)
{
    for (int r = 0; r < 4; ++r) {
        m[4 * r] *= s.x;
        m[4 * r + 1] *= s.y;
        m[4 * r + 2] *= s.z;
    }
    return *this;
}

// With near-zero off-diagonal elements the diagonal is returned with its signs. Otherwise the
// scale is the length of each row, which cannot be negative, so mirroring no longer shows in the
// result.
Point3 Matrix4::GetScale() const
{
    if (FAbs(m[1]) <= EPSILON && FAbs(m[2]) <= EPSILON && FAbs(m[4]) <= EPSILON
        && FAbs(m[6]) <= EPSILON && FAbs(m[8]) <= EPSILON && FAbs(m[9]) <= EPSILON)
        return Point3(m[0], m[5], m[10]);
    return Point3(Sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                  Sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                  Sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]));
}

// Replaces the whole 3x3 part, including any scale in it, and keeps the translation and the fourth
// column.
Matrix4& Matrix4::SetRotationRadians(const Point3& r)
{
    double rot[9];
    RotationXYZ(r, rot);
    StoreRotation(m, rot);
    return *this;
}

Matrix4& Matrix4::SetRotationDegrees(const Point3& r)
{
    return SetRotationRadians(ToRadians(r));
}

// Appends the rotation, so the existing translation swings around the origin too. SetByProduct3x3
// reads only the nine elements of rot that were just written.
Matrix4& Matrix4::ApplyRotationRadians(const Point3& r)
{
    Matrix4 rot;
    rot.SetRotationRadians(r);
    return SetByProduct3x3(*this, rot);
}

Matrix4& Matrix4::ApplyRotationDegrees(const Point3& r)
{
    return ApplyRotationRadians(ToRadians(r));
}

// Transposing the finished matrix reverses the axis order as well as the angles. Passing negated
// angles to SetRotationRadians would in general give a different rotation.
Matrix4& Matrix4::SetInverseRotationRadians(const Point3& r)
{
    double rot[9];
    RotationXYZ(r, rot);
    Transpose3(rot);
    StoreRotation(m, rot);
    return *this;
}

Matrix4& Matrix4::SetInverseRotationDegrees(const Point3& r)
{
    return SetInverseRotationRadians(ToRadians(r));
}

Matrix4& Matrix4::SetRotationRadiansLW(const Point3& r)
{
    double rot[9];
    RotationLW(r, rot);
    StoreRotation(m, rot);
    return *this;
}

Matrix4& Matrix4::SetRotationDegreesLW(const Point3& r)
{
    return SetRotationRadiansLW(ToRadians(r));
}

Matrix4& Matrix4::ApplyRotationRadiansLW(const Point3& r)
{
    Matrix4 rot;
    rot.SetRotationRadiansLW(r);
    return SetByProduct3x3(*this, rot);
}

Matrix4& Matrix4::ApplyRotationDegreesLW(const Point3& r)
{
    return ApplyRotationRadiansLW(ToRadians(r));
}

Matrix4& Matrix4::SetInverseRotationRadiansLW(const Point3& r)
{
    double rot[9];
    RotationLW(r, rot);
    Transpose3(rot);
    StoreRotation(m, rot);
    return *this;
}

Matrix4& Matrix4::SetInverseRotationDegreesLW(const Point3& r)
{
    return SetInverseRotationRadiansLW(ToRadians(r));
}

// Recovers angles for the x, y, z order of SetRotationRadians, each in the range 0 up to but not
// including 360. Angles given to the LW setters in general do not come back. The middle angle
// comes from an arcsine, so an equivalent triple may be returned: a turn of 120 about y reads back
// as about (180, 60, 180).
Point3 Matrix4::GetRotationDegrees() const
{
    Point3 s = GetScale();
    // A flattened axis carries no angle to recover.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
        return Point3(0.0f, 0.0f, 0.0f);
    float ix = 1.0f / s.x, iy = 1.0f / s.y, iz = 1.0f / s.z;

    // m[2] holds minus the sine of the y angle times the row scale, so this y has the opposite
    // sign and is negated again when the angles are stored.
    double y = ASin(double(m[2]) * ix);
    double c = std::cos(y);
    double x, z;
    // At a quarter turn about y, the x and z turns act about the same axis and only their
    // combination is known. x is fixed at 0 and z takes it all, read from row 1, where m[4] is
    // then minus the sine and m[5] the cosine.
    if (std::fabs(c) <= EPSILON) {
        x = 0.0;
        z = std::atan2(-double(m[4]) * iy, double(m[5]) * iy);
    } else {
        // m[6] and m[10] lie in different rows, so each needs its own inverse scale or uneven
        // scaling would distort the angle.
        double k = 1.0 / c;
        x = std::atan2(double(m[6]) * k * iy, double(m[10]) * k * iz);
        z = std::atan2(double(m[1]) * k * ix, double(m[0]) * k * ix);
    }
    float angles[3] = {float(x * kRadToDeg), float(-y * kRadToDeg), float(z * kRadToDeg)};
    for (float& a : angles) {
        if (a < 0.0f)
            a += kFullTurnDegrees;
        // A tiny negative angle rounds up to a whole turn.
        if (a >= kFullTurnDegrees)
            a = 0.0f;
    }
    return Point3(angles[0], angles[1], angles[2]);
}

// Picks the translation so that center lands on center - translation. It reads the 3x3 part, so
// rotation and scale must be set first. For a quarter turn about z with center (1, 0, 0) and no
// translation, the turned center is (0, 1, 0), the stored row is (1, -1, 0), and their sum is the
// center again.
Matrix4& Matrix4::SetRotationCenter(const Point3& center, const Point3& translation)
{
    m[12] = center.x - translation.x - (m[0] * center.x + m[4] * center.y + m[8] * center.z);
    m[13] = center.y - translation.y - (m[1] * center.x + m[5] * center.y + m[9] * center.z);
    m[14] = center.z - translation.z - (m[2] * center.x + m[6] * center.y + m[10] * center.z);
    m[15] = 1.0f;
    return *this;
}

void Matrix4::TranslateVect(Point3& p) const
{
    p.x += m[12];
    p.y += m[13];
    p.z += m[14];
}

void Matrix4::InverseTranslateVect(Point3& p) const
{
    p.x -= m[12];
    p.y -= m[13];
    p.z -= m[14];
}

void Matrix4::RotateVect(Point3& p) const
{
    Point3 in = p;
    RotateVect(in, p);
}

// Applies the full 3x3 part, including scale, without translation. The results are held in locals,
// so in and out may be the same point.
void Matrix4::RotateVect(const Point3& in, Point3& out) const
{
    float x = in.x * m[0] + in.y * m[4] + in.z * m[8];
    float y = in.x * m[1] + in.y * m[5] + in.z * m[9];
    float z = in.x * m[2] + in.y * m[6] + in.z * m[10];
    out = Point3(x, y, z);
}

// Multiplies by the transpose, which undoes RotateVect only when the 3x3 part is a pure rotation.
// With a uniform scale of 2, the round trip returns the point 4 times as large.
void Matrix4::InverseRotateVect(Point3& p) const
{
    float x = p.x * m[0] + p.y * m[1] + p.z * m[2];
    float y = p.x * m[4] + p.y * m[5] + p.z * m[6];
    float z = p.x * m[8] + p.y * m[9] + p.z * m[10];
    p = Point3(x, y, z);
}

void Matrix4::TransformVect(Point3& p) const
{
    Point3 in = p;
    TransformVect(in, p);
}

// Treats the point as having w = 1 and does no perspective divide, so a projection matrix needs
// MultiplyWith1x4Matrix instead.
void Matrix4::TransformVect(const Point3& in, Point3& out) const
{
    float x = in.x * m[0] + in.y * m[4] + in.z * m[8] + m[12];
    float y = in.x * m[1] + in.y * m[5] + in.z * m[9] + m[13];
    float z = in.x * m[2] + in.y * m[6] + in.z * m[10] + m[14];
    out = Point3(x, y, z);
}

void Matrix4::TransformBBox(BBox& box) const
{
    BBox in = box;
    TransformBBox(in, box);
}

// Transforms just the two stored corners and then reorders them per axis. This gives the true
// bounds when every axis maps onto an axis; for other rotations use TransformBBoxEx, which
// encloses all eight corners.
void Matrix4::TransformBBox(const BBox& in, BBox& out) const
{
    Point3 lo, hi;
    TransformVect(in.min, lo);
    TransformVect(in.max, hi);
    out.min = lo;
    out.max = hi;
    // A box still inverted between these two limit points is returned as it is. Sorting it would
    // turn it into a box spanning everything between them.
    if (out.max == BBox::MinPoint && out.min == BBox::MaxPoint)
        return;
    for (int i = 0; i < 3; ++i)
        if (out.min[i] > out.max[i]) {
            float t = out.min[i];
            out.min[i] = out.max[i];
            out.max[i] = t;
        }
}

void Matrix4::TransformBBoxEx(BBox& box) const
{
    BBox in = box;
    TransformBBoxEx(in, box);
}

// Finds the tight bounds of the transformed box without visiting its corners. Each output axis
// starts at the translation, and each input axis adds its smaller product to min and its larger
// one to max. A coefficient of -2 over the range 1 to 3 gives -2 and -6, so min gets -6 and max
// gets -2. An inverted input does not stay inverted.
void Matrix4::TransformBBoxEx(const BBox& in, BBox& out) const
{
    // The copy is needed when in and out are the same box, since out is written while later axes
    // still read the source.
    BBox src = in;
    for (int i = 0; i < 3; ++i) {
        out.min[i] = out.max[i] = m[12 + i];
        for (int j = 0; j < 3; ++j) {
            float a = m[4 * j + i] * src.min[j];
            float b = m[4 * j + i] * src.max[j];
            if (a < b) {
                out.min[i] += a;
                out.max[i] += b;
            } else {
                out.min[i] += b;
                out.max[i] += a;
            }
        }
    }
}

void Matrix4::TransformRay(Ray& ray) const
{
    Ray in = ray;
    TransformRay(in, ray);
}

// The direction gets no translation and is normalised again because scale changes its length.
// Distances along the new ray are therefore in the transformed space, not the original one.
void Matrix4::TransformRay(const Ray& in, Ray& out) const
{
    Point3 origin, direction;
    TransformVect(in.origin, origin);
    RotateVect(in.direction, direction);
    direction.Normalize();
    out.origin = origin;
    out.direction = direction;
}

// General inverse through the adjugate, built from 2x2 minors that the determinant and all sixteen
// elements share. On failure out is not touched. The limit is absolute, so small scales are
// refused too: a uniform scale of 0.05 has a determinant of 0.000125 and fails, while 0.1 gives
// 0.001 and succeeds.
bool Matrix4::GetInverse(Matrix4& out) const
{
    const float* a = m;
    // 2x2 minors of rows 0-1 and of rows 2-3.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3];
    float s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3];
    float s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10];
    float c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10];
    float c0 = a[8] * a[13] - a[12] * a[9];

    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (FAbs(det) <= kInverseDeterminantLimit)
        return false;
    float inv = 1.0f / det;

    // Every element reads the source matrix, so the result is collected here first and out may be
    // this matrix.
    float r[16];
    r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    std::memcpy(out.m, r, sizeof r);
    return true;
}

// Returns false and keeps the current contents when the determinant is too small.
bool Matrix4::MakeInverse()
{
    Matrix4 inv(false);
    if (!GetInverse(inv))
        return false;
    *this = inv;
    return true;
}

// Cheap inverse for a rotation plus translation: transposes the 3x3 part and takes minus the dot
// product of the translation with each row. It checks nothing and returns true in every case, so
// the caller must ensure there is no scale, shear or projection. The fourth column is set to (0,
// 0, 0, 1) whatever it held before.
bool Matrix4::GetInversePrimitive(Matrix4& out) const
{
    float r[16];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[4 * i + j] = m[4 * j + i];
        r[4 * i + 3] = 0.0f;
        r[12 + i] = -(m[12] * m[4 * i] + m[13] * m[4 * i + 1] + m[14] * m[4 * i + 2]);
    }
    r[15] = 1.0f;
    std::memcpy(out.m, r, sizeof r);
    return true;
}

} // namespace math
