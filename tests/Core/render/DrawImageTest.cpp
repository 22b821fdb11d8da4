/*
 * Checks what drawing an image leaves behind: the vertices of its quad, the indices and the
 * recorded draw calls. The fixture opens a scene on a recording renderer, the tests draw through
 * Graphics, and the results are read back from the main caches. A draw call returns a pending
 * object that writes its vertices only when it ends, so a test can adjust it first and then read
 * the vertices while the scene is still open. Recorded draws are read after the scene has ended.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "math/Transform2D.h"
#include "math/Transform3D.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/VertexColor.h"

using namespace render;
using testing_draw::DrawRender;
using testing_draw::Lines;

namespace {

// One back-buffer frame with a 64 x 32 image.
class DrawImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(r.Init(), 0);
        image = testing_draw::MakeImage(r, "pic.png", 64, 32);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->mWidth, 64);
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        g = new Graphics(&r);
    }
    void TearDown() override
    {
        delete g;
        // A test may have ended the scene already, directly or through Draws().
        if (r.IsInScene())
            r.EndScene();
        delete image;
    }

    // Counts vertices, four per quad, so before a draw it is also the index of that draw's first
    // vertex.
    unsigned UsedVertices() const
    {
        return r.GetVertexCache<SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    }
    const SVertex2D& V(unsigned i) const { return r.Vertices2D()[i]; }
    // Ends the scene, so call it after the last draw of a test.
    Lines Draws()
    {
        r.EndScene();
        return r.Recorded("Draw");
    }

    DrawRender r;
    Image* image = nullptr;
    Graphics* g = nullptr;
};

struct Corner
{
    float x, y;
};

} // namespace

TEST_F(DrawImageTest, WholeImageQuad)
{
    g->DrawImage(image);
    // Each corner sits half a pixel up and left: x runs from 0 - 0.5 = -0.5 to 64 - 0.5 = 63.5,
    // and y ends at 32 - 0.5 = 31.5.
    const Corner pos[4] = {{-0.5f, -0.5f}, {63.5f, -0.5f}, {63.5f, 31.5f}, {-0.5f, 31.5f}};
    const Corner uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (unsigned k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(V(k).pos.x, pos[k].x);
        EXPECT_EQ(V(k).pos.y, pos[k].y);
        EXPECT_EQ(V(k).pos.z, 0.0f);
        EXPECT_EQ(V(k).pos.w, 1.0f);
        EXPECT_EQ(V(k).tutv.x, uv[k].x);
        EXPECT_EQ(V(k).tutv.y, uv[k].y);
        EXPECT_EQ(V(k).diff, 0xFFFFFFFFu);
        EXPECT_EQ(V(k).spec, PackTintWeight(0.0f));
    }
    const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(r.Indices16()[k], indices[k]);
    // The last four numbers are first index, triangle count, first vertex and vertex count.
    EXPECT_EQ(Draws(), Lines{"DrawIndexed 3 2 0 2 0 4"});
}

TEST_F(DrawImageTest, QuadOptionsTable)
{
    struct Case
    {
        const char* name;
        std::function<void(Graphics&, Image*)> draw;
        float x0, y0, x1, y1; // corners 0 and 2, half-pixel step included
        float u0, v0, u1, v1; // texture coordinates of corners 0 and 2
    };
    // The half-pixel step comes after the transforms, and chained calls apply in the order
    // written. Moving by 10 and then scaling by 2 puts the left edge at (0 + 10) * 2 - 0.5 = 19.5
    // and the right one at (64 + 10) * 2 - 0.5 = 147.5.
    const Case cases[] = {
        {"centred", [](Graphics& g, Image* i) {
             // Holding the pending draw in d delays it until the lambda returns, so the alignment
             // set below still counts.
             auto d = g.DrawImage(i);
             d->mAlignX = DrawImageParam::ALIGN_CENTER;
             d->mAlignY = DrawImageParam::ALIGN_CENTER;
         },
         -32.5f, -16.5f, 31.5f, 15.5f, 0, 0, 1, 1},
        {"right and bottom", [](Graphics& g, Image* i) {
             auto d = g.DrawImage(i);
             d->mAlignX = DrawImageParam::ALIGN_END;
             d->mAlignY = DrawImageParam::ALIGN_END;
         },
         -64.5f, -32.5f, -0.5f, -0.5f, 0, 0, 1, 1},
        {"unknown alignment acts as the first", [](Graphics& g, Image* i) { g.DrawImage(i)->mAlignX = 9; },
         -0.5f, -0.5f, 63.5f, 31.5f, 0, 0, 1, 1},
        {"mirrored", [](Graphics& g, Image* i) {
             // Flipping swaps the texture coordinates and leaves the corner positions alone.
             auto d = g.DrawImage(i);
             d->mFlipX = true;
             d->mFlipY = true;
         },
         -0.5f, -0.5f, 63.5f, 31.5f, 1, 1, 0, 0},
        {"source rectangle", [](Graphics& g, Image* i) { g.DrawImage(i, math::Rect<float>(16, 0, 16, 32)); },
         -0.5f, -0.5f, 15.5f, 31.5f, 0.25f, 0, 0.5f, 1},
        {"translate then scale", [](Graphics& g, Image* i) { g.DrawImage(i).Translate2D(10, 0).Scale2D(2); },
         19.5f, -0.5f, 147.5f, 63.5f, 0, 0, 1, 1},
        {"to a destination", [](Graphics& g, Image* i) { g.DrawImageDst(i, math::Rect<float>(100, 50, 128, 64)); },
         99.5f, 49.5f, 227.5f, 113.5f, 0, 0, 1, 1},
        {"source to a destination",
         [](Graphics& g, Image* i) {
             // Rectangles are x, y, width, height: columns 16 to 32 of 64 give u from 0.25 to 0.5,
             // stretched over 32 x 64 pixels.
             g.DrawImageDst(i, math::Rect<float>(16, 0, 16, 32), math::Rect<float>(0, 0, 32, 64));
         },
         -0.5f, -0.5f, 31.5f, 63.5f, 0.25f, 0, 0.5f, 1},
        {"scale by axis, then translate",
         [](Graphics& g, Image* i) { g.DrawImage(i).Scale2D(math::Point2<float>(2, 3)).Translate2D(5, 7); },
         4.5f, 6.5f, 132.5f, 102.5f, 0, 0, 1, 1},
        {"offset within the tolerance", [](Graphics& g, Image* i) {
             math::Transform2D t;
             // The positions are compared exactly, so even this small offset would show if it were
             // applied.
             t.Translate(0.0001f, -0.0001f);
             g.DrawImage(i).Transform(t);
         },
         -0.5f, -0.5f, 63.5f, 31.5f, 0, 0, 1, 1},
    };
    unsigned first = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.draw(*g, image);
        // The cases share one frame, so a case that wrote more or fewer than four vertices would
        // shift the reads of all later ones; stop here instead.
        ASSERT_EQ(UsedVertices(), first + 4) << "one quad per statement";
        EXPECT_EQ(V(first).pos.x, c.x0);
        EXPECT_EQ(V(first).pos.y, c.y0);
        EXPECT_EQ(V(first + 2).pos.x, c.x1);
        EXPECT_EQ(V(first + 2).pos.y, c.y1);
        EXPECT_EQ(V(first).tutv.x, c.u0);
        EXPECT_EQ(V(first).tutv.y, c.v0);
        EXPECT_EQ(V(first + 2).tutv.x, c.u1);
        EXPECT_EQ(V(first + 2).tutv.y, c.v1);
        first += 4;
    }
}

TEST_F(DrawImageTest, RotationGoesThroughTheMatrix)
{
    math::Transform2D t;
    // The order matters: (64, 0) turns to (0, -64) and then moves to (100, -64). Moving first
    // would turn (164, 0) into (0, -164).
    t.RotateDeg(90);
    t.Translate(100, 0);
    g->DrawImage(image).Transform(t);
    // x' = x cos a + y sin a, y' = -x sin a + y cos a, then the translation.
    EXPECT_NEAR(V(1).pos.x, 99.5f, 1e-4f); // (64, 0)
    EXPECT_NEAR(V(1).pos.y, -64.5f, 1e-4f);
    EXPECT_NEAR(V(3).pos.x, 131.5f, 1e-4f); // (0, 32)
    EXPECT_NEAR(V(3).pos.y, -0.5f, 1e-4f);
}

TEST_F(DrawImageTest, ContextTransformComesAfterThePendingDraws)
{
    math::Transform3D t;
    t.Scale(1, 10, 1);
    g->mTransform = &t;
    g->DrawImage(image).Translate2D(0, 1);
    // (0 + 1) * 10 - 0.5 = 9.5; with the two transforms swapped it would be 0 * 10 + 1 - 0.5 =
    // 0.5.
    EXPECT_EQ(V(0).pos.y, 9.5f);
    EXPECT_EQ(V(2).pos.y, 329.5f);
}

TEST_F(DrawImageTest, PendingDrawDrawsOnceWhereItEnds)
{
    {
        auto pending = g->DrawImage(image).Translate2D(1, 2);
        pending->mFlipX = true;
        EXPECT_EQ(UsedVertices(), 0u) << "nothing drawn while the draw is pending";
        // Moving hands over the duty to draw. If the emptied object drew as well, eight vertices
        // would be counted after the block instead of four.
        auto moved = std::move(pending);
        EXPECT_EQ(UsedVertices(), 0u);
    }
    EXPECT_EQ(UsedVertices(), 4u);
    EXPECT_EQ(V(0).pos.x, 0.5f);
    EXPECT_EQ(V(0).tutv.x, 1.0f);

    // Every link of a chain is a temporary; only the last one draws.
    g->DrawImageDst(image, math::Rect<float>(0, 0, 8, 8)).Translate2D(1, 1).Translate2D(1, 1);
    EXPECT_EQ(UsedVertices(), 8u);
    EXPECT_EQ(V(4).pos.x, 1.5f);
    // Both quads have equal state, so they leave as one call of four triangles over eight
    // vertices.
    EXPECT_EQ(Draws(), Lines{"DrawIndexed 3 2 0 4 0 8"});
}

TEST_F(DrawImageTest, ColourAndTintTravelInTheVertices)
{
    g->SetColor(1.0f, 0.5f, 0.0f, 1.0f);
    g->mTintWeight = 0.25f;
    g->DrawImage(image);
    for (unsigned k = 0; k < 4; ++k)
    {
        // Red is the lowest byte and alpha the highest; 0.5 * 255 = 127.5 is cut to 127, which is
        // 0x7F.
        EXPECT_EQ(V(k).diff, 0xFF007FFFu);
        EXPECT_EQ(V(k).spec, 0x3FC0u); // bytes 192, 63, 0, 0
    }
}

TEST_F(DrawImageTest, UnchangedStateRecordsNothingBetweenDraws)
{
    g->DrawImage(image);
    g->DrawImage(image);
    g->SetBlend(BLEND_ADDITIVE);
    g->DrawImage(image);
    r.EndScene();
    // The first two images share one call. The new blend forces a second, starting at index 2 * 6
    // = 12 and vertex 2 * 4 = 8, and only the blend is set again before it.
    const Lines expected = {"BeginScene",
                            "Shader mult",
                            "VertexType 0",
                            "VertexBuffer vb0",
                            "IndexBuffer ib0",
                            "Blend 1",
                            "Vars mult 0:Proj=screen 1:TextureSampler=img0",
                            "DrawIndexed 3 2 0 4 0 8",
                            "Blend 2",
                            "DrawIndexed 3 2 12 2 8 4",
                            "EndScene"};
    EXPECT_EQ(r.Decode(), expected);
}

TEST_F(DrawImageTest, FullCacheDropsTheDrawCleanly)
{
    // Fill the main 2D cache and every index piece we may make.
    auto* cache = r.GetVertexCache<SVertex2D>();
    SVertex2D* v = nullptr;
    BufferDrawInfo<VertexBuffer<SVertex2D>> info;
    // Takes the whole main buffer in one piece, leaving no room for the quad's four vertices.
    ASSERT_EQ(cache->GetNextPointerOnePiece(VERTEX2D_CACHE_SIZE, v, info), 0);
    r.mVertexBuffersLeft = 0; // no overflow piece can be made
    g->DrawImage(image);
    EXPECT_EQ(Draws(), Lines{});
}
