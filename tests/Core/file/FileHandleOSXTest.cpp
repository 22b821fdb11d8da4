/*
 * Runs file::FileHandleOSX on real files in a temporary folder that holds a fresh ten-byte file
 * for each test. Open, Read and Close answer 0 for success and 1 for failure. Seek returns the
 * position it ends at, so a seek by 0 from the current place serves to ask where the handle
 * stands. Files are read back apart from the handle to see what was really written.
 */
#include "file/FileHandleOSX.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Widens byte by byte, which is right for ASCII only.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Each digit equals its own offset, so a character read tells the position it came from.
const char kTen[] = "0123456789";

class FileHandleOSXTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(WriteFile(mDir / "ten.bin", kTen)); }

    std::wstring Ten() const { return Wide(mDir / "ten.bin"); }

    TempDir mDir;
};

TEST_F(FileHandleOSXTest, SeeksFromEachOrigin)
{
    file::FileHandleOSX f(Ten(), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    ASSERT_TRUE(f.IsOpened());
    EXPECT_EQ(f.Seek(-4, base::SEEK_OFFSET_END), 6u);
    EXPECT_EQ(f.Seek(3, base::SEEK_OFFSET_BEGIN), 3u);
    EXPECT_EQ(f.Seek(2, base::SEEK_OFFSET_CURRENT), 5u);
    EXPECT_EQ(f.Seek(0, base::SEEK_OFFSET_CURRENT), 5u);
    // Before the start: the position stays.
    EXPECT_EQ(f.Seek(-1, base::SEEK_OFFSET_BEGIN), 5u);
    // 10 - 20 is before the start, and 9 below is no known origin; both leave the position where
    // it was.
    EXPECT_EQ(f.Seek(-20, base::SEEK_OFFSET_END), 5u);
    EXPECT_EQ(f.Seek(1, static_cast<base::ESeekOffset>(9)), 5u);
    char c = 0;
    unsigned got = 0;
    EXPECT_EQ(f.Read(&c, 1, &got), 0);
    // Reading proves that the file's real position agrees with the numbers returned.
    EXPECT_EQ(c, '5');
}

TEST_F(FileHandleOSXTest, ReadsUpToTheEndThenNothing)
{
    file::FileHandleOSX f(Ten(), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    char buf[100] = {};
    unsigned got = 99;
    // Asking for more than is left is no error; the count alone shows the end.
    EXPECT_EQ(f.Read(buf, 100, &got), 0);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buf, 10), kTen);
    EXPECT_EQ(f.Read(buf, 100, &got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(f.GetSize(), 10u);
    EXPECT_EQ(f.Read(buf, 4, nullptr), 0);
}

TEST_F(FileHandleOSXTest, OpenNeedsAnExistingFileForEveryAccess)
{
    file::FileHandleOSX f;
    const std::wstring missing = Wide(mDir / "missing.bin");
    EXPECT_EQ(f.Open(missing, file::FILE_ACCESS_WRITE, file::FILE_DISPOSITION_WRITE), 1);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.Open(missing, file::FILE_ACCESS_UPDATE, file::FILE_DISPOSITION_WRITE), 1);
    EXPECT_EQ(f.Open(missing, file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 1);
    EXPECT_FALSE(std::filesystem::exists(mDir / "missing.bin"));
    // The file exists, so it is the unknown access value that is refused.
    EXPECT_EQ(f.Open(Ten(), static_cast<file::EFileAccess>(3), file::FILE_DISPOSITION_READ), 1);
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.Open(Ten(), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 0);
    EXPECT_TRUE(f.IsOpened());
    EXPECT_EQ(f.GetPath(), Ten());
}

TEST_F(FileHandleOSXTest, FolderOrPathWithNulIsNotAFile)
{
    std::filesystem::create_directories(mDir / "folder");
    file::FileHandleOSX f;
    // POSIX can open a folder for reading, so a successful open is not enough to call it a file.
    EXPECT_EQ(f.Open(Wide(mDir / "folder"), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 1);
    EXPECT_FALSE(f.IsOpened());
    std::wstring cut = Ten();
    // A C path ends at the NUL, which would leave the valid path of ten.bin, so the whole string
    // has to be checked.
    cut += L'\0';
    cut += L"x";
    EXPECT_EQ(f.Open(cut, file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 1);
    EXPECT_EQ(f.Open(L"", file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 1);
}

TEST_F(FileHandleOSXTest, WritingNeitherCreatesNorTruncates)
{
    {
        file::FileHandleOSX f(Ten(), file::FILE_ACCESS_WRITE, file::FILE_DISPOSITION_WRITE);
        ASSERT_TRUE(f.IsOpened());
        unsigned done = 0;
        EXPECT_EQ(f.Write("AB", 2, &done), 0);
        EXPECT_EQ(done, 2u);
    }
    EXPECT_EQ(ReadFile(mDir / "ten.bin"), "AB23456789");
}

TEST_F(FileHandleOSXTest, UpdateReadsAndWritesAtTheSamePosition)
{
    file::FileHandleOSX f(Ten(), file::FILE_ACCESS_UPDATE, file::FILE_DISPOSITION_WRITE);
    ASSERT_TRUE(f.IsOpened());
    f.Seek(4, base::SEEK_OFFSET_BEGIN);
    char two[2] = {};
    unsigned got = 0;
    // Reading moves the shared position from 4 to 6, so the write covers bytes 6 and 7 and ends at
    // 8.
    f.Read(two, 2, &got);
    EXPECT_EQ(std::string(two, 2), "45");
    f.Write("xy", 2, nullptr);
    EXPECT_EQ(f.Seek(0, base::SEEK_OFFSET_CURRENT), 8u);
    f.Close();
    EXPECT_EQ(ReadFile(mDir / "ten.bin"), "012345xy89");
}

TEST_F(FileHandleOSXTest, ClosedHandleAnswersNeutrally)
{
    file::FileHandleOSX f;
    EXPECT_EQ(f.GetSize(), 0u);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.Seek(3, base::SEEK_OFFSET_BEGIN), 0u);
    char buf[4];
    unsigned count = 77;
    // On a closed handle Read fails while Write returns 0, and neither touches the count. A 0 from
    // Write is therefore no proof that bytes were written.
    EXPECT_EQ(f.Read(buf, 4, &count), 1);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(f.Write("ab", 2, &count), 0);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(f.UpdateFileSize(), 0);

    ASSERT_EQ(f.Open(Ten(), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_TRUE(f.GetPath().empty());
    EXPECT_EQ(f.Close(), 1);
}

TEST_F(FileHandleOSXTest, SizeIsMeasuredWithoutMovingThePositionAndFollowsEveryWrite)
{
    file::FileHandleOSX f(Ten(), file::FILE_ACCESS_UPDATE, file::FILE_DISPOSITION_WRITE);
    f.Seek(7, base::SEEK_OFFSET_BEGIN);
    EXPECT_EQ(f.UpdateFileSize(), 0);
    EXPECT_EQ(f.Seek(0, base::SEEK_OFFSET_CURRENT), 7u);
    EXPECT_EQ(f.GetSize(), 10u);
    // Writing inside the file leaves the size; writing past the end moves it.
    f.Write("ab", 2, nullptr);
    EXPECT_EQ(f.GetSize(), 10u);
    // The two bytes before filled 7 and 8, so these go to 9, 10 and 11 and the size becomes 12.
    f.Write("cde", 3, nullptr);
    EXPECT_EQ(f.GetSize(), 12u);
    // Read while the handle is still open: the bytes reach the file without waiting for Close.
    EXPECT_EQ(ReadFile(mDir / "ten.bin").size(), 12u);
}

TEST_F(FileHandleOSXTest, ASeekFromTheEndAfterAppendingLandsAfterTheNewBytes)
{
    struct Case
    {
        const char* name;
        bool measuredFirst; // the size known before the writes
    } cases[] = {{"size measured before", true}, {"size measured after", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed ASSERT returns from the enclosing function, here just the lambda, so the other
        // case still runs.
        [&] {
            ASSERT_TRUE(WriteFile(mDir / "ten.bin", kTen));
            {
                file::FileHandleOSX f(Ten(), file::FILE_ACCESS_UPDATE, file::FILE_DISPOSITION_WRITE);
                if (c.measuredFirst) {
                    EXPECT_EQ(f.GetSize(), 10u);
                }
                EXPECT_EQ(f.Seek(0, base::SEEK_OFFSET_END), 10u);
                f.Write("abcde", 5, nullptr);
                // A stale size of 10 would put Z over the a.
                EXPECT_EQ(f.Seek(0, base::SEEK_OFFSET_END), 15u);
                f.Write("Z", 1, nullptr);
                EXPECT_EQ(f.GetSize(), 16u);
            }
            EXPECT_EQ(ReadFile(mDir / "ten.bin"), "0123456789abcdeZ");
        }();
    }
}

TEST_F(FileHandleOSXTest, ShortWriteIsReported)
{
    // Every write to /dev/full fails with "no space left".
    file::FileHandleOSX f(L"/dev/full", file::FILE_ACCESS_WRITE, file::FILE_DISPOSITION_WRITE);
    if (!f.IsOpened())
        GTEST_SKIP() << "/dev/full is not available";
    // The count is set even on failure: 99 becomes 0.
    unsigned done = 99;
    EXPECT_EQ(f.Write("abc", 3, &done), 1);
    EXPECT_EQ(done, 0u);
}

// Restores the working folder when the test changes it.
class WorkingFolder
{
public:
    // The old folder is saved before the body changes it; the working folder belongs to the whole
    // process, not to one test.
    explicit WorkingFolder(const std::string& path) : mOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(mOld); }

private:
    std::filesystem::path mOld;
};

TEST_F(FileHandleOSXTest, RelativeBackslashAndNonAsciiPaths)
{
    ASSERT_TRUE(WriteFile(mDir / "sub/caf\xC3\xA9.txt", "latte"));
    WorkingFolder here(mDir.Path());
    // The backslash is taken as a separator, and U+00E9 becomes the UTF-8 bytes C3 A9 of the name
    // on disk. GetPath still returns the text as given.
    file::FileHandleOSX f(L"sub\\caf\u00E9.txt", file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    ASSERT_TRUE(f.IsOpened());
    EXPECT_EQ(f.GetSize(), 5u);
    EXPECT_EQ(f.GetPath(), L"sub\\caf\u00E9.txt");
}

} // namespace
