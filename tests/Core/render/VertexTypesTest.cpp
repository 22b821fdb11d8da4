/*
 * Checks that the run-time descriptions of the vertex structs match their real memory layout, that
 * registering a type fills the shared lists in Render, and that Transform3DVertices changes
 * positions through such a description. The type id is the index into both lists, one of
 * descriptions and one of cache creators. These lists are static and outlive a test, so the test
 * that expects three entries has to run before the one that registers id 4.
 */
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "math/Transform3D.h"
#include "render/BufferCache.h"
#include "render/Render.h"
#include "render/VertexTypes.h"

using namespace render;

namespace {

struct VarExpect
{
    const char* name;
    EVertexVarType kind;
    unsigned offset;
    unsigned size;
    unsigned count;
    unsigned glType;
};

// Order matters: entry i is compared with expected row i. The size check is fatal so that the loop
// cannot index past a shorter list. Each description must also have pos at offset 0 as its
// position.
void ExpectVars(const tagVertexTypeInfo& info, const std::vector<VarExpect>& expected)
{
    ASSERT_EQ(info.mVars.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const tagVertexVarInfo& v = info.mVars[i];
        EXPECT_EQ(v.mName, expected[i].name);
        EXPECT_EQ(v.mKind, expected[i].kind) << v.mName;
        EXPECT_EQ(v.mOffset, expected[i].offset) << v.mName;
        EXPECT_EQ(v.mSize, expected[i].size) << v.mName;
        EXPECT_EQ(v.mCount, expected[i].count) << v.mName;
        EXPECT_EQ(v.mGLType, expected[i].glType) << v.mName;
    }
    EXPECT_EQ(info.mPosition.mName, "pos");
    EXPECT_EQ(info.mPosition.mOffset, 0u);
}

} // namespace

TEST(VertexTypes, DescriptionsAndRegistry)
{
    const tagVertexTypeInfo& v2d = BaseVertex<SVertex2D>::mTypeInfo;
    const tagVertexTypeInfo& geom = BaseVertex<SVertexGeom>::mTypeInfo;
    const tagVertexTypeInfo& rt = BaseVertex<SVertexRT>::mTypeInfo;

    EXPECT_EQ(v2d.mTypeId, 0u);
    EXPECT_EQ(geom.mTypeId, 1u);
    EXPECT_EQ(rt.mTypeId, 2u);
    // The strides are the sums of the member sizes: 16 + 4 + 4 + 8 = 32, 12 + 4 = 16 and 16 + 8 =
    // 24, so there is no padding.
    EXPECT_EQ(v2d.mStride, 32u);
    EXPECT_EQ(geom.mStride, 16u);
    EXPECT_EQ(rt.mStride, 24u);
    EXPECT_EQ(v2d.mCacheSize, 40960u);
    EXPECT_EQ(v2d.mPieceSize, 10240u);
    EXPECT_EQ(geom.mCacheSize, 5120u);
    EXPECT_EQ(geom.mPieceSize, 1024u);
    EXPECT_EQ(rt.mCacheSize, 0u);
    EXPECT_EQ(rt.mPieceSize, 0u);

    ExpectVars(v2d, {{"pos", VERTEX_VAR_POSITION4, 0, 16, 4, GL_TYPE_FLOAT},
                     {"diff", VERTEX_VAR_DIFFUSE, 16, 4, 4, GL_TYPE_UNSIGNED_BYTE},
                     {"spec", VERTEX_VAR_SPECULAR, 20, 4, 4, GL_TYPE_UNSIGNED_BYTE},
                     {"tutv", VERTEX_VAR_TEXCOORD, 24, 8, 2, GL_TYPE_FLOAT}});
    ExpectVars(geom, {{"pos", VERTEX_VAR_POSITION3, 0, 12, 3, GL_TYPE_FLOAT},
                      {"diff", VERTEX_VAR_DIFFUSE, 12, 4, 4, GL_TYPE_UNSIGNED_BYTE}});
    ExpectVars(rt, {{"pos", VERTEX_VAR_POSITION4, 0, 16, 4, GL_TYPE_FLOAT},
                    {"tutv", VERTEX_VAR_TEXCOORD, 16, 8, 2, GL_TYPE_FLOAT}});
    ASSERT_EQ(v2d.mTuTvs.size(), 1u);
    EXPECT_EQ(v2d.mTuTvs[0].mCount, 2u);
    EXPECT_EQ(v2d.mTuTvs[0].mOffset, 24u);
    EXPECT_TRUE(geom.mTuTvs.empty());
    ASSERT_EQ(rt.mTuTvs.size(), 1u);
    EXPECT_EQ(rt.mTuTvs[0].mOffset, 16u);

    // Ties the described offsets to the compiler's own layout; reordering a struct's members
    // without its description would fail here.
    EXPECT_EQ(offsetof(SVertex2D, diff), 16u);
    EXPECT_EQ(offsetof(SVertex2D, spec), 20u);
    EXPECT_EQ(offsetof(SVertex2D, tutv), 24u);
    EXPECT_EQ(offsetof(SVertexGeom, diff), 12u);
    EXPECT_EQ(offsetof(SVertexRT, tutv), 16u);

    EXPECT_TRUE(GetTypeInfo<unsigned>().mNormalized);
    EXPECT_FALSE(GetTypeInfo<math::Point4>().mNormalized);

    ASSERT_EQ(Render::GetVertexTypeInfoVec().size(), 3u);
    // Slot 1 holds the type with id 1, which shows that the list is indexed by id.
    EXPECT_EQ(Render::GetVertexTypeInfoVec()[1].mStride, 16u);
    ASSERT_EQ(Render::GetBufferDoubleCacheCreatorCont().mCreators.size(), 3u);
    for (BufferDoubleCacheCreator* creator : Render::GetBufferDoubleCacheCreatorCont().mCreators)
        EXPECT_NE(creator, nullptr);
}

TEST(VertexTypes, RegisteringBeyondTheEndLeavesAnEmptySlot)
{
    // Works on a copy, so the real description keeps id 2. Id 4 skips slot 3, and the lists grow
    // to 5 entries with an empty description and a null creator in between; code that walks the
    // creators has to expect that null.
    tagVertexTypeInfo extra = BaseVertex<SVertexRT>::mTypeInfo;
    extra.mTypeId = 4;
    Render::RegisterVertexType<SVertexRT>(extra);
    const std::vector<tagVertexTypeInfo>& infos = Render::GetVertexTypeInfoVec();
    ASSERT_EQ(infos.size(), 5u);
    EXPECT_EQ(infos[3].mStride, 0u);
    EXPECT_TRUE(infos[3].mVars.empty());
    EXPECT_EQ(infos[4].mStride, 24u);
    const auto& creators = Render::GetBufferDoubleCacheCreatorCont().mCreators;
    ASSERT_EQ(creators.size(), 5u);
    EXPECT_EQ(creators[3], nullptr);
    EXPECT_NE(creators[4], nullptr);
}

namespace {

// Gives the same values on each call, so a second call serves as the untouched reference.
// Comparing with memcmp is valid because the 32 bytes hold no padding.
std::vector<SVertex2D> SomeVertices()
{
    std::vector<SVertex2D> v(3);
    for (int i = 0; i < 3; ++i)
    {
        v[i].pos = math::Point4(float(i), float(2 * i), 0.5f, 1.0f);
        v[i].diff = 0x11223344u;
        v[i].spec = 0x000000FFu;
        v[i].tutv = math::Point2<float>(0.25f, 0.75f);
    }
    return v;
}

} // namespace

TEST(VertexTypes, Transform3DVerticesTakesOnlyTheNeededSteps)
{
    const tagVertexTypeInfo& info = BaseVertex<SVertex2D>::mTypeInfo;

    // A before-offset within the tolerance changes nothing.
    std::vector<SVertex2D> v = SomeVertices();
    math::Transform3D tiny;
    // The tolerance lies between this offset and the 0.001 used next. The byte comparison would
    // catch even a change in the last bit.
    tiny.mOffsetBefore = math::Point3(0.0001f, 0.0f, 0.0f);
    Transform3DVertices(v.data(), info, 3, tiny);
    EXPECT_EQ(std::memcmp(v.data(), SomeVertices().data(), sizeof(SVertex2D) * 3), 0);

    // One beyond it is added to every x.
    math::Transform3D small;
    small.mOffsetBefore = math::Point3(0.001f, 0.0f, 0.0f);
    Transform3DVertices(v.data(), info, 3, small);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(v[i].pos.x, float(i) + 0.001f);

    // A scale moves x, y and z only.
    v = SomeVertices();
    math::Transform3D scale;
    scale.Scale(2.0f, 3.0f, 4.0f);
    // The translation is applied after the scale and is not scaled itself: x = 1 becomes 2 x 1 +
    // 10 = 12, not 22.
    scale.Translate(10.0f, 0.0f, 0.0f);
    Transform3DVertices(v.data(), info, 3, scale);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].pos.x, 2.0f * float(i) + 10.0f);
        EXPECT_FLOAT_EQ(v[i].pos.y, 6.0f * float(i));
        EXPECT_FLOAT_EQ(v[i].pos.z, 2.0f);
        EXPECT_EQ(v[i].pos.w, 1.0f);
        EXPECT_EQ(v[i].diff, 0x11223344u);
        EXPECT_EQ(v[i].spec, 0x000000FFu);
        EXPECT_EQ(v[i].tutv.x, 0.25f);
        EXPECT_EQ(v[i].tutv.y, 0.75f);
    }

    // A rotation goes through the full matrix.
    std::vector<SVertexGeom> g(1);
    g[0].pos = math::Point3(1.0f, 0.0f, 0.0f);
    g[0].diff = 7;
    math::Transform3D rotation;
    // A quarter turn about z carries the x axis onto the y axis. Comparing with TransformPoint
    // alone would also pass if neither call rotated anything, so the length of 1 along y is
    // checked too; its sign is left open.
    rotation.RotateRad(0.0f, 0.0f, math::HALF_PI);
    Transform3DVertices(g.data(), BaseVertex<SVertexGeom>::mTypeInfo, 1, rotation);
    math::Point3 expected;
    rotation.TransformPoint(math::Point3(1.0f, 0.0f, 0.0f), expected);
    EXPECT_NEAR(g[0].pos.x, expected.x, 1e-6f);
    EXPECT_NEAR(g[0].pos.y, expected.y, 1e-6f);
    EXPECT_NEAR(std::fabs(g[0].pos.y), 1.0f, 1e-6f);
    EXPECT_EQ(g[0].diff, 7u);

    // A count of 0 touches nothing.
    v = SomeVertices();
    // Uses the scale from above, which would visibly move the vertices if the count were ignored.
    Transform3DVertices(v.data(), info, 0, scale);
    EXPECT_EQ(std::memcmp(v.data(), SomeVertices().data(), sizeof(SVertex2D) * 3), 0);
}
