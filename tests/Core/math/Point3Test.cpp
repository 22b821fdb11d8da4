/*
 * Checks the small value types under the matrix code: points, boxes, segments against boxes, and
 * the memory layout of the plain structs. Most cases sit on an edge, such as zero vectors, an
 * empty box, an index out of range or a value too large for an int. Point3 compares with a
 * tolerance, so tests that need exact results look at single components instead.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <tuple>

#include "math/BBox.h"
#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Point4.h"
#include "math/Rect.h"

namespace {

using math::BBox;
using math::Point3;
using math::Ray;

TEST(Point3Test, EqualityToleranceIsInclusive)
{
    // The limit of 0.0002 itself still counts as equal, and the next case lies just past it.
    EXPECT_TRUE(Point3(0, 0, 0) == Point3(0.0002f, 0, 0));
    EXPECT_FALSE(Point3(0, 0, 0) == Point3(0.00021f, 0, 0));
    EXPECT_TRUE(Point3(1, 2, 3) != Point3(1, 2, 3.001f));
    EXPECT_TRUE(Point3(1, 2, 3) == Point3(1, 2.0001f, 3));
}

TEST(Point3Test, Arithmetic)
{
    Point3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a.DotProduct(b), 12.0f);
    // The | operator is the dot product, 4 - 10 + 18 = 12, while * between two points multiplies
    // component by component.
    EXPECT_EQ(a | b, 12.0f);
    Point3 c = a.CrossProduct(b);
    EXPECT_EQ(c.x, 27.0f);
    EXPECT_EQ(c.y, 6.0f);
    EXPECT_EQ(c.z, -13.0f);
    EXPECT_EQ((a * b).y, -10.0f);
    EXPECT_EQ((2.0f * a).z, 6.0f);
    EXPECT_EQ((-a).x, -1.0f);
    EXPECT_EQ(a[2], 3.0f);

    Point3 d(2, 4, 6);
    d /= 0.0f;
    EXPECT_EQ(d.y, 4.0f) << "division by zero leaves the vector";
    d /= 2.0f;
    EXPECT_EQ(d.z, 3.0f);
    d = 7.0f;
    EXPECT_EQ(d.x, 7.0f);
    EXPECT_EQ(d.z, 7.0f);

    const float arr[] = {1.5f, 2.5f, 3.5f};
    Point3 e(arr);
    EXPECT_EQ(e.z, 3.5f);
    EXPECT_EQ(Point3(3, 4, 0).Length(), 5.0f);
    EXPECT_EQ(Point3(1, 1, 1).RangeSqr(Point3(2, 3, 1)), 5.0f);
}

TEST(Point3Test, NormalizeKeepsZero)
{
    Point3 z(0, 0, 0);
    z.Normalize();
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
    Point3 v(0, 3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Point3Test, AngleClampsTheDotProduct)
{
    // acos is defined only from -1 to 1. The raw dot product here is 2, which must come down to 1
    // to give the angle 0.
    EXPECT_EQ(Point3(2, 0, 0).Angle(Point3(1, 0, 0)), 0.0f);
    EXPECT_EQ(Point3(-2, 0, 0).Angle(Point3(1, 0, 0)), math::PI);
    EXPECT_FLOAT_EQ(Point3(1, 0, 0).Angle(Point3(0, 1, 0)), math::HALF_PI);
}

TEST(Point3Test, Rotations)
{
    const float q = math::HALF_PI;
    struct Case { const char* name; Point3 in; int axis; Point3 out; };
    // The turn about y takes x to +z, the opposite sense to the right-handed turns about x and z.
    const Case cases[] = {
        {"x turns y to z", Point3(0, 1, 0), 0, Point3(0, 0, 1)},
        {"y turns x to z", Point3(1, 0, 0), 1, Point3(0, 0, 1)},
        {"z turns x to y", Point3(1, 0, 0), 2, Point3(0, 1, 0)},
        {"z turns y to -x", Point3(0, 1, 0), 2, Point3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        Point3 p = c.in;
        if (c.axis == 0)
            p.RotateX(q);
        else if (c.axis == 1)
            p.RotateY(q);
        else
            p.RotateZ(q);
        EXPECT_TRUE(p == c.out) << c.name << ": " << p.x << " " << p.y << " " << p.z;
    }
}

TEST(Point3Test, AzimuthAndAltitude)
{
    // Azimuth runs from above 0 up to 2 * pi, so the +x direction gives a full turn and not 0.
    EXPECT_EQ(Point3(1, 0, 0).GetAzimuth(), math::TWO_PI);
    EXPECT_FLOAT_EQ(Point3(0, 0, 1).GetAzimuth(), math::HALF_PI);
    EXPECT_FLOAT_EQ(Point3(0, 0, -1).GetAzimuth(), 3.0f * math::HALF_PI);
    EXPECT_EQ(Point3(0, 0, 0).GetAtitude(), 0.0f);
    // Altitude is negative for points above the xz plane.
    EXPECT_EQ(Point3(0, 5, 0).GetAtitude(), -math::HALF_PI);
    EXPECT_NEAR(Point3(3, 0, 4).GetAtitude(), 0.0f, 1e-6f);
}

TEST(Point3Test, RoundTruncatesAfterAddingHalf)
{
    // -1.2 + 0.5 = -0.7 is cut to 0 and -1.7 + 0.5 = -1.2 to -1, so negative values don't go to
    // the nearest integer.
    Point3 p(-1.2f, -1.7f, 2.5f);
    p.Round();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, -1.0f);
    EXPECT_EQ(p.z, 3.0f);
    Point3 big(1e20f, -1e20f, 0.4f);
    // Values beyond the int range end at its limits; converting such a float to int directly is
    // undefined in C++.
    big.Round();
    EXPECT_EQ(big.x, 2147483647.0f);
    EXPECT_EQ(big.y, -2147483648.0f);
    EXPECT_EQ(big.z, 0.0f);
}

TEST(BBoxTest, EmptyBoxTakesTheFirstPoint)
{
    // Starts inside out, with min at the largest and max at the smallest point, so the first
    // Update replaces both without a special case.
    BBox b;
    EXPECT_TRUE(b.min == BBox::MaxPoint);
    EXPECT_TRUE(b.max == BBox::MinPoint);
    EXPECT_EQ(BBox::MinPoint.x, -FLT_MAX);
    b.Update(Point3(1, -2, 3));
    EXPECT_TRUE(b.min == Point3(1, -2, 3));
    EXPECT_TRUE(b.max == Point3(1, -2, 3));
    b.Update(Point3(-1, 0, 5));
    EXPECT_TRUE(b.min == Point3(-1, -2, 3));
    EXPECT_TRUE(b.max == Point3(1, 0, 5));

    BBox other(Point3(0, -5, 0), Point3(0, 0, 9));
    b.Update(other);
    EXPECT_TRUE(b.min == Point3(-1, -5, 0));
    EXPECT_TRUE(b.max == Point3(1, 0, 9));
}

TEST(BBoxTest, DistanceFromTheBox)
{
    BBox b(Point3(0, 0, 0), Point3(1, 1, 1));
    // One distance per axis, without a sign: x is 2 below the box, y is 4 above it, and z lies on
    // the face.
    Point3 d = b.GetDistance(Point3(-2, 5, 1));
    EXPECT_EQ(d.x, 2.0f);
    EXPECT_EQ(d.y, 4.0f);
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_TRUE(b.GetDistance(Point3(0.5f, 0.5f, 0.5f)) == Point3(0, 0, 0));
}

TEST(BBoxTest, CornersAreTheEightCorners)
{
    BBox b(Point3(-1, -2, -3), Point3(4, 5, 6));
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 8; ++i) {
        Point3 c = b.GetCorner(i);
        EXPECT_TRUE(c.x == -1 || c.x == 4);
        // The order is fixed, not just the set: the first four corners have the low y. An index
        // past 7 gives the zero point.
        EXPECT_TRUE(c.y == (i < 4 ? -2 : 5)) << i;
        EXPECT_TRUE(c.z == -3 || c.z == 6);
        seen.insert({c.x, c.y, c.z});
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_TRUE(b.GetCorner(2) == Point3(4, -2, 6));
    EXPECT_TRUE(b.GetCorner(8) == Point3(0, 0, 0));
    EXPECT_TRUE(b.GetCorner(100) == Point3(0, 0, 0));
}

TEST(BBoxTest, SegmentIntersection)
{
    BBox b(Point3(0, 0, 0), Point3(1, 1, 1));
    struct Case { const char* name; Ray ray; bool hit; };
    // The ray is treated as a segment from origin to origin + direction. "Stops short" ends at x =
    // -3 + 2 = -1, before the box, while "ends on the face" reaches x = 0, and touching counts as
    // a hit.
    const Case cases[] = {
        {"through the middle", Ray(Point3(-1, 0.5f, 0.5f), Point3(3, 0, 0)), true},
        {"stops short", Ray(Point3(-3, 0.5f, 0.5f), Point3(2, 0, 0)), false},
        {"ends on the face", Ray(Point3(-1, 0.5f, 0.5f), Point3(1, 0, 0)), true},
        {"passes above", Ray(Point3(-1, 2, 0.5f), Point3(3, 0, 0)), false},
        {"diagonal through", Ray(Point3(-1, -1, -1), Point3(3, 3, 3)), true},
        {"diagonal misses the corner", Ray(Point3(1.5f, -1, 0.5f), Point3(1, 1, 0)), false},
        {"starts inside", Ray(Point3(0.5f, 0.5f, 0.5f), Point3(0, 0, 0.1f)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.IsIntersect(c.ray), c.hit) << c.name;
}

TEST(PlainTypesTest, LayoutAndValues)
{
    // Checked at build time: padding or a virtual function in one of these types would change its
    // size and break code that treats it as packed floats or ints.
    static_assert(sizeof(math::Point2<float>) == 8, "two floats");
    static_assert(sizeof(Point3) == 12, "three floats");
    static_assert(sizeof(math::Point4) == 16, "four floats");
    static_assert(sizeof(math::Rect<int>) == 16, "x, y, width, height");
    static_assert(sizeof(BBox) == 24, "min then max");
    math::Rect<float> r(1, 2, 3, 4);
    EXPECT_EQ(r.x + r.width, 4.0f);
    EXPECT_EQ(r.y + r.height, 6.0f);
    math::Point2<int> p(3, 4);
    EXPECT_EQ((p + math::Point2<int>(1, 1)).y, 5);
    EXPECT_EQ(math::Point4(1, 2, 3, 4).w, 4.0f);
}

} // namespace
