// Recording into the command stream and its replay: the one place that
// knows the stream's format.
//
// A frame is a run of commands, each a u32 code (detail::ERenderCommand)
// and its fields, written by the recording calls below and read back only
// by ReplayOne, in the same process and the same frame: fields are the
// values' own bytes in host order, unaligned, and objects travel as the
// pointers that were recorded (so they must outlive the replay).
//
//   RC_CLEAR             u32 flags, f32 red, green, blue, alpha, f32 depth,
//                        u32 stencil
//   RC_BEGIN_SCENE, RC_END_SCENE, RC_PRESENT, RC_SET_BACK_BUFFER,
//   RC_END_OF_FRAME      nothing
//   RC_SET_TARGET        Texture*
//   RC_SET_SHADER        ShaderImpl*
//   RC_SHADER_VARIABLES  ShaderImpl*, then its variable block: u8 count, and
//                        per changed variable u8 index and the variable's
//                        value (a scalar or matrix, a pointer to one, or a
//                        Texture*)
//   RC_VERTEX_TYPE       u32 vertex type id
//   RC_VERTEX_BUFFER     VertexBufferImpl*
//   RC_INDEX_BUFFER      IndexBufferImpl*, may be null
//   RC_BLEND             u32 EBlendType
//   RC_SCISSOR_ENABLE    u8 on
//   RC_SCISSOR_RECT      i32 x, y, width, height in device pixels
//   RC_DEPTH             u8 test, then u8 write only when the test is on
//   RC_DRAW              u32 primitive, u32 start vertex, u32 primitive count
//   RC_DRAW_INDEXED      u32 primitive, u32 index size, u32 start index,
//                        u32 primitive count, u32 lowest vertex, u32 vertex
//                        count
//
// The replay skips an unknown code as a bare word. Each command is written
// in one place: the state flush writes the scissor and depth commands
// through the same calls as the direct ones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Buffer.h"
#include "render/BufferCache.h"
#include "render/Render.h"
#include "render/ShaderImpl.h"
#include "render/Texture.h"
#include "render/VertexTypes.h"

namespace render {

namespace {

using detail::ERenderCommand;

template <typename T>
ZUResultEnum Put(base::Stream& stream, const T& value)
{
    return detail::WriteValue(&stream, value);
}

template <typename T>
ZUResultEnum Take(base::Stream& stream, T& value)
{
    return detail::ReadValue(&stream, value);
}

ZUResultEnum PutFlag(base::Stream& stream, bool flag)
{
    const unsigned char byte = flag ? 1 : 0;
    return Put(stream, byte);
}

// Contiguous draws of list primitives merge; the step is the number of
// vertices (or indices) one primitive takes. Strips and fans never merge.
unsigned PrimitiveStep(EPrimitiveType type)
{
    switch (type) {
    case PRIMITIVE_TRIANGLE_LIST: return 3;
    case PRIMITIVE_LINE_LIST: return 2;
    case PRIMITIVE_POINT_LIST: return 1;
    default: return 0;
    }
}

// Whether a draw may join the window: the state its draws share.
bool SameWindowState(const RenderState& a, const RenderState& b)
{
    if (a.mTargetInfo.mTarget != b.mTargetInfo.mTarget || a.mVertexBuffer != b.mVertexBuffer ||
        a.mIndexBuffer != b.mIndexBuffer || a.mScissorEnable != b.mScissorEnable || a.mZEnable != b.mZEnable ||
        (a.mZEnable && a.mZWrite != b.mZWrite))
        return false;
    if (!a.mScissorEnable)
        return true;
    const math::Rect<float>& r = a.mScissorRect;
    const math::Rect<float>& q = b.mScissorRect;
    return r.x == q.x && r.y == q.y && r.width == q.width && r.height == q.height;
}

bool IsMapped(const Buffer* buffer)
{
    return buffer && buffer->mLocked && buffer->mData;
}

// The buffer's position format as VertexBox reads it.
detail::WindowPositions FindPositions(const VertexBufferImpl& buffer)
{
    detail::WindowPositions positions;
    positions.buffer = &buffer;
    positions.typeId = buffer.mVertexTypeId;
    positions.stride = buffer.mElementSize;
    const std::vector<tagVertexTypeInfo>& types = Render::GetVertexTypeInfoVec();
    if (buffer.mVertexTypeId >= types.size())
        return positions;
    const tagVertexTypeInfo& type = types[buffer.mVertexTypeId];
    const tagVertexVarInfo& position = type.mPosition;
    positions.offset = position.mOffset;
    positions.withW = position.mCount == 4;
    positions.readable = position.mGLType == GL_TYPE_FLOAT && position.mCount >= 2 && position.mCount <= 4 &&
                         type.mStride == buffer.mElementSize &&
                         position.mOffset + position.mCount * sizeof(float) <= type.mStride;
    return positions;
}

// The box of the positions of vertices first .. first + count - 1, read
// from the mapped buffer; everything when they cannot be read or are not
// plain points (not finite, or w other than 1).
DrawWindow::Box VertexBox(const detail::WindowPositions& positions, unsigned first, unsigned count)
{
    DrawWindow::Box box;
    const VertexBufferImpl& buffer = *positions.buffer;
    if (!positions.readable || buffer.mVertexTypeId != positions.typeId || buffer.mElementSize != positions.stride ||
        !IsMapped(&buffer) || count == 0 || first > buffer.mElementCount || count > buffer.mElementCount - first)
        return box;
    const size_t stride = positions.stride;
    const unsigned char* at =
        static_cast<const unsigned char*>(buffer.mData) + static_cast<size_t>(first) * stride + positions.offset;
    const unsigned char* const end = at + static_cast<size_t>(count) * stride;
    const bool withW = positions.withW;
    float x0 = 0.0f, y0 = 0.0f;
    std::memcpy(&x0, at, sizeof x0);
    std::memcpy(&y0, at + sizeof x0, sizeof y0);
    float x1 = x0, y1 = y0;
    // Stays 0 while every coordinate is finite (x - x is 0 only then, else
    // not a number) and every w is 1.
    float off = 0.0f;
    for (; at != end; at += stride) {
        float xy[2];
        std::memcpy(xy, at, sizeof xy);
        off += (xy[0] - xy[0]) + (xy[1] - xy[1]);
        if (withW) {
            float w = 1.0f;
            std::memcpy(&w, at + 3 * sizeof(float), sizeof w);
            off += std::fabs(w - 1.0f);
        }
        x0 = std::min(x0, xy[0]);
        y0 = std::min(y0, xy[1]);
        x1 = std::max(x1, xy[0]);
        y1 = std::max(y1, xy[1]);
    }
    if (off != 0.0f)
        return box;
    box.x0 = x0;
    box.y0 = y0;
    box.x1 = x1;
    box.y1 = y1;
    box.all = false;
    return box;
}

// The window's box reader; the context is the renderer's WindowPositions.
DrawWindow::Box WindowVertexBox(const void* context, const DrawWindow::Draw& draw)
{
    return VertexBox(*static_cast<const detail::WindowPositions*>(context), draw.minVertex, draw.vertexCount);
}

} // namespace

ZUResultEnum Render::WriteCommandType(base::Stream& stream, detail::ERenderCommand command)
{
    const unsigned code = command;
    return Put(stream, code);
}

ZUResultEnum Render::WritePtr(base::Stream& stream, const void* pointer)
{
    return Put(stream, pointer);
}

ZUResultEnum Render::ReadCommandType(base::Stream& stream, detail::ERenderCommand& command)
{
    unsigned code = 0;
    if (Take(stream, code) != 0)
        return 1;
    command = static_cast<detail::ERenderCommand>(code);
    return 0;
}

ZUResultEnum Render::WriteTargetSwitch(Texture* target)
{
    if (target) {
        if (WriteCommandType(mCommandBuffer, detail::RC_SET_TARGET) != 0)
            return 1;
        return WritePtr(mCommandBuffer, target);
    }
    return WriteCommandType(mCommandBuffer, detail::RC_SET_BACK_BUFFER);
}

ZUResultEnum Render::LockCaches()
{
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        if (!cache)
            continue;
        const ZUResultEnum result = cache->Lock();
        if (result != 0)
            return result;
    }
    if (mIndexCache16) {
        const ZUResultEnum result = mIndexCache16->Lock();
        if (result != 0)
            return result;
    }
    if (mIndexCache32) {
        const ZUResultEnum result = mIndexCache32->Lock();
        if (result != 0)
            return result;
    }
    return 0;
}

ZUResultEnum Render::UnLockCaches()
{
    // Every cache is unlocked even after a failure, so none stays mapped.
    ZUResultEnum first = 0;
    auto unlock = [&first](BufferDoubleCacheBase* cache) {
        if (!cache)
            return;
        const ZUResultEnum result = cache->UnLock();
        if (first == 0)
            first = result;
    };
    for (BufferDoubleCacheBase* cache : mVertexCaches)
        unlock(cache);
    unlock(mIndexCache16);
    unlock(mIndexCache32);
    return first;
}

ZUResultEnum Render::BeginScene()
{
    const ZUResultEnum flushed = FlushWindow();
    if (flushed != 0)
        return flushed;
    mInScene = true;
    if (WriteCommandType(mCommandBuffer, detail::RC_BEGIN_SCENE) != 0)
        return 1;
    const ZUResultEnum result = LockCaches();
    if (result != 0)
        return result;
    if (mResetStateOnBeginScene) {
        // The new scene starts from the default state, and the program in
        // use sends its variables again.
        if (mCurState.mShader)
            mCurState.mShader->mChanged = true;
        ResetCurNewState();
        mExternalState = nullptr;
        mLastTarget = nullptr;
        mStateDirty = true;
        DoResetRenderState();
    }
    return 0;
}

ZUResultEnum Render::EndScene()
{
    mInScene = false;
    // The window reorders indices in the mapped index buffer.
    const ZUResultEnum written = FlushWindow();
    if (written != 0) {
        UnLockCaches();
        return written;
    }
    const ZUResultEnum result = UnLockCaches();
    if (result != 0)
        return result;
    const ZUResultEnum flushed = DrawBatch();
    if (flushed != 0)
        return flushed;
    return WriteCommandType(mCommandBuffer, detail::RC_END_SCENE);
}

ZUResultEnum Render::Present()
{
    return WriteCommandType(mCommandBuffer, detail::RC_PRESENT);
}

ZUResultEnum Render::Clear(unsigned flags, const Color& color, float depth, unsigned stencil)
{
    ZUResultEnum result = FlushWindow();
    if (result != 0)
        return result;
    result = DrawBatch();
    if (result != 0)
        return result;
    Texture* target = mNewState.mTargetInfo.mTarget;
    if (target != mLastTarget) {
        // The current target info stays, so the next state flush still
        // re-emits state for the switch without writing it again.
        result = WriteTargetSwitch(target);
        if (result != 0)
            return result;
        mLastTarget = target;
        mStateDirty = true;
    }
    if (WriteCommandType(mCommandBuffer, detail::RC_CLEAR) != 0 || Put(mCommandBuffer, flags) != 0 ||
        Put(mCommandBuffer, color.r) != 0 || Put(mCommandBuffer, color.g) != 0 || Put(mCommandBuffer, color.b) != 0 ||
        Put(mCommandBuffer, color.a) != 0 || Put(mCommandBuffer, depth) != 0 || Put(mCommandBuffer, stencil) != 0)
        return 1;
    return 0;
}

ZUResultEnum Render::Draw(EPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    // Nothing to draw from: refused before anything is recorded.
    if (!mNewState.mShader || !mNewState.mVertexBuffer)
        return 1;
    const ZUResultEnum flushed = FlushWindow();
    if (flushed != 0)
        return flushed;
    const bool changed = mStateDirty || mNewState.mShader->mChanged;
    const unsigned step = PrimitiveStep(type);
    if (!mBatchIndexed && mBatchPrimitive == type && mBatchCount != 0 && step != 0 &&
        startVertex == mBatchStart + step * mBatchCount && !changed) {
        mBatchCount += primitiveCount;
        return 0;
    }

    return StartBatch(changed, false, type, startVertex, primitiveCount, 0, 0);
}

ZUResultEnum Render::DrawIndexed(EPrimitiveType type, unsigned startIndex, unsigned primitiveCount, unsigned minVertex,
                                 unsigned vertexCount)
{
    if (!mNewState.mShader || !mNewState.mVertexBuffer || !mNewState.mIndexBuffer)
        return 1;
    if (mReorderDraws && type == PRIMITIVE_TRIANGLE_LIST && primitiveCount != 0) {
        ZUResultEnum result = 0;
        if (HoldDraw(startIndex, primitiveCount, minVertex, vertexCount, result))
            return result;
    } else {
        const ZUResultEnum flushed = FlushWindow();
        if (flushed != 0)
            return flushed;
    }
    const bool changed = mStateDirty || mNewState.mShader->mChanged;
    const unsigned step = PrimitiveStep(type);
    if (mBatchIndexed && mBatchPrimitive == type && mBatchCount != 0 && step != 0 &&
        startIndex == mBatchStart + step * mBatchCount && !changed) {
        mBatchCount += primitiveCount;
        const unsigned oldEnd = mBatchMinVertex + mBatchVertexCount;
        const unsigned newMin = std::min(mBatchMinVertex, minVertex);
        mBatchVertexCount = std::max(oldEnd, minVertex + vertexCount) - newMin;
        mBatchMinVertex = newMin;
        return 0;
    }

    return StartBatch(changed, true, type, startIndex, primitiveCount, minVertex, vertexCount);
}

void Render::SetReorderDraws(bool on)
{
    if (!on)
        FlushWindow();
    mReorderDraws = on;
}

bool Render::HoldDraw(unsigned startIndex, unsigned primitiveCount, unsigned minVertex, unsigned vertexCount,
                      ZUResultEnum& result)
{
    const RenderState& next = mNewState;
    result = 0;
    bool fits = !mWindow.IsEmpty() && startIndex == mWindow.GetEnd() && SameWindowState(mWindow.mState, next);
    if (fits && mWindow.GetDrawCount() >= DrawWindow::kMaxDraws) {
        // A full window goes out but for its last batch, which the draws
        // after it may still join: a long run of one state stays one draw.
        result = FlushWindow(true);
        if (result != 0)
            return true;
        fits = !mWindow.IsEmpty();
    }
    if (!fits) {
        result = FlushWindow();
        if (result != 0)
            return true;
        const unsigned indexSize = next.mIndexBuffer->mElementSize;
        if (!IsMapped(next.mVertexBuffer) || !IsMapped(next.mIndexBuffer) || (indexSize != 2 && indexSize != 4))
            return false;
        // The draw pending outside the window goes first.
        result = DrawBatch();
        if (result != 0)
            return true;
        mWindow.mState = next;
        mWindowPositions = FindPositions(*next.mVertexBuffer);
        mWindow.SetBoxReader(&WindowVertexBox, &mWindowPositions);
    }
    DrawWindow::Draw draw;
    draw.start = startIndex;
    draw.count = 3 * primitiveCount;
    draw.minVertex = minVertex;
    draw.vertexCount = vertexCount;
    draw.boxKnown = false;
    // The program's variable block as the draw sees it (taking it clears
    // the program's flag). Unchanged since it was last taken, with the
    // program and blend of the last draw, which went to the newest batch:
    // the state is that batch's.
    ShaderImpl* shader = next.mShader;
    const bool sameBlock = shader == mVariableBlockShader && !shader->mChanged;
    if (fits && sameBlock && mWindow.IsNewestBatch(shader, next.mBlend)) {
        mWindow.AddToNewest(draw);
        return true;
    }
    const std::vector<unsigned char>* block = shader->TakeVariableBlock();
    mVariableBlockShader = block ? shader : nullptr;
    if (!block) {
        result = 1;
        return true;
    }
    mWindow.Add(shader, next.mBlend, block->data(), block->size(), draw);
    return true;
}

ZUResultEnum Render::WriteWindowBatch(const DrawWindow::Batch& batch, unsigned start, unsigned indexCount,
                                      unsigned minVertex, unsigned vertexCount)
{
    mNewState = mWindow.mState;
    mNewState.mShader = batch.shader;
    mNewState.mBlend = batch.blend;
    mStateDirty = true;
    // The batch's own variable block follows the state.
    batch.shader->mChanged = false;
    ZUResultEnum result = ApplyRenderStateChanges();
    if (result != 0)
        return result;
    if (WriteCommandType(mCommandBuffer, detail::RC_SHADER_VARIABLES) != 0 ||
        WritePtr(mCommandBuffer, batch.shader) != 0)
        return 1;
    const size_t size = batch.variables.size();
    if (size != 0 && mCommandBuffer.Write(batch.variables.data(), static_cast<unsigned>(size)) != size)
        return 1;
    const unsigned type = PRIMITIVE_TRIANGLE_LIST;
    const unsigned indexSize = mCurState.mIndexBuffer->mElementSize;
    const unsigned primitives = indexCount / 3;
    if (WriteCommandType(mCommandBuffer, detail::RC_DRAW_INDEXED) != 0 || Put(mCommandBuffer, type) != 0 ||
        Put(mCommandBuffer, indexSize) != 0 || Put(mCommandBuffer, start) != 0 ||
        Put(mCommandBuffer, primitives) != 0 || Put(mCommandBuffer, minVertex) != 0 ||
        Put(mCommandBuffer, vertexCount) != 0)
        return 1;
    return 0;
}

ZUResultEnum Render::FlushWindow(bool keepLast)
{
    if (mWindow.IsEmpty() || mWritingWindow)
        return 0;
    mWritingWindow = true;
    const RenderState saved = mNewState;
    Buffer* indexBuffer = mWindow.mState.mIndexBuffer;
    ZUResultEnum result = 0;
    bool kept = false;
    if (IsMapped(indexBuffer)) {
        // Each batch's indices are put together, batches in their order:
        // every batch becomes one draw.
        const unsigned size = indexBuffer->mElementSize;
        unsigned char* indices = static_cast<unsigned char*>(indexBuffer->mData);
        // The first batch's draws that follow one another from the window's
        // start are in place already; only what comes after them moves.
        unsigned settled = mWindow.GetStart();
        for (const DrawWindow::Draw& draw : mWindow.GetBatch(0).draws) {
            if (draw.start != settled)
                break;
            settled += draw.count;
        }
        mWindowIndices.assign(indices + static_cast<size_t>(settled) * size,
                              indices + static_cast<size_t>(mWindow.GetEnd()) * size);
        unsigned at = mWindow.GetStart();
        const size_t batches = mWindow.GetBatchCount();
        for (size_t b = 0; b < batches && result == 0; ++b) {
            const DrawWindow::Batch& batch = mWindow.GetBatch(b);
            const unsigned batchStart = at;
            unsigned low = batch.draws.front().minVertex;
            unsigned high = low;
            for (const DrawWindow::Draw& draw : batch.draws) {
                if (draw.start >= settled)
                    std::memcpy(indices + static_cast<size_t>(at) * size,
                                mWindowIndices.data() + static_cast<size_t>(draw.start - settled) * size,
                                static_cast<size_t>(draw.count) * size);
                at += draw.count;
                low = std::min(low, draw.minVertex);
                high = std::max(high, draw.minVertex + draw.vertexCount);
            }
            if (keepLast && b + 1 == batches) {
                mWindow.KeepLastBatch(batchStart, low, high - low);
                kept = true;
            } else {
                result = WriteWindowBatch(batch, batchStart, at - batchStart, low, high - low);
            }
        }
    } else {
        // Unmapped under the window (its owner unlocked it): the draws as
        // they came, each with its own state.
        std::vector<std::pair<size_t, const DrawWindow::Draw*>> inOrder;
        std::vector<const DrawWindow::Batch*> batchOf(mWindow.GetDrawCount(), nullptr);
        for (size_t b = 0; b < mWindow.GetBatchCount(); ++b)
            for (const DrawWindow::Draw& draw : mWindow.GetBatch(b).draws) {
                inOrder.emplace_back(draw.order, &draw);
                batchOf[draw.order] = &mWindow.GetBatch(b);
            }
        std::sort(inOrder.begin(), inOrder.end());
        for (size_t k = 0; k < inOrder.size() && result == 0; ++k) {
            const DrawWindow::Draw& draw = *inOrder[k].second;
            result =
                WriteWindowBatch(*batchOf[inOrder[k].first], draw.start, draw.count, draw.minVertex, draw.vertexCount);
        }
    }
    // What the caller set last is the state again; every program used here
    // sends its own values before its next draw.
    for (size_t b = 0; b < mWindow.GetBatchCount(); ++b)
        mWindow.GetBatch(b).shader->mChanged = true;
    mNewState = saved;
    if (mNewState.mShader)
        mNewState.mShader->mChanged = true;
    mStateDirty = true;
    mVariableBlockShader = nullptr;
    if (!kept || result != 0)
        mWindow.Clear();
    mWritingWindow = false;
    return result;
}

ZUResultEnum Render::StartBatch(bool stateChanged, bool indexed, EPrimitiveType type, unsigned start,
                                unsigned primitiveCount, unsigned minVertex, unsigned vertexCount)
{
    ZUResultEnum result = DrawBatch();
    if (result != 0)
        return result;
    if (stateChanged) {
        result = ApplyRenderStateChanges();
        if (result != 0)
            return result;
    }
    mBatchIndexed = indexed;
    mBatchPrimitive = type;
    mBatchStart = start;
    mBatchCount = primitiveCount;
    mBatchMinVertex = minVertex;
    mBatchVertexCount = vertexCount;
    return 0;
}

ZUResultEnum Render::DrawBatch()
{
    ZUResultEnum result = 0;
    if (mBatchCount != 0) {
        const unsigned type = mBatchPrimitive;
        if (mBatchIndexed) {
            const unsigned indexSize = mCurState.mIndexBuffer ? mCurState.mIndexBuffer->mElementSize : 0;
            if (WriteCommandType(mCommandBuffer, detail::RC_DRAW_INDEXED) != 0 || Put(mCommandBuffer, type) != 0 ||
                Put(mCommandBuffer, indexSize) != 0 || Put(mCommandBuffer, mBatchStart) != 0 ||
                Put(mCommandBuffer, mBatchCount) != 0 || Put(mCommandBuffer, mBatchMinVertex) != 0 ||
                Put(mCommandBuffer, mBatchVertexCount) != 0)
                result = 1;
        } else {
            if (WriteCommandType(mCommandBuffer, detail::RC_DRAW) != 0 || Put(mCommandBuffer, type) != 0 ||
                Put(mCommandBuffer, mBatchStart) != 0 || Put(mCommandBuffer, mBatchCount) != 0)
                result = 1;
        }
    }
    mBatchIndexed = false;
    mBatchPrimitive = PRIMITIVE_NONE;
    mBatchStart = 0;
    mBatchCount = 0;
    mBatchMinVertex = 0;
    mBatchVertexCount = 0;
    return result;
}

ZUResultEnum Render::ApplyRenderStateChanges()
{
    RenderState& cur = mCurState;
    const RenderState& next = mNewState;
    if (mStateDirty) {
        if (next.mTargetInfo.mTarget != mLastTarget) {
            if (WriteTargetSwitch(next.mTargetInfo.mTarget) != 0)
                return 1;
        }
        const bool switched = cur.mTargetInfo.mTarget != next.mTargetInfo.mTarget;
        const bool all = switched && mReapplyStateOnTargetChange;
        const bool scissor = switched && mReapplyScissorOnTargetChange;
        cur.mTargetInfo = next.mTargetInfo;
        mLastTarget = next.mTargetInfo.mTarget;

        if (cur.mShader != next.mShader || all) {
            if (WriteCommandType(mCommandBuffer, detail::RC_SET_SHADER) != 0 ||
                WritePtr(mCommandBuffer, next.mShader) != 0)
                return 1;
            if (cur.mShader)
                cur.mShader->OnUnset();
            if (next.mShader)
                next.mShader->OnSet();
            cur.mShader = next.mShader;
        }

        const bool buffers = cur.mVertexBuffer != next.mVertexBuffer || cur.mIndexBuffer != next.mIndexBuffer || all;
        if (buffers) {
            if (next.mVertexBuffer &&
                (!cur.mVertexBuffer || cur.mVertexBuffer->mVertexTypeId != next.mVertexBuffer->mVertexTypeId)) {
                const unsigned typeId = next.mVertexBuffer->mVertexTypeId;
                if (WriteCommandType(mCommandBuffer, detail::RC_VERTEX_TYPE) != 0 || Put(mCommandBuffer, typeId) != 0)
                    return 1;
            }
            if (WriteCommandType(mCommandBuffer, detail::RC_VERTEX_BUFFER) != 0 ||
                WritePtr(mCommandBuffer, next.mVertexBuffer) != 0)
                return 1;
            cur.mVertexBuffer = next.mVertexBuffer;
        }
        if (buffers || cur.mIndexBuffer != next.mIndexBuffer) {
            if (WriteCommandType(mCommandBuffer, detail::RC_INDEX_BUFFER) != 0 ||
                WritePtr(mCommandBuffer, next.mIndexBuffer) != 0)
                return 1;
            cur.mIndexBuffer = next.mIndexBuffer;
        }

        if (cur.mBlend != next.mBlend || all) {
            const unsigned blend = next.mBlend;
            if (WriteCommandType(mCommandBuffer, detail::RC_BLEND) != 0 || Put(mCommandBuffer, blend) != 0)
                return 1;
            cur.mBlend = next.mBlend;
        }

        if (cur.mScissorEnable != next.mScissorEnable || all || scissor) {
            if (EnableScissorImpl(next.mScissorEnable) != 0)
                return 1;
            cur.mScissorEnable = next.mScissorEnable;
        }

        bool rect = all || scissor;
        if (cur.mScissorEnable) {
            const math::Rect<float>& a = cur.mScissorRect;
            const math::Rect<float>& b = next.mScissorRect;
            rect = rect || !(a.x == b.x) || !(a.y == b.y) || !(a.width == b.width) || !(a.height == b.height);
        }
        if (rect) {
            const ZUResultEnum written = SetScissorRectImpl(next.mScissorRect);
            if (written != 0)
                return written;
            cur.mScissorRect = next.mScissorRect;
        }

        if (cur.mZEnable != next.mZEnable || all || (next.mZEnable && cur.mZWrite != next.mZWrite)) {
            if (EnableZBufferImpl(next.mZEnable, next.mZWrite) != 0)
                return 1;
            cur.mZEnable = next.mZEnable;
            cur.mZWrite = next.mZWrite;
        }
        mStateDirty = false;
    }

    if (next.mShader && next.mShader->mChanged) {
        if (WriteCommandType(mCommandBuffer, detail::RC_SHADER_VARIABLES) != 0 ||
            WritePtr(mCommandBuffer, next.mShader) != 0)
            return 1;
        return next.mShader->WriteToStream(&mCommandBuffer);
    }
    return 0;
}

ZUResultEnum Render::EnableScissorImpl(bool enable)
{
    if (FlushWindow() != 0)
        return 1;
    if (WriteCommandType(mCommandBuffer, detail::RC_SCISSOR_ENABLE) != 0)
        return 1;
    return PutFlag(mCommandBuffer, enable);
}

ZUResultEnum Render::SetScissorRectImpl(const math::Rect<float>& rect)
{
    const ZUResultEnum flushed = FlushWindow();
    if (flushed != 0)
        return flushed;
    math::Rect<int> device;
    const ZUResultEnum converted = DoConvertScissorRect(rect, device);
    if (converted != 0)
        return converted;
    if (WriteCommandType(mCommandBuffer, detail::RC_SCISSOR_RECT) != 0 || Put(mCommandBuffer, device.x) != 0 ||
        Put(mCommandBuffer, device.y) != 0 || Put(mCommandBuffer, device.width) != 0 ||
        Put(mCommandBuffer, device.height) != 0)
        return 1;
    return 0;
}

ZUResultEnum Render::EnableZBufferImpl(bool test, bool write)
{
    if (FlushWindow() != 0)
        return 1;
    if (WriteCommandType(mCommandBuffer, detail::RC_DEPTH) != 0 || PutFlag(mCommandBuffer, test) != 0)
        return 1;
    if (test && PutFlag(mCommandBuffer, write) != 0)
        return 1;
    return 0;
}

ZUResultEnum Render::ReplayOne(detail::ERenderCommand command, bool& endOfFrame)
{
    base::Stream& in = mCommandBuffer;
    switch (command) {
    case detail::RC_CLEAR: {
        unsigned flags = 0;
        Color color;
        float depth = 0.0f;
        unsigned stencil = 0;
        if (Take(in, flags) != 0 || Take(in, color.r) != 0 || Take(in, color.g) != 0 || Take(in, color.b) != 0 ||
            Take(in, color.a) != 0 || Take(in, depth) != 0 || Take(in, stencil) != 0)
            return 1;
        return DoClear(flags, color, depth, stencil);
    }
    case detail::RC_BEGIN_SCENE: return DoBeginScene();
    case detail::RC_END_SCENE: return DoEndScene();
    case detail::RC_PRESENT: return DoPresent();
    case detail::RC_SET_TARGET: {
        Texture* target = nullptr;
        if (Take(in, target) != 0)
            return 1;
        return DoSetRenderTarget(target);
    }
    case detail::RC_SET_BACK_BUFFER: return DoSetRenderTarget(nullptr);
    case detail::RC_SET_SHADER: {
        ShaderImpl* program = nullptr;
        if (Take(in, program) != 0)
            return 1;
        return DoSetShader(program);
    }
    case detail::RC_SHADER_VARIABLES: {
        ShaderImpl* program = nullptr;
        if (Take(in, program) != 0 || !program)
            return 1;
        return program->ReadFromStreamAndApply(&in);
    }
    case detail::RC_VERTEX_TYPE: {
        unsigned typeId = 0;
        if (Take(in, typeId) != 0)
            return 1;
        return DoSetVertexType(typeId);
    }
    case detail::RC_VERTEX_BUFFER: {
        VertexBufferImpl* buffer = nullptr;
        if (Take(in, buffer) != 0)
            return 1;
        return DoSetVertexBuffer(buffer);
    }
    case detail::RC_INDEX_BUFFER: {
        IndexBufferImpl* buffer = nullptr;
        if (Take(in, buffer) != 0)
            return 1;
        return DoSetIndexBuffer(buffer);
    }
    case detail::RC_BLEND: {
        unsigned blend = 0;
        if (Take(in, blend) != 0)
            return 1;
        return DoSetBlend(static_cast<EBlendType>(blend));
    }
    case detail::RC_SCISSOR_ENABLE: {
        unsigned char enable = 0;
        if (Take(in, enable) != 0)
            return 1;
        return DoEnableScissor(enable != 0);
    }
    case detail::RC_SCISSOR_RECT: {
        math::Rect<int> rect;
        if (Take(in, rect.x) != 0 || Take(in, rect.y) != 0 || Take(in, rect.width) != 0 || Take(in, rect.height) != 0)
            return 1;
        return DoSetScissorRect(rect);
    }
    case detail::RC_DEPTH: {
        unsigned char test = 0;
        unsigned char write = 0;
        if (Take(in, test) != 0)
            return 1;
        if (test != 0 && Take(in, write) != 0)
            return 1;
        return DoEnableZBuffer(test != 0, test != 0 && write != 0);
    }
    case detail::RC_DRAW: {
        unsigned type = 0;
        unsigned start = 0;
        unsigned count = 0;
        if (Take(in, type) != 0 || Take(in, start) != 0 || Take(in, count) != 0)
            return 1;
        return DoDraw(static_cast<EPrimitiveType>(type), start, count);
    }
    case detail::RC_DRAW_INDEXED: {
        unsigned type = 0;
        unsigned indexSize = 0;
        unsigned start = 0;
        unsigned count = 0;
        unsigned minVertex = 0;
        unsigned vertexCount = 0;
        if (Take(in, type) != 0 || Take(in, indexSize) != 0 || Take(in, start) != 0 || Take(in, count) != 0 ||
            Take(in, minVertex) != 0 || Take(in, vertexCount) != 0)
            return 1;
        return DoDrawIndexed(static_cast<EPrimitiveType>(type), indexSize, start, count, minVertex, vertexCount);
    }
    case detail::RC_END_OF_FRAME: endOfFrame = true; return 0;
    default: return 0; // an unknown code is skipped as a bare word
    }
}

ZUResultEnum Render::ExecuteCommandsBuffer()
{
    ZUResultEnum result = FlushWindow();
    if (result == 0)
        result = WriteCommandType(mCommandBuffer, detail::RC_END_OF_FRAME);
    if (result == 0) {
        mCommandBuffer.Seek(0, base::SEEK_OFFSET_BEGIN);
        bool endOfFrame = false;
        while (result == 0 && !endOfFrame) {
            detail::ERenderCommand command = detail::RC_END_OF_FRAME;
            result = ReadCommandType(mCommandBuffer, command);
            if (result == 0)
                result = ReplayOne(command, endOfFrame);
        }
    }
    // Whether the replay finished or failed, the next frame records from the
    // start; after a failure the device state is unknown, so the cache starts
    // over too instead of trusting what the stopped replay left.
    mCommandBuffer.Seek(0, base::SEEK_OFFSET_BEGIN);
    if (result != 0)
        ResetRenderState();
    FlushDeferredDeletes();
    return result;
}

} // namespace render
