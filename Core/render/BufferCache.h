#pragma once
// Per-frame vertex and index caches. Every vertex and index of a frame is
// written straight into mapped buffer memory: a draw reserves a contiguous
// run, fills it and records a draw of exactly that range. The caches are
// locked between the start and the end of a scene; unlocking unmaps every
// buffer and resets its write position, so each frame starts at index 0. A
// cache that fills up grows by overflow buffers of a fixed piece size, kept
// for the rest of its life and reused first fit.
//
// Buffers come in pairs created together; only the first of each pair is
// ever written (the current index stays 0).
#include <vector>

#include "base/Owned.h"
#include "base/ZUResultEnum.h"
#include "render/Buffer.h"
#include "render/Render.h"
#include "render/VertexTypes.h"

namespace render {

// Owns one back-end vertex buffer of format T.
template <typename T>
class VertexBuffer
{
public:
    using Element = T;

    explicit VertexBuffer(VertexBufferImpl* impl) : mImpl(impl) {}
    virtual ~VertexBuffer() { DeleteGpuObject(mImpl); }
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // A dynamic buffer of count vertices from the renderer's factory.
    static ZUResultEnum Create(Render* render, unsigned count, VertexBuffer*& out)
    {
        VertexBufferImpl* impl = nullptr;
        const ZUResultEnum result = render->CreateVertexBufferImpl(BaseVertex<T>::mTypeInfo, count, true, impl);
        if (result != 0)
            return result;
        if (!impl)
            return 1;
        out = new VertexBuffer(impl);
        return 0;
    }

    Buffer* GetBuffer() const { return mImpl; }
    VertexBufferImpl* GetImpl() const { return mImpl; }

    VertexBufferImpl* mImpl;
};

// Owns one back-end index buffer of index type I (16 or 32 bits).
template <typename I>
class IndexBuffer
{
public:
    using Element = I;

    explicit IndexBuffer(IndexBufferImpl* impl) : mImpl(impl) {}
    virtual ~IndexBuffer() { DeleteGpuObject(mImpl); }
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    static ZUResultEnum Create(Render* render, unsigned count, IndexBuffer*& out)
    {
        IndexBufferImpl* impl = nullptr;
        const ZUResultEnum result = render->CreateIndexBufferImpl(sizeof(I), count, true, impl);
        if (result != 0)
            return result;
        if (!impl)
            return 1;
        out = new IndexBuffer(impl);
        return 0;
    }

    Buffer* GetBuffer() const { return mImpl; }
    IndexBufferImpl* GetImpl() const { return mImpl; }

    IndexBufferImpl* mImpl;
};

// One reservation: elements start .. start + count - 1 of buffer.
template <typename B>
struct BufferDrawInfo
{
    unsigned start = 0;
    unsigned count = 0;
    B* buffer = nullptr;
};

class BufferDoubleCacheBase
{
public:
    virtual ~BufferDoubleCacheBase() = default;
    // 1 when already locked. Nothing is mapped until the first reservation.
    virtual ZUResultEnum Lock() = 0;
    // Unmaps every mapped buffer; 1 when not locked or an unmap failed.
    virtual ZUResultEnum UnLock() = 0;
};

template <typename B>
class BufferDoubleCache : public BufferDoubleCacheBase
{
public:
    using Element = typename B::Element;

    struct tagPointerPairStruct
    {
        B* mBuffers[2];
    };

    explicit BufferDoubleCache(Render* render) : mRender(render) {}
    ~BufferDoubleCache() override
    {
        delete mMain[0];
        delete mMain[1];
        for (tagPointerPairStruct& pair : mPieces) {
            delete pair.mBuffers[0];
            delete pair.mBuffers[1];
        }
    }
    BufferDoubleCache(const BufferDoubleCache&) = delete;
    BufferDoubleCache& operator=(const BufferDoubleCache&) = delete;

    // A cache with a main pair of count elements and overflow pieces of piece.
    static ZUResultEnum Create(Render* render, unsigned count, unsigned piece, BufferDoubleCache*& out)
    {
        BufferDoubleCache* cache = new BufferDoubleCache(render);
        for (B*& buffer : cache->mMain) {
            const ZUResultEnum result = B::Create(render, count, buffer);
            if (result != 0) {
                delete cache;
                return result;
            }
        }
        cache->mPieceSize = piece;
        out = cache;
        return 0;
    }

    ZUResultEnum Lock() override
    {
        if (mLocked)
            return 1;
        mLocked = true;
        ForgetScan();
        return 0;
    }

    ZUResultEnum UnLock() override
    {
        ZUResultEnum result = 0;
        if (UnmapCurrent(mMain) != 0)
            result = 1;
        for (tagPointerPairStruct& pair : mPieces) {
            if (UnmapCurrent(pair.mBuffers) != 0)
                result = 1;
        }
        ForgetScan();
        if (!mLocked)
            return 1;
        mLocked = false;
        return result;
    }

    // Reserves n contiguous elements: in the main buffer, else in the first
    // overflow buffer with room, else in a new piece when n fits one. On
    // failure out and info are left as they were.
    ZUResultEnum GetNextPointerOnePiece(unsigned n, Element*& out, BufferDrawInfo<B>& info)
    {
        if (!mLocked)
            return 1;
        // Most reservations of a frame: the main buffer, mapped by an
        // earlier one, has room.
        Buffer* first = mMain[mCurrent]->GetBuffer();
        if (first->mLocked && first->mData && first->mElementCount - first->mUsed >= n) {
            HandOut(mMain[mCurrent], n, out, info);
            return 0;
        }
        return Reserve(n, out, info);
    }

    bool IsLocked() const { return mLocked; }
    unsigned GetPieceSize() const { return mPieceSize; }
    B* GetMainBuffer(unsigned index) const { return mMain[index]; }
    const std::vector<tagPointerPairStruct>& GetPieces() const { return mPieces; }

private:
    // The rest of GetNextPointerOnePiece, apart so that the common case
    // stays small.
    [[gnu::noinline]] ZUResultEnum Reserve(unsigned n, Element*& out, BufferDrawInfo<B>& info)
    {
        B* chosen = nullptr;
        size_t piece = mPieces.size();
        if (HasRoom(mMain[mCurrent], n))
            chosen = mMain[mCurrent];
        // Room only shrinks while the cache is locked, so no piece before the
        // one the last reservation found can hold a request at least as big:
        // the scan starts there, which keeps the choice first fit without
        // walking every full piece once per quad of a crowded frame.
        const size_t from = n >= mScanSize ? mScanFrom : 0;
        for (size_t i = from; !chosen && i < mPieces.size(); ++i) {
            if (HasRoom(mPieces[i].mBuffers[mCurrent], n)) {
                chosen = mPieces[i].mBuffers[mCurrent];
                piece = i;
            }
        }
        if (!chosen) {
            if (n > mPieceSize)
                return 1;
            tagPointerPairStruct pair{{nullptr, nullptr}};
            for (B*& buffer : pair.mBuffers) {
                const ZUResultEnum result = B::Create(mRender, mPieceSize, buffer);
                if (result != 0) {
                    delete pair.mBuffers[0];
                    return result;
                }
            }
            mPieces.push_back(pair);
            chosen = pair.mBuffers[mCurrent];
            piece = mPieces.size() - 1;
        }

        Buffer* buffer = chosen->GetBuffer();
        if (!buffer->mLocked) {
            const ZUResultEnum result = buffer->Lock();
            if (result != 0)
                return result;
        }
        // A failed mapping must never hand out a write pointer.
        const ZUResultEnum valid = buffer->CheckPointerIsValid();
        if (valid != 0)
            return valid;
        if (!buffer->mData)
            return 1;

        if (piece < mPieces.size()) {
            mScanSize = n;
            mScanFrom = piece;
        }
        HandOut(chosen, n, out, info);
        return 0;
    }

    // The next n elements of a mapped buffer with room.
    static void HandOut(B* chosen, unsigned n, Element*& out, BufferDrawInfo<B>& info)
    {
        Buffer* buffer = chosen->GetBuffer();
        info.start = buffer->mUsed;
        info.count = n;
        info.buffer = chosen;
        out = reinterpret_cast<Element*>(static_cast<unsigned char*>(buffer->mData) +
                                         static_cast<size_t>(buffer->mElementSize) * buffer->mUsed);
        buffer->mUsed += n;
    }

    static bool HasRoom(B* b, unsigned n)
    {
        const Buffer* buffer = b->GetBuffer();
        return buffer->mElementCount - buffer->mUsed >= n;
    }

    void ForgetScan()
    {
        mScanSize = 0;
        mScanFrom = 0;
    }

    ZUResultEnum UnmapCurrent(B* const (&pair)[2])
    {
        Buffer* buffer = pair[mCurrent] ? pair[mCurrent]->GetBuffer() : nullptr;
        if (buffer && buffer->mLocked)
            return buffer->UnLock();
        return 0;
    }

    Render* mRender;
    bool mLocked = false;
    unsigned mCurrent = 0;
    B* mMain[2] = {nullptr, nullptr};
    unsigned mPieceSize = 0;
    std::vector<tagPointerPairStruct> mPieces;
    // The last reservation in a piece: its size and the piece's index.
    unsigned mScanSize = 0;
    size_t mScanFrom = 0;
};

// Lets the renderer create the cache of a format it knows only by type id.
class BufferDoubleCacheCreator
{
public:
    virtual ~BufferDoubleCacheCreator() = default;
    virtual ZUResultEnum Create(Render* render, unsigned count, unsigned piece, BufferDoubleCacheBase*& out) = 0;
};

template <typename T>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator
{
public:
    // A count or piece of 0 takes the size from T's description.
    ZUResultEnum Create(Render* render, unsigned count, unsigned piece, BufferDoubleCacheBase*& out) override
    {
        if (count == 0)
            count = BaseVertex<T>::mTypeInfo.mCacheSize;
        if (piece == 0)
            piece = BaseVertex<T>::mTypeInfo.mPieceSize;
        BufferDoubleCache<VertexBuffer<T>>* cache = nullptr;
        const ZUResultEnum result = BufferDoubleCache<VertexBuffer<T>>::Create(render, count, piece, cache);
        if (result != 0)
            return result;
        out = cache;
        return 0;
    }
};

// Creators by vertex type id; owns them.
class BufferDoubleCacheCreatorCont
{
public:
    BufferDoubleCacheCreatorCont() = default;
    ~BufferDoubleCacheCreatorCont() { base::DeleteAll(mCreators); }
    BufferDoubleCacheCreatorCont(const BufferDoubleCacheCreatorCont&) = delete;
    BufferDoubleCacheCreatorCont& operator=(const BufferDoubleCacheCreatorCont&) = delete;

    std::vector<BufferDoubleCacheCreator*> mCreators;
};

// Stores the description and a cache creator under the description's type id.
template <typename T>
void Render::RegisterVertexType(tagVertexTypeInfo& info)
{
    std::vector<tagVertexTypeInfo>& infos = GetVertexTypeInfoVec();
    if (info.mTypeId >= infos.size())
        infos.resize(info.mTypeId + 1);
    infos[info.mTypeId] = info;

    std::vector<BufferDoubleCacheCreator*>& creators = GetBufferDoubleCacheCreatorCont().mCreators;
    if (info.mTypeId >= creators.size())
        creators.resize(info.mTypeId + 1, nullptr);
    delete creators[info.mTypeId];
    creators[info.mTypeId] = new BufferDoubleCacheCreatorConcrete<T>();
}

template <typename B>
ZUResultEnum Render::CreateBufferDoubleCache(unsigned count, unsigned piece, BufferDoubleCache<B>*& out)
{
    return BufferDoubleCache<B>::Create(this, count, piece, out);
}

template <typename T>
BufferDoubleCache<VertexBuffer<T>>* Render::GetVertexCache() const
{
    const unsigned id = BaseVertex<T>::mTypeInfo.mTypeId;
    if (id >= mVertexCaches.size())
        return nullptr;
    return static_cast<BufferDoubleCache<VertexBuffer<T>>*>(mVertexCaches[id]);
}

} // namespace render
