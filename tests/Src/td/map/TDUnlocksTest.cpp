/*
 * Checks how TDUnlocks turns semicolon-separated text into two tables per episode and level:
 * newIds holds what a line itself adds, unlockedIds the running list up to that line. The parsing
 * tests pass text straight to an object built with a null map. The others write the files first,
 * then build a TDMap and query its unlocks member, whose answers follow the map's current
 * levelIndex and gameMode.
 */
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/map/TDUnlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::GiveStars;
using td_test::MapFolder;

namespace {

typedef std::vector<int> Ids;

// Puts a carriage return before each line feed, so one table can be parsed in both forms and the
// results compared.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const char* const kTable = "0;0;10000\n"
                           "0;1;20000\n"
                           "0;2;\n"
                           "\n"
                           "  0 ; 3 ; 30 000 , 3001 ,, 40000,\n" // blanks go, empty pieces are skipped
                           "0;4\n"                               // no ids
                           "1\n"                                 // keeps level 4
                           "1;0;abc,-7x\n";                      // no digits read 0

} // namespace

TEST(TDUnlocks, TablesAddUpThroughTheFile)
{
    MapFolder wd;
    TDUnlocks unlocks(nullptr);
    unlocks.parse(kTable);
    EXPECT_EQ(unlocks.unlockedIds[0][0], Ids({10000}));
    EXPECT_EQ(unlocks.unlockedIds[0][1], Ids({10000, 20000}));
    // A line without ids still gets an entry holding a copy of the running list.
    EXPECT_EQ(unlocks.unlockedIds[0][2], Ids({10000, 20000}));
    EXPECT_EQ(unlocks.newIds[0][2], Ids());
    EXPECT_EQ(unlocks.newIds[0][3], Ids({30000, 3001, 40000}));
    EXPECT_EQ(unlocks.unlockedIds[0][4], Ids({10000, 20000, 30000, 3001, 40000}));
    EXPECT_EQ(unlocks.newIds[1][4], Ids());
    // The running list carries over from episode 0 to episode 1, and the lone "1" changes only the
    // episode.
    EXPECT_EQ(unlocks.unlockedIds[1][4], unlocks.unlockedIds[0][4]);
    EXPECT_EQ(unlocks.newIds[1][0], Ids({0, -7}));
}

TEST(TDUnlocks, CarriageReturnLineEndsReadAsLineFeeds)
{
    TDUnlocks lf(nullptr);
    lf.parse(kTable);
    TDUnlocks crlf(nullptr);
    crlf.parse(WithCrLf(kTable));
    EXPECT_EQ(crlf.unlockedIds, lf.unlockedIds);
    EXPECT_EQ(crlf.newIds, lf.newIds);

    // A line of a carriage return alone is an empty line: it does not wipe
    // the announcement of the line before.
    crlf.parse("0;0;10\r\n\r\n0;1;11,\r\n");
    EXPECT_EQ(crlf.newIds[0][0], Ids({10}));
    // The text after the last comma is a lone carriage return. Taken as a piece, it would read as
    // 0, like other text without digits, and give {11, 0}.
    EXPECT_EQ(crlf.newIds[0][1], Ids({11}));
}

TEST(TDUnlocks, LaterLineForTheSameLevelReplacesBothEntries)
{
    TDUnlocks unlocks(nullptr);
    unlocks.parse("0;0;1\n0;1;2\n0;0;3\n");
    EXPECT_EQ(unlocks.newIds[0][0], Ids({3}));
    // The running list is not rewound: by the third line it holds 1 and 2, so level 0 ends with
    // ids first added by level 1.
    EXPECT_EQ(unlocks.unlockedIds[0][0], Ids({1, 2, 3}));
}

TEST(TDUnlocks, AvailabilityInTheLevelPlayed)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/unlocks.csv", "0;0;10000\n0;1;20000\n0;5;-1\n0;6;30000\n"));
    TDMap map;
    TDUnlocks& unlocks = *map.unlocks;

    struct Case
    {
        int level;
        int id;
        bool open;
    };
    const Case cases[] = {
        {0, 10000, true}, {0, 20000, false}, {1, 20000, true},
        {1, 99, false},   {3, 10000, false}, // a level the file does not name opens nothing
        {5, 99, true},    {6, 12345, true},  // -1 stays in the running list
    };
    for (const Case& c : cases) {
        // Packs level and id into one number for the failure message: level 5 with id 99 shows as
        // 500099.
        SCOPED_TRACE(c.level * 100000 + c.id);
        map.levelIndex = c.level;
        EXPECT_EQ(unlocks.isUnlocked(c.id), c.open);
    }

    // Hardcore mode opens any id here, even at level 3, which the table does not name.
    map.gameMode = TDMap::kHardcoreMode;
    map.levelIndex = 3;
    EXPECT_TRUE(unlocks.isUnlocked(777));
}

TEST(TDUnlocks, ShopAsksAtTheFurthestPointAndIgnoresTheMode)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/unlocks.csv", "0;0;10000\n0;1;20000\n1;0;30000\n"));
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "0;2;2;0;0\n1;1;1;3;0\n"));
    TDMap map;
    map.gameMode = TDMap::kHardcoreMode;
    EXPECT_TRUE(map.unlocks->isUnlockedShop(10000));
    EXPECT_FALSE(map.unlocks->isUnlockedShop(20000));
    // Stars of normal play open the second episode.
    GiveStars(map, 0, 0, 3);
    EXPECT_TRUE(map.unlocks->isUnlockedShop(30000));
    EXPECT_TRUE(map.unlocks->isUnlockedShop(20000));
    // Still closed in hardcore mode, where isUnlocked would accept the same id.
    EXPECT_FALSE(map.unlocks->isUnlockedShop(777));
}

TEST(TDUnlocks, WhatALevelAnnounces)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/unlocks.csv", "0;0;10000,20000\n0;1;\n"));
    TDMap map;
    Ids out = {5};
    map.unlocks->justUnlocked(out);
    EXPECT_EQ(out, Ids({10000, 20000}));
    map.levelIndex = 1;
    map.unlocks->justUnlocked(out);
    // In normal play the list passed in is replaced, so a level with no new ids empties it.
    EXPECT_EQ(out, Ids());

    map.gameMode = TDMap::kHardcoreMode;
    map.levelIndex = 0;
    out = {5};
    map.unlocks->justUnlocked(out);
    // Hardcore mode appends instead: the 5 survives, and the table's 10000 and 20000 are not
    // announced.
    EXPECT_EQ(out, Ids({5, 36, 37, 38}));
    // Needed because the hardcore call at level 1 adds nothing and would leave the earlier ids in
    // place.
    out.clear();
    map.levelIndex = 1;
    map.unlocks->justUnlocked(out);
    EXPECT_EQ(out, Ids());
}

TEST(TDUnlocks, MissingFileOpensNothing)
{
    MapFolder wd;
    TDMap map;
    EXPECT_FALSE(map.unlocks->isUnlocked(10000));
    Ids out;
    map.unlocks->justUnlocked(out);
    EXPECT_TRUE(out.empty());
}

TEST(TDUnlocks, HugeTablesAreReadUpToTheirCaps)
{
    std::string ids = "0;0;";
    for (size_t i = 0; i < TDUnlocks::kMaxIds + 10; ++i)
        ids += std::to_string(i) + ",";
    std::string text = ids + "\n";
    for (int level = 1; level <= TDUnlocks::kMaxLines + 5; ++level)
        text += "0;" + std::to_string(level) + ";7\n";
    TDUnlocks unlocks(nullptr);
    unlocks.parse(text);
    EXPECT_EQ(unlocks.newIds[0][0].size(), TDUnlocks::kMaxIds);
    // Level 0 takes the first line, so level kMaxLines - 1 sits on the last line read. The 7 on
    // each later line must not push the running list past kMaxIds.
    EXPECT_EQ(unlocks.unlockedIds[0][TDUnlocks::kMaxLines - 1].size(), TDUnlocks::kMaxIds);
    // Uses count because indexing a missing level would create an empty entry.
    EXPECT_EQ(unlocks.unlockedIds[0].count(TDUnlocks::kMaxLines), 0u);
}
