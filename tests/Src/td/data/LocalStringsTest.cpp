#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using td_test::W;
using td_test::WorkingFolder;

namespace {

// A table loaded from the given strings file; deleted before the test ends.
std::unique_ptr<LocalStrings> Load(const WorkingFolder& wd, const std::string& file)
{
    // The write has to come before the construction, because the constructor reads the file at
    // once.
    EXPECT_TRUE(wd.Write("td/strings.csv", file));
    return std::make_unique<LocalStrings>();
}

} // namespace

TEST(LocalStrings, LinesKeysAndTexts)
{
    WorkingFolder wd;
    // Spaces and tabs around key and text are trimmed, blank lines are skipped and fields after
    // the second are dropped.
    const auto strings = Load(wd, "\xEF\xBB\xBF"
                                  "game_caption;Tower Keep\n"
                                  "  padded \t;\t spaced text  \n"
                                  "\n \t \n"
                                  "k;first;second\n"
                                  "empty;\n"
                                  "keyonly\n"
                                  "twice;old\n"
                                  "twice;new\n"
                                  "utf;\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n");
    struct Case
    {
        const char* key;
        std::wstring text;
    };
    const Case cases[] = {
        {"game_caption", L"Tower Keep"},
        {"padded", L"spaced text"},
        {"k", L"first"},
        {"empty", L""},
        {"keyonly", L""},
        {"twice", L"new"},
        {"utf", L"\u00e9t\u00e9 \u20ac"},
        {"missing", L"???"},
        {"Game_caption", L"???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(strings->getString(W(c.key)), c.text);
    }
}

TEST(LocalStrings, BackslashNBecomesLineFeedOnLookup)
{
    WorkingFolder wd;
    // The doubled backslashes are C++ escapes: the first line of the file reads two;a\nb, with a
    // backslash and the letter n.
    const auto strings = Load(wd, "two;a\\nb\n"
                                  "alone;\\n\n"
                                  "end;a\\\n"
                                  "other;a\\tb\\\\n\n"
                                  "one;\\\n");
    EXPECT_EQ(strings->getString(L"two"), L"a\nb");
    EXPECT_EQ(strings->getString(L"alone"), L"\n");
    // A backslash with nothing after it is kept as it is.
    EXPECT_EQ(strings->getString(L"end"), L"a\\");
    // The first backslash of a pair is copied, the second starts a break.
    EXPECT_EQ(strings->getString(L"other"), L"a\\tb\\\n");
    EXPECT_EQ(strings->getString(L"one"), L"\\");
}

TEST(LocalStrings, CarriageReturnLineEnds)
{
    WorkingFolder wd;
    const auto strings = Load(wd, "a;text\r\n"
                                  "b;trail  \r\n"
                                  "c;\r\n"
                                  "keyonly\r\n"
                                  "d;x;y\r\n");
    EXPECT_EQ(strings->getString(L"a"), L"text");
    // The spaces stay because the carriage return stood behind them when the text was trimmed, and
    // only the return itself is removed.
    EXPECT_EQ(strings->getString(L"b"), L"trail  ");
    EXPECT_EQ(strings->getString(L"c"), L"");
    EXPECT_EQ(strings->getString(L"d"), L"x");
    // A key-only line keeps its carriage return in the key.
    EXPECT_EQ(strings->getString(L"keyonly\r"), L"");
    EXPECT_EQ(strings->getString(L"keyonly"), L"???");
}

TEST(LocalStrings, MissingFileGivesEmptyTableAndMissingKeysStay)
{
    WorkingFolder wd;
    // The log also holds lines from earlier tests, so its length is noted and only what comes
    // after it is searched.
    const std::size_t logged = td_test::LogLines().size();
    LocalStrings strings;
    // Said by name, once.
    const std::wstring since = td_test::LogLines().substr(logged);
    EXPECT_NE(since.find(L"strings file td/strings.csv is missing or cannot be read"), std::wstring::npos)
        << std::string(since.begin(), since.end());
    // The first and the last place of the phrase are the same, so it occurs once.
    EXPECT_EQ(since.find(L"strings file"), since.rfind(L"strings file"));
    EXPECT_EQ(strings.getString(L"game_caption"), L"???");
    // Asked twice on purpose: the first lookup of a missing key must not change the answer to the
    // second.
    EXPECT_EQ(strings.getString(L"game_caption"), L"???");

    // A later file replaces texts and fills keys that were asked for.
    ASSERT_TRUE(wd.Write("more.csv", "game_caption;Hello\nx;y\n"));
    strings.parseFile(L"more.csv");
    EXPECT_EQ(strings.getString(L"game_caption"), L"Hello");
    EXPECT_EQ(strings.getString(L"x"), L"y");
}

TEST(LocalStrings, SingletonLoadsOnFirstUse)
{
    WorkingFolder wd;
    ASSERT_TRUE(wd.Write("td/strings.csv", "game_caption;Caption\n"));
    const std::size_t logged = td_test::LogLines().size();
    // An instance may be left from earlier use, and deleting a null pointer does nothing. The
    // destructor resets sm_pInstance, as the next line asserts, so the following Instance call has
    // to build a new table from this folder's file.
    delete LocalStrings::sm_pInstance;
    ASSERT_EQ(LocalStrings::sm_pInstance, nullptr);
    EXPECT_EQ(LocalStrings::Instance()->getString(L"game_caption"), L"Caption");
    EXPECT_EQ(td_test::LogLines().find(L"strings file", logged), std::wstring::npos) << "found and read: no line";
    // Deleted again so that later tests do not get a table filled from this test's folder.
    delete LocalStrings::sm_pInstance;
    EXPECT_EQ(LocalStrings::sm_pInstance, nullptr);
}

TEST(LocalStrings, BundledTableHasTheKeysTheGameAsksFor)
{
    // Lookups below run against the game's own resources folder. The table lives in an inner
    // block, so it is gone before the folder is switched back.
    const testing_support::InFolder resources(TD_RESOURCES_DIR);
    {
        LocalStrings strings;
        for (const wchar_t* key :
             {L"game_caption", L"game_wave", L"game_nextwave", L"game_incoming", L"convertCristallToMoneyDialogTitle",
              L"convertCristallToMoneyDialogText", L"towerUpgradeInfoRange", L"towerUpgradeInfoDamage",
              L"towerUpgradeInfoRof", L"towerUpgradeInfoIncome"}) {
            SCOPED_TRACE(td_test::U(key));
            const std::wstring text = strings.getString(key);
            EXPECT_NE(text, L"???");
            EXPECT_FALSE(text.empty());
        }
    }
}

TEST(LocalStrings, ATruncatedFileIsNamedOnce)
{
    WorkingFolder wd;
    // The cut falls in the last line, which has no semicolon and no line end. The short "O" above
    // it is a complete line and is accepted as it stands.
    ASSERT_TRUE(wd.Write("cut.csv", "game_caption;Hello\nok_button;O\nshop_capt"));
    LocalStrings strings;
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    // The constructor found no td/strings.csv in this folder and logged that, so the log is
    // emptied before the load whose lines are counted.
    log.clear();
    strings.parseFile(L"cut.csv");
    EXPECT_EQ(strings.getString(L"ok_button"), L"O");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(L"strings file cut.csv: 1 lines have no \";\" and no text, the first \"shop_capt\""),
              std::wstring::npos);
    log.clear();
    ASSERT_TRUE(wd.Write("whole.csv", "game_caption;Hello\n"));
    strings.parseFile(L"whole.csv");
    EXPECT_TRUE(log.empty());
}
