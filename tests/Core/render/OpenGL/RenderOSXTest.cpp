/*
 * Tests the OpenGL renderer from its set-up down to single pixels: the programs and buffers
 * initialisation creates, the conversion tables, the projection, scissor rectangles, clears and an
 * indexed draw. The fixture's tests work on an initialised renderer with a window, while the plain
 * tests use a bare one. Some call the Do methods directly and see the effect at once; the indexed
 * draw goes the whole way, recording between BeginScene and EndScene and reading pixels only after
 * ExecuteCommandsBuffer has replayed the commands.
 */
#include "render/OpenGL/RenderOSX.h"

#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/OpenGL/IndexBufferImplOSX.h"
#include "render/OpenGL/MacGLView.h"
#include "render/OpenGL/ShaderImplOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/OpenGL/VertexBufferImplOSX.h"
#include "render/Shader.h"

#include "GLTestContext.h"
#include "render/OpenGL/GLHeaders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RenderOSXTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mGL.IsReady()) << "InitRender gave " << mGL.GetInitResult(); }

    // gtest builds a new fixture object for each test, so every test here starts with its own
    // renderer and unused caches.
    GLTestContext mGL;
};

// Asks GL itself for the size in bytes of a buffer's storage. The buffer stays bound to the target
// afterwards, and -1 comes back if the query writes nothing.
GLint BufferSize(unsigned name, GLenum target)
{
    GLint size = -1;
    glBindBuffer(target, name);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

TEST_F(RenderOSXTest, InitialisationLinksTheBuiltInProgramsAndSizesTheMainBuffers)
{
    render::RenderOSX& r = mGL.Render();
    EXPECT_EQ(1, mGL.Window().mContentViewCalls) << "the view is handed to the window once";
    ASSERT_NE(nullptr, r.GetView());
    EXPECT_TRUE(r.GetView()->HasContext());
    EXPECT_EQ(1024u, r.GetViewWidth());
    EXPECT_EQ(768u, r.GetViewHeight());

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_GT(maxSize, 0);
    EXPECT_EQ(static_cast<unsigned>(maxSize), r.GetMaxTextureWidth());
    EXPECT_EQ(static_cast<unsigned>(maxSize), r.GetMaxTextureHeight());

    render::Shader* shaders[] = {mGL.GeomShader(), mGL.TexMultShader(), mGL.TexTintShader()};
    for (render::Shader* s : shaders) {
        ASSERT_NE(nullptr, s);
        ASSERT_NE(nullptr, s->GetImpl());
        EXPECT_NE(0u, render::RenderOSX::CastShaderImpl(s->GetImpl())->GetProgram());
        EXPECT_NE(nullptr, s->mProjVar) << "Proj";
    }
    EXPECT_NE(nullptr, mGL.TexMultShader()->mTextureVar);
    EXPECT_NE(nullptr, mGL.TexTintShader()->mTextureVar);
    // The caller owns the variable object it gets, hence the unique_ptr; a name the program lacks
    // gives null.
    std::unique_ptr<render::ShaderTextureVariableImpl> sampler(
        mGL.GeomShader()->GetImpl()->CreateTextureVariableImplByName("TextureSampler"));
    EXPECT_EQ(nullptr, sampler) << "the geometry program has no sampler";

    auto* vertexMain = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetImpl();
    auto* indexMain = r.GetIndexCache16()->GetMainBuffer(0)->GetImpl();
    // With the 10240 quads named below, 1310720 / (10240 * 4) makes 32 bytes a vertex. The index
    // buffer follows from the same count: 10240 * 6 * 2 = 122880.
    EXPECT_EQ(1310720, BufferSize(render::RenderOSX::CastVertexBufferImpl(vertexMain)->GetGLBuffer(), GL_ARRAY_BUFFER));
    // The index cache holds the quads of the vertex cache: 10240 quads of six 16-bit indices.
    EXPECT_EQ(122880,
              BufferSize(render::RenderOSX::CastIndexBufferImpl(indexMain)->GetGLBuffer(), GL_ELEMENT_ARRAY_BUFFER));
    EXPECT_TRUE(render::RenderOSX::CastVertexBufferImpl(vertexMain)->IsDynamic());
    EXPECT_TRUE(r.CheckDevice());
}

TEST(RenderOSXInitTest, FailsCleanlyWithoutAWindowToMakeTheContextOn)
{
    // With no window, initialisation must report 1 and leave no view behind.
    render::RenderOSX r;
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 64;
    EXPECT_EQ(1, r.InitRender(nullptr, param));
    EXPECT_EQ(nullptr, r.GetView());
}

TEST(RenderOSXTables, PrimitivesIndexTypesAndProjection)
{
    using R = render::RenderOSX;
    // count2 is the number of elements two primitives take. Separate triangles need 2 * 3 = 6, a
    // strip or fan shares vertices and needs 2 + 2 = 4, and a line strip needs 2 + 1 = 3.
    // PRIMITIVE_NONE and the unknown value 9 both fall back to a triangle list.
    struct Case
    {
        render::EPrimitiveType type;
        GLenum mode;
        unsigned count2;
    } cases[] = {
        {render::PRIMITIVE_POINT_LIST, GL_POINTS, 2},
        {render::PRIMITIVE_LINE_LIST, GL_LINES, 4},
        {render::PRIMITIVE_LINE_STRIP, GL_LINE_STRIP, 3},
        {render::PRIMITIVE_TRIANGLE_LIST, GL_TRIANGLES, 6},
        {render::PRIMITIVE_TRIANGLE_STRIP, GL_TRIANGLE_STRIP, 4},
        {render::PRIMITIVE_TRIANGLE_FAN, GL_TRIANGLE_FAN, 4},
        {render::PRIMITIVE_NONE, GL_TRIANGLES, 6},
        {static_cast<render::EPrimitiveType>(9), GL_TRIANGLES, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mode, R::ConvertPrimitiveType(c.type)) << c.type;
        EXPECT_EQ(c.count2, R::GetElementsCount(c.type, 2)) << c.type;
    }
    EXPECT_EQ(static_cast<unsigned>(GL_UNSIGNED_BYTE), R::GetIndexSize(1));
    EXPECT_EQ(static_cast<unsigned>(GL_UNSIGNED_SHORT), R::GetIndexSize(2));
    EXPECT_EQ(static_cast<unsigned>(GL_UNSIGNED_INT), R::GetIndexSize(4));
    // A size that is no index type falls back to 16 bits.
    EXPECT_EQ(static_cast<unsigned>(GL_UNSIGNED_SHORT), R::GetIndexSize(3));

    // Never initialised: building the matrix and DoCheckDevice need neither window nor context.
    R r;
    math::Matrix4 m;
    r.BuildOrthoProjectionMatrix(1024, 768, false, m);
    // The corners as recorded, half a pixel up and left, are the view's.
    auto expectMaps = [&m](float x, float y, float wantX, float wantY) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        // Translation sits in elements 12 and 13. Across the width, x runs over 1023.5 - (-0.5) =
        // 1024 units and must span 2 in clip space, so the scale is 2 / 1024 and the offset -1 + 1
        // / 1024.
        EXPECT_NEAR(wantX, x * m[0] + y * m[4] + m[12], 1e-6f);
        EXPECT_NEAR(wantY, x * m[1] + y * m[5] + m[13], 1e-6f);
    };
    expectMaps(-0.5f, -0.5f, -1.0f, 1.0f);
    expectMaps(1023.5f, 767.5f, 1.0f, -1.0f);
    // The flag turns y over: the top edge now maps to -1 instead of 1, while x stays the same.
    r.BuildOrthoProjectionMatrix(1024, 768, true, m);
    expectMaps(-0.5f, -0.5f, -1.0f, -1.0f);
    expectMaps(1023.5f, 767.5f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, m[10]);
    EXPECT_FLOAT_EQ(1.0f, m[15]);
    EXPECT_TRUE(r.DoCheckDevice());
}

TEST_F(RenderOSXTest, ScissorRectanglesFlipOnTheScreenOnly)
{
    render::RenderOSX& r = mGL.Render();
    std::unique_ptr<render::RenderTargetImage> target;
    {
        render::RenderTargetImage* t = nullptr;
        ASSERT_EQ(0, r.CreateRenderTargetImage(128, 128, t, true));
        target.reset(t);
    }
    // GL counts screen rows from the bottom, so y becomes 768 - (20 + 50) = 698; a target keeps
    // its y. A negative result is raised to 0 without shortening the height: 768 - (760 + 40) =
    // -32 gives 0, still 40 high. Fractions are dropped after the flip: 768 - (20.9 + 40.9) =
    // 706.2 gives 706, where truncating first would give 708.
    struct Case
    {
        bool onTarget;
        math::Rect<float> in;
        math::Rect<int> out;
    } cases[] = {
        {false, {10, 20, 100, 50}, {10, 698, 100, 50}}, {true, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {false, {0, 760, 30, 40}, {0, 0, 30, 40}}, // flipped y below 0
        {true, {0, -5, 30, 40}, {0, 0, 30, 40}},        {false, {10.9f, 20.9f, 30.9f, 40.9f}, {10, 706, 30, 40}},
    };
    for (const Case& c : cases) {
        // An ASSERT returns from the enclosing function, so the lambda lets the remaining cases
        // run after one fails.
        [&] {
            render::RenderState state = c.onTarget ? GLTestContext::TargetState(*target) : mGL.ScreenState();
            // Must come before the conversion, which is passed only the rectangle and takes from
            // the current state whether to flip.
            r.SetExternalState(&state, true);
            math::Rect<int> out;
            ASSERT_EQ(0, r.DoConvertScissorRect(c.in, out));
            EXPECT_EQ(c.out, out) << c.onTarget << " " << c.in.y << " -> " << out.x << "," << out.y << "," << out.width
                                  << "," << out.height;
        }();
    }
}

TEST_F(RenderOSXTest, ClearWithNoFlagsStillClearsNothingAndColourOnlyColour)
{
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.DoBeginScene());
    // Blue is laid down with plain GL calls, so a clear that wrongly acted without flags would
    // show as red.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(0, r.DoClear(0, render::Color(1, 0, 0, 1), 1.0f, 0));
    EXPECT_TRUE(Near(Rgba8{0, 0, 255, 255}, mGL.ReadScreen(5, 5), 0)) << mGL.ReadScreen(5, 5);
    // Depth 0.5 and stencil 7 are passed without their flags; only the colour is asked for.
    EXPECT_EQ(0, r.DoClear(render::CLEAR_COLOR, render::Color(0, 1, 0, 1), 0.5f, 7));
    EXPECT_TRUE(Near(Rgba8{0, 255, 0, 255}, mGL.ReadScreen(5, 5), 0)) << mGL.ReadScreen(5, 5);
    EXPECT_EQ(0, r.DoEndScene());
}

TEST_F(RenderOSXTest, IndexedDrawOffsetIsStartTimesIndexSize)
{
    // A triangle list of two quads in the 16-bit cache: drawing from start
    // index 6 picks the second quad only.
    render::RenderOSX& r = mGL.Render();
    std::unique_ptr<render::RenderTargetImage> target;
    {
        render::RenderTargetImage* t = nullptr;
        ASSERT_EQ(0, r.CreateRenderTargetImage(32, 32, t, true));
        target.reset(t);
    }
    render::RenderState state = GLTestContext::TargetState(*target);
    ASSERT_EQ(0, r.BeginScene());
    render::SVertexGeom* v = nullptr;
    render::BufferDrawInfo<render::VertexBuffer<render::SVertexGeom>> vi;
    // Asks for all eight vertices in one piece, since the indices below address both quads from a
    // single start.
    ASSERT_EQ(0, r.GetVertexCache<render::SVertexGeom>()->GetNextPointerOnePiece(8, v, vi));
    // Left and right half of the 32 by 32 target, each as left, top, right, bottom.
    const float quads[2][4] = {{0, 0, 16, 32}, {16, 0, 32, 32}};
    for (int q = 0; q < 2; ++q) {
        const float* b = quads[q];
        const float xs[4] = {b[0], b[2], b[2], b[0]};
        const float ys[4] = {b[1], b[1], b[3], b[3]};
        for (int i = 0; i < 4; ++i) {
            v[q * 4 + i].pos = math::Point3(xs[i], ys[i], 0);
            v[q * 4 + i].diff = 0xFF00FF00u;
        }
    }
    unsigned short* idx = nullptr;
    render::BufferDrawInfo<render::IndexBuffer<unsigned short>> ii;
    ASSERT_EQ(0, r.GetIndexCache16()->GetNextPointerOnePiece(12, idx, ii));
    // The draw below passes 6 as an absolute start index, which is the second quad only if this
    // piece begins at 0.
    ASSERT_EQ(0u, ii.start);
    const unsigned short indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // Indices count from the start of the vertex buffer, not of this piece, so each is moved up by
    // vi.start.
    for (int i = 0; i < 12; ++i)
        idx[i] = static_cast<unsigned short>(vi.start + indices[i]);
    state.mShader = mGL.GeomShader()->GetImpl();
    state.mVertexBuffer = vi.buffer->GetImpl();
    state.mIndexBuffer = ii.buffer->GetImpl();
    r.SetExternalState(&state, true);
    mGL.GeomShader()->SetProjectionMatrixPtr(&target->mProjection);
    ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 0), 1.0f, 0));
    // Start index 6 of 2 bytes each is byte offset 12. Passing 6 on unscaled would begin at index
    // 3, inside the first quad. The last two arguments name the second quad's four vertices.
    ASSERT_EQ(0, r.DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, 6, 2, vi.start + 4, 4));
    ASSERT_EQ(0, r.EndScene());
    ASSERT_EQ(0, r.ExecuteCommandsBuffer());

    // One sample from the middle of each half: the left keeps the transparent clear, the right has
    // the quad's green.
    EXPECT_TRUE(Near(Rgba8{0, 0, 0, 0}, mGL.ReadTarget(*target, 8, 16), 0)) << mGL.ReadTarget(*target, 8, 16);
    EXPECT_TRUE(Near(Rgba8{0, 255, 0, 255}, mGL.ReadTarget(*target, 24, 16), 0)) << mGL.ReadTarget(*target, 24, 16);
}

} // namespace
