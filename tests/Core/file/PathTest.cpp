/*
 * Tests the functions that cut a path into drive, folder, name and extension or tidy its slashes.
 * Each table row pairs a function pointer with an input and its result, and one parameterised test
 * calls through the pointer, so a new case needs a new row and nothing else. SplitPath fills
 * several outputs in one call and therefore has its own loop. The paths are plain strings and need
 * not exist on disk.
 */
#include "file/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Fn = std::wstring (*)(const std::wstring&);

struct PathCase
{
    const char* function;
    Fn fn;
    const wchar_t* path;
    const wchar_t* expected;
};

// GoogleTest uses this to print a row. Narrowing character by character is enough because the
// table's paths are ASCII.
std::ostream& operator<<(std::ostream& out, const PathCase& c)
{
    const std::wstring path(c.path);
    return out << c.function << "(" << std::string(path.begin(), path.end()) << ")";
}

class PathFunctionTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathFunctionTest, GivesTheExpectedPart)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(c.fn(c.path), c.expected);
}

// Label and address come from the same token, so a row cannot name one function and call another.
#define CASE(fn, path, expected) PathCase{#fn, &file::fn, path, expected}

// Both kinds of slash separate parts. An extension runs from the last dot behind the last
// separator: file.tar.gz gives .gz, while a.b/c has none. A drive needs a slash right after its
// colon, and C:a/b.txt has no folder part either.
INSTANTIATE_TEST_SUITE_P(
    Table, PathFunctionTest,
    ::testing::Values(
        CASE(GetFileName, L"a/b/file.tar.gz", L"file.tar"),
        CASE(GetFileName, L"a/.profile", L".profile"),
        CASE(GetFileName, L"a.b/c", L"c"),
        CASE(GetFileName, L"dir\\sub\\name.ext", L"name"),
        CASE(GetFileName, L"name", L"name"),
        CASE(GetFileName, L"dir/", L""),
        CASE(GetFileName, L"", L""),
        CASE(GetFileNameExt, L"dir\\sub/name.ext", L"name.ext"),
        CASE(GetFileNameExt, L"name.ext", L"name.ext"),
        CASE(GetFileExt, L"x/file.tar.gz", L".gz"),
        CASE(GetFileExt, L"a.b/c", L""),
        CASE(GetFileExt, L".profile", L".profile"),
        CASE(GetFileExt, L"dir.d/name", L""),
        CASE(GetFileExt, L"name.", L"."),
        CASE(GetFileExt, L"name", L""),
        CASE(GetFileDrive, L"C:/a/b.txt", L"C:"),
        CASE(GetFileDrive, L"a/b.txt", L""),
        CASE(GetFileDriveDir, L"C:/a\\b.txt", L"C:/a\\"),
        CASE(GetFileDriveDir, L"b.txt", L""),
        CASE(GetFileDir, L"C:/a/b.txt", L"/a/"),
        CASE(GetFileDir, L"a/b.txt", L"a/"),
        CASE(GetFileDir, L"C:a/b.txt", L""),
        CASE(GetFileDir, L"dir/x:y", L""),
        CASE(GetFileDir, L"C:\\a\\b.txt", L"\\a\\"),
        CASE(GetFileDir, L"b.txt", L""),
        CASE(GetFileDir, L"a/b:", L""),
        CASE(RemoveBackSlashes, L"a/b/\\/", L"a/b"),
        CASE(RemoveBackSlashes, L"a", L"a"),
        CASE(RemoveBackSlashes, L"//\\", L""),
        CASE(FixPath, L"a\\b\\c.txt", L"a/b/c.txt"),
        CASE(FixDir, L"a\\b//", L"a/b/"),
        CASE(FixDir, L"a", L"a/"),
        CASE(FixDir, L"a//", L"a/"),
        CASE(FixDir, L"", L""),
        CASE(FixDir, L"///", L"")));

#undef CASE

TEST(SplitPathTest, FillsTheRequestedParts)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* dir;
        const wchar_t* name;
        const wchar_t* ext;
    };
    // Unlike GetFileName, which keeps .profile whole, SplitPath gives an empty name and puts it
    // all in the extension. Without a slash after the colon there is no drive, so C:file.txt has
    // the name C:file.
    const Case cases[] = {
        {L"C:/dir/sub/file.txt", L"C:", L"/dir/sub/", L"file", L".txt"},
        {L"file", L"", L"", L"file", L""},
        {L".profile", L"", L"", L"", L".profile"},
        {L"C:file.txt", L"", L"", L"C:file", L".txt"},
        {L"a.b\\c", L"", L"a.b\\", L"c", L""},
        {L"x/y:z", L"", L"x/", L"y:z", L""},
    };
    for (const Case& c : cases) {
        std::wstring drive, dir, name, ext;
        file::SplitPath(c.path, &drive, &dir, &name, &ext);
        const std::wstring path(c.path);
        const std::string label(path.begin(), path.end());
        EXPECT_EQ(drive, c.drive) << label;
        EXPECT_EQ(dir, c.dir) << label;
        EXPECT_EQ(name, c.name) << label;
        EXPECT_EQ(ext, c.ext) << label;
    }
    // A part that is not wanted is passed as null and skipped.
    std::wstring onlyExt;
    file::SplitPath(L"a/b.c", nullptr, nullptr, nullptr, &onlyExt);
    EXPECT_EQ(onlyExt, L".c");
}

} // namespace
