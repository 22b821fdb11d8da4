/*
 * Checks that GetFileAsString returns a file's bytes unchanged up to the first zero byte, and
 * empty text when there is no file to read.
 */
#include "TdTestSupport.h"

#include "td/data/GetFileAsString.h"

#include <gtest/gtest.h>

using td_test::W;
using td_test::WorkingFolder;

TEST(GetFileAsString, KeepsByteOrderMarkAndEndsAtZeroByte)
{
    WorkingFolder wd;
    struct Case
    {
        const char* file;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"bom.xml", "\xEF\xBB\xBF<a/>", "\xEF\xBB\xBF<a/>"}, {"crlf.xml", "<a>\r\n</a>\r\n", "<a>\r\n</a>\r\n"},
        {"zero.xml", std::string("<a/>\0<b/>", 9), "<a/>"},  {"empty.xml", "", ""},
        {"sub/dir/level.xml", "<level/>", "<level/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A failed ASSERT_TRUE leaves only this lambda, so the remaining cases still run.
        [&] {
            ASSERT_TRUE(wd.Write(c.file, c.bytes));
            EXPECT_EQ(GetFileAsString(W(c.file)), c.text);
        }();
    }
}

TEST(GetFileAsString, MissingFileOrFolderGivesEmptyText)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/x.xml", "x"));
    EXPECT_EQ(GetFileAsString(L"td/missing.xml"), "");
    // The folder exists, because writing td/x.xml created it.
    EXPECT_EQ(GetFileAsString(L"td"), "");
    EXPECT_EQ(GetFileAsString(L""), "");
}
