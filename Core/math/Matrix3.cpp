/*
 * Implements the element-wise arithmetic, products, transpose, determinant, adjugate inverse and
 * outer product of the 3x3 float matrix. Operators that return a matrix build it in a local and
 * leave their operands unchanged, so an expression may use the same matrix on both sides. The
 * transposed products and both vector products index the source directly rather than building a
 * transpose first.
 */
#include "math/Matrix3.h"

namespace math {

// The constructor is constexpr and its arguments are constants, so this is initialised before any
// dynamic initialisation and other static objects can rely on it.
const Matrix3 Matrix3::IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);

Matrix3::Matrix3(const float v[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = v[r][c];
}

Matrix3::Matrix3(const Point3& r0, const Point3& r1, const Point3& r2)
    : m{{r0.x, r0.y, r0.z}, {r1.x, r1.y, r1.z}, {r2.x, r2.y, r2.z}}
{
}

Matrix3& Matrix3::BasisLH()
{
    *this = IDENTITY;
    return *this;
}

// A single NaN element makes a matrix unequal even to itself, while 0 and -0 compare equal.
bool Matrix3::operator==(const Matrix3& n) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != n.m[r][c])
                return false;
    return true;
}

Matrix3 Matrix3::operator+(const Matrix3& n) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] + n.m[r][c];
    return out;
}

Matrix3 Matrix3::operator-(const Matrix3& n) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] - n.m[r][c];
    return out;
}

Matrix3 Matrix3::operator-() const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = -m[r][c];
    return out;
}

Matrix3 Matrix3::operator*(float f) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] * f;
    return out;
}

Matrix3 operator*(float f, const Matrix3& n) { return n * f; }

Matrix3 Matrix3::operator*(const Matrix3& n) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * n.m[0][c] + m[r][1] * n.m[1][c] + m[r][2] * n.m[2][c];
    return out;
}

Point3 Matrix3::operator*(const Point3& v) const
{
    return Point3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                  m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// The same result as the transpose of n times v as a column, because the sums run down the columns
// of n.
Point3 operator*(const Point3& v, const Matrix3& n)
{
    return Point3(v.x * n.m[0][0] + v.y * n.m[1][0] + v.z * n.m[2][0],
                  v.x * n.m[0][1] + v.y * n.m[1][1] + v.z * n.m[2][1],
                  v.x * n.m[0][2] + v.y * n.m[1][2] + v.z * n.m[2][2]);
}

// Computes transpose(this) · n by swapping the indices of m only. For two rotations this is the
// step that leads from this one to n, which is how Slerp uses it.
Matrix3 Matrix3::TransposeTimes(const Matrix3& n) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[0][r] * n.m[0][c] + m[1][r] * n.m[1][c] + m[2][r] * n.m[2][c];
    return out;
}

// Computes this · transpose(n): entry (r, c) is the dot product of row r here and row c of n.
Matrix3 Matrix3::TimesTranspose(const Matrix3& n) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * n.m[c][0] + m[r][1] * n.m[c][1] + m[r][2] * n.m[c][2];
    return out;
}

Matrix3 Matrix3::Transpose() const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[c][r];
    return out;
}

// Expands along row 0. The middle minor has its terms swapped, so its negative sign is already
// included and all three products are added.
float Matrix3::Determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        + m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// out must not be this matrix, because the determinant still reads row 0 of m after out has been
// written.
bool Matrix3::Inverse(Matrix3& out, float tolerance) const
{
    Matrix3 adj(m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                m[0][1] * m[1][2] - m[0][2] * m[1][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                m[0][0] * m[1][1] - m[0][1] * m[1][0]);
    out = adj;
    // Row 0 times the first column of the adjugate gives the determinant without new minors. For
    // diag(2, 4, 5) the first cofactor is 20 and det is 40, so out[0][0] becomes 20 / 40 = 0.5.
    float det = m[0][0] * adj.m[0][0] + m[0][1] * adj.m[1][0] + m[0][2] * adj.m[2][0];
    if (FAbs(det) <= tolerance)
        return false;
    float inv = 1.0f / det;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] *= inv;
    return true;
}

// Drops the success flag, so a caller that has to detect a singular matrix needs the other
// overload.
Matrix3 Matrix3::Inverse(float tolerance) const
{
    Matrix3 out(0, 0, 0, 0, 0, 0, 0, 0, 0);
    Inverse(out, tolerance);
    return out;
}

// Entry (r, c) is u[r] · v[c]: u = (1, 2, 3) and v = (4, 5, 6) put 2 · 6 = 12 in out[1][2].
void Matrix3::TensorProduct(const Point3& u, const Point3& v, Matrix3& out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = u[r] * v[c];
}

} // namespace math
