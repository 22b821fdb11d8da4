#include "App/OSX/ApplicationOSX.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <utility>
#include <vector>

namespace {

// Keeps the compiler from leaving a block out.
void* volatile gSink = nullptr;

void* Touched(size_t bytes)
{
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    gSink = block;
    return block;
}

size_t MappedBytes()
{
    return mallinfo2().hblkhd;
}

} // namespace

TEST(MemoryPolicy, ABigBlockFreedAfterABiggerOneIsMappedOnItsOwnAndGivenBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#endif
    constexpr size_t kMiB = 1024 * 1024;
    app::KeepBigBlocksMapped();
    // A bigger block freed first: the C library's sliding threshold would
    // rise to it and serve the next big block from the heap, where its
    // space stays after it is freed.
    std::free(Touched(8 * kMiB));
    const size_t before = MappedBytes();
    void* block = Touched(kMiB);
    EXPECT_GE(MappedBytes(), before + kMiB);
    std::free(block);
    EXPECT_EQ(MappedBytes(), before);
    // Small blocks stay in the heap.
    void* small = Touched(size_t(app::kOwnMappingBytes) / 2);
    EXPECT_EQ(MappedBytes(), before);
    std::free(small);
}

TEST(MemoryPolicy, SmallBlocksFreedAtTheHeapsTopStayForTheNextFrameUpToABound)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#endif
    constexpr size_t kBlock = 64 * 1024;
    app::KeepBigBlocksMapped();
    // Blocks of a frame, freed newest first so the heap's top comes free.
    const auto heapAfterFreeing = [](size_t bytes) {
        std::vector<void*> blocks;
        // Reserved first, so that no block of the list itself sits on top.
        blocks.reserve(bytes / kBlock + 1);
        for (size_t done = 0; done < bytes; done += kBlock)
            blocks.push_back(Touched(kBlock));
        const size_t grown = mallinfo2().arena;
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            std::free(*it);
        return std::make_pair(grown, size_t(mallinfo2().arena));
    };
    malloc_trim(0);
    const size_t start = mallinfo2().arena;
    // Under the bound the heap keeps the space: the next frame need not
    // fault it in again.
    const auto [grownSmall, keptSmall] = heapAfterFreeing(size_t(app::kKeptHeapTopBytes) / 2);
    EXPECT_GE(grownSmall, start + size_t(app::kKeptHeapTopBytes) / 2);
    EXPECT_EQ(keptSmall, grownSmall);
    // Far past it the space goes back, down to the bound.
    const auto [grownBig, keptBig] = heapAfterFreeing(4 * size_t(app::kKeptHeapTopBytes));
    EXPECT_GE(grownBig, start + 4 * size_t(app::kKeptHeapTopBytes));
    EXPECT_LE(keptBig, start + 2 * size_t(app::kKeptHeapTopBytes));
}
