#include "App/OSX/ApplicationOSX.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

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
