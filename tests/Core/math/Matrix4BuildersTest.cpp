/*
 * Checks the Matrix4 methods that build a matrix for one purpose, from projections and cameras to
 * window mapping, aligning rotations and texture coordinates. Expected elements are worked out by
 * hand from small inputs, and points are then often sent through the result to check its effect.
 * Points are row vectors, so translation sits in elements 12 to 14 and the w output comes from
 * elements 3, 7, 11 and 15. Several matrices are filled with junk values first, to show which old
 * contents a builder replaces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Matrix4.h"

namespace {

using math::Matrix4;
using math::Point2;
using math::Point3;

// The float nearest to pi/2. As a field of view it gives a half angle of pi/4, whose cotangent is
// 1, so the projection scales reduce to 1 and 1/aspect.
const float kHalfPi = 1.5707964f;

// Row vector (x, y, z, 1) through m, then divided by w.
Point3 Project(const Matrix4& m, const Point3& p, float* wOut = nullptr)
{
    float v[4] = {p.x, p.y, p.z, 1.0f};
    m.MultiplyWith1x4Matrix(v);
    if (wOut)
        *wOut = v[3];
    // w must not be 0 here. Under the perspective matrices w is z or -z, so the point needs a
    // non-zero z.
    return Point3(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}

Point3 Apply(const Matrix4& m, const Point3& p)
{
    Point3 out;
    m.TransformVect(p, out);
    return out;
}

// Every element except the listed ones is exactly zero.
void ExpectZeroExcept(const Matrix4& m, std::initializer_list<int> named, const char* what)
{
    // Named elements are skipped altogether, so their values need checks of their own. Negative
    // zero passes, as it compares equal to 0.0f.
    for (int i = 0; i < 16; ++i) {
        bool isNamed = false;
        for (int n : named)
            isNamed = isNamed || n == i;
        if (!isNamed) {
            EXPECT_EQ(m.m[i], 0.0f) << what << " element " << i;
        }
    }
}

TEST(Matrix4BuildersTest, FieldOfViewRightHanded)
{
    struct Case
    {
        math::EProjectionType type;
        float m10;
        float m14;
        float nearDepth;
    };
    // With near 1 and far 100, depth 0 to 1 needs far / (near - far) = -100/99 as z scale and near
    // * far / (near - far) = -100/99 as offset. Depth -1 to 1 needs (near + far) / (near - far) =
    // -101/99 and 2 * near * far / (near - far) = -200/99.
    const Case cases[] = {
        {math::PROJECTION_DEPTH_0_1, -100.0f / 99.0f, -100.0f / 99.0f, 0.0f},
        {math::PROJECTION_DEPTH_M1_1, -101.0f / 99.0f, -200.0f / 99.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == math::PROJECTION_DEPTH_0_1 ? "depth 0 to 1" : "depth -1 to 1");
        Matrix4 m(false);
        m.BuildProjectionMatrixPerspectiveFovRH(kHalfPi, 1.0f, 1.0f, 100.0f, c.type);
        // cot(pi/4) in double lands one float below 1.
        EXPECT_FLOAT_EQ(m.m[0], 1.0f);
        EXPECT_FLOAT_EQ(m.m[5], 1.0f);
        EXPECT_EQ(m.m[10], c.m10);
        EXPECT_EQ(m.m[14], c.m14);
        EXPECT_EQ(m.m[11], -1.0f);
        EXPECT_EQ(m.m[15], 0.0f);
        ExpectZeroExcept(m, {0, 5, 10, 11, 14}, "FovRH");
        float w;
        // For depth 0 to 1, z = -1 gives 100/99 - 100/99 = 0 over w = 1, and z = -100 gives
        // 10000/99 - 100/99 = 100 over w = 100, which is 1. The two conventions differ only at the
        // near plane.
        EXPECT_FLOAT_EQ(Project(m, Point3(0, 0, -1), &w).z, c.nearDepth);
        EXPECT_EQ(w, 1.0f);
        EXPECT_FLOAT_EQ(Project(m, Point3(0, 0, -100)).z, 1.0f);
    }
}

// A depth type that matches neither convention leaves elements 10 and 14 as they were, while the
// rest of the matrix is built as usual. The 9 put into element 1 therefore has to be gone
// afterwards.
TEST(Matrix4BuildersTest, UnknownDepthTypeKeepsTheDepthElements)
{
    Matrix4 m;
    m.m[10] = 7.0f;
    m.m[14] = 8.0f;
    m.m[1] = 9.0f;
    m.BuildProjectionMatrixPerspectiveFovRH(kHalfPi, 2.0f, 1.0f, 100.0f, static_cast<math::EProjectionType>(5));
    EXPECT_EQ(m.m[10], 7.0f);
    EXPECT_EQ(m.m[14], 8.0f);
    EXPECT_FLOAT_EQ(m.m[0], 0.5f);
    ExpectZeroExcept(m, {0, 5, 10, 11, 14}, "unknown type");
    // From a matrix made without an identity nothing is left undefined.
    Matrix4 fresh(false);
    fresh.BuildProjectionMatrixPerspectiveFovRH(kHalfPi, 1.0f, 1.0f, 10.0f, static_cast<math::EProjectionType>(2));
    EXPECT_EQ(fresh.m[10], 0.0f);
    EXPECT_EQ(fresh.m[14], 0.0f);
}

TEST(Matrix4BuildersTest, OtherProjections)
{
    Matrix4 m;
    m.m[3] = 5.0f; // stale contents are overwritten
    m.BuildProjectionMatrixPerspectiveFovLH(kHalfPi, 2.0f, 1.0f, 11.0f, math::PROJECTION_DEPTH_0_1);
    EXPECT_FLOAT_EQ(m.m[0], 0.5f);
    // far / (far - near) = 11/10, and the offset is -near * far / (far - near) = -11/10. At z = 11
    // that makes 12.1 - 1.1 = 11 over w = 11, so the far plane lands on 1.
    EXPECT_EQ(m.m[10], 1.1f);
    EXPECT_EQ(m.m[14], -1.1f);
    EXPECT_EQ(m.m[11], 1.0f);
    ExpectZeroExcept(m, {0, 5, 10, 11, 14}, "FovLH");
    EXPECT_NEAR(Project(m, Point3(0, 0, 1)).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Project(m, Point3(0, 0, 11)).z, 1.0f, 1e-6f);

    // The first two arguments are now the view size at the near plane instead of an angle and an
    // aspect: 2 * near / width = 2/4 and 2 * near / height = 2/2.
    m.BuildProjectionMatrixPerspectiveRH(4.0f, 2.0f, 1.0f, 11.0f, math::PROJECTION_DEPTH_0_1);
    EXPECT_EQ(m.m[0], 0.5f);
    EXPECT_EQ(m.m[5], 1.0f);
    EXPECT_EQ(m.m[10], 11.0f / -10.0f);
    EXPECT_EQ(m.m[14], 11.0f / -10.0f);
    EXPECT_EQ(m.m[11], -1.0f);
    ExpectZeroExcept(m, {0, 5, 10, 11, 14}, "PerspectiveRH");

    m.BuildProjectionMatrixPerspectiveLH(4.0f, 2.0f, 1.0f, 11.0f, math::PROJECTION_DEPTH_0_1);
    EXPECT_EQ(m.m[10], 1.1f);
    EXPECT_EQ(m.m[14], 11.0f / -10.0f);
    EXPECT_EQ(m.m[11], 1.0f);
    ExpectZeroExcept(m, {0, 5, 10, 11, 14}, "PerspectiveLH");

    struct Ortho
    {
        const char* name;
        bool lh;
        float m10;
    };
    const Ortho orthos[] = {{"OrthoLH", true, 0.1f}, {"OrthoRH", false, -0.1f}};
    for (const Ortho& o : orthos) {
        Matrix4 p;
        if (o.lh)
            p.BuildProjectionMatrixOrthoLH(200.0f, 100.0f, 0.0f, 10.0f, math::PROJECTION_DEPTH_0_1);
        else
            p.BuildProjectionMatrixOrthoRH(200.0f, 100.0f, 0.0f, 10.0f, math::PROJECTION_DEPTH_0_1);
        EXPECT_EQ(p.m[0], 0.01f) << o.name;
        EXPECT_EQ(p.m[5], 0.02f) << o.name;
        EXPECT_EQ(p.m[10], o.m10) << o.name;
        // Element 15 replaces element 11 in the list: w is the constant 1 and not a copy of the
        // depth, which the points below confirm at several depths.
        ExpectZeroExcept(p, {0, 5, 10, 14, 15}, o.name);
        const Point3 points[] = {Point3(0, 0, 0), Point3(50, -20, 3), Point3(-1, 7, -9)};
        for (const Point3& pt : points) {
            float w;
            Project(p, pt, &w);
            EXPECT_EQ(w, 1.0f) << o.name;
        }
    }
}

TEST(Matrix4BuildersTest, Ortho2DMapsThePixelAreaOntoClipSpace)
{
    // A 200 x 100 area: its top-left and bottom-right corners, y down or up,
    // with and without the half-pixel shift; z passes unchanged.
    struct Row
    {
        const char* name;
        bool yUp;
        float shift;
        Point3 topLeft;     // where (-shift, -shift) lands
        Point3 bottomRight; // where (200 - shift, 100 - shift) lands
    };
    const Row rows[] = {
        {"screen", false, 0.0f, Point3(-1, 1, 0.25f), Point3(1, -1, 0.25f)},
        {"target", true, 0.0f, Point3(-1, -1, 0.25f), Point3(1, 1, 0.25f)},
        {"screen, shifted", false, 0.5f, Point3(-1, 1, 0.25f), Point3(1, -1, 0.25f)},
        {"target, shifted", true, 0.5f, Point3(-1, -1, 0.25f), Point3(1, 1, 0.25f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Matrix4 m;
        // x maps to (x + shift) * 2/200 - 1. With a shift of 0.5 the area runs from -0.5 to 199.5,
        // so x = 0 lands half a pixel inside the left edge, at 0.5 * 0.01 - 1 = -0.995.
        m.BuildProjectionMatrixOrtho2D(200.0f, 100.0f, row.yUp, row.shift);
        const Point3 a = Project(m, Point3(-row.shift, -row.shift, 0.25f));
        const Point3 b = Project(m, Point3(200.0f - row.shift, 100.0f - row.shift, 0.25f));
        EXPECT_FLOAT_EQ(a.x, row.topLeft.x);
        EXPECT_FLOAT_EQ(a.y, row.topLeft.y);
        EXPECT_FLOAT_EQ(a.z, row.topLeft.z);
        EXPECT_FLOAT_EQ(b.x, row.bottomRight.x);
        EXPECT_FLOAT_EQ(b.y, row.bottomRight.y);
        EXPECT_FLOAT_EQ(b.z, row.bottomRight.z);
    }
}

TEST(Matrix4BuildersTest, LookAt)
{
    Matrix4 lh;
    lh = 3.0f;
    // An eye at the origin looking along +z with +y up already matches left-handed view space, so
    // the result must be the identity, with none of the 3s left over.
    lh.BuildCameraLookAtMatrixLH(Point3(0, 0, 0), Point3(0, 0, 1), Point3(0, 1, 0));
    EXPECT_TRUE(lh == Matrix4());

    Matrix4 rh;
    rh.BuildCameraLookAtMatrixRH(Point3(0, 0, 5), Point3(0, 0, 0), Point3(0, 1, 0));
    EXPECT_TRUE(Apply(rh, Point3(0, 0, 0)) == Point3(0, 0, -5)) << "the target lies ahead on -z";
    EXPECT_TRUE(Apply(rh, Point3(0, 0, 5)) == Point3(0, 0, 0));
    EXPECT_TRUE(Apply(rh, Point3(1, 0, 5)) == Point3(1, 0, 0));

    Matrix4 moved;
    moved.BuildCameraLookAtMatrixLH(Point3(1, 2, 3), Point3(1, 2, 10), Point3(0, 1, 0));
    EXPECT_TRUE(Apply(moved, Point3(1, 2, 3)) == Point3(0, 0, 0));
}

// When up is zero or parallel to the view direction, their cross product is zero and gives no side
// axis. Which substitute is used is left open: the checks only ask for a valid frame that still
// looks at the target.
TEST(Matrix4BuildersTest, LookAtWithUpAlongTheViewUsesAFallback)
{
    struct Case
    {
        const char* name;
        Point3 target;
        Point3 up;
    };
    const Case cases[] = {
        {"looking down, up +y", Point3(0, -10, 0), Point3(0, 1, 0)},
        {"looking along z, up +z", Point3(0, 0, 4), Point3(0, 0, 1)},
        {"zero up", Point3(3, 0, 0), Point3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.BuildCameraLookAtMatrixLH(Point3(0, 0, 0), c.target, c.up);
        Matrix4 rot = m;
        rot.SetTranslation(Point3(0, 0, 0));
        // A rotation times its transpose is the identity only if its rows are perpendicular and of
        // unit length. Translation is cleared first because it would add terms of its own to the
        // product.
        Matrix4 check = rot * rot.GetTransposed();
        EXPECT_TRUE(check.EqualsMatrix(Matrix4(), 1e-5f)) << c.name << ": a proper orthonormal frame";
        Matrix4 tmp;
        EXPECT_TRUE(m.GetInverse(tmp)) << c.name;
        Point3 ahead = Apply(m, c.target);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(ahead.y, 0.0f, 1e-5f) << c.name;
        EXPECT_GT(ahead.z, 0.0f) << c.name;
    }
}

TEST(Matrix4BuildersTest, NdcToWindow)
{
    Matrix4 m;
    m.BuildNDCToDCMatrix(math::Rect<int>(0, 0, 1024, 768), 1.0f);
    // 1024 less 0.75, halved, is 511.625, and 768 less 0.75, halved, is 383.625. The y scale is
    // negative because NDC y grows upward and window y downward.
    EXPECT_EQ(m.m[0], 511.625f);
    EXPECT_EQ(m.m[5], -383.625f);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[12], 511.5f);
    EXPECT_EQ(m.m[13], 383.5f);
    EXPECT_EQ(m.m[15], 1.0f);
    ExpectZeroExcept(m, {0, 5, 10, 12, 13, 15}, "NDC");

    Matrix4 offset;
    offset.BuildNDCToDCMatrix(math::Rect<int>(10, 20, 100, 50), 0.5f);
    // The offset is the middle of the first and last pixel index: 10 + 99/2 = 59.5 across and 20 +
    // 49/2 = 44.5 down.
    EXPECT_EQ(offset.m[12], 59.5f);
    EXPECT_EQ(offset.m[13], 44.5f);
    EXPECT_EQ(offset.m[10], 0.5f);
}

TEST(Matrix4BuildersTest, RotateFromTo)
{
    struct Case
    {
        const char* name;
        Point3 from;
        Point3 to;
    };
    // Opposite vectors have a zero cross product and so name no rotation axis; a half turn about
    // some perpendicular axis is needed. Several directions are tried because a fixed helper axis
    // could itself be parallel to the input.
    const Case cases[] = {
        {"x to y", Point3(1, 0, 0), Point3(0, 1, 0)},
        {"unnormalised", Point3(0, 0, 3), Point3(2, 0, 2)},
        {"oblique", Point3(1, 2, 3), Point3(-3, 1, 0.5f)},
        {"opposite along x", Point3(2, 0, 0), Point3(-1, 0, 0)},
        {"opposite oblique", Point3(1, 2, 3), Point3(-1, -2, -3)},
        {"opposite along z", Point3(0, 0, 1), Point3(0, 0, -5)},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m = 9.0f;
        m.BuildRotateFromTo(c.from, c.to);
        Point3 f = c.from, t = c.to;
        f.Normalize();
        t.Normalize();
        Point3 got = Apply(m, f);
        EXPECT_NEAR(got.x, t.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, t.y, 1e-5f) << c.name;
        EXPECT_NEAR(got.z, t.z, 1e-5f) << c.name;
        Matrix4 rot = m;
        EXPECT_TRUE((rot * rot.GetTransposed()).EqualsMatrix(Matrix4(), 1e-5f)) << c.name;
        // A rotation, never a reflection.
        float det = m.m[0] * (m.m[5] * m.m[10] - m.m[6] * m.m[9]) - m.m[1] * (m.m[4] * m.m[10] - m.m[6] * m.m[8]) +
                    m.m[2] * (m.m[4] * m.m[9] - m.m[5] * m.m[8]);
        // A mirror would also pass the orthonormality check above, but its determinant is -1.
        EXPECT_NEAR(det, 1.0f, 1e-5f) << c.name;
        EXPECT_EQ(m.m[3], 0.0f);
        EXPECT_EQ(m.m[12], 0.0f);
        EXPECT_EQ(m.m[14], 0.0f);
        EXPECT_EQ(m.m[15], 1.0f);
    }
    Matrix4 same;
    same.BuildRotateFromTo(Point3(0.3f, 0.4f, 0), Point3(3, 4, 0));
    EXPECT_TRUE(same.IsIdentity());
}

TEST(Matrix4BuildersTest, AxisAlignedBillboard)
{
    // A quad facing +z turns about y toward a camera on +x.
    Matrix4 m;
    m.BuildAxisAlignedBillboard(Point3(10, 0, 0), Point3(0, 0, 0), Point3(0, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1));
    EXPECT_TRUE(Apply(m, Point3(0, 0, 1)) == Point3(1, 0, 0));
    EXPECT_TRUE(Apply(m, Point3(0, 1, 0)) == Point3(0, 1, 0)) << "the axis stays";
    EXPECT_EQ(m.m[15], 1.0f);

    Matrix4 c;
    c.BuildAxisAlignedBillboard(Point3(5, 3, 10), Point3(5, 3, 2), Point3(0, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0));
    EXPECT_TRUE(Apply(c, Point3(5, 3, 2)) == Point3(5, 3, 2)) << "about its center";
    // The camera is 8 units along +z from the center and the quad faces +x, so center + (1, 0, 0)
    // has to turn to center + (0, 0, 1).
    EXPECT_TRUE(Apply(c, Point3(6, 3, 2)) == Point3(5, 3, 3));
}

TEST(Matrix4BuildersTest, TextureTransforms)
{
    Matrix4 m;
    m = 5.0f;
    m.BuildTextureTransform(0.0f, Point2<float>(0.5f, 0.25f), Point2<float>(1, 2), Point2<float>(2, 3));
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[5], 3.0f);
    EXPECT_EQ(m.m[8], 2.0f * 0.5f + 1.0f);
    EXPECT_EQ(m.m[9], 0.25f + 2.0f);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    ExpectZeroExcept(m, {0, 1, 4, 5, 8, 9, 10, 15}, "texture");

    Matrix4 r;
    r.m[14] = 4.0f;
    // A quarter turn about the texture middle: u' = 1 - v and v' = u, so (0.5, 0.5) maps to
    // itself. Unlike BuildTextureTransform, this writes into an existing matrix and keeps
    // unrelated elements.
    r.SetTextureRotationCenter(kHalfPi);
    EXPECT_NEAR(r.m[0], 0.0f, 1e-7f);
    EXPECT_EQ(r.m[1], 1.0f);
    EXPECT_EQ(r.m[4], -1.0f);
    EXPECT_NEAR(r.m[8], 1.0f, 1e-7f);
    EXPECT_NEAR(r.m[9], 0.0f, 1e-7f);
    EXPECT_EQ(r.m[14], 4.0f) << "nothing else changes";

    Matrix4 t;
    t.SetTextureTranslate(0.25f, 0.5f);
    EXPECT_EQ(t.m[8], 0.25f);
    EXPECT_EQ(t.m[9], 0.5f);
    t.SetTextureTranslateTransposed(0.75f, 1.5f);
    EXPECT_EQ(t.m[2], 0.75f);
    EXPECT_EQ(t.m[6], 1.5f);
    t.SetTextureScale(2.0f, 4.0f);
    EXPECT_EQ(t.m[0], 2.0f);
    EXPECT_EQ(t.m[5], 4.0f);
    t.SetTextureScaleCenter(2.0f, 0.5f);
    // 0.5 - 0.5 * 2 = -0.5 and 0.5 - 0.5 * 0.5 = 0.25 hold the texture middle in place. They
    // replace the translation set earlier and do not add to it.
    EXPECT_EQ(t.m[8], -0.5f);
    EXPECT_EQ(t.m[9], 0.25f);
}

} // namespace
