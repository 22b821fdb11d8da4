#pragma once
// 4x4 float matrix, row-major (m[4r + c] is row r, column c), used with row
// vectors: p' = p · M, translation in m[12..14]. In a product A · B, A is
// applied first. Uploaded to GL unchanged: read column by column it is the
// matrix a column-vector shader needs.
#include "math/BBox.h"
#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Ray.h"
#include "math/Rect.h"

namespace math {

// Depth range of the right-handed field-of-view perspective.
enum EProjectionType
{
    PROJECTION_DEPTH_0_1 = 0,  // near plane to 0, far plane to 1
    PROJECTION_DEPTH_M1_1 = 1, // near plane to -1, far plane to 1
};

class Matrix4
{
public:
    static const Matrix4 Identity;

    float m[16];

    // The identity.
    constexpr Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // The identity, or all zeros when the flag is false (never undefined).
    explicit constexpr Matrix4(bool identity)
        : m{identity ? 1.0f : 0.0f, 0, 0, 0, 0, identity ? 1.0f : 0.0f, 0, 0, 0, 0,
            identity ? 1.0f : 0.0f, 0, 0, 0, 0, identity ? 1.0f : 0.0f}
    {
    }
    Matrix4(const Matrix4&) = default;

    Matrix4& Assign(const Matrix4& o);
    Matrix4& operator=(const Matrix4& o);
    Matrix4& operator=(const float& v);
    Matrix4& SetM(const float* v);
    Matrix4& MakeIdentity();

    float& operator[](int i) { return m[i]; }
    const float& operator[](int i) const { return m[i]; }
    float* Data() { return m; }
    const float* Data() const { return m; }

    // Exact, element by element.
    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const { return !(*this == o); }
    bool EqualsMatrix(const Matrix4& o, float tolerance) const;
    // Within the engine tolerance of the identity.
    bool IsIdentity() const;
    // Exactly the identity by bit pattern; -0.0 fails.
    bool IsIdentityIntegerBase() const;
    // Distinct rows (all four components) are perpendicular; lengths unchecked.
    bool IsOrthogonal() const;

    Matrix4 operator+(const Matrix4& o) const;
    Matrix4 operator-(const Matrix4& o) const;
    Matrix4& operator+=(const Matrix4& o);
    Matrix4& operator-=(const Matrix4& o);
    Matrix4 operator*(float f) const;
    Matrix4& operator*=(float f);
    Matrix4 operator*(const Matrix4& b) const;
    // this = this · b: b applied after this.
    Matrix4& operator*=(const Matrix4& b);
    Matrix4& SetByProductNoCheck(const Matrix4& a, const Matrix4& b);
    // Skips the product when either side is (nearly) the identity.
    Matrix4& SetByProduct(const Matrix4& a, const Matrix4& b);
    // Product with b's 3x3 part only; column 3 is a's.
    Matrix4& SetByProduct3x3(const Matrix4& a, const Matrix4& b);
    // v becomes v · M.
    void MultiplyWith1x4Matrix(float v[4]) const;
    Matrix4 Interpolate(const Matrix4& b, float t) const;
    Matrix4 GetTransposed() const;
    void GetTransposed(Matrix4& out) const;

    Matrix4& SetTranslation(const Point3& t);
    // A translation applied after the existing transform.
    Matrix4& ApplyTranslation(const Point3& t);
    Point3 GetTranslation() const { return Point3(m[12], m[13], m[14]); }
    Matrix4& SetInverseTranslation(const Point3& t);
    // Writes the diagonal only.
    Matrix4& SetScale(const Point3& s);
    // A scale applied after the existing transform (the translation too).
    Matrix4& ApplyScale(const Point3& s);
    // Signed diagonal when the matrix has no rotation, else row lengths.
    Point3 GetScale() const;

    // Rotation setters write only the 3x3 part. Plain order: about x, then y,
    // then z. LW order: about z (bank), then x (pitch), then y (heading).
    Matrix4& SetRotationRadians(const Point3& r);
    Matrix4& SetRotationDegrees(const Point3& r);
    Matrix4& ApplyRotationRadians(const Point3& r);
    Matrix4& ApplyRotationDegrees(const Point3& r);
    Matrix4& SetInverseRotationRadians(const Point3& r);
    Matrix4& SetInverseRotationDegrees(const Point3& r);
    Matrix4& SetRotationRadiansLW(const Point3& r);
    Matrix4& SetRotationDegreesLW(const Point3& r);
    Matrix4& ApplyRotationRadiansLW(const Point3& r);
    Matrix4& ApplyRotationDegreesLW(const Point3& r);
    Matrix4& SetInverseRotationRadiansLW(const Point3& r);
    Matrix4& SetInverseRotationDegreesLW(const Point3& r);
    // Plain-order angles in [0, 360) degrees; a zero scale gives (0, 0, 0).
    Point3 GetRotationDegrees() const;
    // Translation for a rotation about center: center itself lands on
    // center - translation.
    Matrix4& SetRotationCenter(const Point3& center, const Point3& translation);

    void TranslateVect(Point3& p) const;
    void InverseTranslateVect(Point3& p) const;
    void RotateVect(Point3& p) const;
    void RotateVect(const Point3& in, Point3& out) const;
    void InverseRotateVect(Point3& p) const;
    // Rotation plus translation; no division by w.
    void TransformVect(Point3& p) const;
    void TransformVect(const Point3& in, Point3& out) const;
    // Corners transformed as points and re-ordered; exact only without rotation.
    void TransformBBox(BBox& box) const;
    void TransformBBox(const BBox& in, BBox& out) const;
    // Exact bounds of the transformed box under any affine matrix.
    void TransformBBoxEx(BBox& box) const;
    void TransformBBoxEx(const BBox& in, BBox& out) const;
    // Direction by the 3x3 part only, then normalised.
    void TransformRay(Ray& ray) const;
    void TransformRay(const Ray& in, Ray& out) const;

    // Fails, leaving out untouched, when |det| <= 0.0002 (an absolute limit:
    // a uniform scale of 0.05 already counts as singular).
    bool GetInverse(Matrix4& out) const;
    bool MakeInverse();
    // Inverse of a rotation plus translation.
    bool GetInversePrimitive(Matrix4& out) const;

    // Whole-matrix builders; each returns the matrix. Unnamed elements are 0,
    // except that an unknown type leaves m[10] and m[14] of the FovRH form.
    Matrix4& BuildProjectionMatrixPerspectiveFovRH(float fov, float aspect, float zNear, float zFar,
                                                   EProjectionType type);
    Matrix4& BuildProjectionMatrixPerspectiveFovLH(float fov, float aspect, float zNear, float zFar,
                                                   EProjectionType type);
    Matrix4& BuildProjectionMatrixPerspectiveRH(float width, float height, float zNear, float zFar,
                                                EProjectionType type);
    Matrix4& BuildProjectionMatrixPerspectiveLH(float width, float height, float zNear, float zFar,
                                                EProjectionType type);
    Matrix4& BuildProjectionMatrixOrthoLH(float width, float height, float zNear, float zFar, EProjectionType type);
    Matrix4& BuildProjectionMatrixOrthoRH(float width, float height, float zNear, float zFar, EProjectionType type);
    // The 2D projection of a width x height pixel area onto clip space, the
    // one every renderer and screen fit uses: x to the right, y down (up with
    // yUp), z kept; every position first moves shift pixels right and down.
    Matrix4& BuildProjectionMatrixOrtho2D(float width, float height, bool yUp, float shift);
    // An up vector parallel to the view direction is replaced by a fallback.
    Matrix4& BuildCameraLookAtMatrixLH(const Point3& position, const Point3& target, const Point3& up);
    Matrix4& BuildCameraLookAtMatrixRH(const Point3& position, const Point3& target, const Point3& up);
    // Normalised device coordinates to window pixels.
    Matrix4& BuildNDCToDCMatrix(const Rect<int>& viewport, float zScale);
    // Opposite directions give a half turn about a perpendicular axis.
    Matrix4& BuildRotateFromTo(const Point3& from, const Point3& to);
    Matrix4& BuildAxisAlignedBillboard(const Point3& camPos, const Point3& center, const Point3& translation,
                                       const Point3& axis, const Point3& from);
    // Texture-coordinate transforms: 2D, translation in m[8] and m[9].
    Matrix4& BuildTextureTransform(float angle, const Point2<float>& center, const Point2<float>& translate,
                                   const Point2<float>& scale);
    Matrix4& SetTextureRotationCenter(float angle);
    Matrix4& SetTextureTranslate(float x, float y);
    Matrix4& SetTextureTranslateTransposed(float x, float y);
    Matrix4& SetTextureScale(float sx, float sy);
    Matrix4& SetTextureScaleCenter(float sx, float sy);
};

Matrix4 operator*(float f, const Matrix4& a);

} // namespace math
