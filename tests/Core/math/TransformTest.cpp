/*
 * Checks 2D and 3D transforms that store a chain of operations lazily, as an offset, one rotation
 * or scale, and a second offset, and go over to a matrix when the next operation does not fit. The
 * table tests run a chain, check which mode it ends in, and map a point through both the lazy
 * parts and the matrix, so the two forms must agree. The remaining tests cover reset, copying and
 * products. The two classes differ in places: a 2D product applies its right side first, a 3D
 * product applies it last, and they do not leave lazy mode for the same chains.
 */
#include <gtest/gtest.h>

#include <functional>

#include "math/Transform2D.h"
#include "math/Transform3D.h"

namespace {

using math::Matrix4;
using math::Point2;
using math::Point3;
using math::Transform2D;
using math::Transform3D;
using math::TransformMatrix2D;

const float kHalfPi = 1.5707964f;

// Treats the point as a column vector with an implied third coordinate of 1, so the translation
// sits in the third column. The bottom row is not read, which is enough for matrices without
// perspective.
Point2<float> ThroughMatrix(const TransformMatrix2D& m, Point2<float> p)
{
    return Point2<float>(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2],
                         m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]);
}

// The lazy parts as the vertex loops read them.
Point2<float> ThroughLazyParts(const Transform2D& t, Point2<float> p)
{
    // In matrix mode the lazy fields no longer describe the transform, so the mode has to be
    // tested before they are read.
    if (t.mComplex)
        return ThroughMatrix(t.GetMatrix(), p);
    p = p + t.mOffsetBefore;
    if (t.mHasRotation) {
        // A positive angle turns (1, 0) towards negative y: at 90 degrees it lands on (0, -1). The
        // 3D rotation about z goes the other way.
        float c = math::Cos(t.mAngle), s = math::Sin(t.mAngle);
        p = Point2<float>(p.x * c + p.y * s, -p.x * s + p.y * c);
    } else if (t.mHasScale) {
        // Rotation and scale exclude each other in lazy mode. A chain that needs both is expected
        // to be in matrix mode already.
        p = Point2<float>(p.x * t.mScale.x, p.y * t.mScale.y);
    }
    return p + t.mOffsetAfter;
}

// The tolerance is needed because kHalfPi is a rounded float, so its cosine is close to zero but
// not zero.
void ExpectNear2(Point2<float> got, Point2<float> want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(Transform2DTest, LazyOrMatrixModeAndTheMappedPoint)
{
    struct Case
    {
        const char* name;
        std::function<void(Transform2D&)> ops;
        bool complex;
        Point2<float> in;
        Point2<float> out;
    };
    // Each row gives the chain, the mode it must end in, and one mapped point. An offset followed
    // by a scale needs the matrix, (1 + 10) * 2 = 22, while a scale followed by an offset stays
    // lazy, 1 * 2 + 10 = 12. Among the negative scales, a lone (-1, 1) stays lazy, but a second
    // one goes to the matrix even though the pair cancels out.
    const Case cases[] = {
        {"new", [](Transform2D&) {}, false, {3, 4}, {3, 4}},
        {"translate then scale", [](Transform2D& t) { t.Translate(10, 0); t.Scale(2, 2); }, true,
         {1, 0}, {22, 0}},
        {"scale then translate", [](Transform2D& t) { t.Scale(2, 2); t.Translate(10, 0); }, false,
         {1, 0}, {12, 0}},
        {"scale, translate, scale",
         [](Transform2D& t) { t.Scale(2, 2); t.Translate(10, 0); t.Scale(3, 3); }, true, {1, 0}, {36, 0}},
        {"two scales", [](Transform2D& t) { t.Scale(2, 3); t.Scale(0.5f, 2); }, false, {1, 1}, {1, 6}},
        {"mirror", [](Transform2D& t) { t.Scale(-1, 1); }, false, {2, 3}, {-2, 3}},
        {"mirror twice", [](Transform2D& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, true, {2, 3}, {2, 3}},
        {"mirror and stretch", [](Transform2D& t) { t.Scale(-2, 1); }, true, {2, 3}, {-4, 3}},
        {"negative y scale", [](Transform2D& t) { t.Scale(1, -1); }, true, {2, 3}, {2, -3}},
        {"translate then rotate", [](Transform2D& t) { t.Translate(1, 2); t.RotateDeg(90); }, false,
         {1, 0}, {2, -2}},
        {"rotate then translate", [](Transform2D& t) { t.RotateDeg(90); t.Translate(5, 0); }, false,
         {1, 0}, {5, -1}},
        {"rotate, translate, rotate",
         [](Transform2D& t) { t.RotateDeg(90); t.Translate(5, 0); t.RotateDeg(90); }, true, {1, 0},
         {-1, -5}},
        {"rotate, translate, scale",
         [](Transform2D& t) { t.RotateDeg(90); t.Translate(5, 0); t.Scale(2, 2); }, true, {1, 0},
         {10, -2}},
        {"scale then rotate", [](Transform2D& t) { t.Scale(2, 2); t.RotateRad(kHalfPi); }, true,
         {1, 0}, {0, -2}},
        {"rotate then scale", [](Transform2D& t) { t.RotateRad(kHalfPi); t.Scale(3, 3); }, true,
         {1, 0}, {0, -3}},
        {"mult", [](Transform2D& t) { t.Translate(1, 0); t.Mult(TransformMatrix2D().Scale(2, 2)); },
         true, {1, 1}, {3, 2}},
    };
    for (const Case& c : cases) {
        Transform2D t;
        c.ops(t);
        EXPECT_EQ(t.mComplex, c.complex) << c.name;
        ExpectNear2(ThroughLazyParts(t, c.in), c.out, std::string(c.name) + ": lazy parts");
        ExpectNear2(ThroughMatrix(t.GetMatrix(), c.in), c.out, std::string(c.name) + ": matrix");
        // Both paths above have asked for the matrix by now, so the cached copy must be marked as
        // current, even for a transform with no operations.
        EXPECT_FALSE(t.mDirty) << c.name;
    }
}

TEST(Transform2DTest, InvariantsOfLazyMode)
{
    // Successive 2D rotations are summed into one angle and need no matrix. The sum can be
    // compared exactly because it starts from zero and adds the same two floats in the same order.
    Transform2D t;
    t.RotateRad(0.3f);
    t.RotateRad(0.4f);
    EXPECT_FALSE(t.mComplex);
    EXPECT_EQ(t.mAngle, 0.3f + 0.4f);

    Transform2D s;
    s.Scale(2, 2);
    s.Translate(4, 5);
    // A translation made after a scale must land in the second offset. In the first it would be
    // scaled too, and (4, 5) would move points by (8, 10).
    EXPECT_TRUE(s.mOffsetBefore == Point2<float>(0, 0));
    EXPECT_TRUE(s.mOffsetAfter == Point2<float>(4, 5));
    EXPECT_EQ(s.mScale.x, 2.0f);
}

TEST(Transform2DTest, MatrixOfANewTransformAndReset)
{
    Transform2D t;
    EXPECT_TRUE(t.mDirty);
    EXPECT_EQ(t.mScale.x, 1.0f);
    // A new transform starts dirty, so this first request has to build the identity instead of
    // handing out an unfilled cache.
    EXPECT_TRUE(t.GetMatrix() == math::Matrix3::IDENTITY);
    t.Translate(1, 1);
    t.Scale(2, 2);
    ASSERT_TRUE(t.mComplex);
    // Reset has to leave matrix mode and also mark the cache stale, otherwise GetMatrix would
    // still return the old translate and scale. The translation further down shows that lazy mode
    // is usable again.
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mDirty);
    EXPECT_TRUE(t.GetMatrix() == math::Matrix3::IDENTITY);
    t.Translate(3, 0);
    EXPECT_FALSE(t.mComplex);
}

TEST(Transform2DTest, ProductAndCopy)
{
    Transform2D a, b;
    a.Translate(10, 0);
    b.Scale(2, 2);
    Transform2D ab = a;
    // With b first, (1, 0) is scaled to (2, 0) and then moved to (12, 0). The opposite order would
    // give 22. The product is stored as a matrix straight away, so it is complex but not dirty.
    ab *= b; // b acts first
    EXPECT_TRUE(ab.mComplex);
    EXPECT_FALSE(ab.mDirty);
    ExpectNear2(ThroughMatrix(ab.GetMatrix(), {1, 0}), {12, 0}, "b then a");
    Transform2D copy = ab;
    ExpectNear2(ThroughMatrix(copy.GetMatrix(), {1, 0}), {12, 0}, "copy");
    // Copying must keep the mode as well as the value: a lazy source gives a lazy copy with its
    // first offset intact.
    Transform2D lazyCopy = a;
    EXPECT_FALSE(lazyCopy.mComplex);
    EXPECT_EQ(lazyCopy.mOffsetBefore.x, 10.0f);
}

TEST(TransformMatrix2DTest, OperationsApplyAfterTheCurrentOne)
{
    TransformMatrix2D zero(false);
    EXPECT_TRUE(zero == math::Matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(TransformMatrix2D(true) == math::Matrix3::IDENTITY);

    TransformMatrix2D m;
    // The operations change the matrix in place and can be chained, each acting on the result of
    // the one before: x is (1 + 1) * 2 = 4 and y is 1 * 3 = 3.
    m.Translate(1, 0).Scale(2, 3);
    ExpectNear2(ThroughMatrix(m, {1, 1}), {4, 3}, "translate then scale");
    TransformMatrix2D r;
    r.RotateDeg(90);
    ExpectNear2(ThroughMatrix(r, {0, 1}), {1, 0}, "x' = x cos + y sin");

    math::Matrix2D3 raw = {{{1, 0, 5}, {0, 1, 6}, {0, 0, 1}}};
    TransformMatrix2D fromRaw(raw);
    ExpectNear2(ThroughMatrix(fromRaw, {0, 0}), {5, 6}, "from raw");
    // Assigning a raw matrix replaces all the entries. If the offset (5, 6) were left over, the
    // point would not land on (2, 2).
    fromRaw = math::Matrix2D3{{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}};
    ExpectNear2(ThroughMatrix(fromRaw, {1, 1}), {2, 2}, "assigned");
}

// The 3D counterpart, which goes through the public fields and so checks them independently of
// TransformPoint. The order is the same: first offset, then rotation or scale, then second offset.
Point3 ThroughLazyParts(const Transform3D& t, const Point3& in)
{
    if (t.mComplex) {
        Point3 out;
        t.GetMatrix().TransformVect(in, out);
        return out;
    }
    Point3 p = in + t.mOffsetBefore;
    if (t.mHasRotation) {
        Matrix4 r;
        r.SetRotationRadiansLW(t.mRotation);
        r.RotateVect(p);
    } else if (t.mHasScale) {
        p = p * t.mScale;
    }
    return p + t.mOffsetAfter;
}

void ExpectNear3(const Point3& got, const Point3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(Transform3DTest, LazyOrMatrixModeAndTheMappedPoint)
{
    // These expected points are built with the point's own rotations. The first starts from (1 +
    // 1) * 2, (1 + 2) * 2, (1 + 3) * 2 = (4, 6, 8); the second turns by 0.3, the sum of the two
    // rotations in its case.
    Point3 turned(4, 6, 8);
    turned.RotateZ(1.0f);
    Point3 tilted(0, 1, 0);
    tilted.RotateX(0.3f);
    struct Case
    {
        const char* name;
        std::function<void(Transform3D&)> ops;
        bool complex;
        Point3 in;
        Point3 out;
    };
    // The mode rules differ from 2D here. An offset followed by a scale stays lazy, any mirror in
    // the table goes to the matrix, and so do two rotations, even about the same axis. The case
    // around a z scale uses both offsets: (0 + 2) * 3 + 1 = 7.
    const Case cases[] = {
        {"new", [](Transform3D&) {}, false, {1, 2, 3}, {1, 2, 3}},
        {"translate then scale scales the offset",
         [](Transform3D& t) { t.Translate(1, 2, 3); t.Scale(2, 2, 2); }, false, {1, 1, 1}, {4, 6, 8}},
        {"then a rotation",
         [](Transform3D& t) { t.Translate(1, 2, 3); t.Scale(2, 2, 2); t.RotateRad(0, 0, 1); }, true,
         {1, 1, 1}, turned},
        {"mirror", [](Transform3D& t) { t.Scale(-1, 1, 1); }, true, {1, 2, 3}, {-1, 2, 3}},
        {"rotate then translate",
         [](Transform3D& t) { t.RotateRad(0, 0, kHalfPi); t.Translate(5, 0, 0); }, false, {1, 0, 0},
         {5, 1, 0}},
        {"translate then rotate",
         [](Transform3D& t) { t.Translate(1, 0, 0); t.RotateRad(0, 0, kHalfPi); }, false, {0, 0, 0},
         {0, 1, 0}},
        {"two rotations", [](Transform3D& t) { t.RotateRad(0.1f, 0, 0); t.RotateRad(0.2f, 0, 0); },
         true, {0, 1, 0}, tilted},
        {"two scales", [](Transform3D& t) { t.Scale(2, 2, 2); t.Scale(3, 1, 1); }, false, {1, 1, 1},
         {6, 2, 2}},
        {"scale, translate, scale",
         [](Transform3D& t) { t.Scale(2, 1, 1); t.Translate(1, 0, 0); t.Scale(2, 1, 1); }, true,
         {1, 0, 0}, {6, 0, 0}},
        {"offsets around a z scale",
         [](Transform3D& t) { t.Translate(0, 0, 2); t.Scale(1, 1, 3); t.Translate(0, 0, 1); }, false,
         {0, 0, 0}, {0, 0, 7}},
        {"scale then rotate", [](Transform3D& t) { t.Scale(2, 2, 2); t.RotateRad(0, 0, kHalfPi); },
         true, {1, 0, 0}, {0, 2, 0}},
        {"rotate then scale", [](Transform3D& t) { t.RotateRad(0, 0, kHalfPi); t.Scale(2, 2, 2); },
         true, {1, 0, 0}, {0, 2, 0}},
        {"degrees", [](Transform3D& t) { t.RotateDeg(0, 0, 90); }, false, {1, 0, 0}, {0, 1, 0}},
        {"mult", [](Transform3D& t) { t.Translate(1, 0, 0); Matrix4 s; s.SetScale(Point3(3, 3, 3)); t.Mult(s); },
         true, {1, 0, 0}, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        Transform3D t;
        c.ops(t);
        EXPECT_EQ(t.mComplex, c.complex) << c.name;
        Point3 viaPoint, viaMatrix;
        // TransformPoint runs before the matrix is requested, so a lazy transform has to give the
        // right point without relying on an earlier GetMatrix call.
        t.TransformPoint(c.in, viaPoint);
        t.GetMatrix().TransformVect(c.in, viaMatrix);
        ExpectNear3(viaPoint, c.out, std::string(c.name) + ": TransformPoint");
        ExpectNear3(ThroughLazyParts(t, c.in), c.out, std::string(c.name) + ": lazy parts");
        ExpectNear3(viaMatrix, c.out, std::string(c.name) + ": matrix");
    }
}

TEST(Transform3DTest, ResetReturnsToLazyMode)
{
    Transform3D t;
    t.Scale(-1, 1, 1);
    ASSERT_TRUE(t.mComplex);
    // The mirror is written directly into the matrix, so nothing is left to rebuild. Reset then
    // has to set the flag again, or the mirrored matrix would be returned as the identity.
    EXPECT_FALSE(t.mDirty);
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mDirty);
    EXPECT_TRUE(t.GetMatrix() == Matrix4());
    t.Translate(1, 2, 3);
    EXPECT_FALSE(t.mComplex);
}

TEST(Transform3DTest, AddTransform)
{
    // An identity appended changes nothing and stays lazy.
    Transform3D a;
    a.Translate(1, 2, 3);
    a.AddTransform(Transform3D());
    EXPECT_FALSE(a.mComplex);
    EXPECT_TRUE(a.mOffsetBefore == Point3(1, 2, 3));

    // A lazy parent is replayed step by step.
    Transform3D child;
    child.Scale(2, 2, 2);
    Transform3D parent;
    parent.Translate(1, 0, 0);
    // The parent acts after the child: x is 1 * 2 + 1 = 3. A scale followed by a translation is a
    // chain that lazy mode can hold, so no matrix is needed.
    child.AddTransform(parent);
    EXPECT_FALSE(child.mComplex);
    Point3 out;
    child.TransformPoint(Point3(1, 1, 1), out);
    EXPECT_TRUE(out == Point3(3, 2, 2));

    // The layer tree: scale, rotation, position, then the parent.
    Transform3D layer;
    layer.Scale(2, 2, 2);
    layer.RotateRad(0, 0, kHalfPi);
    layer.Translate(10, 0, 0);
    EXPECT_TRUE(layer.mComplex);
    Transform3D world;
    world.RotateRad(0, 0, kHalfPi);
    world.Translate(0, 5, 0);
    // In the 3D product the left matrix acts first, so this is the layer and then the world. The
    // comparison needs a tolerance because the two ways of combining them may round differently.
    Matrix4 expected = layer.GetMatrix() * world.GetMatrix();
    layer.AddTransform(world);
    EXPECT_TRUE(layer.GetMatrix().EqualsMatrix(expected, 1e-5f));
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0). The parent
    // then turns it to (-2, 10, 0) and moves it to (-2, 15, 0).
    layer.TransformPoint(Point3(1, 0, 0), out);
    ExpectNear3(out, Point3(-2, 15, 0), "layer through parent");

    // A matrix-mode parent puts a lazy child into matrix mode.
    Transform3D lazyChild;
    lazyChild.Translate(1, 0, 0);
    Transform3D complexParent;
    complexParent.Scale(-1, 1, 1);
    // A parent in matrix mode has no lazy steps to replay, so the child must take on its matrix.
    // The origin moves to x = 1 and is then mirrored to -1.
    lazyChild.AddTransform(complexParent);
    EXPECT_TRUE(lazyChild.mComplex);
    lazyChild.TransformPoint(Point3(0, 0, 0), out);
    ExpectNear3(out, Point3(-1, 0, 0), "mirrored parent");
}

TEST(Transform3DTest, ProductAndCopy)
{
    Transform3D a, b;
    a.Translate(1, 0, 0);
    b.Scale(3, 3, 3);
    Transform3D ab = a;
    // The point goes to (1 + 1) * 3 = 6. The product ends in matrix mode, although the same
    // translate and scale made as calls on one transform would stay lazy.
    ab *= b; // b applied after
    EXPECT_TRUE(ab.mComplex);
    Point3 out;
    ab.TransformPoint(Point3(1, 0, 0), out);
    EXPECT_TRUE(out == Point3(6, 0, 0));
    Transform3D copy = ab;
    copy.TransformPoint(Point3(0, 1, 0), out);
    EXPECT_TRUE(out == Point3(3, 3, 0));
}

} // namespace
