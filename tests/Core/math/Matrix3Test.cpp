/*
 * Checks construction, arithmetic, determinant and inverse of the 3x3 matrix against results
 * worked out by hand. The inputs are mostly small whole numbers, whose products floats hold
 * exactly, so plain equality can be used; the inverse cases that divide by the determinant use a
 * tolerance.
 */
#include <gtest/gtest.h>

#include "math/Matrix3.h"

namespace {

using math::Matrix3;
using math::Point3;

void ExpectNear(const Matrix3& a, const Matrix3& b, float tol, const char* what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tol) << what << " [" << r << "][" << c << "]";
}

// A determinant of 1 gives this matrix a whole-number inverse, so the inverse can be compared
// exactly below.
const Matrix3 kA(1, 2, 3, 0, 1, 4, 5, 6, 0); // determinant 1
const Matrix3 kB(2, 0, 1, 1, 3, 0, 0, 1, 1);

TEST(Matrix3Test, ConstructionAndAccess)
{
    const float raw[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    Matrix3 a(raw);
    Matrix3 b(Point3(1, 2, 3), Point3(4, 5, 6), Point3(7, 8, 9));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a[1][2], 6.0f);
    // Storage runs row by row: index 5 is row 1, column 2, as 1 * 3 + 2.
    EXPECT_EQ(static_cast<float*>(a)[5], 6.0f);
    EXPECT_TRUE(a.j() == Point3(4, 5, 6));
    EXPECT_TRUE(a.GetColumn(2) == Point3(3, 6, 9));
    Matrix3 c(a);
    EXPECT_TRUE(c.BasisLH() == Matrix3::IDENTITY);
    EXPECT_TRUE(Matrix3() == Matrix3::IDENTITY);
    EXPECT_EQ(Matrix3::ms_fSvdEpsilon, 0.02f);
    EXPECT_EQ(Matrix3::ms_iSvdMaxIterations, 32);
}

TEST(Matrix3Test, ComparisonIsExact)
{
    Matrix3 a = kA;
    // The entry was 0, so even a difference of 1e-7 makes the matrices unequal; code that needs
    // slack must compare entries itself.
    a[2][2] = 1e-7f;
    EXPECT_FALSE(a == kA);
    EXPECT_TRUE(a != kA);
}

TEST(Matrix3Test, ProductsInBothOrders)
{
    Matrix3 ab = kA * kB;
    Matrix3 ba = kB * kA;
    EXPECT_TRUE(ab == Matrix3(4, 9, 4, 1, 7, 4, 16, 18, 5));
    EXPECT_TRUE(ba == Matrix3(7, 10, 6, 1, 5, 15, 5, 7, 4));
    EXPECT_TRUE(kA.TransposeTimes(kB) == kA.Transpose() * kB);
    EXPECT_TRUE(kA.TimesTranspose(kB) == kA * kB.Transpose());

    Point3 v(1, -2, 3);
    Point3 column = kA * v;
    EXPECT_TRUE(column == Point3(6, 10, -7));
    // A vector on the left is treated as a row, which equals multiplying by the transpose.
    EXPECT_TRUE(v * kA == kA.Transpose() * v);
    EXPECT_TRUE(v * kA == Point3(16, 18, -5));

    EXPECT_TRUE(kA + kB - kB == kA);
    EXPECT_TRUE(-kA == kA * -1.0f);
    EXPECT_TRUE(2.0f * kA == kA + kA);
}

TEST(Matrix3Test, Determinant)
{
    EXPECT_EQ(kA.Determinant(), 1.0f);
    EXPECT_EQ(kB.Determinant(), 7.0f);
    EXPECT_EQ(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9).Determinant(), 0.0f);
}

TEST(Matrix3Test, InverseAtAndAroundTheTolerance)
{
    // The determinant's size must be strictly greater than the tolerance. kB has determinant 7, so
    // a tolerance of 7 fails and 6.99 passes; a singular matrix fails even with tolerance 0.
    struct Case { const char* name; Matrix3 m; float tolerance; bool ok; };
    const Case cases[] = {
        {"regular", kA, 1e-6f, true},
        {"determinant equal to the tolerance fails", kB, 7.0f, false},
        {"just above the tolerance", kB, 6.99f, true},
        {"singular", Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9), 0.0f, false},
    };
    for (const Case& c : cases) {
        Matrix3 out;
        EXPECT_EQ(c.m.Inverse(out, c.tolerance), c.ok) << c.name;
        if (c.ok)
            ExpectNear(c.m * out, Matrix3::IDENTITY, 1e-5f, c.name);
    }
    Matrix3 inv;
    ASSERT_TRUE(kA.Inverse(inv, 0.0f));
    EXPECT_TRUE(inv == Matrix3(-24, 18, 5, 20, -15, -4, -5, 4, 1));
}

TEST(Matrix3Test, SingularInverseLeavesTheAdjugate)
{
    Matrix3 singular(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix3 adjugate(-3, 6, -3, 6, -12, 6, -3, 6, -3);
    // The output is written before the determinant is tested, so a failed call still overwrites
    // it. Callers have to look at the returned flag.
    Matrix3 out;
    EXPECT_FALSE(singular.Inverse(out, 0.0002f));
    EXPECT_TRUE(out == adjugate);
    // This overload returns the matrix itself and gives no sign of failure. Unscaled, the adjugate
    // of kB times kB is the determinant times the identity, hence the sevens.
    EXPECT_TRUE(singular.Inverse(0.0002f) == adjugate);
    // A failed tolerance test on a regular matrix also leaves it unscaled.
    EXPECT_TRUE(kB.Inverse(7.0f) * kB == Matrix3(7, 0, 0, 0, 7, 0, 0, 0, 7));
}

TEST(Matrix3Test, TensorProduct)
{
    Matrix3 out;
    // Entry (r, c) is the first vector's r times the second's c, so row 1 is 2 * (4, 5, 6) = (8,
    // 10, 12).
    Matrix3::TensorProduct(Point3(1, 2, 3), Point3(4, 5, 6), out);
    EXPECT_TRUE(out == Matrix3(4, 5, 6, 8, 10, 12, 12, 15, 18));
}

} // namespace
