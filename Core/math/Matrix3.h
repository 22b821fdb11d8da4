#pragma once
// 3x3 float matrix stored row by row. It is tied neither to row nor to column
// vectors (both products exist); the 2D transforms use it with column vectors,
// translation in m[0][2] and m[1][2].
#include "math/Point3.h"

namespace math {

class Matrix3
{
public:
    static const Matrix3 IDENTITY;
    // Relative tolerance and step limit of the singular value iteration.
    static constexpr float ms_fSvdEpsilon = 0.02f;
    static constexpr int ms_iSvdMaxIterations = 32;

    float m[3][3];

    // The identity: a matrix never starts with undefined contents.
    constexpr Matrix3() : m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12,
                      float m20, float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }
    explicit Matrix3(const float v[3][3]);
    // The three vectors become the rows.
    Matrix3(const Point3& r0, const Point3& r1, const Point3& r2);

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
    operator float*() { return &m[0][0]; }
    operator const float*() const { return &m[0][0]; }

    Point3 i() const { return Point3(m[0][0], m[0][1], m[0][2]); }
    Point3 j() const { return Point3(m[1][0], m[1][1], m[1][2]); }
    Point3 k() const { return Point3(m[2][0], m[2][1], m[2][2]); }
    Point3 GetColumn(int c) const { return Point3(m[0][c], m[1][c], m[2][c]); }
    Matrix3& BasisLH();

    // Exact, element by element.
    bool operator==(const Matrix3& n) const;
    bool operator!=(const Matrix3& n) const { return !(*this == n); }

    Matrix3 operator+(const Matrix3& n) const;
    Matrix3 operator-(const Matrix3& n) const;
    Matrix3 operator-() const;
    Matrix3 operator*(float f) const;
    Matrix3 operator*(const Matrix3& n) const;
    // M·v with v a column.
    Point3 operator*(const Point3& v) const;
    Matrix3 TransposeTimes(const Matrix3& n) const;
    Matrix3 TimesTranspose(const Matrix3& n) const;
    Matrix3 Transpose() const;
    float Determinant() const;

    // Inverse by the adjugate. Fails when |det| <= tolerance and then leaves
    // the unscaled adjugate in out.
    bool Inverse(Matrix3& out, float tolerance) const;
    // The adjugate is returned even when the matrix is singular.
    Matrix3 Inverse(float tolerance) const;

    // Rotations below act on column vectors: counter-clockwise about the axis.
    Matrix3& FromAxisAngle(const Point3& axis, float angle);
    void ToAxisAngle(Point3& axis, float& angle) const;
    // The step from p toward q relative to p: p times the result is the
    // interpolated orientation.
    static Matrix3 Slerp(float t, const Matrix3& p, const Matrix3& q);
    // Gram-Schmidt on the columns.
    void Orthonormalize();
    // this = q · diag(d) · (unit upper triangle holding u in [0][1], [0][2], [1][2]).
    void QDUDecomposition(Matrix3& q, Point3& d, Point3& u) const;
    // this = l · diag(s) · r, l and r orthogonal, s >= 0.
    void SingularValueDecomposition(Matrix3& l, Point3& s, Matrix3& r) const;
    void SingularValueComposition(const Matrix3& l, const Point3& s, const Matrix3& r);
    // Householder reduction to upper bidiagonal form; input = l · a · r after.
    static void Bidiagonalize(Matrix3& a, Matrix3& l, Matrix3& r);
    // One implicit-shift QR sweep on a bidiagonal a, keeping input = l · a · r.
    static void GolubKahanStep(Matrix3& a, Matrix3& l, Matrix3& r);
    // Largest singular value.
    float SpectralNorm() const;
    // Largest real root of x^3 + c[2]x^2 + c[1]x + c[0].
    static float MaxCubicRoot(float c[3]);
    // Householder reduction of a symmetric matrix; the matrix becomes the
    // reflection.
    void Tridiagonal(float diag[3], float subDiag[3]);
    // Implicit-shift QL on the tridiagonal form, accumulating into the matrix;
    // false when one eigenvalue needs more than the step limit.
    bool QLAlgorithm(float diag[3], float subDiag[3]);
    // Unsorted eigenvalues; the vectors form a right-handed frame.
    void EigenSolveSymmetric(float values[3], Point3 vectors[3]) const;
    static void TensorProduct(const Point3& u, const Point3& v, Matrix3& out);
};

Matrix3 operator*(float f, const Matrix3& n);
// v·M with v a row.
Point3 operator*(const Point3& v, const Matrix3& n);

} // namespace math
