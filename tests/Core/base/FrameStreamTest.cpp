/*
 * A frame stream shows a window of another stream, given by a start offset and a length, and keeps
 * its own position in it. A read limits the count to the window, seeks the inner stream and reads
 * from it, so several users can share one inner stream but cannot rely on its position afterwards.
 * The test bytes are numbered by offset, so a value tells where it was read. The tests also check
 * who deletes the inner stream, for windows made directly and for those made by a creator.
 */
#include "base/FrameStream.h"
#include "base/MemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Byte i holds i modulo 256, so values identify offsets only below 256.
std::vector<unsigned char> Pattern(unsigned count)
{
    std::vector<unsigned char> out(count);
    for (unsigned i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(i & 0xFF);
    return out;
}

// A memory stream that counts its reads and reports its deletion.
class Watched : public base::MemoryStream
{
public:
    Watched(const std::vector<unsigned char>& bytes, bool* deleted)
        : MemoryStream(bytes.data(), bytes.size())
        , mDeleted(deleted)
    {
    }
    ~Watched() override
    {
        // A null pointer means that nobody wants the report.
        if (mDeleted)
            *mDeleted = true;
    }
    unsigned Read(void* buffer, unsigned count) override
    {
        ++mReads;
        return MemoryStream::Read(buffer, count);
    }
    bool* mDeleted;
    int mReads = 0;
};

TEST(FrameStreamTest, ReadsOnlyItsWindow)
{
    const auto bytes = Pattern(1000);
    base::MemoryStream inner(bytes.data(), bytes.size());
    base::FrameStream frame(&inner, false, 100, 20);
    EXPECT_EQ(frame.GetSize(), 20u);

    // The filler 0xEE shows at index 20 that nothing was written past the 20 bytes of the window.
    std::vector<unsigned char> buf(50, 0xEE);
    EXPECT_EQ(frame.Read(buf.data(), 50), 20u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 20, bytes.begin() + 100));
    EXPECT_EQ(buf[20], 0xEE);
    EXPECT_TRUE(frame.IsEndOfStream());

    const unsigned char b = 1;
    EXPECT_EQ(frame.Write(&b, 1), 0u);
    EXPECT_EQ(inner.GetData()[100], bytes[100]);
}

TEST(FrameStreamTest, SeekMovesInTheWindowAndReadsFollow)
{
    const auto bytes = Pattern(1000);
    base::MemoryStream inner(bytes.data(), bytes.size());
    base::FrameStream frame(&inner, false, 100, 20);
    inner.Seek(500, base::SEEK_OFFSET_BEGIN);
    EXPECT_EQ(frame.Seek(15, base::SEEK_OFFSET_BEGIN), 15);
    // Seeking the window changes only its own position; the inner stream is moved by the next
    // read.
    EXPECT_EQ(inner.GetPosition(), 500u);
    EXPECT_EQ(frame.Seek(-5, base::SEEK_OFFSET_END), 15);
    // Positions are clamped to the window: 15 + 40 = 55 becomes 20, and 20 - 100 becomes 0.
    EXPECT_EQ(frame.Seek(40, base::SEEK_OFFSET_CURRENT), 20);
    EXPECT_EQ(frame.Seek(-100, base::SEEK_OFFSET_CURRENT), 0);

    frame.Seek(18, base::SEEK_OFFSET_BEGIN);
    // Another user moved the inner stream: each read seeks it again.
    inner.Seek(0, base::SEEK_OFFSET_BEGIN);
    unsigned char two[4] = {};
    // Position 18 of 20 leaves two bytes, at the inner offsets 100 + 18 and 100 + 19.
    EXPECT_EQ(frame.Read(two, 4), 2u);
    EXPECT_EQ(two[0], bytes[118]);
    EXPECT_EQ(two[1], bytes[119]);
}

TEST(FrameStreamTest, ReadAtTheEndLeavesTheInnerStreamAlone)
{
    bool deleted = false;
    Watched inner(Pattern(50), &deleted);
    base::FrameStream frame(&inner, false, 10, 5);
    frame.Seek(0, base::SEEK_OFFSET_END);
    unsigned char buf[4];
    EXPECT_EQ(frame.Read(buf, 4), 0u);
    // The window knows by itself that nothing is left, so the inner stream is not even asked.
    EXPECT_EQ(inner.mReads, 0);
}

TEST(FrameStreamTest, WindowPastTheInnerEndReadsWhatThereIs)
{
    const auto bytes = Pattern(30);
    base::MemoryStream inner(bytes.data(), bytes.size());
    // The window covers 25 to 34 but the inner stream ends at 29, so five bytes come back, then
    // none.
    base::FrameStream frame(&inner, false, 25, 10);
    unsigned char buf[10] = {};
    EXPECT_EQ(frame.Read(buf, 10), 5u);
    EXPECT_EQ(buf[0], bytes[25]);
    EXPECT_EQ(frame.Read(buf, 10), 0u);

    base::FrameStream beyond(&inner, false, 40, 10);
    EXPECT_EQ(beyond.Read(buf, 10), 0u);

    // With no inner stream at all, reads and size answer zero.
    base::FrameStream none;
    EXPECT_EQ(none.Read(buf, 10), 0u);
    EXPECT_EQ(none.GetSize(), 0u);
}

TEST(FrameStreamTest, DeletesTheInnerStreamOnlyWhenItOwnsIt)
{
    bool ownedGone = false;
    bool borrowedGone = false;
    // Declared outside the block, so it outlives both windows and its flag shows what they did to
    // it.
    Watched borrowed(Pattern(4), &borrowedGone);
    {
        base::FrameStream owning(new Watched(Pattern(4), &ownedGone), true, 0, 4);
        base::FrameStream lending;
        // A window made empty gets its inner stream, ownership and range here instead of in the
        // constructor.
        lending.InitFrameStream(&borrowed, false, 1, 2);
        EXPECT_EQ(lending.GetSize(), 2u);
    }
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
    borrowed.mDeleted = nullptr;
}

// A creator handing out memory streams, or failing with a code.
class MemoryCreator : public base::StreamCreator
{
public:
    MemoryCreator(std::vector<unsigned char> bytes, int failure) : mBytes(std::move(bytes)), mFailure(failure) {}
    int CreateStream(base::Stream*& out) override
    {
        // On failure the caller's pointer is left as it was.
        if (mFailure)
            return mFailure;
        // The new stream reports to a member of this creator, so the creator must outlive the
        // streams it makes.
        out = new Watched(mBytes, &mInnerDeleted);
        return 0;
    }
    std::vector<unsigned char> mBytes;
    int mFailure;
    bool mInnerDeleted = false;
};

TEST(FrameStreamCreatorTest, MakesOwningWindowsOrPassesTheFailureOn)
{
    // The same pointer serves all three cases, so both failures must leave it null for the last
    // check to mean anything.
    base::Stream* out = nullptr;
    base::FrameStreamCreator orphan(nullptr, false, 0, 10);
    EXPECT_EQ(orphan.CreateStream(out), 1);
    EXPECT_EQ(out, nullptr);

    MemoryCreator failing({}, 5);
    base::FrameStreamCreator broken(&failing, false, 0, 10);
    // The inner creator's code comes through unchanged, distinct from the 1 returned when there is
    // no inner creator.
    EXPECT_EQ(broken.CreateStream(out), 5);
    EXPECT_EQ(out, nullptr);

    MemoryCreator working(Pattern(64), 0);
    base::FrameStreamCreator creator(&working, false, 32, 8);
    ASSERT_EQ(creator.CreateStream(out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetSize(), 8u);
    unsigned char buf[8] = {};
    EXPECT_EQ(out->Read(buf, 8), 8u);
    EXPECT_EQ(buf[0], 32);
    EXPECT_EQ(buf[7], 39);
    // Only the window is deleted here. The flag shows that it owned the inner stream, although
    // false was passed to its creator.
    delete out;
    EXPECT_TRUE(working.mInnerDeleted);
}

} // namespace
