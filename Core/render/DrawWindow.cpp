#include "render/DrawWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace render {

bool DrawWindow::Box::Overlaps(const Box& other) const
{
    // A box that is not one (inverted, or not a number) touches everything.
    if (all || other.all || !(x0 <= x1 && y0 <= y1) || !(other.x0 <= other.x1 && other.y0 <= other.y1))
        return true;
    return !(x1 < other.x0 || other.x1 < x0 || y1 < other.y0 || other.y1 < y0);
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

void DrawWindow::Add(ShaderImpl* shader, EBlendType blend, const unsigned char* variables, size_t size,
                     const Draw& draw)
{
    // From the newest batch back: every batch passed over must hold no
    // draw that this one overlaps.
    size_t target = mBatchCount;
    for (size_t b = mBatchCount; b-- > 0;) {
        const Batch& batch = mBatches[b];
        if (SameState(batch, shader, blend, variables, size)) {
            target = b;
            break;
        }
        if (!batch.box.Overlaps(draw.box))
            continue;
        const bool blocked = std::any_of(batch.draws.begin(), batch.draws.end(),
                                         [&draw](const Draw& other) { return other.box.Overlaps(draw.box); });
        if (blocked)
            break;
    }
    if (target == mBatchCount) {
        if (mBatches.size() == mBatchCount)
            mBatches.emplace_back();
        Batch& fresh = mBatches[mBatchCount++];
        fresh.shader = shader;
        fresh.blend = blend;
        fresh.variables.assign(variables, variables + size);
        fresh.box = draw.box;
        fresh.draws.clear();
    } else {
        mBatches[target].box.Extend(draw.box);
    }
    if (mDraws == 0)
        mStart = draw.start;
    mBatches[target].draws.push_back(draw);
    mBatches[target].draws.back().order = mDraws;
    ++mDraws;
    mEnd = draw.start + draw.count;
}

void DrawWindow::Clear()
{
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
    std::swap(mBatches[0], mBatches[mBatchCount - 1]);
    Batch& kept = mBatches[0];
    Draw whole;
    whole.start = start;
    whole.count = mEnd - start;
    whole.minVertex = minVertex;
    whole.vertexCount = vertexCount;
    whole.box = kept.box;
    whole.order = 0;
    kept.draws.clear();
    kept.draws.push_back(whole);
    mBatchCount = 1;
    mDraws = 1;
    mStart = start;
}

} // namespace render
