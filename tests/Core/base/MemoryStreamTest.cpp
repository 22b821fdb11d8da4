/*
 * Exercises base::MemoryStream through its public calls: reads that run short, writes that grow
 * the buffer, seeks that clamp, resizing and copying. Most tests load a stream from Bytes, move
 * its position with Seek, act once, and then compare size, position and the whole buffer taken by
 * Contents. Position and size are checked separately because an operation may change one without
 * the other. Two subclasses at the end override SetSize to observe how Write asks for room.
 */
#include "base/MemoryStream.h"

#include "ShortReadStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Byte i holds i + 1, so a value reveals the index it came from, and for the short lengths used
// here a zero can't be mistaken for source data.
std::vector<unsigned char> Bytes(unsigned count)
{
    std::vector<unsigned char> out(count);
    for (unsigned i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(i + 1);
    return out;
}

// Takes the whole buffer whatever the current position is, so calling it doesn't disturb later
// position checks.
std::vector<unsigned char> Contents(base::MemoryStream& s)
{
    return std::vector<unsigned char>(s.GetData(), s.GetData() + s.GetSize());
}

TEST(MemoryStreamTest, ShortReadAtTheEndThenNothing)
{
    const auto data = Bytes(10);
    base::MemoryStream s(data.data(), 10);
    // Position 8 of 10 leaves two bytes, so the five-byte read below returns 2 and delivers the
    // values 9 and 10.
    EXPECT_EQ(s.Seek(8, base::SEEK_OFFSET_BEGIN), 8);
    unsigned char buf[5] = {};
    EXPECT_EQ(s.Read(buf, 5), 2u);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(buf[1], 10);
    EXPECT_TRUE(s.IsEndOfStream());
    EXPECT_EQ(s.Read(buf, 5), 0u);
    EXPECT_EQ(s.GetPosition(), 10u);
}

TEST(MemoryStreamTest, WritePastTheEndGrowsToExactlyWhatItNeeds)
{
    const auto data = Bytes(10);
    base::MemoryStream s(data.data(), 10);
    // Writing 4 bytes at position 8 ends at 12: two old bytes are overwritten, two are appended,
    // and the first eight must survive the growth.
    s.Seek(8, base::SEEK_OFFSET_BEGIN);
    const unsigned char more[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(s.Write(more, 4), 4u);
    EXPECT_EQ(s.GetSize(), 12u);
    EXPECT_EQ(s.GetPosition(), 12u);
    const auto got = Contents(s);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8, got.begin()));
    EXPECT_EQ(got[8], 0xA0);
    EXPECT_EQ(got[11], 0xA3);

    base::MemoryStream empty;
    EXPECT_EQ(empty.Write(more, 3), 3u);
    EXPECT_EQ(empty.GetSize(), 3u);
}

// The start position is applied from the beginning first; expected is then both the return value
// of the second Seek and the resulting position.
struct SeekCase
{
    unsigned start;
    int offset;
    base::ESeekOffset origin;
    int expected;
};

TEST(MemoryStreamTest, SeekClampsToTheStream)
{
    const SeekCase cases[] = {
        {5, -3, base::SEEK_OFFSET_BEGIN, 0},
        {5, 100, base::SEEK_OFFSET_BEGIN, 10},
        {9, 2, base::SEEK_OFFSET_CURRENT, 10},
        {4, -2, base::SEEK_OFFSET_CURRENT, 2},
        {4, -9, base::SEEK_OFFSET_CURRENT, 0},
        // From the end is size + offset, as for file handles.
        {0, -3, base::SEEK_OFFSET_END, 7},
        {0, 0, base::SEEK_OFFSET_END, 10},
        {0, 4, base::SEEK_OFFSET_END, 10},
        {0, -20, base::SEEK_OFFSET_END, 0},
        {6, 1, static_cast<base::ESeekOffset>(3), 6}, // unknown origin; 3 is still in the enum's range
    };
    const auto data = Bytes(10);
    for (const SeekCase& c : cases) {
        base::MemoryStream s(data.data(), 10);
        s.Seek(static_cast<int>(c.start), base::SEEK_OFFSET_BEGIN);
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(s.GetPosition(), static_cast<unsigned>(c.expected));
    }
}

TEST(MemoryStreamTest, SetSizeKeepsThePrefixAndClampsThePosition)
{
    const auto data = Bytes(10);
    base::MemoryStream s(data.data(), 10);
    // Position 7 lies outside the new size of 4, so shrinking has to pull it back to 4, the new
    // end.
    s.Seek(7, base::SEEK_OFFSET_BEGIN);
    s.SetSize(4, true);
    EXPECT_EQ(s.GetSize(), 4u);
    EXPECT_EQ(s.GetPosition(), 4u);
    EXPECT_EQ(Contents(s), (std::vector<unsigned char>{1, 2, 3, 4}));
    s.SetSize(0, true);
    EXPECT_EQ(s.GetSize(), 0u);
    EXPECT_EQ(s.GetPosition(), 0u);
}

TEST(MemoryStreamTest, CopiesAreIndependentAndKeepThePosition)
{
    const auto data = Bytes(6);
    base::MemoryStream source(data.data(), 6);
    source.Seek(3, base::SEEK_OFFSET_BEGIN);
    base::MemoryStream copy(source);
    EXPECT_EQ(copy.GetPosition(), 3u);
    EXPECT_EQ(Contents(copy), data);
    // A write through the copy must not show in the source, which proves that the two have
    // separate buffers.
    copy.GetData()[0] = 0xEE;
    EXPECT_EQ(source.GetData()[0], 1);

    base::MemoryStream assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetPosition(), 3u);
    EXPECT_EQ(Contents(assigned), data);
}

TEST(MemoryStreamTest, SelfAssignmentKeepsTheData)
{
    const auto data = Bytes(6);
    base::MemoryStream s(data.data(), 6);
    s.Seek(2, base::SEEK_OFFSET_BEGIN);
    base::MemoryStream& same = s;
    s = same;
    EXPECT_EQ(Contents(s), data);
    EXPECT_EQ(s.GetPosition(), 2u);

    // Assigning from a Stream pointer selects another operator than the copy assignment above: it
    // keeps the data but rewinds to 0. With the stream as its own source, the old bytes must still
    // be there when they are read.
    s = static_cast<base::Stream*>(&s);
    EXPECT_EQ(Contents(s), data);
    EXPECT_EQ(s.GetPosition(), 0u);
}

TEST(MemoryStreamTest, CopyOfAStreamReadsFromItsStartAndZeroesWhatIsMissing)
{
    const std::vector<unsigned char> eight(8, 0x55);
    // The source has eight bytes but delivers three, so the five missing ones must come out as
    // zeros, not as leftover memory.
    testing_support::ShortReadStream source(eight.data(), 8, 3);
    base::MemoryStream s(&source);
    EXPECT_EQ(source.mSeeks, 1);
    EXPECT_EQ(Contents(s), (std::vector<unsigned char>{0x55, 0x55, 0x55, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.GetPosition(), 0u);

    const auto data = Bytes(3);
    base::MemoryStream other(data.data(), 3);
    // Left at its end, the source would yield nothing unless the assignment rewinds it first.
    other.Seek(0, base::SEEK_OFFSET_END);
    base::MemoryStream target(Bytes(20).data(), 20);
    target.Seek(12, base::SEEK_OFFSET_BEGIN);
    target = static_cast<base::Stream*>(&other);
    EXPECT_EQ(Contents(target), data);
    EXPECT_EQ(target.GetPosition(), 0u);
}

// A stream that claims a size near the 32-bit limit without owning it.
class NearLimit : public base::MemoryStream
{
public:
    NearLimit()
    {
        // From this position a 16-byte write would end at a sum that wraps to 11 in 32 bits, which
        // looks as if it fitted. Write has to notice this before it calls SetSize.
        mSize = std::numeric_limits<unsigned>::max() - 4;
        mPosition = mSize;
    }
    // Withdraws the claimed size before the base destructor runs, as no buffer of that size
    // exists.
    ~NearLimit() override { mSize = 0; }
    void SetSize(unsigned, bool) override { ++mGrows; }
    int mGrows = 0;
};

TEST(MemoryStreamTest, WriteThatWouldPassThe32BitLimitWritesNothing)
{
    NearLimit s;
    const unsigned char bytes[16] = {};
    EXPECT_EQ(s.Write(bytes, sizeof(bytes)), 0u);
    EXPECT_EQ(s.mGrows, 0);
    EXPECT_EQ(s.GetPosition(), std::numeric_limits<unsigned>::max() - 4);
}

// Growth belongs to the subclass: this one grows by at least half again.
class Doubling : public base::MemoryStream
{
public:
    void SetSize(unsigned size, bool keep) override
    {
        // Starting from empty, one-byte writes take the size through 1, 2, 3, 4, 6, 9, 13, 19, 28,
        // 42, 63, 94 and 141. That is 13 calls for 100 bytes, below the limit of 20 in the test.
        const unsigned grown = GetSize() + GetSize() / 2;
        base::MemoryStream::SetSize(size > grown ? size : grown, keep);
        ++mGrows;
    }
    int mGrows = 0;
};

TEST(MemoryStreamTest, SubclassControlsTheGrowthOfWrites)
{
    Doubling s;
    const unsigned char byte = 7;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.Write(&byte, 1), 1u);
    // With spare room counted in the size, the position is what tells how many bytes were written.
    EXPECT_EQ(s.GetPosition(), 100u);
    EXPECT_GE(s.GetSize(), 100u);
    EXPECT_LT(s.mGrows, 20);
    EXPECT_EQ(s.GetData()[99], 7);
}

} // namespace
