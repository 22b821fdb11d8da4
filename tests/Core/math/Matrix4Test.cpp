/*
 * Checks the core Matrix4 operations: comparison, products, rotation, scale, inversion, and the
 * transforms of points, boxes and rays. The rule behind most expectations is that points are row
 * vectors, so a * b applies a first and b second, and translation lies in elements 12 to 14. Small
 * helpers build simple matrices from the default identity, and results are compared either element
 * by element or by their effect on a point. Quarter turns and whole numbers keep the expected
 * values easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "math/Matrix4.h"

namespace {

using math::BBox;
using math::Matrix4;
using math::Point3;
using math::Ray;

const float kHalfPi = 1.5707964f;

Matrix4 Translation(float x, float y, float z)
{
    Matrix4 t;
    t.SetTranslation(Point3(x, y, z));
    return t;
}

// Has the determinant s * s * s, which the inverse test uses to land just below and just above the
// limit.
Matrix4 UniformScale(float s)
{
    Matrix4 m;
    m.SetScale(Point3(s, s, s));
    return m;
}

Point3 Apply(const Matrix4& m, const Point3& p)
{
    Point3 out;
    m.TransformVect(p, out);
    return out;
}

void ExpectNear(const Matrix4& a, const Matrix4& b, float tol, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << what << " element " << i;
}

TEST(Matrix4Test, ConstructionAndComparison)
{
    EXPECT_TRUE(Matrix4() == Matrix4::Identity);
    EXPECT_TRUE(Matrix4(true) == Matrix4::Identity);
    Matrix4 zero(false);
    for (float e : zero.m)
        EXPECT_EQ(e, 0.0f) << "no element starts undefined";

    Matrix4 a;
    a = 3.0f;
    EXPECT_EQ(a.m[7], 3.0f);
    Matrix4 b(a);
    b.m[9] = 2.0f;
    EXPECT_TRUE(a != b) << "one differing element is enough";
    EXPECT_FALSE(a == b);
    // The largest difference is |3 - 2| = 1, so a tolerance of exactly 1 still counts as equal.
    EXPECT_TRUE(a.EqualsMatrix(b, 1.0f));
    EXPECT_FALSE(a.EqualsMatrix(b, 0.5f));
    a = a;
    EXPECT_EQ(a.m[0], 3.0f);
    Matrix4 c;
    c.SetM(b.m);
    EXPECT_TRUE(c == b);
    EXPECT_TRUE(c.MakeIdentity().IsIdentityIntegerBase());
}

TEST(Matrix4Test, IdentityTests)
{
    struct Case { const char* name; int index; float value; bool identity; bool exact; };
    // IsIdentity allows a small error: 0.0001 passes and 0.0003 does not. IsIdentityIntegerBase
    // goes by the bit pattern, so even -0.0f fails there, although it equals 0.0f in a float
    // comparison.
    const Case cases[] = {
        {"identity", 0, 1.0f, true, true},
        {"1.0001 on the diagonal", 5, 1.0001f, true, false},
        {"1.0003 on the diagonal", 5, 1.0003f, false, false},
        {"small translation", 14, 1e-30f, true, false},
        {"negative zero", 3, -0.0f, true, false},
        {"0.0003 off the diagonal", 8, 0.0003f, false, false},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.m[c.index] = c.value;
        EXPECT_EQ(m.IsIdentity(), c.identity) << c.name;
        EXPECT_EQ(m.IsIdentityIntegerBase(), c.exact) << c.name;
    }
    Matrix4 r;
    r.SetRotationRadiansLW(Point3(0.3f, -0.2f, 1.1f));
    EXPECT_TRUE(r.IsOrthogonal());
    // The translation row takes part in the test: row 3 dotted with row 0 is now 5 times element
    // 0, which is not zero for these angles.
    r.m[12] = 5.0f; // row 3 no longer perpendicular to the others
    EXPECT_FALSE(r.IsOrthogonal());
    EXPECT_TRUE(UniformScale(3.0f).IsOrthogonal()) << "lengths are not checked";
}

TEST(Matrix4Test, CompositionOrder)
{
    Matrix4 a = Translation(1, 0, 0);
    Matrix4 b;
    b.SetRotationRadiansLW(Point3(0, 0, kHalfPi));
    // a * b moves the origin to (1, 0, 0) and then turns it to (0, 1, 0). With b * a the turn
    // leaves the origin in place and only the move shows.
    EXPECT_TRUE(Apply(a * b, Point3(0, 0, 0)) == Point3(0, 1, 0));
    EXPECT_TRUE(Apply(b * a, Point3(0, 0, 0)) == Point3(1, 0, 0));

    Matrix4 ab;
    ab.SetByProductNoCheck(a, b);
    EXPECT_TRUE(ab == a * b);
    Matrix4 acc = a;
    acc *= b;
    EXPECT_TRUE(acc == a * b);

    // Rotation first, then the applied translation.
    Matrix4 rt = b;
    rt.ApplyTranslation(Point3(5, 0, 0));
    EXPECT_TRUE(Apply(rt, Point3(1, 0, 0)) == Point3(5, 1, 0));
    // A scale applied after a translation scales it too.
    Matrix4 ts = Translation(1, 2, 3);
    ts.ApplyScale(Point3(2, 3, 4));
    // Each translation component is multiplied by its scale: 1 * 2, 2 * 3, 3 * 4.
    EXPECT_TRUE(ts.GetTranslation() == Point3(2, 6, 12));
    EXPECT_TRUE(Apply(ts, Point3(1, 1, 1)) == Point3(4, 9, 16));
}

TEST(Matrix4Test, SetByProductVariants)
{
    Matrix4 m;
    m.SetRotationRadians(Point3(0.1f, 0.2f, 0.3f));
    m.SetTranslation(Point3(1, 2, 3));
    Matrix4 nearId;
    // Within the tolerance of IsIdentity, so SetByProduct takes the other operand as the result. A
    // real multiplication would stretch the first row or column by 0.0001. SetByProductNoCheck is
    // the variant to use when such small differences matter.
    nearId.m[0] = 1.0001f;
    Matrix4 out;
    out.SetByProduct(nearId, m);
    EXPECT_TRUE(out == m) << "a near-identity operand is skipped";
    out.SetByProduct(m, nearId);
    EXPECT_TRUE(out == m);
    Matrix4 two = UniformScale(2.0f);
    out.SetByProduct(m, two);
    EXPECT_TRUE(out == m * two);

    Matrix4 withW = m;
    withW.m[3] = 7.0f;
    Matrix4 moved = Translation(9, 9, 9);
    // Keeps the fourth column of the first operand, and its translation is carried through the
    // second operand's 3x3 part only. A full product would give 1 + 9 = 10 in element 12.
    out.SetByProduct3x3(withW, moved);
    EXPECT_EQ(out.m[3], 7.0f);
    EXPECT_EQ(out.m[12], 1.0f) << "b's translation is ignored";

    float v[4] = {1, 0, 0, 1};
    Translation(1, 2, 3).MultiplyWith1x4Matrix(v);
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[3], 1.0f);

    // Linear per element: 1 + (3 - 1) * 0.5 = 2.
    Matrix4 half = Matrix4().Interpolate(UniformScale(3.0f), 0.5f);
    EXPECT_EQ(half.m[0], 2.0f);
    EXPECT_EQ(half.m[15], 1.0f);

    Matrix4 t = Translation(4, 5, 6).GetTransposed();
    EXPECT_EQ(t.m[3], 4.0f);
    EXPECT_EQ(t.m[11], 6.0f);
    EXPECT_EQ(t.m[12], 0.0f);
}

TEST(Matrix4Test, ApplyRotationEqualsProductWithRotation)
{
    const Point3 angles[] = {Point3(0.4f, 0, 0), Point3(0, -0.7f, 0), Point3(0.2f, 0.5f, -1.3f)};
    Matrix4 base;
    base.SetRotationRadiansLW(Point3(0.6f, 0.3f, 0));
    base.SetTranslation(Point3(3, -1, 2));
    // Uneven scaling after the rotation makes the base more than a pure rotation, so the in-place
    // methods have to match the full product for general contents too.
    base.ApplyScale(Point3(2, 1, 0.5f));
    for (const Point3& r : angles) {
        Matrix4 rot;
        rot.SetRotationRadiansLW(r);
        Matrix4 expected;
        expected.SetByProductNoCheck(base, rot);
        Matrix4 applied = base;
        applied.ApplyRotationRadiansLW(r);
        EXPECT_TRUE(applied == expected);

        Matrix4 plain;
        plain.SetRotationRadians(r);
        Matrix4 plainApplied = base;
        plainApplied.ApplyRotationRadians(r);
        EXPECT_TRUE(plainApplied == base * plain);
    }
}

TEST(Matrix4Test, RotationOrders)
{
    // Plain order: about x first, then z.
    Matrix4 plain;
    plain.SetRotationRadians(Point3(kHalfPi, 0, kHalfPi));
    // Turning about x takes y to z, and the turn about z then leaves z alone. In the next line z
    // goes to -y about x, and -y goes to x about z. In LW order (1, 0, 0) goes to y and then to z,
    // whereas the plain order would end at (0, 1, 0).
    EXPECT_TRUE(Apply(plain, Point3(0, 1, 0)) == Point3(0, 0, 1));
    EXPECT_TRUE(Apply(plain, Point3(0, 0, 1)) == Point3(1, 0, 0));
    // LW order: about z first, then x.
    Matrix4 lw;
    lw.SetRotationRadiansLW(Point3(kHalfPi, 0, kHalfPi));
    EXPECT_TRUE(Apply(lw, Point3(1, 0, 0)) == Point3(0, 0, 1));

    Matrix4 inv;
    inv.SetInverseRotationRadiansLW(Point3(0.3f, 0.4f, 0.5f));
    Matrix4 fwd;
    fwd.SetRotationRadiansLW(Point3(0.3f, 0.4f, 0.5f));
    ExpectNear(fwd * inv, Matrix4(), 1e-6f, "LW inverse");
    inv.SetInverseRotationDegrees(Point3(30, 40, 50));
    fwd.SetRotationDegrees(Point3(30, 40, 50));
    ExpectNear(fwd * inv, Matrix4(), 1e-6f, "plain inverse");

    // The setters leave translation and the fourth column alone.
    Matrix4 keep = Translation(7, 8, 9);
    keep.m[3] = 2.0f;
    keep.SetRotationDegreesLW(Point3(10, 20, 30));
    EXPECT_TRUE(keep.GetTranslation() == Point3(7, 8, 9));
    EXPECT_EQ(keep.m[3], 2.0f);
}

TEST(Matrix4Test, RotationDegreesRoundTrip)
{
    struct Case { Point3 set; Point3 expected; };
    // Angles are read back as non-negative values, so -10 returns as 350. With y at 90 the turns
    // about x and z act about the same line and can't be told apart; that case sets x to 0 and
    // gets the whole 30 back in z.
    const Case cases[] = {
        {Point3(10, 20, 30), Point3(10, 20, 30)},
        {Point3(-10, 0, 0), Point3(350, 0, 0)},
        {Point3(0, 0, -90), Point3(0, 0, 270)},
        {Point3(45, -30, 120), Point3(45, 330, 120)},
        {Point3(0, 90, 30), Point3(0, 90, 30)}, // gimbal lock
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.SetRotationDegrees(c.set);
        Point3 got = m.GetRotationDegrees();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
    }
    Matrix4 scaled;
    scaled.SetRotationDegrees(Point3(10, 20, 30));
    // The scale has to be divided out before the angles are read, or the sines and cosines would
    // be twice too large.
    scaled.ApplyScale(Point3(2, 2, 2));
    Point3 got = scaled.GetRotationDegrees();
    EXPECT_NEAR(got.x, 10.0f, 1e-3f);
    EXPECT_NEAR(got.z, 30.0f, 1e-3f);
}

TEST(Matrix4Test, RotationDegreesOfAZeroScaleIsZero)
{
    // Scaled to nothing along y before the rotation: row 1 is zero.
    Matrix4 squash, rot;
    squash.SetScale(Point3(1, 0, 1));
    rot.SetRotationDegrees(Point3(10, 20, 30));
    // Rows 0 and 2 still hold rotated axes, but a zero row has no direction and can't be divided
    // by its length. GetRotationDegrees answers with zero angles for the whole matrix instead of
    // NaN.
    Matrix4 flat = squash * rot;
    EXPECT_EQ(flat.GetScale().y, 0.0f);
    Point3 got = flat.GetRotationDegrees();
    EXPECT_EQ(got.x, 0.0f);
    EXPECT_EQ(got.y, 0.0f);
    EXPECT_EQ(got.z, 0.0f);
    Matrix4 diagonal;
    diagonal.SetScale(Point3(1, 0, 1));
    got = diagonal.GetRotationDegrees();
    EXPECT_TRUE(got.x == 0.0f && got.y == 0.0f && got.z == 0.0f);
    Matrix4 none(false);
    got = none.GetRotationDegrees();
    EXPECT_TRUE(got.x == 0.0f && got.y == 0.0f && got.z == 0.0f);
}

TEST(Matrix4Test, ScaleReadBack)
{
    Matrix4 m;
    m.SetScale(Point3(-2, 3, 4));
    // With nothing off the diagonal the scale is read straight from it, sign included. Once
    // rotated, only row lengths are left, and -2 comes back as 2.
    EXPECT_TRUE(m.GetScale() == Point3(-2, 3, 4));
    Matrix4 r;
    r.SetRotationDegrees(Point3(0, 0, 45));
    Matrix4 rotated = m * r;
    EXPECT_TRUE(rotated.GetScale() == Point3(2, 3, 4)) << "row lengths lose the sign";
}

TEST(Matrix4Test, RotationCenter)
{
    Matrix4 m;
    m.SetRotationRadians(Point3(0, 0, kHalfPi));
    // Maps p to (p - center) * R + center - translation. For (2, 1, 0) the offset (1, 0, 0) turns
    // to (0, 1, 0), giving (1, 2, 0). The second call replaces the earlier offset, and its
    // translation is subtracted: 1 - 3 = -2.
    m.SetRotationCenter(Point3(1, 1, 0), Point3(0, 0, 0));
    EXPECT_TRUE(Apply(m, Point3(1, 1, 0)) == Point3(1, 1, 0)) << "the center stays";
    EXPECT_TRUE(Apply(m, Point3(2, 1, 0)) == Point3(1, 2, 0));
    m.SetRotationCenter(Point3(1, 1, 0), Point3(3, 0, 0));
    EXPECT_TRUE(Apply(m, Point3(1, 1, 0)) == Point3(-2, 1, 0));
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Matrix4Test, VectorTransforms)
{
    Matrix4 m;
    m.SetRotationRadians(Point3(0, 0, kHalfPi));
    m.SetTranslation(Point3(10, 20, 30));
    Point3 p(1, 0, 0);
    m.RotateVect(p);
    EXPECT_TRUE(p == Point3(0, 1, 0));
    m.InverseRotateVect(p);
    EXPECT_TRUE(p == Point3(1, 0, 0));
    m.TranslateVect(p);
    EXPECT_TRUE(p == Point3(11, 20, 30));
    m.InverseTranslateVect(p);
    EXPECT_TRUE(p == Point3(1, 0, 0));
    m.TransformVect(p);
    EXPECT_TRUE(p == Point3(10, 21, 30));
}

TEST(Matrix4Test, BoxTransforms)
{
    const BBox unit(Point3(-1, -1, -1), Point3(1, 1, 1));
    Matrix4 r45;
    r45.SetRotationDegrees(Point3(0, 0, 45));
    BBox ex;
    // Encloses the whole turned box, so x and y reach sqrt(2). TransformBBox moves just min and
    // max; under this rotation both would land on x = 0 and the width would be lost.
    r45.TransformBBoxEx(unit, ex);
    EXPECT_NEAR(ex.min.x, -1.4142f, 1e-4f);
    EXPECT_NEAR(ex.max.x, 1.4142f, 1e-4f);
    EXPECT_NEAR(ex.min.y, -1.4142f, 1e-4f);
    EXPECT_NEAR(ex.max.y, 1.4142f, 1e-4f);
    EXPECT_EQ(ex.min.z, -1.0f);
    EXPECT_EQ(ex.max.z, 1.0f);

    BBox inPlace = unit;
    Matrix4 moved = Translation(5, 0, 0);
    moved.TransformBBoxEx(inPlace);
    EXPECT_TRUE(inPlace.min == Point3(4, -1, -1));
    EXPECT_TRUE(inPlace.max == Point3(6, 1, 1));

    // Corners only: a mirror swaps min and max back into order.
    Matrix4 mirror;
    mirror.SetScale(Point3(-2, 1, 1));
    BBox simple(Point3(1, 2, 3), Point3(4, 5, 6));
    // x = 1 goes to -2 and x = 4 goes to -8, so the two ends have to change places for min to stay
    // below max.
    mirror.TransformBBox(simple);
    EXPECT_TRUE(simple.min == Point3(-8, 2, 3));
    EXPECT_TRUE(simple.max == Point3(-2, 5, 6));

    // The empty box stays recognisable as empty.
    BBox empty;
    // An empty box has min above max on purpose. Putting its ends in order, as for the mirror,
    // would turn it into a box that covers everything.
    Matrix4().TransformBBox(empty);
    EXPECT_TRUE(empty.min == BBox::MaxPoint);
    EXPECT_TRUE(empty.max == BBox::MinPoint);
}

TEST(Matrix4Test, RayTransforms)
{
    Matrix4 m;
    m.SetRotationDegrees(Point3(0, 0, 90));
    m.ApplyScale(Point3(3, 3, 3));
    // Set after the scale, so it is not multiplied by 3. The origin goes (1, 0, 0), (0, 1, 0), (0,
    // 3, 0), then (1, 5, 3). The direction is only turned and brought back to unit length.
    m.SetTranslation(Point3(1, 2, 3));
    Ray ray(Point3(1, 0, 0), Point3(1, 0, 0));
    m.TransformRay(ray);
    EXPECT_TRUE(ray.origin == Point3(1, 5, 3));
    EXPECT_TRUE(ray.direction == Point3(0, 1, 0));
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-6f);
    // A zero direction has no length to divide by and must stay zero.
    Ray still(Point3(0, 0, 0), Point3(0, 0, 0));
    m.TransformRay(still);
    EXPECT_TRUE(still.direction == Point3(0, 0, 0));
}

TEST(Matrix4Test, InverseAtAndAroundTheLimit)
{
    struct Case { const char* name; Matrix4 m; bool ok; };
    Matrix4 affine;
    affine.SetRotationRadiansLW(Point3(0.3f, 1.2f, -0.4f));
    affine.ApplyScale(Point3(2, 0.5f, 3));
    affine.SetTranslation(Point3(4, -5, 6));
    Matrix4 projective = affine;
    projective.m[3] = 0.25f;
    projective.m[11] = -0.5f;
    const Case cases[] = {
        {"scale 0.05 (det 1.25e-4)", UniformScale(0.05f), false},
        {"scale 0.06 (det 2.16e-4)", UniformScale(0.06f), true},
        {"zero", Matrix4(false), false},
        {"affine", affine, true},
        {"projective", projective, true},
    };
    for (const Case& c : cases) {
        Matrix4 out;
        // A marker value: a failed inversion must leave the output alone, so callers may rely on
        // its earlier contents. MakeInverse keeps the same promise for the matrix itself.
        out = 42.0f;
        EXPECT_EQ(c.m.GetInverse(out), c.ok) << c.name;
        if (c.ok) {
            ExpectNear(c.m * out, Matrix4(), 1e-5f, c.name);
            ExpectNear(out * c.m, Matrix4(), 1e-5f, c.name);
        } else {
            for (float e : out.m)
                EXPECT_EQ(e, 42.0f) << c.name << ": out untouched";
        }
    }
    Matrix4 small = UniformScale(0.05f);
    EXPECT_FALSE(small.MakeInverse());
    EXPECT_TRUE(small == UniformScale(0.05f));
    Matrix4 inv = affine;
    EXPECT_TRUE(inv.MakeInverse());
    ExpectNear(inv * affine, Matrix4(), 1e-5f, "in place");
}

TEST(Matrix4Test, PrimitiveInverseOfRotationAndTranslation)
{
    Matrix4 m;
    m.SetRotationRadians(Point3(0.7f, -0.2f, 2.0f));
    m.SetTranslation(Point3(3, 4, 5));
    Matrix4 general, primitive;
    // The general inverse is the reference for the comparison below, so the test stops here if it
    // fails. GetInversePrimitive is tested only on a rotation plus translation, without scale.
    ASSERT_TRUE(m.GetInverse(general));
    EXPECT_TRUE(m.GetInversePrimitive(primitive));
    ExpectNear(primitive, general, 1e-5f, "primitive");
    EXPECT_EQ(primitive.m[3], 0.0f);
    EXPECT_EQ(primitive.m[15], 1.0f);
}

} // namespace
