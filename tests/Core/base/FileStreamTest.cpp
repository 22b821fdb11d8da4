/*
 * Files are made in a temporary directory, then read, written and sized through streams, first
 * directly and then through a creator. A stream whose open failed still exists and answers zero to
 * each call made here, while the creator reports the same failure as return code 1 and hands out
 * no stream.
 */
#include "base/FileStream.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each char becomes one wide character, which is right only for ASCII; the bytes of a multi-byte
// character would be split.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(FileStreamTest, ReadsSeeksAndSizesThroughTheHandle)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::WriteFile(dir / "a.bin", "abcdefghij"));
    base::FileStream s(Wide(dir / "a.bin"), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    ASSERT_TRUE(s.GetFileHandle().IsOpened());
    EXPECT_EQ(s.GetSize(), 10u);
    // 10 - 3 = 7 is the offset of "h", so three bytes are left for the eight asked for next.
    EXPECT_EQ(s.Seek(-3, base::SEEK_OFFSET_END), 7);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 3u);
    EXPECT_EQ(std::string(buf, 3), "hij");
    EXPECT_EQ(s.Read(buf, 8), 0u);
    // Even a read that returned 0 does not set this, so a read loop has to stop on the count.
    EXPECT_FALSE(s.IsEndOfStream());
}

TEST(FileStreamTest, WritesInPlace)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::WriteFile(dir / "a.bin", "abcdefghij"));
    {
        // The inner block closes the stream before the file is read back. Three bytes at offset 8
        // replace "ij" and grow the file from 10 to 11 bytes; the first eight stay, so opening
        // does not truncate.
        base::FileStream s(Wide(dir / "a.bin"), file::FILE_ACCESS_WRITE, file::FILE_DISPOSITION_WRITE);
        s.Seek(8, base::SEEK_OFFSET_BEGIN);
        EXPECT_EQ(s.Write("XYZ", 3), 3u);
    }
    EXPECT_EQ(testing_support::ReadFile(dir / "a.bin"), "abcdefghXYZ");
}

TEST(FileStreamTest, StreamWhoseOpenFailedAnswersNeutrally)
{
    testing_support::TempDir dir;
    base::FileStream s(Wide(dir / "none"), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    EXPECT_FALSE(s.GetFileHandle().IsOpened());
    char buf[4];
    EXPECT_EQ(s.GetSize(), 0u);
    EXPECT_EQ(s.Read(buf, 4), 0u);
    EXPECT_EQ(s.Write("ab", 2), 0u);
    EXPECT_EQ(s.Seek(2, base::SEEK_OFFSET_BEGIN), 0);
}

TEST(FileStreamCreatorTest, OpensAFreshStreamEachTimeOrReportsTheFailure)
{
    testing_support::TempDir dir;
    base::Stream* out = nullptr;
    base::FileStreamCreator missing(Wide(dir / "none"), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    EXPECT_EQ(missing.CreateStream(out), 1);
    EXPECT_EQ(out, nullptr);

    ASSERT_TRUE(testing_support::WriteFile(dir / "a.bin", "abc"));
    base::FileStreamCreator creator(Wide(dir / "a.bin"), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    base::Stream* first = nullptr;
    base::Stream* second = nullptr;
    ASSERT_EQ(creator.CreateStream(first), 0);
    ASSERT_EQ(creator.CreateStream(second), 0);
    ASSERT_NE(first, second);
    char buf[3] = {};
    first->Seek(2, base::SEEK_OFFSET_BEGIN);
    // If both streams shared one position, this read would start at 2 and return only "c".
    EXPECT_EQ(second->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    delete first;
    delete second;
}

} // namespace
