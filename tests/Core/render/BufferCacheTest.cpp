/*
 * Exercises the double buffer cache that hands out runs of vertices or indices: where a run lands,
 * how a request fails and who frees the buffers. The fixture creates a cache over a recording
 * renderer and locks it, and its Reserve helper asks for one run and writes to the end of it. Runs
 * go to the main buffer while they fit, then to overflow pieces that are made on demand and kept
 * for later frames. A cache has to be locked before it reserves, and unlocking and locking it
 * again rewinds its buffers. Two tests build their own caches, for tiny sizes and for index
 * formats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RecordingRender.h"
#include "render/BufferCache.h"

using namespace render;
using testing_render::CpuVertexBuffer;
using testing_render::RecordingRender;

namespace {

using Cache2D = BufferDoubleCache<VertexBuffer<SVertex2D>>;
using Info2D = BufferDrawInfo<VertexBuffer<SVertex2D>>;

CpuVertexBuffer* Cpu(VertexBuffer<SVertex2D>* buffer)
{
    // The downcast is unchecked. It holds because the buffers here come from RecordingRender,
    // which keeps their bytes and counters in plain memory.
    return static_cast<CpuVertexBuffer*>(buffer->GetImpl());
}

class BufferCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // On success the fixture owns the cache. Locking it here puts the tests inside a frame
        // from the start, so a test that calls Lock first gets 1.
        ASSERT_EQ(Cache2D::Create(&render, VERTEX2D_CACHE_SIZE, VERTEX2D_PIECE_SIZE, cache), 0);
        ASSERT_EQ(cache->Lock(), 0);
    }
    // Runs before the members are destroyed, so the cache goes while the renderer that made its
    // buffers is still alive.
    void TearDown() override { delete cache; }

    // Passes the cache's result on unchanged, so that tests can check failures too. lastOut moves
    // only when the reservation succeeds.
    ZUResultEnum Reserve(unsigned n, Info2D& info)
    {
        SVertex2D* out = nullptr;
        const ZUResultEnum result = cache->GetNextPointerOnePiece(n, out, info);
        if (result == 0)
        {
            lastOut = out;
            // For n of 0 the index n - 1 would wrap to the largest unsigned value, so an empty run
            // is not written.
            if (n > 0)
                out[n - 1].pos.x = 1.0f; // the whole run is writable
        }
        return result;
    }

    RecordingRender render;
    Cache2D* cache = nullptr;
    SVertex2D* lastOut = nullptr;
};

} // namespace

TEST_F(BufferCacheTest, MainBufferEdgeAndFirstPiece)
{
    Info2D info;
    // Equal size still counts as room: the whole main buffer goes out in one run and no piece is
    // made.
    ASSERT_EQ(Reserve(VERTEX2D_CACHE_SIZE, info), 0);
    EXPECT_EQ(info.start, 0u);
    EXPECT_EQ(info.count, VERTEX2D_CACHE_SIZE);
    EXPECT_EQ(info.buffer, cache->GetMainBuffer(0));
    EXPECT_TRUE(cache->GetPieces().empty());

    // One more vertex finds the main buffer full. The piece made for it has the full piece size,
    // however small the request.
    ASSERT_EQ(Reserve(1, info), 0);
    ASSERT_EQ(cache->GetPieces().size(), 1u);
    EXPECT_EQ(info.buffer, cache->GetPieces()[0].mBuffers[0]);
    EXPECT_EQ(info.start, 0u);
    EXPECT_EQ(info.buffer->GetBuffer()->mElementCount, VERTEX2D_PIECE_SIZE);
    EXPECT_TRUE(Cpu(info.buffer)->mDynamic);

    // The write pointer is the mapped base plus the write position.
    ASSERT_EQ(Reserve(2, info), 0);
    EXPECT_EQ(info.start, 1u);
    // The run starts at vertex 1 and a vertex takes 32 bytes, so the pointer lies 1 * 32 bytes
    // behind the start of the storage.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(lastOut), Cpu(info.buffer)->mStorage.data() + 32);
}

TEST_F(BufferCacheTest, RequestsLargerThanAPiece)
{
    Info2D info;
    // Fits the main buffer: fine.
    ASSERT_EQ(Reserve(VERTEX2D_PIECE_SIZE + 1, info), 0);
    EXPECT_EQ(info.buffer, cache->GetMainBuffer(0));
    // With the main buffer full, no piece can take it.
    ASSERT_EQ(Reserve(VERTEX2D_CACHE_SIZE - (VERTEX2D_PIECE_SIZE + 1), info), 0);
    Info2D untouched;
    // 77 is a marker: a refused request must leave the caller's info as it was.
    untouched.start = 77;
    EXPECT_EQ(Reserve(VERTEX2D_PIECE_SIZE + 1, untouched), 1);
    EXPECT_EQ(untouched.start, 77u);
    EXPECT_TRUE(cache->GetPieces().empty());
    // A request of exactly one piece still works.
    EXPECT_EQ(Reserve(VERTEX2D_PIECE_SIZE, info), 0);
}

TEST_F(BufferCacheTest, OverflowPiecesAreReusedFirstFit)
{
    Info2D info;
    ASSERT_EQ(Reserve(VERTEX2D_CACHE_SIZE, info), 0);
    ASSERT_EQ(Reserve(VERTEX2D_PIECE_SIZE - 3, info), 0); // first piece: 3 left
    // 5000 vertices do not fit into the 3 left in the first piece, so a second one is made.
    ASSERT_EQ(Reserve(5000, info), 0);                    // second piece, partly used
    ASSERT_EQ(cache->GetPieces().size(), 2u);
    EXPECT_EQ(info.buffer, cache->GetPieces()[1].mBuffers[0]);

    // The search starts at the first piece again. 3 vertices fit exactly and fill it, so the
    // request for 4 moves on to the second piece, behind its 5000.
    ASSERT_EQ(Reserve(3, info), 0);
    EXPECT_EQ(info.buffer, cache->GetPieces()[0].mBuffers[0]);
    EXPECT_EQ(info.start, VERTEX2D_PIECE_SIZE - 3);
    ASSERT_EQ(Reserve(4, info), 0);
    EXPECT_EQ(info.buffer, cache->GetPieces()[1].mBuffers[0]);
    EXPECT_EQ(info.start, 5000u);

    // Pieces stay; the next frame starts every buffer at 0 again.
    ASSERT_EQ(cache->UnLock(), 0);
    for (const auto& pair : cache->GetPieces())
        EXPECT_FALSE(pair.mBuffers[0]->GetBuffer()->mLocked);
    ASSERT_EQ(cache->Lock(), 0);
    // 10 and then the size less 10 fill the main buffer again. The request for a whole piece after
    // that fits the first piece only if it was rewound.
    ASSERT_EQ(Reserve(10, info), 0);
    EXPECT_EQ(info.buffer, cache->GetMainBuffer(0));
    EXPECT_EQ(info.start, 0u);
    ASSERT_EQ(Reserve(VERTEX2D_CACHE_SIZE - 10, info), 0);
    ASSERT_EQ(Reserve(VERTEX2D_PIECE_SIZE, info), 0);
    EXPECT_EQ(info.buffer, cache->GetPieces()[0].mBuffers[0]);
    EXPECT_EQ(info.start, 0u);
    EXPECT_EQ(cache->GetPieces().size(), 2u);

    // The second buffer of each pair is never written.
    EXPECT_EQ(Cpu(cache->GetMainBuffer(1))->mLockCount, 0);
    for (const auto& pair : cache->GetPieces())
        EXPECT_EQ(Cpu(pair.mBuffers[1])->mLockCount, 0);
}

// Mixed request sizes over many pieces and two frames: every reservation
// lands where a plain first-fit walk over the main buffer and the pieces puts
// it, small requests going back to earlier pieces with room left.
TEST(BufferCache, CrowdedFramesStayFirstFit)
{
    // Small sizes make the pieces pile up: 64 vertices in the main buffer and 16 in a piece,
    // against 600 requests of 1 to 16.
    constexpr unsigned kMain = 64;
    constexpr unsigned kPiece = 16;
    constexpr unsigned kRequests = 600;
    RecordingRender render;
    Cache2D* small = nullptr;
    ASSERT_EQ(Cache2D::Create(&render, kMain, kPiece, small), 0);
    // Declared after the renderer and so destroyed before it, also when a failed ASSERT leaves the
    // test early.
    std::unique_ptr<Cache2D> owner(small);
    std::vector<unsigned> pieceUsed; // the model, by piece
    unsigned seed = 12345;
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_EQ(small->Lock(), 0);
        unsigned mainUsed = 0;
        // The model is zeroed but not shortened, because pieces outlive the frame. The size check
        // below would fail if the cache dropped them.
        std::fill(pieceUsed.begin(), pieceUsed.end(), 0u);
        for (unsigned k = 0; k < kRequests; ++k)
        {
            // Relies on unsigned wrap-around, so the sequence repeats on each run. The seed
            // carries over into the second frame, which continues the sequence. With 32 bits the
            // first step gives 3554416254; shifted by 16 that is 54236, with remainder 12 by 16,
            // so the first request is for 13 vertices.
            seed = seed * 1103515245u + 12345u;
            const unsigned n = 1 + (seed >> 16) % kPiece;
            // mainUsed stays at or below kMain, so the subtraction cannot wrap. A request that
            // spills does not close the main buffer: with 60 used, 8 goes to a piece and a later 3
            // still lands at 60.
            const bool inMain = kMain - mainUsed >= n;
            size_t expectPiece = 0;
            unsigned expectStart = 0;
            if (inMain)
            {
                expectStart = mainUsed;
                mainUsed += n;
            }
            else
            {
                size_t i = 0;
                // Running off the end stands for a new, empty piece, which has room because n is
                // at most kPiece.
                while (i < pieceUsed.size() && kPiece - pieceUsed[i] < n)
                    ++i;
                if (i == pieceUsed.size())
                    pieceUsed.push_back(0);
                expectPiece = i;
                expectStart = pieceUsed[i];
                pieceUsed[i] += n;
            }
            SVertex2D* out = nullptr;
            Info2D info;
            ASSERT_EQ(small->GetNextPointerOnePiece(n, out, info), 0);
            ASSERT_EQ(small->GetPieces().size(), pieceUsed.size());
            const auto* expectBuffer =
                inMain ? small->GetMainBuffer(0) : small->GetPieces()[expectPiece].mBuffers[0];
            ASSERT_EQ(info.buffer, expectBuffer) << "frame " << frame << ", request " << k << " of " << n;
            ASSERT_EQ(info.start, expectStart) << "frame " << frame << ", request " << k << " of " << n;
        }
        ASSERT_EQ(small->UnLock(), 0);
    }
}

TEST_F(BufferCacheTest, LockingRules)
{
    EXPECT_EQ(cache->Lock(), 1); // already locked
    Info2D info;
    ASSERT_EQ(Reserve(4, info), 0);
    ASSERT_EQ(cache->UnLock(), 0);
    EXPECT_FALSE(cache->GetMainBuffer(0)->GetBuffer()->mLocked);
    EXPECT_EQ(cache->UnLock(), 1); // not locked

    // Before Lock nothing is reserved and nothing is touched.
    SVertex2D* out = reinterpret_cast<SVertex2D*>(this);
    Info2D before;
    before.start = 5;
    before.count = 6;
    EXPECT_EQ(cache->GetNextPointerOnePiece(1, out, before), 1);
    EXPECT_EQ(out, reinterpret_cast<SVertex2D*>(this));
    EXPECT_EQ(before.start, 5u);
    EXPECT_EQ(before.count, 6u);
    EXPECT_EQ(before.buffer, nullptr);

    // A reservation of 0 succeeds and takes nothing.
    ASSERT_EQ(cache->Lock(), 0);
    ASSERT_EQ(Reserve(0, info), 0);
    EXPECT_EQ(info.count, 0u);
    // A start of 0 shows that the empty run took no room and that Lock dropped the 4 vertices
    // reserved earlier.
    ASSERT_EQ(Reserve(1, info), 0);
    EXPECT_EQ(info.start, 0u);
}

TEST_F(BufferCacheTest, FailedMappingHandsOutNoPointer)
{
    Info2D info;
    info.start = 9;
    // The cache was locked in SetUp, yet this failure still takes effect, because the mapping is
    // done by the reservation.
    Cpu(cache->GetMainBuffer(0))->mFailLock = true;
    EXPECT_NE(Reserve(1, info), 0);
    EXPECT_EQ(info.start, 9u);

    Cpu(cache->GetMainBuffer(0))->mFailLock = false;
    Cpu(cache->GetMainBuffer(0))->mMapNull = true; // "mapped" without memory
    EXPECT_NE(Reserve(1, info), 0);
    EXPECT_EQ(info.start, 9u);
    // A failed request must not count as used, or the next run would start behind a gap.
    EXPECT_EQ(cache->GetMainBuffer(0)->GetBuffer()->mUsed, 0u);
}

TEST_F(BufferCacheTest, CreationFailures)
{
    // A piece that cannot be made returns the renderer's result.
    Info2D info;
    // Fills the main buffer, so that the requests for 1 vertex below need a new piece.
    ASSERT_EQ(Reserve(VERTEX2D_CACHE_SIZE, info), 0);
    render.mFailCreateVertexBuffer = true;
    EXPECT_EQ(Reserve(1, info), 1);
    EXPECT_TRUE(cache->GetPieces().empty());

    // A cache whose second main buffer fails is not made, and frees the first.
    render.mFailCreateVertexBuffer = false;
    render.mVertexBuffersLeft = 1;
    // Cleared so that the single event counted below is the release of the first buffer.
    render.mEvents->clear();
    Cache2D* broken = nullptr;
    EXPECT_EQ(Cache2D::Create(&render, 16, 4, broken), 1);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(render.mEvents->size(), 1u);

    // A second piece buffer failing frees the first one of the pair.
    render.mVertexBuffersLeft = 1;
    render.mEvents->clear();
    EXPECT_EQ(Reserve(1, info), 1);
    EXPECT_EQ(render.mEvents->size(), 1u);
    EXPECT_TRUE(cache->GetPieces().empty());
}

TEST(BufferCache, IndexCacheAndCreators)
{
    RecordingRender render;
    BufferDoubleCache<IndexBuffer<unsigned short>>* cache16 = nullptr;
    ASSERT_EQ(render.CreateBufferDoubleCache<IndexBuffer<unsigned short>>(INDEX16_CACHE_SIZE, INDEX16_PIECE_SIZE,
                                                                          cache16),
              0);
    EXPECT_EQ(cache16->GetMainBuffer(0)->GetBuffer()->mElementSize, 2u);
    EXPECT_EQ(cache16->GetMainBuffer(0)->GetBuffer()->mElementCount, INDEX16_CACHE_SIZE);
    EXPECT_EQ(cache16->GetPieceSize(), INDEX16_PIECE_SIZE);
    ASSERT_EQ(cache16->Lock(), 0);
    unsigned short* out = nullptr;
    BufferDrawInfo<IndexBuffer<unsigned short>> info;
    ASSERT_EQ(cache16->GetNextPointerOnePiece(INDEX16_CACHE_SIZE, out, info), 0);
    // The main buffer is full by now, so this run comes from a new piece, whose format is checked
    // next.
    ASSERT_EQ(cache16->GetNextPointerOnePiece(INDEX16_PIECE_SIZE, out, info), 0);
    EXPECT_EQ(info.buffer->GetBuffer()->mElementSize, 2u);
    EXPECT_EQ(info.buffer->GetBuffer()->mElementCount, INDEX16_PIECE_SIZE);
    EXPECT_EQ(cache16->GetNextPointerOnePiece(INDEX16_PIECE_SIZE + 1, out, info), 1);
    delete cache16;

    BufferDoubleCache<IndexBuffer<unsigned int>>* cache32 = nullptr;
    ASSERT_EQ(render.CreateBufferDoubleCache<IndexBuffer<unsigned int>>(INDEX32_CACHE_SIZE, INDEX32_PIECE_SIZE,
                                                                        cache32),
              0);
    EXPECT_EQ(cache32->GetMainBuffer(1)->GetBuffer()->mElementSize, 4u);
    delete cache32;

    // A creator asked for 0 and 0 takes the sizes of its format.
    BufferDoubleCacheBase* made = nullptr;
    BufferDoubleCacheCreatorConcrete<SVertexGeom> creator;
    ASSERT_EQ(creator.Create(&render, 0, 0, made), 0);
    // The creator returns the base type, and the downcast matches its template argument. Deleting
    // through the base pointer afterwards needs a virtual destructor there.
    auto* geom = static_cast<BufferDoubleCache<VertexBuffer<SVertexGeom>>*>(made);
    EXPECT_EQ(geom->GetMainBuffer(0)->GetBuffer()->mElementCount, VERTEXGEOM_CACHE_SIZE);
    EXPECT_EQ(geom->GetMainBuffer(0)->GetBuffer()->mElementSize, 16u);
    EXPECT_EQ(geom->GetPieceSize(), VERTEXGEOM_PIECE_SIZE);
    delete made;
}
