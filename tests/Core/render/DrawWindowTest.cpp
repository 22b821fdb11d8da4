// Which batch a held-back draw joins: the latest of equal state it can
// reach without passing a draw it touches.
#include "render/DrawWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using render::DrawWindow;

render::ShaderImpl* const kProgramA = reinterpret_cast<render::ShaderImpl*>(0x10);
render::ShaderImpl* const kProgramB = reinterpret_cast<render::ShaderImpl*>(0x20);

struct Quad
{
    render::ShaderImpl* program;
    render::EBlendType blend;
    unsigned char texture; // the variable block's one byte
    float x0, y0, x1, y1;
    bool unknownBox;
};

// The draws one after the other, six indices each; the batch each went into.
std::vector<size_t> BatchesOf(DrawWindow& window, const std::vector<Quad>& quads)
{
    window.Clear();
    unsigned start = 100;
    for (const Quad& q : quads) {
        DrawWindow::Draw draw;
        draw.start = start;
        draw.count = 6;
        draw.box.x0 = q.x0;
        draw.box.y0 = q.y0;
        draw.box.x1 = q.x1;
        draw.box.y1 = q.y1;
        draw.box.all = q.unknownBox;
        window.Add(q.program, q.blend, &q.texture, 1, draw);
        start += 6;
    }
    std::vector<size_t> batchOf(quads.size(), 0);
    for (size_t b = 0; b < window.GetBatchCount(); ++b)
        for (const DrawWindow::Draw& draw : window.GetBatch(b).draws)
            batchOf[draw.order] = b;
    return batchOf;
}

TEST(DrawWindowTest, ADrawJoinsTheLatestEqualBatchItCanReach)
{
    const render::EBlendType alpha = render::BLEND_ALPHA;
    const render::EBlendType add = render::BLEND_ADDITIVE;
    struct Case
    {
        const char* what;
        std::vector<Quad> quads;
        std::vector<size_t> batches;
    };
    const Case cases[] = {
        {"equal state in a row: one batch",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false}, {kProgramA, alpha, 1, 0, 0, 5, 5, false}},
         {0, 0}},
        {"apart: the third passes the second",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, 10, 0, 15, 5, false},
          {kProgramA, alpha, 1, 20, 0, 25, 5, false}},
         {0, 1, 0}},
        {"over the second: a batch of its own",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, 10, 0, 15, 5, false},
          {kProgramA, alpha, 1, 12, 2, 25, 5, false}},
         {0, 1, 2}},
        {"touching edges count as touching",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, 10, 0, 15, 5, false},
          {kProgramA, alpha, 1, 15, 5, 25, 9, false}},
         {0, 1, 2}},
        {"over the first only: it may still join it",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, 10, 0, 15, 5, false},
          {kProgramA, alpha, 1, 2, 2, 4, 4, false}},
         {0, 1, 0}},
        {"texture, program and blend all tell states apart",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, alpha, 2, 10, 0, 15, 5, false},
          {kProgramB, alpha, 1, 20, 0, 25, 5, false},
          {kProgramA, add, 1, 30, 0, 35, 5, false},
          {kProgramA, alpha, 2, 40, 0, 45, 5, false}},
         {0, 1, 2, 3, 1}},
        {"a draw of unknown extent blocks every draw behind it",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, 0, 0, 0, 0, true},
          {kProgramA, alpha, 1, 20, 0, 25, 5, false},
          {kProgramA, add, 1, 30, 0, 35, 5, false}},
         {0, 1, 2, 1}},
        {"a box that is not a number touches everything",
         {{kProgramA, alpha, 1, 0, 0, 5, 5, false},
          {kProgramA, add, 1, std::numeric_limits<float>::quiet_NaN(), 0, 15, 5, false},
          {kProgramA, alpha, 1, 20, 0, 25, 5, false}},
         {0, 1, 2}},
    };
    DrawWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BatchesOf(window, c.quads), c.batches);
        EXPECT_EQ(window.GetDrawCount(), c.quads.size());
        EXPECT_EQ(window.GetStart(), 100u);
        EXPECT_EQ(window.GetEnd(), 100u + 6u * static_cast<unsigned>(c.quads.size()));
    }
    window.Clear();
    EXPECT_TRUE(window.IsEmpty());
    EXPECT_EQ(window.GetBatchCount(), 0u);
}

} // namespace
