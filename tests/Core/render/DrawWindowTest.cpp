// Which batch a held-back draw joins: the latest of equal state it can
// reach without passing a draw it touches.
#include "render/DrawWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using render::DrawWindow;

// These addresses point at no real object. They serve only as two distinct identities, so the
// window must compare them and never follow them.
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
    // Callers pass the same window for case after case, so draws left from the last one have to go
    // first.
    window.Clear();
    // Starting above zero shows that the window's range comes from its draws and not from a
    // default.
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
    // A draw's order is its position among the adds since Clear, which leads from the batches back
    // to the input quads.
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
    // A third draw at x 20 to 25 is clear of the second at 10 to 15, so it may move ahead of it
    // into batch 0; at 12 to 25 it overlaps and opens batch 2. Overlapping a draw in the batch it
    // joins does no harm, since it still comes after that draw. This is also why the last draw of
    // the unknown-extent case can join batch 1: it passes only the third draw, which lies apart
    // from it. Comparisons with NaN are false, so a simple overlap test could take such a box for
    // one lying apart.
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
        // The range covers the draws however they were batched: three quads end at 100 + 18 = 118.
        EXPECT_EQ(window.GetEnd(), 100u + 6u * static_cast<unsigned>(c.quads.size()));
    }
    window.Clear();
    EXPECT_TRUE(window.IsEmpty());
    EXPECT_EQ(window.GetBatchCount(), 0u);
}

// Boxes read on demand: a box per vertex range, counted.
struct CountingReader
{
    static DrawWindow::Box Read(const void* context, const DrawWindow::Draw& draw)
    {
        // The reader is a plain function, so the object arrives as an untyped const pointer; reads
        // is mutable so that it can still be counted.
        const CountingReader* self = static_cast<const CountingReader*>(context);
        ++self->reads;
        DrawWindow::Box box;
        // The tests use minVertex as the x position: 20 gives a box from 20 to 25.
        box.x0 = static_cast<float>(draw.minVertex);
        box.x1 = box.x0 + static_cast<float>(self->width);
        box.y1 = 5.0f;
        box.all = false;
        return box;
    }
    unsigned width = 5;
    mutable unsigned reads = 0;
};

TEST(DrawWindowTest, BoxesAreReadOnlyWhenADrawWouldPassAnother)
{
    DrawWindow window;
    CountingReader reader;
    window.SetBoxReader(&CountingReader::Read, &reader);
    unsigned char red = 1, blue = 2;
    unsigned k = 0;
    // Each quad five wide from its x; y from 0 to 5.
    auto add = [&window, &k](unsigned char& texture, unsigned x) {
        DrawWindow::Draw draw;
        draw.start = 6 * k++;
        draw.count = 6;
        draw.minVertex = x;
        draw.vertexCount = 4;
        // Marks the box as not filled in, so the window has to ask the reader once it needs it.
        draw.boxKnown = false;
        window.Add(kProgramA, render::BLEND_ALPHA, &texture, 1, draw);
    };
    // Each of these joins the newest batch, passes nothing and so needs no box.
    for (int i = 0; i < 100; ++i)
        add(red, 0);
    EXPECT_EQ(reader.reads, 0u) << "a run of one state";
    add(blue, 20);
    EXPECT_EQ(reader.reads, 0u) << "a new state passes nothing";
    // Red at 0 to 5 lies apart from blue at 20 to 25, so it goes back to batch 0 as its 101st
    // draw.
    add(red, 0);
    EXPECT_EQ(reader.reads, 2u) << "red passes blue: the boxes of both";
    EXPECT_EQ(window.GetBatchCount(), 2u);
    EXPECT_EQ(window.GetBatch(0).draws.size(), 101u);
    add(blue, 2);
    EXPECT_EQ(reader.reads, 2u) << "blue joins the newest batch";
    // Red at 3 to 8 overlaps the blue at 2 to 7. The first blue's box was read before and is not
    // read again, which makes two new reads and not three.
    add(red, 3);
    EXPECT_EQ(reader.reads, 4u) << "red reads its own box and blue's new draw";
    EXPECT_EQ(window.GetBatchCount(), 3u) << "and cannot pass it";
    EXPECT_EQ(window.GetDrawCount(), 104u);
}

TEST(DrawWindowTest, ABoxGivenToTheNewestBatchIsCheckedToo)
{
    // Red, then blue twice (the second straight into the newest batch with
    // the box under test), then red apart from the first blue: red passes
    // the blues only if the second blue's box is a plain one apart too.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float x0, x1;    // the second blue's, y from 0 to 5
        size_t redBatch; // of the second red
    };
    // The second red spans 20 to 25. A box from 30 to 10 would look apart to a test that only asks
    // whether its x0 lies beyond 25, yet it has to block.
    const Case cases[] = {
        {"plain and apart", 50, 55, 0},
        {"not a number", nan, 55, 2},
        {"inverted", 30, 10, 2},
    };
    const unsigned char red = 1, blue = 2;
    DrawWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.Clear();
        auto draw = [](unsigned start, float x0, float x1) {
            DrawWindow::Draw d;
            d.start = start;
            d.count = 6;
            d.box.x0 = x0;
            d.box.x1 = x1;
            d.box.y1 = 5.0f;
            d.box.all = false;
            return d;
        };
        window.Add(kProgramA, render::BLEND_ALPHA, &red, 1, draw(0, 0, 5));
        window.Add(kProgramA, render::BLEND_ALPHA, &blue, 1, draw(6, 40, 45));
        // AddToNewest takes no state, so the caller has to make sure first that the newest batch
        // has the right one.
        ASSERT_TRUE(window.IsNewestBatch(kProgramA, render::BLEND_ALPHA));
        window.AddToNewest(draw(12, c.x0, c.x1));
        // This is apart from the first blue at 40 to 45, so the second blue alone decides whether
        // red may pass.
        window.Add(kProgramA, render::BLEND_ALPHA, &red, 1, draw(18, 20, 25));
        ASSERT_EQ(window.GetBatch(1).draws.size(), 2u);
        // Red joining batch 0 leaves two batches, max(2, 1); a blocked red opens a third, max(2,
        // 3).
        ASSERT_EQ(window.GetBatchCount(), std::max<size_t>(2, c.redBatch + 1));
        // Start 18 belongs to the second red alone, so it identifies the draw.
        EXPECT_EQ(window.GetBatch(c.redBatch).draws.back().start, 18u);
    }
}

} // namespace
