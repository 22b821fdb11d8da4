/*
 * Checks the renderer's command stream: what drawing calls record, how pending draws merge, what
 * state changes write and what the replay does. Decode turns the recorded bytes into text lines,
 * and ExecuteCommandsBuffer replays them into mReplay and rewinds the stream. QuadDrawer and
 * RecordQuadFrame record textured quads through the caches, while the RecordedScene fixture opens
 * a scene with its state already sent and compares what comes after a mark. A scene has to be
 * ended before the next one begins, since an open scene keeps the caches locked. Other tests cover
 * failed replays, an unusable device and the deletion of objects that a frame refers to.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingRender.h"
#include "Resource/ResPtr.h"
#include "render/BufferCache.h"
#include "render/Shader.h"

using namespace render;
using testing_render::RecordingRender;

namespace {

using Lines = std::vector<std::string>;

// Draws quads the way image drawing does: reserve 4 vertices and 6 indices,
// hand the state over, set the shader's texture and projection, record one
// indexed triangle-list draw.
struct QuadDrawer
{
    // Sets what stays the same between quads. The buffers and the shader are filled in by Quad,
    // once the caches have said which buffers hold the run.
    explicit QuadDrawer(RecordingRender& r) : render(r)
    {
        render.GetDefaultShaderTexMult(shader);
        render.CreateTexture(texture);
        texture->InitRenderTarget(64, 32);
        state.mBlend = BLEND_ALPHA;
    }
    // A test that releases the texture early sets the pointer to null, so null can arrive here.
    ~QuadDrawer() { DeleteGpuObject(texture); }

    ZUResultEnum Quad()
    {
        SVertex2D* vertices = nullptr;
        BufferDrawInfo<VertexBuffer<SVertex2D>> vinfo;
        // Needs an open scene, as unlocked caches refuse to reserve. A failed reservation returns
        // before the state is touched.
        ZUResultEnum result = render.GetVertexCache<SVertex2D>()->GetNextPointerOnePiece(4, vertices, vinfo);
        if (result != 0)
            return result;
        unsigned short* indices = nullptr;
        BufferDrawInfo<IndexBuffer<unsigned short>> iinfo;
        result = render.GetIndexCache16()->GetNextPointerOnePiece(6, indices, iinfo);
        if (result != 0)
            return result;
        // Indices count from the start of the vertex buffer, not of the quad. The second quad of a
        // frame starts at vertex 4 and gets 4, 5, 6, 4, 6, 7.
        const unsigned short s = static_cast<unsigned short>(vinfo.start);
        const unsigned short quad[6] = {s, static_cast<unsigned short>(s + 1), static_cast<unsigned short>(s + 2),
                                        s, static_cast<unsigned short>(s + 2), static_cast<unsigned short>(s + 3)};
        for (int i = 0; i < 6; ++i)
            indices[i] = quad[i];
        lastVertexStart = vinfo.start;
        lastIndexStart = iinfo.start;

        // A cache may move on to another piece, so the buffers are compared for each quad. While
        // nothing differs, changed stays false and the draw can join the pending one.
        if (state.mVertexBuffer != vinfo.buffer->GetImpl() || state.mIndexBuffer != iinfo.buffer->GetImpl() ||
            state.mShader != shader->GetImpl())
        {
            state.mVertexBuffer = vinfo.buffer->GetImpl();
            state.mIndexBuffer = iinfo.buffer->GetImpl();
            state.mShader = shader->GetImpl();
            changed = true;
        }
        result = render.SetExternalState(&state, changed);
        if (result != 0)
            return result;
        // Cleared only once the state was accepted, so that after a failure the next quad
        // announces it again.
        changed = false;
        shader->SetTexture(texture);
        shader->SetProjectionMatrixPtr(&render.GetProjection());
        // The 2 counts triangles. The last two arguments give the vertices the indices reach: 4
        // from the start of the run.
        return render.DrawIndexed(PRIMITIVE_TRIANGLE_LIST, iinfo.start, 2, vinfo.start, 4);
    }

    RecordingRender& render;
    resource::ResPtr<ShaderTextured> shader;
    Texture* texture = nullptr;
    RenderState state;
    bool changed = true;
    unsigned lastVertexStart = 0;
    unsigned lastIndexStart = 0;
};

// Stops at the first step that fails and returns its code. The device is checked before anything
// is recorded, because a failed check throws away what the stream holds.
ZUResultEnum RecordQuadFrame(RecordingRender& r, QuadDrawer& quads)
{
    if (!r.CheckDevice())
        return 1;
    ZUResultEnum result = r.BeginScene();
    if (result == 0)
        result = r.Clear(CLEAR_COLOR, Color::Black, 1.0f, 0);
    if (result == 0)
        result = quads.Quad();
    if (result == 0)
        result = quads.Quad();
    if (result == 0)
        result = r.EndScene();
    if (result == 0)
        result = r.Present();
    return result;
}

// One frame of RecordQuadFrame in decoded form. Its two quads give a single draw, because the
// second starts at index 6, just where the 2 triangles of the first end (0 + 2 * 3). The last four
// numbers of the draw line are first index, triangle count, lowest vertex and vertex count: 0, 4,
// 0 and 8.
const Lines kQuadFrame = {
    "BeginScene",
    "Clear 1 (0,0,0,1) 1 0",
    "Shader mult",
    "VertexType 0",
    "VertexBuffer vb0",
    "IndexBuffer ib0",
    "Blend 1",
    "Vars mult 0:Proj=screen 1:TextureSampler=tex0",
    "DrawIndexed 3 2 0 4 0 8",
    "EndScene",
    "Present",
};

} // namespace

TEST(CommandStream, WholeFrameDecodesAndReplaysInOrder)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    QuadDrawer quads(r);

    ASSERT_EQ(RecordQuadFrame(r, quads), 0);
    // These starts belong to the second quad, behind the 4 vertices and 6 indices of the first.
    EXPECT_EQ(quads.lastVertexStart, 4u);
    EXPECT_EQ(quads.lastIndexStart, 6u);
    EXPECT_EQ(r.Decode(), kQuadFrame);

    // The replay appends an end marker and rewinds the write position but leaves the bytes, so
    // Decode can still show the finished frame.
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    Lines withEnd = kQuadFrame;
    withEnd.push_back("EndOfFrame");
    EXPECT_EQ(r.Decode(), withEnd);
    EXPECT_EQ(r.GetCommandBuffer().GetPosition(), 0u);

    // Differs from the stream in the variables: the one Vars record becomes an Apply line for each
    // variable. The number in brackets is the matrix element m[0], and 0.00195312 is 1/512 printed
    // to six digits.
    const Lines replay = {
        "BeginScene",
        "Clear 1 (0,0,0,1) 1 0",
        "Shader mult",
        "VertexType 0",
        "VertexBuffer vb0",
        "IndexBuffer ib0",
        "Blend 1",
        "Apply Proj=screen[0.00195312]",
        "Apply TextureSampler=tex0",
        "DrawIndexed 3 2 0 4 0 8",
        "EndScene",
        "Present",
    };
    EXPECT_EQ(r.mReplay, replay);

    // The same frame again: the same stream and replay, in a buffer that
    // does not grow.
    const unsigned size = r.GetCommandBuffer().GetSize();
    r.mReplay.clear();
    // The drawer now passes changed as false, since its buffers and shader are the same as before.
    // The state lines come back all the same, because BeginScene resets this renderer's state
    // cache.
    ASSERT_EQ(RecordQuadFrame(r, quads), 0);
    EXPECT_EQ(r.Decode(), kQuadFrame);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.mReplay, replay);
    EXPECT_EQ(r.GetCommandBuffer().GetSize(), size);
}

TEST(CommandStream, EmptyFrameAndBufferGrowth)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    EXPECT_EQ(r.GetCommandBuffer().GetSize(), 0u);
    ASSERT_EQ(r.BeginScene(), 0);
    EXPECT_EQ(r.GetCommandBuffer().GetSize(), 1028u); // the first 4-byte write
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.Present(), 0);
    EXPECT_EQ(r.Decode(), (Lines{"BeginScene", "EndScene", "Present"}));
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.mReplay, (Lines{"BeginScene", "EndScene", "Present"}));
    EXPECT_EQ(r.Decode().back(), "EndOfFrame");

    // Growth: half the size again, or the request plus 1024 bytes.
    CommandBuffer buffer;
    const std::vector<unsigned char> big(3000, 7);
    // Half of an empty buffer adds nothing, so the size becomes the need plus 1024: 4 + 1024 =
    // 1028.
    buffer.Write(big.data(), 4);
    EXPECT_EQ(buffer.GetSize(), 1028u);
    buffer.Write(big.data(), 1024); // 1028 bytes needed exactly fit
    EXPECT_EQ(buffer.GetSize(), 1028u);
    // 1029 bytes are needed and 1028 + 514 = 1542 is enough, so the step by half is taken.
    buffer.Write(big.data(), 1);
    EXPECT_EQ(buffer.GetSize(), 1542u);
    // 1029 + 3000 = 4029 bytes are needed and 1542 + 771 = 2313 is too small, so the size becomes
    // 4029 + 1024 = 5053.
    buffer.Write(big.data(), 3000);
    EXPECT_EQ(buffer.GetSize(), 1029u + 3000u + 1024u);
    buffer.SetSize(10, true); // never shrinks
    EXPECT_EQ(buffer.GetSize(), 5053u);
    // The first byte written is still there, so growing carries the old contents over.
    EXPECT_EQ(buffer.GetData()[0], 7);
}

namespace {

// One draw of a table row. The count is in primitives, while the start is in vertices, or in
// indices for an indexed draw. The last two fields matter to indexed draws only.
struct DrawCall
{
    bool indexed;
    EPrimitiveType type;
    unsigned start;
    unsigned count;
    unsigned minVertex = 0;
    unsigned vertexCount = 0;
};

struct MergeCase
{
    const char* name;
    std::vector<DrawCall> draws;
    Lines expected; // what the draws record, state included
};

// A renderer inside a scene whose state is already established by one
// recorded draw, so that only what the case adds is compared.
class RecordedScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(r.Init(), 0);
        r.GetDefaultShaderGeom(geom);
        // Passed as an address, which the stream records. Pointing the shader at another matrix is
        // what makes its variables go out again.
        geom->SetProjectionMatrixPtr(&r.GetProjection());
        state.mShader = geom->GetImpl();
        state.mVertexBuffer = r.GetVertexCache<SVertexGeom>()->GetMainBuffer(0)->GetImpl();
        state.mIndexBuffer = r.GetIndexCache16()->GetMainBuffer(0)->GetImpl();
        StartScene();
    }

    void StartScene()
    {
        // Fails while the caches are locked, so a scene that is still open has to go through
        // EndFrame first.
        ASSERT_EQ(r.BeginScene(), 0);
        ASSERT_EQ(r.SetExternalState(&state, true), 0);
        // The draw is what makes the renderer write the state. DrawBatch then writes the draw
        // itself, so that the first draw of a test cannot merge with it.
        ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 900, 1), 0);
        ASSERT_EQ(r.DrawBatch(), 0);
        // Counts decoded lines, not bytes. Tests move it forward to compare one step at a time.
        mark = r.Decode().size();
    }

    // Closes the scene and replays it, which rewinds the stream and leaves the caches ready for
    // the next StartScene.
    void EndFrame()
    {
        ASSERT_EQ(r.EndScene(), 0);
        ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    }

    // Everything recorded since SetUp, with the pending draw flushed.
    Lines Tail()
    {
        // The latest draw waits outside the stream for a possible merge, so Decode alone would
        // miss it. Flushing ends that wait: a draw made after Tail starts a new line.
        r.DrawBatch();
        Lines all = r.Decode();
        return Lines(all.begin() + static_cast<long>(mark), all.end());
    }

    ZUResultEnum Run(const DrawCall& d)
    {
        return d.indexed ? r.DrawIndexed(d.type, d.start, d.count, d.minVertex, d.vertexCount)
                         : r.Draw(d.type, d.start, d.count);
    }

    RecordingRender r;
    resource::ResPtr<Shader> geom;
    RenderState state;
    size_t mark = 0;
};

} // namespace

TEST_F(RecordedScene, MergeTable)
{
    const EPrimitiveType tri = PRIMITIVE_TRIANGLE_LIST;
    // Draws merge when they are lists of one type, both indexed or both plain, and the second
    // starts where the first ends. 2 triangles from 0 end at 6, 2 lines at 4, 1 point at 1. Strips
    // and fans stay apart, since joining their vertices would change the shapes between the runs.
    // In the widened range, vertices 4 to 7 and 0 to 2 give a lowest vertex of 0 and a count of 8.
    const MergeCase cases[] = {
        {"contiguous triangles merge", {{false, tri, 0, 2}, {false, tri, 6, 1}}, {"Draw 3 0 3"}},
        {"a gap keeps two draws", {{false, tri, 0, 2}, {false, tri, 5, 1}}, {"Draw 3 0 2", "Draw 3 5 1"}},
        {"contiguous lines merge", {{false, PRIMITIVE_LINE_LIST, 0, 2}, {false, PRIMITIVE_LINE_LIST, 4, 3}},
         {"Draw 1 0 5"}},
        {"consecutive points merge",
         {{false, PRIMITIVE_POINT_LIST, 0, 1}, {false, PRIMITIVE_POINT_LIST, 1, 1}, {false, PRIMITIVE_POINT_LIST, 2, 2}},
         {"Draw 0 0 4"}},
        {"points with a gap", {{false, PRIMITIVE_POINT_LIST, 0, 1}, {false, PRIMITIVE_POINT_LIST, 2, 1}},
         {"Draw 0 0 1", "Draw 0 2 1"}},
        {"line strips never merge", {{false, PRIMITIVE_LINE_STRIP, 0, 2}, {false, PRIMITIVE_LINE_STRIP, 0, 2}},
         {"Draw 2 0 2", "Draw 2 0 2"}},
        {"triangle strips never merge",
         {{false, PRIMITIVE_TRIANGLE_STRIP, 0, 2}, {false, PRIMITIVE_TRIANGLE_STRIP, 4, 2}},
         {"Draw 4 0 2", "Draw 4 4 2"}},
        {"fans never merge", {{false, PRIMITIVE_TRIANGLE_FAN, 0, 3}, {false, PRIMITIVE_TRIANGLE_FAN, 0, 3}},
         {"Draw 5 0 3", "Draw 5 0 3"}},
        {"indexed merge widens the vertex range", {{true, tri, 0, 2, 4, 4}, {true, tri, 6, 1, 0, 3}},
         {"DrawIndexed 3 2 0 3 0 8"}},
        {"indexed then plain", {{true, tri, 0, 2, 0, 4}, {false, tri, 6, 1}},
         {"DrawIndexed 3 2 0 2 0 4", "Draw 3 6 1"}},
        {"another primitive type", {{false, tri, 0, 2}, {false, PRIMITIVE_LINE_LIST, 6, 1}},
         {"Draw 3 0 2", "Draw 1 6 1"}},
        {"a count of 0 writes nothing", {{false, tri, 0, 0}}, {}},
        {"a pending count of 0 never merges", {{false, tri, 0, 0}, {false, tri, 0, 2}}, {"Draw 3 0 2"}},
    };
    for (const MergeCase& c : cases)
    {
        for (const DrawCall& d : c.draws)
            ASSERT_EQ(Run(d), 0) << c.name;
        EXPECT_EQ(Tail(), c.expected) << c.name;
        // A new scene for each row, so that no pending draw or state reaches the next one.
        EndFrame();
        StartScene();
    }
}

TEST_F(RecordedScene, RedundantStateIsDroppedAndChangesFlushFirst)
{
    // The same contents through another state object: nothing differs.
    RenderState copy = state;
    // Stays pending across the state calls below. If one of them flushed it, two draw lines would
    // come out instead of one.
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 2), 0);
    ASSERT_EQ(r.SetExternalState(&copy, true), 0);
    r.SetBlendImpl(BLEND_NONE);
    r.SetShaderImpl(state.mShader);
    EXPECT_FALSE(r.IsStateDirty());
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 6, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"Draw 3 0 3"}));

    // Changed program variables flush the pending draw, then write 7.
    mark = r.Decode().size();
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 9, 1), 0);
    math::Matrix4 other;
    // The draws at 9 and 12 are contiguous, so the new matrix alone keeps them apart. Without the
    // flush before the Vars line, the draw at 9 would run with the wrong matrix.
    geom->SetProjectionMatrixPtr(&other);
    // Gives the address a name that Decode can print.
    r.Name(&other, "other");
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 12, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"Draw 3 9 1", "Vars geom 0:Proj=other", "Draw 3 12 1"}));

    // A changed blend flushes and writes only the blend.
    mark = r.Decode().size();
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 15, 1), 0);
    copy.mBlend = BLEND_ADDITIVE;
    ASSERT_EQ(r.SetExternalState(&copy, true), 0);
    // 15 + 3 = 18, so here too only the state change prevents a merge.
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 18, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"Draw 3 15 1", "Blend 2", "Draw 3 18 1"}));
}

TEST_F(RecordedScene, DepthScissorAndBufferCommands)
{
    RenderState s = state;
    s.mZEnable = true;
    s.mZWrite = true;
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    s.mZEnable = false;
    s.mZWrite = false;
    // Turning the depth test off writes Depth 0 without a write flag.
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"Depth 1 1", "Draw 3 0 1", "Depth 0", "Draw 3 0 1"}));

    // Without the depth test a changed depth write is not even copied.
    EXPECT_TRUE(r.GetNewState().mZWrite);

    // The scissor: the flag, then the rectangle in device pixels.
    mark = r.Decode().size();
    s.mScissorEnable = true;
    s.mScissorRect = math::Rect<float>(10, 20, 100, 50);
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    // The width alone differs, so the rectangle is sent again but not the flag.
    s.mScissorRect.width = 101;
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"Scissor 1", "ScissorRect 10 20 100 50", "Draw 3 0 1", "ScissorRect 10 20 101 50",
                             "Draw 3 0 1"}));

    // A context that never set an index buffer: 9 with the buffer, then 10 null.
    mark = r.Decode().size();
    // A default state differs from the last one in vertex format, buffers and scissor, which gives
    // the lines expected. Blend and depth already match, and a scissor turned off sends no
    // rectangle.
    RenderState plain;
    plain.mShader = state.mShader;
    plain.mVertexBuffer = r.GetVertexCache<SVertex2D>()->GetMainBuffer(0)->GetImpl();
    ASSERT_EQ(r.SetExternalState(&plain, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    EXPECT_EQ(Tail(), (Lines{"VertexType 0", "VertexBuffer vb0", "IndexBuffer null", "Scissor 0", "Draw 3 0 1"}));
}

TEST_F(RecordedScene, DirectCommandsBypassTheStateCache)
{
    // These calls write their command at once, with no draw to trigger it, and the cached state
    // does not learn of them.
    ASSERT_EQ(r.EnableScissorImpl(true), 0);
    ASSERT_EQ(r.SetScissorRectImpl(math::Rect<float>(1, 2, 3, 4)), 0);
    ASSERT_EQ(r.EnableZBufferImpl(true, false), 0);
    // The write flag is dropped when the depth test is off, so the line is just Depth 0.
    ASSERT_EQ(r.EnableZBufferImpl(false, true), 0);
    EXPECT_EQ(Tail(), (Lines{"Scissor 1", "ScissorRect 1 2 3 4", "Depth 1 0", "Depth 0"}));
    EXPECT_FALSE(r.GetCurState().mScissorEnable);
    EXPECT_FALSE(r.IsStateDirty());
}

TEST_F(RecordedScene, DrawsWithoutProgramOrBuffersAreRefused)
{
    const RenderState good = state;
    struct Case
    {
        const char* name;
        void (*spoil)(RenderState&);
        bool indexed;
    };
    // Each row spoils one field of a complete state. The lambdas capture nothing and so convert to
    // plain function pointers. The last row draws indexed, because a plain draw would be accepted.
    const Case cases[] = {
        {"no program", [](RenderState& s) { s.mShader = nullptr; }, false},
        {"no vertex buffer", [](RenderState& s) { s.mVertexBuffer = nullptr; }, false},
        {"indexed without index buffer", [](RenderState& s) { s.mIndexBuffer = nullptr; }, true},
    };
    for (const Case& c : cases)
    {
        RenderState s = good;
        c.spoil(s);
        // The incomplete state itself is accepted; the refusal comes with the draw.
        ASSERT_EQ(r.SetExternalState(&s, true), 0);
        const ZUResultEnum result = c.indexed ? r.DrawIndexed(PRIMITIVE_TRIANGLE_LIST, 0, 2, 0, 4)
                                              : r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 2);
        EXPECT_EQ(result, 1) << c.name;
        // A refused draw leaves no trace in the stream, not even the changed state.
        EXPECT_EQ(Tail(), Lines{}) << c.name;
    }
    // A plain draw needs no index buffer.
    RenderState noIndex = good;
    noIndex.mIndexBuffer = nullptr;
    ASSERT_EQ(r.SetExternalState(&noIndex, true), 0);
    EXPECT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 2), 0);
}

TEST_F(RecordedScene, TargetSwitchReemitsStateAndClearWritesTheSwitchFirst)
{
    Texture* target = nullptr;
    ASSERT_EQ(r.CreateTexture(target), 0);
    target->InitRenderTarget(128, 128);

    RenderState s = state;
    s.mTargetInfo.mTarget = target;
    s.mScissorEnable = false;
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0); // pending, flushed by the clear
    // Sets the target before the clear. Clear then writes the pending draw, the switch and itself
    // in this order, so the earlier draw still goes to the screen and the clear hits the texture.
    r.SetRenderTargetFromExternalState(&s);
    ASSERT_EQ(r.Clear(CLEAR_COLOR, Color(0, 0, 0, 0), 1.0f, 0), 0);
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 3, 1), 0);
    // Back to the screen.
    ASSERT_EQ(r.SetExternalState(&state, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 6, 1), 0);
    // The draws at 0, 3 and 6 are contiguous but stay apart because of the switches between them.
    // No VertexType line is expected, as the vertex format does not change.
    EXPECT_EQ(Tail(), (Lines{
                          "Draw 3 0 1",
                          "Target tex0",
                          "Clear 1 (0,0,0,0) 1 0",
                          // The switch re-emits everything, but not the switch itself.
                          "Shader geom",
                          "VertexBuffer vb2",
                          "IndexBuffer ib0",
                          "Blend 0",
                          "Scissor 0",
                          "ScissorRect 0 0 0 0",
                          "Depth 0",
                          // Unset programs send their variables again.
                          "Vars geom 0:Proj=screen",
                          "Draw 3 3 1",
                          "BackBuffer",
                          "Shader geom",
                          "VertexBuffer vb2",
                          "IndexBuffer ib0",
                          "Blend 0",
                          "Scissor 0",
                          "ScissorRect 0 0 0 0",
                          "Depth 0",
                          "Vars geom 0:Proj=screen",
                          "Draw 3 6 1",
                      }));
    // Replayed before the deletion, so that no waiting command still names the target.
    EndFrame();
    DeleteGpuObject(target);
}

TEST(CommandStream, TargetSwitchWithoutReapplyFlags)
{
    // With false, a target switch does not send the rest of the state again.
    RecordingRender r(false);
    ASSERT_EQ(r.Init(), 0);
    resource::ResPtr<Shader> geom;
    r.GetDefaultShaderGeom(geom);
    Texture* target = nullptr;
    r.CreateTexture(target);
    target->InitRenderTarget(8, 8);
    RenderState s;
    s.mShader = geom->GetImpl();
    s.mVertexBuffer = r.GetVertexCache<SVertexGeom>()->GetMainBuffer(0)->GetImpl();
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_LINE_LIST, 0, 1), 0);
    s.mTargetInfo.mTarget = target;
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_LINE_LIST, 2, 1), 0);
    ASSERT_EQ(r.EndScene(), 0);
    // Only the switch: the rest of the state is unchanged.
    EXPECT_EQ(r.Decode(), (Lines{"BeginScene", "Shader geom", "VertexType 1", "VertexBuffer vb2", "IndexBuffer null",
                                 "Vars geom 0:Proj=null", "Draw 1 0 1", "Target tex0", "Draw 1 2 1", "EndScene"}));
    r.ExecuteCommandsBuffer();
    DeleteGpuObject(target);
}

TEST(CommandStream, SceneStartResetsStateForTheOpenGLBackEnd)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    QuadDrawer quads(r);
    // A full frame comes first, so that the state cache holds something the reset can clear.
    ASSERT_EQ(RecordQuadFrame(r, quads), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    r.mEvents->clear();
    ASSERT_EQ(r.BeginScene(), 0);
    EXPECT_EQ(*r.mEvents, (Lines{"ResetRenderState"}));
    EXPECT_EQ(r.GetCurState().mShader, nullptr);
    EXPECT_TRUE(r.IsStateDirty());
    EXPECT_TRUE(quads.shader->GetImpl()->mChanged); // its variables go out again

    // Locked caches make a second scene start fail.
    EXPECT_EQ(r.BeginScene(), 1);
}

TEST(CommandStream, FailedReplayRewindsAndResets)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    QuadDrawer quads(r);
    ASSERT_EQ(RecordQuadFrame(r, quads), 0);
    // Counts replayed lines from 0: BeginScene, Clear, Shader, VertexType. The failing line is
    // logged too, so 4 lines are expected below.
    r.mFailReplayAt = 3; // "VertexType 0"
    r.mEvents->clear();
    EXPECT_EQ(r.ExecuteCommandsBuffer(), 1);
    EXPECT_EQ(r.mReplay.size(), 4u);
    EXPECT_EQ(r.GetCommandBuffer().GetPosition(), 0u);
    EXPECT_EQ(*r.mEvents, (Lines{"ResetRenderState"}));
    // The replay broke off with just part of the state applied, so the cache has to forget what it
    // took as set.
    EXPECT_EQ(r.GetCurState().mShader, nullptr);

    // The next frame replays only itself, from a clean state cache.
    r.mFailReplayAt = -1;
    r.mReplay.clear();
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.Present(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.mReplay, (Lines{"BeginScene", "EndScene", "Present"}));
}

TEST(CommandStream, UnusableDeviceDropsWhatWasRecorded)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_EQ(r.Clear(CLEAR_COLOR, Color::Black, 1.0f, 0), 0);
    EXPECT_TRUE(r.CheckDevice());
    EXPECT_EQ(r.Decode().size(), 1u);
    r.mDeviceOk = false;
    EXPECT_FALSE(r.CheckDevice());
    // The failed check rewinds the stream, which is why the Clear is absent from the replay at the
    // end.
    EXPECT_EQ(r.GetCommandBuffer().GetPosition(), 0u);
    r.mDeviceOk = true;
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.mReplay, (Lines{"BeginScene", "EndScene"}));
}

TEST(CommandStream, UnknownCodesAreSkippedAsWords)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_EQ(r.BeginScene(), 0);
    // Neither code stands for a command the replay carries out. Just the code word is written, so
    // the reader must skip exactly that word: skipping more would swallow EndScene.
    ASSERT_EQ(Render::WriteCommandType(r.GetCommandBuffer(), static_cast<detail::ERenderCommand>(15)), 0);
    ASSERT_EQ(Render::WriteCommandType(r.GetCommandBuffer(), static_cast<detail::ERenderCommand>(99)), 0);
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.mReplay, (Lines{"BeginScene", "EndScene"}));
}

TEST(CommandStream, ObjectsRecordedInAFrameLiveUntilItsReplay)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    QuadDrawer quads(r);
    // Made with new because DeleteAfterReplay takes it over below; the test must not delete it
    // itself.
    math::Matrix4* targetProjection = new math::Matrix4();
    targetProjection->m[0] = 7.0f;
    r.Name(targetProjection, "targetProj");

    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(quads.Quad(), 0);
    quads.shader->SetProjectionMatrixPtr(targetProjection);
    // The new matrix forces a second Vars record, so the frame now refers to both matrices and
    // twice to the texture.
    ASSERT_EQ(r.DrawIndexed(PRIMITIVE_TRIANGLE_LIST, 0, 2, 0, 4), 0);
    // Released in the middle of the frame that recorded them.
    r.mEvents->clear();
    DeleteGpuObject(quads.texture);
    // Keeps the destructor of QuadDrawer from deleting the texture a second time.
    quads.texture = nullptr;
    r.DeleteAfterReplay(targetProjection);
    EXPECT_TRUE(r.mEvents->empty());
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);

    // One changed matrix sends both variables again. The 7 is read during the replay, so the
    // matrix must still exist then.
    const Lines applies = {"Apply Proj=screen[0.00195312]", "Apply TextureSampler=tex0",
                           "Apply Proj=targetProj[7]", "Apply TextureSampler=tex0"};
    Lines seen;
    for (const std::string& line : r.mReplay)
        if (line.rfind("Apply", 0) == 0)
            seen.push_back(line);
    EXPECT_EQ(seen, applies);
    EXPECT_EQ(*r.mEvents, (Lines{"delete tex0"}));
    EXPECT_TRUE(r.GetTextures().empty());

    // With nothing recorded, deletion is immediate.
    Texture* other = nullptr;
    r.CreateTexture(other);
    r.mEvents->clear();
    DeleteGpuObject(other);
    EXPECT_EQ(*r.mEvents, (Lines{"delete tex1"}));
}

TEST(CommandStream, DeletedObjectsLeaveTheStateCache)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    resource::ResPtr<Shader> geom;
    r.GetDefaultShaderGeom(geom);
    render::VertexBufferImpl* vb = nullptr;
    // Made directly instead of by a cache, so the test can delete it without taking a buffer from
    // a cache.
    ASSERT_EQ(r.CreateVertexBufferImpl(BaseVertex<SVertexGeom>::mTypeInfo, 16, true, vb), 0);
    RenderState s;
    s.mShader = geom->GetImpl();
    s.mVertexBuffer = vb;
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_TRIANGLE_LIST, 0, 1), 0);
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
    EXPECT_EQ(r.GetCurState().mVertexBuffer, vb);

    // The frame has been replayed, so nothing recorded delays the deletion. Both copies of the
    // state must drop the pointer, or a new buffer at the same address could pass for the one
    // already bound.
    DeleteGpuObject(vb);
    EXPECT_EQ(r.GetCurState().mVertexBuffer, nullptr);
    EXPECT_EQ(r.GetNewState().mVertexBuffer, nullptr);
    EXPECT_TRUE(r.IsStateDirty());
}

TEST(CommandStream, DeletingTheCurrentTargetSwitchesBackExplicitly)
{
    RecordingRender r(false); // keeps its state across scenes
    ASSERT_EQ(r.Init(), 0);
    resource::ResPtr<Shader> geom;
    r.GetDefaultShaderGeom(geom);
    Texture* target = nullptr;
    r.CreateTexture(target);
    target->InitRenderTarget(8, 8);
    RenderState s;
    s.mShader = geom->GetImpl();
    s.mVertexBuffer = r.GetVertexCache<SVertexGeom>()->GetMainBuffer(0)->GetImpl();
    s.mTargetInfo.mTarget = target;
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.SetExternalState(&s, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_LINE_LIST, 0, 1), 0);
    ASSERT_EQ(r.EndScene(), 0);
    ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);

    DeleteGpuObject(target); // the device is still bound to it
    // A copy with its target replaced, because s still holds the pointer to the deleted texture.
    RenderState back = s;
    back.mTargetInfo = r.GetScreenTargetInfo();
    ASSERT_EQ(r.BeginScene(), 0);
    ASSERT_EQ(r.SetExternalState(&back, true), 0);
    ASSERT_EQ(r.Draw(PRIMITIVE_LINE_LIST, 0, 1), 0);
    ASSERT_EQ(r.EndScene(), 0);
    // The kept state leaves the switch as the one state line. If the deletion had merely put the
    // screen into the cache, no difference would be found and no switch written.
    EXPECT_EQ(r.Decode(), (Lines{"BeginScene", "BackBuffer", "Draw 1 0 1", "EndScene"}));
}
