/*
 * Groups draws into batches and decides when one may join an earlier batch. Add searches back for
 * equal state, then tests the batches it would pass; Append does the bookkeeping it shares with
 * AddToNewest. Boxes are read late and cached in the draw and its batch. Slots past mBatchCount
 * hold stale batches kept for their memory, so searches are bounded by mBatchCount.
 */
#include "render/DrawWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace render {

DrawWindow::Box DrawWindow::Box::Checked() const
{
    Box box = *this;
    // Negated so that a NaN coordinate, which fails every comparison, also ends up touching
    // everything.
    box.all = all || !(x0 <= x1 && y0 <= y1);
    return box;
}

void DrawWindow::Box::Extend(const Box& other)
{
    if (all || other.all) {
        all = true;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

bool DrawWindow::SameState(const Batch& batch, ShaderImpl* shader, EBlendType blend, const unsigned char* variables,
                           size_t size)
{
    return batch.shader == shader && batch.blend == blend && batch.variables.size() == size &&
           (size == 0 || std::memcmp(batch.variables.data(), variables, size) == 0);
}

void DrawWindow::CheckGivenBox(Draw& draw)
{
    if (draw.boxKnown)
        draw.box = draw.box.Checked();
}

void DrawWindow::Know(Draw& draw) const
{
    if (draw.boxKnown)
        return;
    // Without a reader nothing is known of the extent: it touches everything.
    draw.box = mReader != nullptr ? mReader(mReaderContext, draw).Checked() : Box();
    draw.boxKnown = true;
}

const DrawWindow::Box& DrawWindow::BoxOf(Batch& batch) const
{
    // Draws before `boxed` are merged already: with five draws and boxed at 3, only draws 3 and 4
    // are read. The first draw replaces the box, because a reused batch still holds an old one.
    for (; batch.boxed < batch.draws.size(); ++batch.boxed) {
        Draw& draw = batch.draws[batch.boxed];
        Know(draw);
        if (batch.boxed == 0)
            batch.box = draw.box;
        else
            batch.box.Extend(draw.box);
    }
    return batch.box;
}

void DrawWindow::Add(ShaderImpl* shader, EBlendType blend, const unsigned char* variables, size_t size,
                     const Draw& given)
{
    Draw draw = given;
    CheckGivenBox(draw);
    // The newest batch of equal state, if every batch after it holds no
    // draw that this one overlaps; boxes are read only for that.
    size_t target = mBatchCount;
    for (size_t b = mBatchCount; b-- > 0;) {
        if (SameState(mBatches[b], shader, blend, variables, size)) {
            target = b;
            break;
        }
    }
    // An older batch of equal state is not tried after a block, since reaching it means passing
    // the same blocker.
    for (size_t b = mBatchCount; target != mBatchCount && b-- > target + 1;) {
        Batch& batch = mBatches[b];
        Know(draw);
        if (!BoxOf(batch).Overlaps(draw.box))
            continue;
        // The merged box also covers gaps: draws at x 0 to 10 and 90 to 100 merge to 0 to 100, yet
        // one at 40 to 50 may touch neither. BoxOf has made each draw's box known by now.
        const bool blocked = std::any_of(batch.draws.begin(), batch.draws.end(),
                                         [&draw](const Draw& other) { return other.box.Overlaps(draw.box); });
        if (blocked)
            target = mBatchCount;
    }
    if (target == mBatchCount) {
        if (mBatches.size() == mBatchCount)
            mBatches.emplace_back();
        Batch& fresh = mBatches[mBatchCount];
        fresh.shader = shader;
        fresh.blend = blend;
        fresh.variables.assign(variables, variables + size);
        fresh.boxed = 0;
        fresh.draws.clear();
        mBatchCount++;
        target = mBatchCount - 1;
    }
    Append(target, draw);
}

// Needs at least one batch; IsNewestBatch answers false without one.
void DrawWindow::AddToNewest(const Draw& draw)
{
    // Checked as the window holds it: no copy to check.
    CheckGivenBox(Append(mBatchCount - 1, draw));
}

DrawWindow::Draw& DrawWindow::Append(size_t target, const Draw& draw)
{
    if (mDraws == 0)
        mStart = draw.start;
    Draw& kept = mBatches[target].draws.emplace_back(draw);
    kept.order = mDraws;
    ++mDraws;
    mEnd = draw.start + draw.count;
    mLastToNewest = target + 1 == mBatchCount;
    return kept;
}

void DrawWindow::Clear()
{
    mLastToNewest = false;
    mBatchCount = 0;
    mDraws = 0;
    mStart = 0;
    mEnd = 0;
}

void DrawWindow::KeepLastBatch(unsigned start, unsigned minVertex, unsigned vertexCount)
{
    if (mBatchCount == 0 || start > mEnd) {
        Clear();
        return;
    }
    // The swap keeps the old first batch's memory as a spare slot.
    std::swap(mBatches[0], mBatches[mBatchCount - 1]);
    Batch& kept = mBatches[0];
    Draw whole;
    whole.start = start;
    whole.count = mEnd - start;
    whole.minVertex = minVertex;
    whole.vertexCount = vertexCount;
    // A box not read yet is read later over the whole vertex range, which
    // may take in vertices of other batches: larger, never smaller.
    whole.boxKnown = kept.boxed == kept.draws.size();
    if (whole.boxKnown)
        whole.box = kept.box;
    whole.order = 0;
    kept.draws.clear();
    kept.draws.push_back(whole);
    kept.boxed = 0;
    mBatchCount = 1;
    mDraws = 1;
    mStart = start;
    // Sends the next draw through Add, which compares the variables again.
    mLastToNewest = false;
}

} // namespace render
