/*
 * Takes 3x3 matrices apart in several ways and checks the parts mainly by their properties:
 * rotations must be orthogonal, and the factors multiplied together must give the input back. This
 * leaves freedom where signs or order are not fixed, while simple diagonal inputs pin down exact
 * answers. Several routines work in place and pass their results on, such as bidiagonal form to
 * the Golub-Kahan step and tridiagonal form to the QL step, so the tests keep an untouched copy of
 * the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math/Matrix3.h"

namespace {

using math::Matrix3;
using math::Point3;

const float kHalfPi = 1.5707964f;

void ExpectNear(const Matrix3& a, const Matrix3& b, float tol, const std::string& what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tol) << what << " [" << r << "][" << c << "]";
}

// The transpose times the matrix must be the identity. A mirror passes as well, so a test that
// needs a true rotation must check the determinant too.
void ExpectOrthogonal(const Matrix3& m, const std::string& what)
{
    ExpectNear(m.TransposeTimes(m), Matrix3::IDENTITY, 1e-5f, what + " orthogonal");
}

// Callers may pass an axis of any length except zero; it is normalized on a copy first.
Matrix3 Rotation(const Point3& axis, float angle)
{
    Point3 a = axis;
    a.Normalize();
    Matrix3 m;
    return m.FromAxisAngle(a, angle);
}

Matrix3 Diagonal(float a, float b, float c)
{
    return Matrix3(a, 0, 0, 0, b, 0, 0, 0, c);
}

TEST(Matrix3DecompositionsTest, AxisAngle)
{
    Matrix3 rz = Rotation(Point3(0, 0, 1), kHalfPi);
    EXPECT_TRUE(rz * Point3(1, 0, 0) == Point3(0, 1, 0)) << "counter-clockwise on columns";

    // At half a turn the matrix is symmetric, so the axis cannot be read from differences across
    // the diagonal. The cases about x, y, z and an oblique axis make different diagonal entries
    // the largest.
    struct Case { const char* name; Point3 axis; float angle; };
    const Case cases[] = {
        {"quarter turn about z", Point3(0, 0, 1), kHalfPi},
        {"oblique", Point3(1, -2, 0.5f), 1.1f},
        {"half turn about y", Point3(0, 1, 0), math::PI},
        {"half turn about x", Point3(1, 0, 0), math::PI},
        {"half turn about z", Point3(0, 0, 1), math::PI},
        {"half turn about an oblique axis", Point3(1, 1, 0), math::PI},
    };
    for (const Case& c : cases) {
        Matrix3 m = Rotation(c.axis, c.angle);
        Point3 axis;
        float angle;
        m.ToAxisAngle(axis, angle);
        Point3 want = c.axis;
        want.Normalize();
        if (axis.DotProduct(want) < 0.0f)
            axis = -axis; // a half turn has no preferred sign
        EXPECT_NEAR(angle, c.angle, 1e-3f) << c.name;
        EXPECT_NEAR(axis.x, want.x, 1e-3f) << c.name;
        EXPECT_NEAR(axis.y, want.y, 1e-3f) << c.name;
        EXPECT_NEAR(axis.z, want.z, 1e-3f) << c.name;
        // Rebuilding also guards the sign change above: on a turn smaller than half, a flipped
        // axis with the same angle would give the inverse rotation and fail here.
        ExpectNear(Rotation(axis, angle), m, 2e-3f, c.name);
    }

    // The outputs start with junk so that a call that leaves them unset is caught. The identity
    // has no axis of its own, and x is the agreed answer.
    Point3 axis(5, 5, 5);
    float angle = 9.0f;
    Matrix3::IDENTITY.ToAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(axis == Point3(1, 0, 0));
}

TEST(Matrix3DecompositionsTest, Slerp)
{
    // With the identity as the start, half of a quarter turn is simply an eighth of a turn.
    Matrix3 rz90 = Rotation(Point3(0, 0, 1), kHalfPi);
    ExpectNear(Matrix3::Slerp(0.5f, Matrix3::IDENTITY, rz90), Rotation(Point3(0, 0, 1), kHalfPi / 2),
               1e-6f, "half way");
    Matrix3 p = Rotation(Point3(1, 2, 3), 0.4f);
    Matrix3 q = Rotation(Point3(-1, 0, 2), 1.3f);
    // The result is the rotation to apply after p on the right, not the blended orientation
    // itself. So t = 0 gives the identity, and t = 1 gives the transpose of p times q.
    ExpectNear(Matrix3::Slerp(0.0f, p, q), Matrix3::IDENTITY, 1e-6f, "t = 0");
    ExpectNear(Matrix3::Slerp(1.0f, p, q), p.TransposeTimes(q), 1e-5f, "t = 1");
    ExpectNear(p * Matrix3::Slerp(1.0f, p, q), q, 1e-5f, "relative to p");
}

TEST(Matrix3DecompositionsTest, Orthonormalize)
{
    Matrix3 m(2, 1, 0.5f, 0.1f, 3, -1, 0.2f, 0.4f, 1.5f);
    Matrix3 o = m;
    o.Orthonormalize();
    ExpectOrthogonal(o, "Gram-Schmidt");
    Point3 c0 = m.GetColumn(0);
    c0.Normalize();
    // Later columns are corrected against earlier ones, so the first, (2, 0.1, 0.2), is merely
    // scaled to length 1.
    EXPECT_TRUE(o.GetColumn(0) == c0) << "the first column keeps its direction";
}

TEST(Matrix3DecompositionsTest, QDU)
{
    // The input equals q times a diagonal d times an upper triangle with ones on its diagonal.
    // Since q must be a rotation, a mirror moves into d: diag(1, -1, -1) times diag(-1, -1, -1)
    // gives diag(-1, 1, 1).
    struct Case { const char* name; Matrix3 m; Matrix3 q; Point3 d; Point3 u; };
    const Case cases[] = {
        {"pure scale", Diagonal(2, 3, 4), Matrix3::IDENTITY, Point3(2, 3, 4), Point3(0, 0, 0)},
        {"mirror", Diagonal(-1, 1, 1), Diagonal(1, -1, -1), Point3(-1, -1, -1), Point3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Matrix3 q;
        Point3 d, u;
        c.m.QDUDecomposition(q, d, u);
        EXPECT_TRUE(q == c.q) << c.name;
        EXPECT_TRUE(d == c.d) << c.name;
        EXPECT_TRUE(u == c.u) << c.name;
    }

    // Built from a known rotation, scale and shear, so the shear entries 0.3 and 0.6 can be
    // expected back.
    Matrix3 shear = Rotation(Point3(1, 1, 1), 0.7f) * Diagonal(2, 0.5f, 3)
        * Matrix3(1, 0.3f, -0.2f, 0, 1, 0.6f, 0, 0, 1);
    Matrix3 q;
    Point3 d, u;
    shear.QDUDecomposition(q, d, u);
    EXPECT_NEAR(q.Determinant(), 1.0f, 1e-5f);
    ExpectOrthogonal(q, "QDU rotation");
    // u holds the entries above the diagonal in the order row 0 column 1, row 0 column 2, row 1
    // column 2.
    Matrix3 upper(1, u.x, u.y, 0, 1, u.z, 0, 0, 1);
    ExpectNear(q * Diagonal(d.x, d.y, d.z) * upper, shear, 1e-5f, "QDU recomposes");
    EXPECT_NEAR(u.x, 0.3f, 1e-5f);
    EXPECT_NEAR(u.z, 0.6f, 1e-5f);
}

TEST(Matrix3DecompositionsTest, Bidiagonalize)
{
    // The last entry is 10 and not 9, which makes the determinant -3 and keeps the matrix regular.
    Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Matrix3 a = m, l, r;
    Matrix3::Bidiagonalize(a, l, r);
    // What remains is the diagonal and the entries just above it. The others are compared with
    // exact zero, so leftover rounding noise does not pass.
    EXPECT_EQ(a[1][0], 0.0f);
    EXPECT_EQ(a[2][0], 0.0f);
    EXPECT_EQ(a[2][1], 0.0f);
    EXPECT_EQ(a[0][2], 0.0f);
    ExpectOrthogonal(l, "l");
    ExpectOrthogonal(r, "r");
    ExpectNear(l * a * r, m, 1e-5f, "input = l a r");

    // One step changes all three matrices together: what it does to g is made up for in gl and gr,
    // so their product still gives m.
    Matrix3 g = a, gl = l, gr = r;
    Matrix3::GolubKahanStep(g, gl, gr);
    ExpectNear(gl * g * gr, m, 1e-4f, "a step keeps input = l a r");
    EXPECT_EQ(g[1][0], 0.0f);
    EXPECT_EQ(g[0][2], 0.0f);
}

TEST(Matrix3DecompositionsTest, SingularValuesRecompose)
{
    // Tolerances are scaled by the spectral norm. The general matrix has a norm of about 17.4, so
    // 0.05 allows roughly 0.87 per entry, because the iteration stops early; the first two inputs
    // need far less.
    struct Case { const char* name; Matrix3 m; float tolerance; };
    const Case cases[] = {
        {"diag(2, -3, 1)", Diagonal(2, -3, 1), 1e-6f},
        {"rotation", Rotation(Point3(1, 2, 3), 0.9f), 1e-5f},
        {"general", Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 10), 0.05f},
        {"scaled rotation", Rotation(Point3(0, 1, 1), 0.5f) * Diagonal(3, 2, 0.5f), 0.05f},
    };
    for (const Case& c : cases) {
        Matrix3 l, r;
        Point3 s;
        c.m.SingularValueDecomposition(l, s, r);
        // Singular values are not negative, so the sign of an entry such as -3 has to end up in l
        // or r.
        EXPECT_GE(s.x, 0.0f) << c.name;
        EXPECT_GE(s.y, 0.0f) << c.name;
        EXPECT_GE(s.z, 0.0f) << c.name;
        ExpectOrthogonal(l, std::string(c.name) + " l");
        ExpectOrthogonal(r, std::string(c.name) + " r");
        Matrix3 back;
        back.SingularValueComposition(l, s, r);
        ExpectNear(back, c.m, c.tolerance * c.m.SpectralNorm(), c.name);
    }

    Matrix3 l, r;
    Point3 s;
    Diagonal(2, -3, 1).SingularValueDecomposition(l, s, r);
    // The values follow the diagonal's order and are not sorted by size.
    EXPECT_TRUE(s == Point3(2, 3, 1));
    Matrix3 back;
    back.SingularValueComposition(l, s, r);
    EXPECT_TRUE(back == Diagonal(2, -3, 1));
}

TEST(Matrix3DecompositionsTest, NonConvergingSvdUsesTheCurrentDiagonal)
{
    // This matrix does not settle within the step limit.
    Matrix3 m(-0.75f, 3.5f, -2.75f, 2, -1.25f, 4.5f, 1.25f, -4.75f, 4.5f);
    Matrix3 l, r;
    // Starting from NaN exposes any component that the fallback path fails to write.
    Point3 s(NAN, NAN, NAN);
    m.SingularValueDecomposition(l, s, r);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isfinite(s[k])) << k;
        EXPECT_GE(s[k], 0.0f) << k;
    }
    // Even without convergence both outer factors must stay orthogonal. Recomposition is not asked
    // for here.
    ExpectOrthogonal(l, "l");
    ExpectOrthogonal(r, "r");
    EXPECT_LE(s.x, m.SpectralNorm() * 1.01f);
}

TEST(Matrix3DecompositionsTest, SpectralNorm)
{
    // The norm is the largest singular value, which a rotation leaves alone. The last matrix is
    // (1, 1, 1) times (1, 2, 2), so its norm is sqrt(3) times 3, or sqrt(27).
    struct Case { const char* name; Matrix3 m; float norm; };
    const Case cases[] = {
        {"diag(1, 5, 2)", Diagonal(1, 5, 2), 5.0f},
        {"2I, triple root", Diagonal(2, 2, 2), 2.0f},
        {"rotation", Rotation(Point3(3, -1, 2), 2.0f), 1.0f},
        {"scaled rotation", Rotation(Point3(0, 1, 1), 0.5f) * Diagonal(3, 2, 0.5f), 3.0f},
        {"rank one", Matrix3(1, 2, 2, 1, 2, 2, 1, 2, 2), std::sqrt(27.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.SpectralNorm(), c.norm, 1e-4f * c.norm) << c.name;
}

TEST(Matrix3DecompositionsTest, MaxCubicRoot)
{
    // The coefficients run from the constant term upwards, with a leading 1 for the cube left out.
    // Roots 0.2, 0.5 and 1 have product 0.1, pair sum 0.8 and sum 1.7, giving -0.1, 0.8 and -1.7.
    struct Case { const char* name; float c[3]; float root; };
    const Case cases[] = {
        {"roots 0.2, 0.5, 1", {-0.1f, 0.8f, -1.7f}, 1.0f},
        {"roots 0.1, 0.3, 2: Newton from above", {-0.06f, 0.83f, -2.4f}, 2.0f},
        {"triple root 2", {-8, 12, -6}, 2.0f},
    };
    for (const Case& c : cases) {
        float coeff[3] = {c.c[0], c.c[1], c.c[2]};
        EXPECT_NEAR(Matrix3::MaxCubicRoot(coeff), c.root, 1e-3f) << c.name;
    }
    // Newton would start on a flat point, x(x - 1)^2 + 0.5 at x = 1: the
    // search stops there instead of dividing by zero.
    float flat[3] = {0.5f, 1.0f, -2.0f};
    EXPECT_EQ(Matrix3::MaxCubicRoot(flat), 1.0f);
}

TEST(Matrix3DecompositionsTest, EigenSolveSymmetric)
{
    float values[3];
    Point3 vectors[3];
    Diagonal(3, 1, 2).EigenSolveSymmetric(values, vectors);
    // Values come in the diagonal's order, unsorted, and each vector belongs to the value at the
    // same position.
    EXPECT_EQ(values[0], 3.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[2], 2.0f);
    EXPECT_TRUE(vectors[0] == Point3(1, 0, 0));
    EXPECT_TRUE(vectors[1] == Point3(0, 1, 0));
    EXPECT_TRUE(vectors[2] == Point3(0, 0, 1));

    const Matrix3 symmetric[] = {
        Matrix3(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 5),
        Matrix3(2, -1, 0, -1, 2, -1, 0, -1, 2),
        Matrix3(1, 0, 3, 0, 1, 0, 3, 0, 1),
    };
    for (const Matrix3& m : symmetric) {
        m.EigenSolveSymmetric(values, vectors);
        for (int i = 0; i < 3; ++i) {
            // Multiplying by the matrix must do no more than scale the vector by its value. The
            // length check below is needed because a zero vector would pass this too.
            Point3 mv = m * vectors[i];
            Point3 lv = vectors[i] * values[i];
            EXPECT_NEAR(mv.x, lv.x, 1e-4f) << i;
            EXPECT_NEAR(mv.y, lv.y, 1e-4f) << i;
            EXPECT_NEAR(mv.z, lv.z, 1e-4f) << i;
            EXPECT_NEAR(vectors[i].Length(), 1.0f, 1e-5f) << i;
        }
        EXPECT_NEAR(vectors[0].DotProduct(vectors[1].CrossProduct(vectors[2])), 1.0f, 1e-5f)
            << "right-handed";
    }
}

TEST(Matrix3DecompositionsTest, TridiagonalReduction)
{
    Matrix3 m(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 5);
    // q enters as the matrix and leaves as the orthogonal factor, so m is kept for the comparison.
    Matrix3 q = m;
    float diag[3], sub[3];
    q.Tridiagonal(diag, sub);
    // Three rows have two off-diagonal entries; the third slot is spare and must be zero.
    EXPECT_EQ(sub[2], 0.0f);
    Matrix3 t(diag[0], sub[0], 0, sub[0], diag[1], sub[1], 0, sub[1], diag[2]);
    ExpectNear(q.TransposeTimes(m) * q, t, 1e-5f, "q^T m q is tridiagonal");
    // Continues from the q, diag and sub that Tridiagonal left, so the order of the two calls
    // matters. True reports convergence.
    EXPECT_TRUE(q.QLAlgorithm(diag, sub));
}

} // namespace
