// Numerical operations of Matrix3: axis-angle, interpolation, Gram-Schmidt,
// QDU, singular values, spectral norm and the symmetric eigen solution. All
// in single precision with the engine's fixed tolerances; rotations here act
// on column vectors.
#include "math/Matrix3.h"

#include <cmath>

namespace math {

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr int kCubicNewtonSteps = 16;
constexpr int kQLMaxIterations = 32;

Point3 Normalized(const Point3& v)
{
    return v * InvSqrt(v.DotProduct(v));
}

void GramSchmidt(const Matrix3& in, Point3& q0, Point3& q1, Point3& q2)
{
    Point3 c0 = in.GetColumn(0), c1 = in.GetColumn(1), c2 = in.GetColumn(2);
    q0 = Normalized(c0);
    q1 = Normalized(c1 - q0 * q0.DotProduct(c1));
    // Both projections use c2 as it was before either subtraction.
    float d0 = q0.DotProduct(c2);
    float d1 = q1.DotProduct(c2);
    q2 = Normalized(c2 - q0 * d0 - q1 * d1);
}

void SetColumns(Matrix3& m, const Point3& c0, const Point3& c1, const Point3& c2)
{
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = c0[r];
        m.m[r][1] = c1[r];
        m.m[r][2] = c2[r];
    }
}

// Householder vector for x: v = x + sign·|x|·e0, sign of the pivot x[0].
// Returns false for a zero x. The reflection is I - 2vv^T/(v^Tv).
bool HouseholderVector(const float* x, int n, float* v)
{
    float len2 = 0.0f;
    for (int i = 0; i < n; ++i)
        len2 += x[i] * x[i];
    float len = Sqrt(len2);
    if (len == 0.0f)
        return false;
    for (int i = 0; i < n; ++i)
        v[i] = x[i];
    v[0] += x[0] > 0.0f ? len : -len;
    return true;
}

// The 3x3 reflection for v acting on indices first..first+n-1.
Matrix3 Reflection(const float* v, int n, int first)
{
    float vv = 0.0f;
    for (int i = 0; i < n; ++i)
        vv += v[i] * v[i];
    float k = 2.0f / vv;
    Matrix3 h;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            h.m[first + i][first + j] = (i == j ? 1.0f : 0.0f) - k * v[i] * v[j];
    return h;
}

// A plane rotation (c, s) that zeroes the second component of (y, z).
void Givens(float y, float z, float& c, float& s)
{
    float inv = InvSqrt(y * y + z * z);
    c = y * inv;
    s = z * inv;
}

// a = a·G on columns i, j and r = G^T·r on rows i, j, with G chosen to zero
// a[row][j] against a[row][i]: col_i' = c·col_i + s·col_j, col_j' = -s·col_i + c·col_j.
void RotateRight(Matrix3& a, Matrix3& r, int i, int j, float c, float s)
{
    for (int k = 0; k < 3; ++k) {
        float ai = a.m[k][i], aj = a.m[k][j];
        a.m[k][i] = c * ai + s * aj;
        a.m[k][j] = -s * ai + c * aj;
        float ri = r.m[i][k], rj = r.m[j][k];
        r.m[i][k] = c * ri + s * rj;
        r.m[j][k] = -s * ri + c * rj;
    }
}

// a = P·a on rows i, j and l = l·P^T on columns i, j:
// row_i' = c·row_i + s·row_j, row_j' = -s·row_i + c·row_j.
void RotateLeft(Matrix3& a, Matrix3& l, int i, int j, float c, float s)
{
    for (int k = 0; k < 3; ++k) {
        float ai = a.m[i][k], aj = a.m[j][k];
        a.m[i][k] = c * ai + s * aj;
        a.m[j][k] = -s * ai + c * aj;
        float li = l.m[k][i], lj = l.m[k][j];
        l.m[k][i] = c * li + s * lj;
        l.m[k][j] = -s * li + c * lj;
    }
}

// Diagonalises the upper-triangular block (i, j) of a in closed form, one
// rotation per side, keeping input = l · a · r. The results may be negative.
void Diagonalize2x2(Matrix3& a, Matrix3& l, Matrix3& r, int i, int j, float& si, float& sj)
{
    float p = a.m[i][i], q = a.m[i][j], d = a.m[j][j];
    // [[p, q], [0, d]] = Rot(phi) · diag(si, sj) · Rot(theta), Rot(x) = [[cos, -sin], [sin, cos]].
    float e = (p + d) * 0.5f, f = (p - d) * 0.5f;
    float g = q * 0.5f, h = -q * 0.5f;
    float qq = Sqrt(e * e + h * h), rr = Sqrt(f * f + g * g);
    si = qq + rr;
    sj = qq - rr;
    float a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    float theta = (a2 - a1) * 0.5f, phi = (a2 + a1) * 0.5f;
    float cp = Cos(phi), sp = Sin(phi), ct = Cos(theta), st = Sin(theta);
    // l' = l · Rot(phi) on columns i, j; r' = Rot(theta) · r on rows i, j.
    for (int k = 0; k < 3; ++k) {
        float li = l.m[k][i], lj = l.m[k][j];
        l.m[k][i] = li * cp + lj * sp;
        l.m[k][j] = -li * sp + lj * cp;
        float ri = r.m[i][k], rj = r.m[j][k];
        r.m[i][k] = ct * ri - st * rj;
        r.m[j][k] = st * ri + ct * rj;
    }
    a.m[i][i] = si;
    a.m[j][j] = sj;
    a.m[i][j] = a.m[j][i] = 0.0f;
}

float Cubic(const float c[3], float x)
{
    return ((x + c[2]) * x + c[1]) * x + c[0];
}

} // namespace

Matrix3& Matrix3::FromAxisAngle(const Point3& axis, float angle)
{
    float c = Cos(angle), s = Sin(angle), k = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    m[0][0] = x * x * k + c;
    m[0][1] = x * y * k - z * s;
    m[0][2] = x * z * k + y * s;
    m[1][0] = x * y * k + z * s;
    m[1][1] = y * y * k + c;
    m[1][2] = y * z * k - x * s;
    m[2][0] = x * z * k - y * s;
    m[2][1] = y * z * k + x * s;
    m[2][2] = z * z * k + c;
    return *this;
}

void Matrix3::ToAxisAngle(Point3& axis, float& angle) const
{
    angle = ACos((m[0][0] + m[1][1] + m[2][2] - 1.0f) * 0.5f);
    if (!(angle > 0.0f)) {
        axis = Point3(1, 0, 0);
        return;
    }
    if (angle < PI) {
        axis = Point3(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
        axis.Normalize();
        return;
    }
    // A half turn: the matrix is symmetric, read the axis from its largest
    // diagonal element (ties to the earlier one).
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        float x = Sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f) * 0.5f;
        axis = Point3(x, m[0][1] / (2.0f * x), m[0][2] / (2.0f * x));
    } else if (m[1][1] >= m[2][2]) {
        float y = Sqrt(m[1][1] - m[0][0] - m[2][2] + 1.0f) * 0.5f;
        axis = Point3(m[0][1] / (2.0f * y), y, m[1][2] / (2.0f * y));
    } else {
        float z = Sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f) * 0.5f;
        axis = Point3(m[0][2] / (2.0f * z), m[1][2] / (2.0f * z), z);
    }
}

Matrix3 Matrix3::Slerp(float t, const Matrix3& p, const Matrix3& q)
{
    Matrix3 r = p.TransposeTimes(q);
    Point3 axis;
    float angle;
    r.ToAxisAngle(axis, angle);
    Matrix3 out;
    out.FromAxisAngle(axis, t * angle);
    return out;
}

void Matrix3::Orthonormalize()
{
    Point3 q0, q1, q2;
    GramSchmidt(*this, q0, q1, q2);
    SetColumns(*this, q0, q1, q2);
}

void Matrix3::QDUDecomposition(Matrix3& q, Point3& d, Point3& u) const
{
    Point3 q0, q1, q2;
    GramSchmidt(*this, q0, q1, q2);
    SetColumns(q, q0, q1, q2);
    if (q.Determinant() < 0.0f) {
        q = -q;
        q0 = -q0;
        q1 = -q1;
        q2 = -q2;
    }
    Point3 c0 = GetColumn(0), c1 = GetColumn(1), c2 = GetColumn(2);
    d = Point3(q0.DotProduct(c0), q1.DotProduct(c1), q2.DotProduct(c2));
    u = Point3(q0.DotProduct(c1) / d.x, q0.DotProduct(c2) / d.x, q1.DotProduct(c2) / d.y);
}

void Matrix3::Bidiagonalize(Matrix3& a, Matrix3& l, Matrix3& r)
{
    float x[3], v[3];

    // Column 0 from the left.
    x[0] = a.m[0][0]; x[1] = a.m[1][0]; x[2] = a.m[2][0];
    l = IDENTITY;
    if (HouseholderVector(x, 3, v)) {
        l = Reflection(v, 3, 0);
        a = l * a;
        a.m[1][0] = a.m[2][0] = 0.0f;
    }

    // Row 0, columns 1 and 2, from the right.
    x[0] = a.m[0][1]; x[1] = a.m[0][2];
    r = IDENTITY;
    if (HouseholderVector(x, 2, v)) {
        r = Reflection(v, 2, 1);
        a = a * r;
        a.m[0][2] = 0.0f;
    }

    // Column 1, rows 1 and 2, from the left.
    x[0] = a.m[1][1]; x[1] = a.m[2][1];
    if (HouseholderVector(x, 2, v)) {
        Matrix3 h = Reflection(v, 2, 1);
        a = h * a;
        a.m[2][1] = 0.0f;
        l = l * h;
    }
}

void Matrix3::GolubKahanStep(Matrix3& a, Matrix3& l, Matrix3& r)
{
    float t00 = a.m[0][1] * a.m[0][1] + a.m[1][1] * a.m[1][1];
    float t11 = a.m[1][2] * a.m[1][2] + a.m[2][2] * a.m[2][2];
    float t01 = a.m[1][1] * a.m[1][2];
    float diff = t00 - t11;
    float disc = Sqrt(diff * diff + 4.0f * t01 * t01);
    float root1 = ((t00 + t11) + disc) * 0.5f;
    float root2 = ((t00 + t11) - disc) * 0.5f;
    float shift = FAbs(root1 - t11) <= FAbs(root2 - t11) ? root1 : root2;

    float c, s;
    // Each rotation zeroes the element the previous one pushed off the band.
    Givens(a.m[0][0] - shift, a.m[0][1], c, s);
    RotateRight(a, r, 0, 1, c, s);
    Givens(a.m[0][0], a.m[1][0], c, s);
    RotateLeft(a, l, 0, 1, c, s);
    a.m[1][0] = 0.0f;
    Givens(a.m[0][1], a.m[0][2], c, s);
    RotateRight(a, r, 1, 2, c, s);
    a.m[0][2] = 0.0f;
    Givens(a.m[1][1], a.m[2][1], c, s);
    RotateLeft(a, l, 1, 2, c, s);
    a.m[2][1] = 0.0f;
}

void Matrix3::SingularValueDecomposition(Matrix3& l, Point3& s, Matrix3& r) const
{
    Matrix3 a = *this;
    Bidiagonalize(a, l, r);

    bool converged = false;
    for (int i = 0; i < ms_iSvdMaxIterations && !converged; ++i) {
        bool test1 = FAbs(a.m[0][1]) <= ms_fSvdEpsilon * (FAbs(a.m[0][0]) + FAbs(a.m[1][1]));
        bool test2 = FAbs(a.m[1][2]) <= ms_fSvdEpsilon * (FAbs(a.m[1][1]) + FAbs(a.m[2][2]));
        if (test1 && test2) {
            s = Point3(a.m[0][0], a.m[1][1], a.m[2][2]);
            converged = true;
        } else if (test1) {
            s.x = a.m[0][0];
            Diagonalize2x2(a, l, r, 1, 2, s.y, s.z);
            converged = true;
        } else if (test2) {
            Diagonalize2x2(a, l, r, 0, 1, s.x, s.y);
            s.z = a.m[2][2];
            converged = true;
        } else {
            GolubKahanStep(a, l, r);
        }
    }
    // Without convergence the diagonal reached so far is the best estimate.
    if (!converged)
        s = Point3(a.m[0][0], a.m[1][1], a.m[2][2]);

    for (int k = 0; k < 3; ++k)
        if (s[k] < 0.0f) {
            s[k] = -s[k];
            for (int c = 0; c < 3; ++c)
                r.m[k][c] = -r.m[k][c];
        }
}

void Matrix3::SingularValueComposition(const Matrix3& l, const Point3& s, const Matrix3& r)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = l.m[i][0] * s.x * r.m[0][j] + l.m[i][1] * s.y * r.m[1][j]
                + l.m[i][2] * s.z * r.m[2][j];
}

float Matrix3::SpectralNorm() const
{
    Matrix3 p = TransposeTimes(*this);
    float pmax = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (p.m[r][c] > pmax)
                pmax = p.m[r][c];
    float inv = 1.0f / pmax;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] *= inv;

    float coeff[3];
    coeff[2] = -(p.m[0][0] + p.m[1][1] + p.m[2][2]);
    coeff[1] = (p.m[0][0] * p.m[1][1] - p.m[0][1] * p.m[1][0])
        + (p.m[0][0] * p.m[2][2] - p.m[0][2] * p.m[2][0])
        + (p.m[1][1] * p.m[2][2] - p.m[1][2] * p.m[2][1]);
    coeff[0] = -p.Determinant();
    return Sqrt(pmax * MaxCubicRoot(coeff));
}

float Matrix3::MaxCubicRoot(float c[3])
{
    if (c[2] * c[2] - 3.0f * c[1] <= EPSILON)
        return -c[2] * kOneThird;

    float x = 1.0f;
    if (Cubic(c, 1.0f) < 0.0f) {
        x = FAbs(c[0]);
        float t1 = 1.0f + FAbs(c[1]), t2 = 1.0f + FAbs(c[2]);
        if (t1 > x)
            x = t1;
        if (t2 > x)
            x = t2;
    }
    for (int i = 0; i < kCubicNewtonSteps; ++i) {
        float p = Cubic(c, x);
        if (FAbs(p) <= EPSILON)
            break;
        float dp = (3.0f * x + 2.0f * c[2]) * x + c[1];
        // A flat point gives no Newton step; x is as good as it gets.
        if (dp == 0.0f)
            break;
        x -= p / dp;
    }
    return x;
}

void Matrix3::Tridiagonal(float diag[3], float subDiag[3])
{
    float a = m[0][0], b = m[0][1], c = m[0][2];
    float d = m[1][1], e = m[1][2], f = m[2][2];
    diag[0] = a;
    subDiag[2] = 0.0f;
    if (FAbs(c) >= EPSILON) {
        float len = Sqrt(b * b + c * c);
        b /= len;
        c /= len;
        float q = 2.0f * b * e + c * (f - d);
        diag[1] = d + c * q;
        diag[2] = f - c * q;
        subDiag[0] = len;
        subDiag[1] = e - b * q;
        *this = Matrix3(1, 0, 0, 0, b, c, 0, c, -b);
    } else {
        diag[1] = d;
        diag[2] = f;
        subDiag[0] = b;
        subDiag[1] = e;
        *this = IDENTITY;
    }
}

bool Matrix3::QLAlgorithm(float diag[3], float subDiag[3])
{
    for (int i0 = 0; i0 < 3; ++i0) {
        int iter = 0;
        for (; iter < kQLMaxIterations; ++iter) {
            int i1 = i0;
            for (; i1 <= 1; ++i1) {
                float sum = FAbs(diag[i1]) + FAbs(diag[i1 + 1]);
                if (FAbs(subDiag[i1]) + sum == sum)
                    break;
            }
            if (i1 == i0)
                break;

            float g = (diag[i0 + 1] - diag[i0]) / (2.0f * subDiag[i0]);
            float r = Sqrt(g * g + 1.0f);
            g = diag[i1] - diag[i0] + subDiag[i0] / (g < 0.0f ? g - r : g + r);
            float sn = 1.0f, cs = 1.0f, p = 0.0f;
            for (int i2 = i1 - 1; i2 >= i0; --i2) {
                float f = sn * subDiag[i2];
                float b = cs * subDiag[i2];
                if (FAbs(f) >= FAbs(g)) {
                    cs = g / f;
                    r = Sqrt(cs * cs + 1.0f);
                    subDiag[i2 + 1] = f * r;
                    sn = 1.0f / r;
                    cs *= sn;
                } else {
                    sn = f / g;
                    r = Sqrt(sn * sn + 1.0f);
                    subDiag[i2 + 1] = g * r;
                    cs = 1.0f / r;
                    sn *= cs;
                }
                g = diag[i2 + 1] - p;
                r = (diag[i2] - g) * sn + 2.0f * b * cs;
                p = sn * r;
                diag[i2 + 1] = g + p;
                g = cs * r - b;
                for (int row = 0; row < 3; ++row) {
                    f = m[row][i2 + 1];
                    m[row][i2 + 1] = sn * m[row][i2] + cs * f;
                    m[row][i2] = cs * m[row][i2] - sn * f;
                }
            }
            diag[i0] -= p;
            subDiag[i0] = g;
            subDiag[i1] = 0.0f;
        }
        if (iter == kQLMaxIterations)
            return false;
    }
    return true;
}

void Matrix3::EigenSolveSymmetric(float values[3], Point3 vectors[3]) const
{
    Matrix3 work = *this;
    float subDiag[3];
    work.Tridiagonal(values, subDiag);
    work.QLAlgorithm(values, subDiag);
    for (int i = 0; i < 3; ++i)
        vectors[i] = work.GetColumn(i);
    if (vectors[0].DotProduct(vectors[1].CrossProduct(vectors[2])) < 0.0f)
        vectors[2] = -vectors[2];
}

} // namespace math
