/*
 * Feeds small sheets to a map and checks the tables it builds from them: episodes with their level
 * counts and star limits, the unlock rules that use those numbers, and the prototype library. A
 * map reads its sheets when constructed and again on loadConfig, so each test writes the files
 * first and creates the map after. The star rules are driven by putting results into the map's
 * profile.
 */
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "LogCapture.h"

#include "td/map/TDUnlocks.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

using td_test::GiveStars;
using td_test::MapFolder;
using td_test::ResourcesFolder;

namespace {

struct Episode
{
    int id;
    int levels;
    int hardcore;
    int stars;
};

// Compares the whole table: the count catches episodes that should not be there, the getters catch
// wrong numbers. The ASSERT on the count leaves only this helper, so the calling test goes on.
void ExpectEpisodes(const TDMap& map, std::initializer_list<Episode> expected)
{
    ASSERT_EQ(map.getEpisodeCount(), static_cast<int>(expected.size()));
    for (const Episode& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(map.getEpisodeLevelsCount(e.id), e.levels);
        EXPECT_EQ(map.getEpisodeHardcoreLevelsCount(e.id), e.hardcore);
        EXPECT_EQ(map.getEpisodeUnlockStarsCount(e.id), e.stars);
    }
}

} // namespace

// Lines without exactly five fields are passed over, as is the id -1. Text reads as zeros, so the
// header makes an episode 0 that the later line for id 0 replaces. Id 1 is given twice and ends as
// 4, 2, 6; the line with tabs gives id 7 with 2, 1 and, from +4, 4.
TEST(TDMapConfig, SetupSheetLines)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv",
                         "\xEF\xBB\xBF  \t\n"
                         "episode;levels;hardcore;stars;unused\n" // five fields: episode 0 of zeros
                         "2; 12; 12; 40; 0\n"
                         "-1;9;9;9;9\n"
                         "5;1;1;1;1;1\n" // six fields
                         "6;1;1;1\n"     // four fields
                         "\n"
                         "1;3;0;5;0\r\n"
                         "0;3;1;0;x\n"
                         "\t7\t;\t2\t;1;+4;0\n" // tabs stay inside, the numbers still read
                         "1;4;2;6;0\n"));       // the later line wins
    TDMap map;
    ExpectEpisodes(map, {{0, 3, 1, 0}, {1, 4, 2, 6}, {2, 12, 12, 40}, {7, 2, 1, 4}});
    EXPECT_EQ(map.getEpisodeLevelsCount(5), -1);
    EXPECT_EQ(map.getEpisodeHardcoreLevelsCount(6), -1);
    EXPECT_EQ(map.getEpisodeUnlockStarsCount(-1), -1);
    EXPECT_FLOAT_EQ(map.sellRatio, 0.5f);
    EXPECT_EQ(map.startGems, 0);
}

TEST(TDMapConfig, ReloadOverwritesNamedIdsAndKeepsTheOthers)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "0;3;1;0;0\n1;2;2;9;0\n"));
    TDMap map;
    // Changed by hand so that the reload can be seen to put both values back to 0.5 and 0.
    map.sellRatio = 0.25f;
    map.startGems = 7;
    // Names only id 1; episode 0 has to survive from the first read.
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "1;5;0;1;0\n"));
    map.loadConfig();
    ExpectEpisodes(map, {{0, 3, 1, 0}, {1, 5, 0, 1}});
    EXPECT_FLOAT_EQ(map.sellRatio, 0.5f);
    EXPECT_EQ(map.startGems, 0);
}

// A missing file is no failure: the table is empty, a lookup gives -1 and no episode is open.
TEST(TDMapConfig, MissingSheetGivesAnEmptyTable)
{
    MapFolder wd;
    TDMap map;
    EXPECT_EQ(map.getEpisodeCount(), 0);
    EXPECT_EQ(map.getTotalLevelsCount(), 0);
    EXPECT_EQ(map.getEpisodeLevelsCount(0), -1);
    EXPECT_FALSE(map.isEpisodeUnlocked(0));
}

// The total adds normal and hardcore levels from id 0 upwards. Here that is 3 + 1 and 2 + 2, then
// id 2 is missing, so the 20 levels of episode 3 are left out although it is counted as an
// episode.
TEST(TDMapConfig, TotalLevelsStopAtTheFirstMissingId)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "0;3;1;0;0\n1;2;2;0;0\n3;10;10;0;0\n"));
    TDMap map;
    EXPECT_EQ(map.getEpisodeCount(), 3);
    EXPECT_EQ(map.getTotalLevelsCount(), 8);

    // An episode without normal levels adds nothing, its hardcore ones
    // neither, and the count goes on past it.
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "1;0;5;0;0\n2;1;1;0;0\n"));
    map.loadConfig();
    // Episode 3 stays from the first read.
    EXPECT_EQ(map.getTotalLevelsCount(), 4 + 0 + 2 + 20);
}

// Episode 1 needs 10 stars. Three results of 3 give 9, one short, and the single star after them
// opens it. Episode 5 is not in the table, yet its stars count.
TEST(TDMapConfig, EpisodesOpenByStars)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "0;1;1;0;0\n1;4;2;10;0\n2;0;0;0;0\n3;-2;0;0;0\n"));
    TDMap map;

    // A new profile: only the episode that needs no stars is open.
    EXPECT_TRUE(map.isEpisodeUnlocked(0));
    EXPECT_FALSE(map.isEpisodeUnlocked(1));
    EXPECT_FALSE(map.isEpisodeUnlocked(2));
    EXPECT_FALSE(map.isEpisodeUnlocked(9));

    // Stars of any episode count.
    GiveStars(map, 0, 0, 3);
    GiveStars(map, 5, 0, 3);
    GiveStars(map, 5, 1, 3);
    EXPECT_FALSE(map.isEpisodeUnlocked(1));
    GiveStars(map, 5, 2, 1);
    EXPECT_TRUE(map.isEpisodeUnlocked(1));
    // Adds 37 times 3 stars, far above any limit in the sheet, so what stays closed is closed for
    // its lack of levels.
    for (int level = 3; level < 40; ++level)
        GiveStars(map, 5, level, 3);
    EXPECT_FALSE(map.isEpisodeUnlocked(2)); // no levels: never open
    EXPECT_FALSE(map.isEpisodeUnlocked(3));
}

// Four normal levels ask for 12 stars: 9 + 2 is one short, the last star opens the hardcore
// levels. For an unknown id the -1 levels ask for -3 stars, which a profile without any already
// meets.
TEST(TDMapConfig, HardcoreOpensAtThreeStarsPerNormalLevel)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv", "0;4;2;0;0\n"));
    TDMap map;
    for (int level = 0; level < 3; ++level)
        GiveStars(map, 0, level, 3);
    GiveStars(map, 0, 3, 2);
    EXPECT_FALSE(map.isHardcoreLevelsUnlockedForEpisode(0));
    GiveStars(map, 0, 3, 3);
    EXPECT_TRUE(map.isHardcoreLevelsUnlockedForEpisode(0));
    // An id the table lacks counts as -1 levels.
    EXPECT_TRUE(map.isHardcoreLevelsUnlockedForEpisode(4));
}

// Runs on the real tables, so it asks only for lower limits and for one known tower id; the data
// can grow without breaking it.
TEST(TDMapConfig, BundledTablesOpenTheFirstEpisodeWithTowersAtOnce)
{
    ResourcesFolder wd;
    TDMap map;
    EXPECT_GE(map.getEpisodeLevelsCount(0), 2);
    EXPECT_TRUE(map.isEpisodeUnlocked(0));
    EXPECT_TRUE(map.unlocks->isUnlocked(10000));
    std::vector<int> announced;
    map.unlocks->justUnlocked(announced);
    EXPECT_FALSE(announced.empty());
}

// Large values are held at the limit and do not wrap: 99999999999 does not fit a 32-bit int and
// still gives 999 levels. A bad count is corrected and its line kept, while a bad id drops the
// whole line.
TEST(TDMapConfig, NumbersOutsideTheirRangesAreHeldToThemAndLogged)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/setup_sheet.csv",
                         "0;1000000000;5;0;0\n1;99999999999;-4;2000000000;0\n5000;3;3;0;0\n-7;1;1;1;0\n"));
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    // Must come before the map is created, since its constructor reads the sheet and writes the
    // lines looked for below.
    log.clear();
    TDMap map;
    // A billion levels: the first episode opens and the sums and the
    // episode select's three stars a level stay far inside the int range.
    EXPECT_EQ(map.getEpisodeLevelsCount(0), 999);
    EXPECT_TRUE(map.isEpisodeUnlocked(0));
    EXPECT_EQ(map.getEpisodeLevelsCount(1), 999);
    EXPECT_EQ(map.getEpisodeHardcoreLevelsCount(1), 0);
    EXPECT_EQ(map.getEpisodeUnlockStarsCount(1), 1000000);
    // That is 2003 levels, or 6009 stars at three a level.
    EXPECT_EQ(map.getTotalLevelsCount(), 999 + 5 + 999);
    EXPECT_LT(3LL * map.getTotalLevelsCount(), 1000000LL);
    // Ids outside the range pass their lines over.
    EXPECT_EQ(map.getEpisodeCount(), 2);
    // The greatest int as one level's stars must still not reach the 2997 that 999 levels ask for.
    GiveStars(map, 0, 0, 2147483647);
    EXPECT_FALSE(map.isHardcoreLevelsUnlockedForEpisode(0));

    // Each value outside is named with the file, the line and the field.
    const auto logged = [](const std::wstring& part) {
        return testing_support::LoggedLineWith(L"td/setup_sheet.csv", part);
    };
    EXPECT_TRUE(logged(L"line 1: the levels 1000000000 is outside 0..999"));
    EXPECT_TRUE(logged(L"line 2: the hardcore levels -4 is outside 0..999"));
    EXPECT_TRUE(logged(L"line 2: the unlock stars 2000000000 is outside 0..1000000"));
    // The id -1 counts as inside the range for this message, though a line with it adds no
    // episode.
    EXPECT_TRUE(logged(L"line 3: the episode id 5000 is outside -1..999, the line is passed over"));
    EXPECT_TRUE(logged(L"line 4: the episode id -7"));
}

// Only rows with parent -1 stand in the library's own list; 10001 hangs below 10000 as a level of
// it and is still found by id. Doubling on a reload would show in the list or in that level count.
TEST(TDMapConfig, PrototypeLibraryIsRebuiltNotDoubled)
{
    MapFolder wd;
    ASSERT_TRUE(wd.Write("td/towers_sheet.csv", "id;parent;type\n10000;-1;1\n10001;10000;1\n20000;-1;1\n"));
    ASSERT_TRUE(wd.Write("td/units_sheet.csv", "id;parent\n1;-1\n"));
    ASSERT_TRUE(wd.Write("td/ammo_sheet.csv", "id;parent\n2001;-1\n"));
    TDMap map;
    ASSERT_NE(map.dataLib, nullptr);
    TDDataLib* lib = map.dataLib;
    auto ids = [&map]() {
        std::vector<int> out;
        for (const TDUnitProto* p : map.dataLib->protos)
            out.push_back(p->id);
        return out;
    };
    // Units, towers, ammunition; each sheet's top rows last first.
    const std::vector<int> expected = {1, 20000, 10000, 2001};
    EXPECT_EQ(ids(), expected);
    ASSERT_NE(map.dataLib->getProto(10001), nullptr);

    map.loadConfig();
    map.loadConfig();
    // The library object stays the same and only its contents are rebuilt, so a pointer to it held
    // elsewhere survives a reload. Pointers to single prototypes are not covered by this check.
    EXPECT_EQ(map.dataLib, lib);
    EXPECT_EQ(ids(), expected);
    EXPECT_EQ(map.dataLib->getProto(10000)->levels.size(), 1u);

    // An edited sheet takes effect at the next load.
    ASSERT_TRUE(wd.Write("td/units_sheet.csv", "id;parent\n1;-1\n5;-1\n"));
    map.loadConfig();
    EXPECT_EQ(ids(), (std::vector<int>{5, 1, 20000, 10000, 2001}));
}
