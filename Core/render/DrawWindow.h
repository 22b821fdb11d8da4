#pragma once
// Draws held back while a frame is recorded, so that draws of equal state
// are drawn together even when other draws came between them. A draw may
// move ahead of draws recorded before it only when its vertices' bounding
// box and theirs are apart: then no pixel sees the two in the other order,
// and the picture is the same pixel for pixel.
//
// The window holds indexed triangle lists of one vertex buffer and one index
// buffer at consecutive index ranges, on one target under one scissor and
// depth state (the renderer checks that); its draws go into batches of equal
// program, blend and program variables. Every program of this system places
// a vertex by its target's projection of the recorded position alone, so
// boxes of positions compare as boxes of pixels.
#include <cstddef>
#include <vector>

#include "render/RenderState.h"
#include "render/RenderTypes.h"

namespace render {

class ShaderImpl;

class DrawWindow
{
public:
    // Bounds of the recorded positions; everything when they are unknown.
    // Inside the window a box that is not `all` has x0 <= x1 and y0 <= y1:
    // a box is checked once, as it comes in, not at every comparison.
    struct Box
    {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool all = true;

        // Touching counts as overlapping. Both boxes checked.
        bool Overlaps(const Box& other) const
        {
            return all || other.all || !(x1 < other.x0 || other.x1 < x0 || y1 < other.y0 || other.y1 < y0);
        }
        void Extend(const Box& other);
        // The box as the window keeps it: one that is not one (inverted, or
        // not a number) touches everything.
        Box Checked() const;
    };

    struct Draw
    {
        unsigned start = 0; // first index
        unsigned count = 0; // indices
        unsigned minVertex = 0;
        unsigned vertexCount = 0;
        Box box;
        // Else the box is read through the window's box reader, and only
        // when a comparison needs it: a run of one state needs none.
        bool boxKnown = true;
        size_t order = 0; // position in the window, set by Add
    };

    struct Batch
    {
        ShaderImpl* shader = nullptr;
        EBlendType blend = BLEND_NONE;
        std::vector<unsigned char> variables; // the program's variable block
        Box box;                              // of its first `boxed` draws
        size_t boxed = 0;
        std::vector<Draw> draws; // in recorded order
    };

    // The box of a draw's vertices (the draw's minVertex and vertexCount).
    using BoxReader = Box (*)(const void* context, const Draw& draw);
    void SetBoxReader(BoxReader reader, const void* context)
    {
        mReader = reader;
        mReaderContext = context;
    }

    // Most draws held at once: a draw is compared with at most these. A
    // full window writes its batches but keeps the last one open.
    static constexpr size_t kMaxDraws = 512;

    bool IsEmpty() const { return mDraws == 0; }
    size_t GetDrawCount() const { return mDraws; }
    // The first draw's first index, and the index after the last draw's.
    unsigned GetStart() const { return mStart; }
    unsigned GetEnd() const { return mEnd; }
    size_t GetBatchCount() const { return mBatchCount; }
    const Batch& GetBatch(size_t index) const { return mBatches[index]; }

    // Files the draw with the latest batch of equal state that it can reach
    // without passing a draw it overlaps, else in a new batch at the end.
    void Add(ShaderImpl* shader, EBlendType blend, const unsigned char* variables, size_t size, const Draw& draw);
    // Whether the last draw went to the newest batch with this program and
    // blend; then a draw whose variable block is unchanged since may go
    // there too, through AddToNewest.
    bool IsNewestBatch(ShaderImpl* shader, EBlendType blend) const
    {
        return mLastToNewest && mBatchCount != 0 && mBatches[mBatchCount - 1].shader == shader &&
               mBatches[mBatchCount - 1].blend == blend;
    }
    void AddToNewest(const Draw& draw);
    // Empties the window; the batches keep their memory for the next frame.
    void Clear();
    // Once every batch but the last has been written and the last one's
    // indices lie together from start to the window's end: the window
    // holds that batch alone, as one draw over them with its box, so that
    // the draws after a full window still join it.
    void KeepLastBatch(unsigned start, unsigned minVertex, unsigned vertexCount);

    // What every draw in the window shares (target, buffers, scissor, depth).
    RenderState mState;

private:
    static bool SameState(const Batch& batch, ShaderImpl* shader, EBlendType blend, const unsigned char* variables,
                          size_t size);
    // A box given with the draw, checked as the window takes it in.
    static void CheckGivenBox(Draw& draw);
    void Know(Draw& draw) const;
    // Of all the batch's draws.
    const Box& BoxOf(Batch& batch) const;

    // Files the draw with batch `target`; the draw as the batch holds it.
    Draw& Append(size_t target, const Draw& draw);

    BoxReader mReader = nullptr;
    const void* mReaderContext = nullptr;
    bool mLastToNewest = false;

    std::vector<Batch> mBatches; // the first mBatchCount are in use
    size_t mBatchCount = 0;
    size_t mDraws = 0;
    unsigned mStart = 0;
    unsigned mEnd = 0;
};

} // namespace render
