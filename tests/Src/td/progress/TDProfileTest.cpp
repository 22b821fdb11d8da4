/*
 * Tests the player profile through a real profiles.xml in a working folder. The file::Profiles
 * singleton holds the loaded document and its current element, and TDProfile reads and changes
 * that element on behalf of the game. A test either starts from nothing or writes a file first,
 * builds a TDProfile on it, calls its methods, and then checks the object, the document in memory
 * or the text on disk. Because the document is shared, the file must be written and loaded before
 * the TDProfile that reads it is built, and the singleton is torn down after each test.
 */
#include "TdTestSupport.h"

#include "LogCapture.h"

#include "file/Profiles.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDUpgrades.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

using td_test::U;
using td_test::W;

namespace {

// Name the document gives its unnamed profile. TDProfile shows that profile as an empty current
// name and leaves it out of profileNames, so the document's list is one longer than the list of
// names.
const char kDefaultName[] = "Player01234567890123456789";

// Gives each test its own folder and a fresh singleton. The folder is a fixture member, so it
// outlives TearDown and is still there while the singleton is being destroyed.
class TDProfileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The document goes without its exit-time save.
        if (file::Profiles* p = file::Profiles::sm_pInstance) {
            // The pointer is nulled before the singleton is deleted, so that its destructor finds
            // no document instead of a freed one.
            delete p->mDocument;
            p->mDocument = nullptr;
            delete p;
        }
    }

    // A profiles.xml written before the document loads.
    void WriteProfiles(const std::string& xml)
    {
        // Instance() comes first because the path is asked of it; Load() then replaces whatever it
        // held with the text just written. Call this before building a TDProfile. A failed ASSERT
        // here leaves this helper but not the test that called it.
        file::Profiles* profiles = file::Profiles::Instance();
        ASSERT_TRUE(testing_support::WriteFile(U(profiles->GetFilePath()), xml));
        profiles->Load();
    }

    // Reads from disk and not from memory, so a match also proves that the call under test has
    // saved.
    std::string Saved() { return testing_support::ReadFile(U(file::Profiles::Instance()->GetFilePath())); }

    // Points into the loaded document, so fetch it again after a Load() instead of keeping it.
    tinyxml2::XMLElement* Current() { return file::Profiles::Instance()->mCurrentProfile; }

    td_test::WorkingFolder wd;
};

// Fills the five values a finished level reports. The best score and the mode keep the defaults of
// TDLevelResult, since the profile works those out itself.
TDLevelResult Result(int kills, int combo, int health, int stars, int gems)
{
    TDLevelResult r;
    r.kills = kills;
    r.combo = combo;
    r.healthBonus = health;
    r.stars = stars;
    r.gems = gems;
    return r;
}

TEST_F(TDProfileTest, NamedProfilesAreCreatedListedAndDeletedAroundTheUnnamedOne)
{
    TDProfile profile(L"");
    EXPECT_TRUE(profile.profileNames.empty());
    EXPECT_EQ(profile.currentProfileName, L"");

    // Creating also selects and saves: the file names Anna as current with no save() call here,
    // and her element already has its levels and towers children.
    profile.createProfile(L"Anna");
    const std::string saved = Saved();
    EXPECT_NE(saved.find("<Profiles currentProfile=\"Anna\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Profile name=\"Anna\" version=\"4\">"), std::string::npos) << saved;
    EXPECT_EQ(profile.profileNames, std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(profile.currentProfileName, L"Anna");
    EXPECT_NE(Current()->FirstChildElement("levels"), nullptr);
    EXPECT_NE(Current()->FirstChildElement("towers"), nullptr);

    // An existing name selects it; no second element.
    profile.createProfile(L"Bert");
    profile.createProfile(L"Anna");
    // Three elements: the unnamed profile, Anna and Bert. A second Anna would have made four.
    EXPECT_EQ(file::Profiles::Instance()->GetProfilesList().size(), 3u);

    profile.renameProfile(L"Anne");
    // Renaming keeps the element's place, so Anne still stands before Bert. That order decides
    // which profile is bound after the next deletion.
    EXPECT_EQ(profile.profileNames, (std::vector<std::wstring>{L"Anne", L"Bert"}));
    EXPECT_EQ(profile.currentProfileName, L"Anne");

    // One of several: the first named profile is bound.
    profile.deleteProfile();
    EXPECT_EQ(profile.currentProfileName, L"Bert");
    EXPECT_EQ(profile.profileNames, std::vector<std::wstring>{L"Bert"});

    // The only named one: the unnamed profile is bound again.
    profile.deleteProfile();
    EXPECT_EQ(profile.currentProfileName, L"");
    EXPECT_TRUE(profile.profileNames.empty());
    // The document still has its default entry as current; TDProfile turns that name into the
    // empty string seen above.
    EXPECT_EQ(U(file::Profiles::Instance()->GetCurrentProfileName()), kDefaultName);
}

// The refused calls are checked against a copy of the whole list, so a lost, added, renamed or
// reordered profile fails the test.
TEST_F(TDProfileTest, BadNamesAndTheUnnamedProfileNeverCostAProfile)
{
    // A document whose current profile is its unnamed first one, though
    // named ones exist.
    WriteProfiles(std::string("<Profiles currentProfile=\"") + kDefaultName + "\"><Profile name=\"" + kDefaultName +
                  "\"/><Profile name=\"Anna\"/><Profile name=\"Bert\"/></Profiles>");
    TDProfile profile(L"");
    const std::vector<std::wstring> all = file::Profiles::Instance()->GetProfilesList();
    // The rest compares with this list, so a wrong start must stop the test here.
    ASSERT_EQ(all.size(), 3u);

    // Deleting would make Anna the hidden profile.
    profile.deleteProfile();
    EXPECT_EQ(file::Profiles::Instance()->GetProfilesList(), all);

    // The renames below need a named profile bound; with the unnamed one still current they would
    // test a different case.
    profile.selectProfile(L"Anna");
    // Each of these would leave a profile that cannot be told apart by name: one with none, a
    // second Bert, or a second entry under the default name.
    const struct
    {
        const char* why;
        std::wstring name;
    } refused[] = {{"empty", L""}, {"another profile's", L"Bert"}, {"the unnamed profile's", W(kDefaultName)}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.why);
        profile.renameProfile(row.name);
        EXPECT_EQ(file::Profiles::Instance()->GetProfilesList(), all);
        EXPECT_EQ(profile.currentProfileName, L"Anna");
    }
    // An empty name neither adds an element nor changes the selection; Anna stays bound.
    profile.createProfile(L"");
    EXPECT_EQ(file::Profiles::Instance()->GetProfilesList(), all);
    EXPECT_EQ(profile.currentProfileName, L"Anna");
    // The file still holds all three.
    file::Profiles::Instance()->Load();
    EXPECT_EQ(file::Profiles::Instance()->GetProfilesList(), all);
}

// Profile A has no settings while B has crystals, a mode and an upgrade, so a value left over from
// A shows up as a mismatch after the switch.
TEST_F(TDProfileTest, SelectingBringsTheGameInLineWithTheProfile)
{
    WriteProfiles("<Profiles currentProfile=\"A\"><Profile name=\"A\"/>"
                  "<Profile name=\"B\"><gems amount=\"42\"/><mode v=\"2\"/>"
                  "<upgrades><upgrade id=\"7\" level=\"1\"/></upgrades></Profile></Profiles>");
    TDMap map;
    TDProfile profile(L"");
    // The map is attached after construction, so the numbers checked below reach it through
    // selectProfile and not through the constructor.
    profile.map = &map;
    // This query is made for its side effect too: it fills the level cache while A is bound. If
    // selecting B kept that cache, the query at the end would still miss the upgrade.
    EXPECT_EQ(profile.getUpgradeLevel(7), TDProfile::kNoUpgrade);
    profile.selectProfile(L"B");
    EXPECT_EQ(map.scoreCounter->reals, 42);
    EXPECT_EQ(map.gameMode, 2);
    // The cache belongs to the profile bound before.
    EXPECT_EQ(profile.getUpgradeLevel(7), 1);
}

// Names go in raw and are compared after a reload, which shows both that the XML stays readable
// and what the names are reduced to.
TEST_F(TDProfileTest, HostileNamesSurviveASaveAndAReload)
{
    TDProfile profile(L"");
    // Markup, a surrogate pair and a control character.
    const std::wstring names[] = {L"<a href=\"x\">&amp;'\u00e9",
                                  std::wstring(L"smile") + wchar_t(0xD83D) + wchar_t(0xDE00), L"bell\x07tab\tend"};
    // The hex escape in the last name ends at the t of tab, which is no hex digit. Text starting
    // with a to f there would be swallowed by the escape.
    for (const std::wstring& name : names)
        profile.createProfile(name);
    // Every profile is still there after a reload, its name as the name
    // input would have let it be typed: no blanks, controls or halves of a
    // surrogate pair, at most 16 characters.
    file::Profiles::Instance()->Load();
    TDProfile reloaded(L"");
    ASSERT_EQ(reloaded.profileNames.size(), 3u) << Saved();
    // Without its blank the name starts with <ahref="x">, 11 characters, and &amp; adds 5 to make
    // 16. The quote and the accented letter after it fall off.
    EXPECT_EQ(reloaded.profileNames[0], L"<ahref=\"x\">&amp;");
    // Both halves of the pair go, whether wchar_t has 16 or 32 bits, because each is given as its
    // own element.
    EXPECT_EQ(reloaded.profileNames[1], L"smile");
    EXPECT_EQ(reloaded.profileNames[2], L"belltabend");
    // The last profile created was current. The stored current name has to be mended the same way
    // as the profile's own, or it would match no profile.
    EXPECT_EQ(reloaded.currentProfileName, reloaded.profileNames[2]);
    // Mended names are written back and read the same the next time.
    reloaded.save();
    file::Profiles::Instance()->Load();
    TDProfile again(L"");
    EXPECT_EQ(again.profileNames, reloaded.profileNames);
    EXPECT_EQ(again.currentProfileName, L"belltabend");
}

// One file breaks many fields at once. The test follows them through reading, adding, saving,
// logging and reading again, so the steps depend on each other and their order matters.
TEST_F(TDProfileTest, HostileValuesAreHeldToTheirRangesAndTheFileMendsOnItsNextSave)
{
    // What a damaged or edited file was seen to hold: values the game
    // wrapped, kept and wrote back on every save.
    const std::string longName(1 << 20, 'x');
    // The million-character name appears twice, as the current profile and as the profile's own
    // name; both must be cut alike for the profile to be found. Anna has nothing to mend.
    WriteProfiles("<Profiles currentProfile=\"" + longName + "\"><Profile name=\"" + kDefaultName +
                  "\"/><Profile name=\"Anna\"/><Profile name=\"" + longName +
                  "\" lastEpisode=\"-3\"><levels><level n=\"0\" episode=\"0\" mode=\"-99\" stars=\"2000000000\" "
                  "kills=\"-5\" high=\"99999999999\"/><level n=\"1\" episode=\"0\" stars=\"2000000000\"/>"
                  "</levels><gems amount=\"1000000000000\"/><sound v=\"nan\"/><music v=\"1e308\"/>"
                  "<mode v=\"-99\"/><upgrades><upgrade id=\"3\" level=\"1000\"/></upgrades>"
                  "<episodeVisited episode0n=\"-1\" event1=\"1\"/><tutorial avail=\"1\"><step id=\"1\" "
                  "state=\"9\"/></tutorial></Profile></Profiles>");
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    // Cleared after the file is loaded but before the map exists, so the log lines expected below
    // have to come from building the map and its profile or from later calls.
    log.clear();
    TDMap map;
    TDProfile& profile = *map.profile;

    // Crystals of 10^12 are not read as -727379968.
    EXPECT_EQ(profile.getGems(), TDProfile::kMaxCrystals);
    // A value that is not a number compares false with both bounds, so a plain range check would
    // let it through; it reads as full volume. The music value is far beyond what a float can
    // hold.
    EXPECT_FLOAT_EQ(profile.getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(profile.getMusicVolume(), 1.0f);
    EXPECT_EQ(profile.getGameMode(), 0);
    // Two records of two billion stars each summed without overflow.
    EXPECT_EQ(profile.getOverallStars(-1), 6);
    std::unique_ptr<TDLevelResult> result(profile.getLevelResult(0, 0, 0));
    EXPECT_EQ(result->stars, 3);
    EXPECT_EQ(result->kills, 0);
    // The best score adds kills and health bonus, so its cap is twice the cap of a single score.
    EXPECT_EQ(result->high, 2 * TDProfile::kMaxScore);
    // The record's mode of -99 is mended to 0, which is also why this query finds the record and
    // does not start an empty one.
    EXPECT_EQ(result->mode, 0);
    EXPECT_EQ(profile.getStoredUpgradeLevel(3), TDProfile::kMaxUpgradeLevel);
    EXPECT_EQ(profile.getLevelViewed(0, 0), 0);
    EXPECT_EQ(profile.getTutorialState(1), 2);
    EXPECT_EQ(profile.getLastEpisode(), 0);
    // The valid event flag sits on the same element as the bad viewed count and must survive the
    // mending.
    EXPECT_TRUE(profile.checkEvent(1));
    // The name is cut to what the input takes; the profile is not lost.
    EXPECT_EQ(profile.currentProfileName, std::wstring(TDProfile::kMaxNameLength, L'x'));
    // Anna and the shortened profile; the unnamed one is not listed.
    EXPECT_EQ(profile.profileNames.size(), 2u);

    // Sums saturate at the crystals' top.
    profile.addGems(2000000000);
    EXPECT_EQ(profile.getGems(), TDProfile::kMaxCrystals);

    // The next save writes the mended values, a small file.
    ASSERT_EQ(profile.save(), 0);
    const std::string saved = Saved();
    // The input held more than two million characters in its two long names; a file this small
    // shows that neither was written back.
    EXPECT_LT(saved.size(), 4096u);
    for (const char* part : {"amount=\"1000000000\"", "<sound v=\"1.000000\"", "<music v=\"1.000000\"", "<mode v=\"0\"",
                             "stars=\"3\"", "level=\"99\"", "state=\"2\"", "currentProfile=\"xxxxxxxxxxxxxxxx\""})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    // The minus sign in -99 matters: the upgrade level is now written as 99, and a search for the
    // bare digits would find it.
    for (const char* part : {"-99", "nan", "1e308", "2000000000", "-727379968"})
        EXPECT_EQ(saved.find(part), std::string::npos) << part;

    // Each mend is logged with the file and the field.
    const auto logged = [](const std::wstring& part) { return testing_support::LoggedLineWith(L"profiles.xml", part); };
    EXPECT_TRUE(logged(L"gems amount: 1000000000000 is outside 0..1000000000, held to 1000000000"));
    EXPECT_TRUE(logged(L"sound v: nan is outside 0..1, held to 1.000000"));
    EXPECT_TRUE(logged(L"mode v: -99 is outside 0..3, held to 0"));
    EXPECT_TRUE(logged(L"level stars: 2000000000 is outside 0..3"));
    EXPECT_TRUE(logged(L"renamed \"xxxxxxxxxxxxxxxx\""));

    // A mended file reads back the same, with nothing more to mend.
    file::Profiles::Instance()->Load();
    // The document is fresh from disk here, so a count of zero means the saved values already lie
    // in their ranges and mending does not go on changing them.
    EXPECT_EQ(TDProfile::mendDocument(), 0u);
}

// Modes 0, 1 and 2 share one record for a level and mode 3 has its own. The arguments are episode,
// level and mode.
TEST_F(TDProfileTest, LevelRecordsKeepTheBestAndSeparateHardcore)
{
    TDProfile profile(L"");
    // A level never played reads as zeros and gains an empty record.
    std::unique_ptr<TDLevelResult> none(profile.getLevelResult(0, 5, 1));
    EXPECT_EQ(none->stars + none->kills + none->high + none->gems, 0);
    const tinyxml2::XMLElement* record = Current()->FirstChildElement("levels")->FirstChildElement("level");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->IntAttribute("n"), 5);
    EXPECT_EQ(record->IntAttribute("mode"), 1);

    // The second result is worse in every field, which separates the values that keep their best
    // from those that follow the latest game.
    profile.setLevelResult(1, 2, 0, Result(300, 10, 2500, 3, 20));
    profile.setLevelResult(1, 2, 2, Result(100, 4, 500, 1, 5));
    std::unique_ptr<TDLevelResult> r(profile.getLevelResult(1, 2, 1));
    EXPECT_EQ(r->stars, 3);
    // The first game gives 300 + 2500 = 2800 and the second 100 + 500 = 600, so the higher stays.
    // The combo is not part of it. Kills, combo, bonus and gems below are those of the second
    // game.
    EXPECT_EQ(r->high, 2800);
    EXPECT_EQ(r->kills, 100);
    EXPECT_EQ(r->combo, 4);
    EXPECT_EQ(r->healthBonus, 500);
    EXPECT_EQ(r->gems, 5);
    EXPECT_EQ(r->mode, 0); // never rewritten
    EXPECT_EQ(profile.getLastEpisode(), 1);
    // Both games pay out, 20 + 5 = 25, although the record shows just the last 5.
    EXPECT_EQ(profile.getGems(), 25);

    std::unique_ptr<TDLevelResult> hard(profile.getLevelResult(1, 2, 3));
    // The three stars earned in the other modes do not show here.
    EXPECT_EQ(hard->stars, 0);
    profile.setLevelResult(1, 2, 3, Result(50, 0, 0, 2, 0));
    // An episode's total takes in both records of the level: 3 normal stars and 2 hardcore ones.
    EXPECT_EQ(profile.getOverallStars(1), 5);
    EXPECT_EQ(profile.getOverallStars(-1), 5);
    EXPECT_EQ(profile.getOverallStars(0), 0);
    EXPECT_NE(Saved().find("stars=\"2\""), std::string::npos);
}

// Level 2 is left out on purpose: a later level with stars must not move the frontier past the
// gap.
TEST_F(TDProfileTest, TheFrontierIsTheFirstLevelWithoutStars)
{
    TDMap map;
    map.episodes[0] = TDMap::TEpisodeInfo{5, 2, 0};
    map.episodes[1] = TDMap::TEpisodeInfo{0, 0, 10};
    TDProfile profile(L"");
    profile.map = &map;
    EXPECT_EQ(profile.getAvailableLevel(0, 0), 0);
    profile.setLevelResult(0, 0, 0, Result(1, 0, 0, 1, 0));
    profile.setLevelResult(0, 1, 0, Result(1, 0, 0, 2, 0));
    profile.setLevelResult(0, 3, 0, Result(1, 0, 0, 3, 0));
    // Asked in mode 1 though the results were set in mode 0, since the two share records. Levels 0
    // and 1 have stars and 2 has none, so the answer is 2, and level 3 stays closed despite its
    // three stars.
    EXPECT_EQ(profile.getAvailableLevel(0, 1), 2);
    EXPECT_TRUE(profile.isLevelAvailable(0, 2, 1));
    EXPECT_FALSE(profile.isLevelAvailable(0, 3, 1));
    EXPECT_EQ(profile.getAvailableLevel(1, 0), -1);
    EXPECT_EQ(profile.getAvailableLevel(7, 0), -1);
    profile.setLevelResult(0, 0, 3, Result(1, 0, 0, 1, 0));
    profile.setLevelResult(0, 1, 3, Result(1, 0, 0, 1, 0));
    // Hardcore is judged by its own stars. With levels 0 and 1 both won the answer is 1 and not 2,
    // so the frontier is not always one past the last level won.
    EXPECT_EQ(profile.getAvailableLevel(0, 3), 1);

    // Both start at -1, a value the call must overwrite. It reports level 3, the furthest with a
    // result, and does not stop at the gap as the frontier does.
    int episode = -1, level = -1;
    profile.getMaxEpisodeAndLevel(episode, level);
    EXPECT_EQ(episode, 0);
    EXPECT_EQ(level, 3);
}

// The map and the catalogue are declared before the profile that points to them, so they outlive
// it.
TEST_F(TDProfileTest, HardcoreOwnsNoUpgradesAndTheFirstQueryRecordsTheCatalogue)
{
    TDMap map;
    TDUpgrades catalogue(L"");
    catalogue.parse("<upgrades><upgrade id=\"1\"/><upgrade id=\"2\"/><upgrade id=\"3\"/></upgrades>");
    TDProfile profile(L"");
    profile.map = &map;
    profile.catalogue = &catalogue;
    // This first query also writes a record of level -1 for each catalogue entry, and saves. They
    // end up in reverse order, which is why id 3 is looked for ahead of id 1.
    EXPECT_EQ(profile.getUpgradeLevel(2), -1);
    const std::string saved = Saved();
    const size_t three = saved.find("<upgrade id=\"3\" level=\"-1\"/>");
    const size_t one = saved.find("<upgrade id=\"1\" level=\"-1\"/>");
    ASSERT_NE(three, std::string::npos) << saved;
    ASSERT_NE(one, std::string::npos) << saved;
    EXPECT_LT(three, one);

    profile.setUpgradeLevel(2, 1);
    EXPECT_EQ(profile.getUpgradeLevel(2), 1);
    // Id 9 is not in the catalogue. The first query finds no record, gives -2 and adds one; the
    // second reads that record as -1. Swapping or repeating these lines changes the results.
    EXPECT_EQ(profile.getUpgradeLevel(9), -2);
    EXPECT_EQ(profile.getUpgradeLevel(9), -1);
    map.gameMode = 3;
    // Mode 3 hides the level but does not erase it; the stored level is still 1.
    EXPECT_EQ(profile.getUpgradeLevel(2), -1);
    EXPECT_EQ(profile.getStoredUpgradeLevel(2), 1);
}

// The getters run on a profile without these elements, and the save after them must write the
// defaults out.
TEST_F(TDProfileTest, MissingSettingsReadAsTheirDefaultsAndReachTheNextSave)
{
    TDProfile profile(L"");
    EXPECT_FALSE(profile.isFS());
    EXPECT_FLOAT_EQ(profile.getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(profile.getMusicVolume(), 1.0f);
    EXPECT_EQ(profile.getGameMode(), 0);
    EXPECT_TRUE(profile.isTutorialEnabled());
    profile.save();
    const std::string saved = Saved();
    for (const char* part : {"<fs v=\"0\"/>", "<sound v=\"1.000000\"/>", "<music v=\"1.000000\"/>", "<mode v=\"0\"/>"})
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;

    // The setters save by themselves, so the file is checked with no save() in between. 0.75 is
    // exact in binary and prints without a rounding tail.
    profile.setMusicVolume(0.75f);
    profile.setFS(true);
    EXPECT_NE(Saved().find("<music v=\"0.750000\"/>"), std::string::npos);
    EXPECT_NE(Saved().find("<fs v=\"1\"/>"), std::string::npos);
    EXPECT_TRUE(profile.isFS());
}

// A tutorial element without its avail attribute reads as off, whereas a profile without the
// element reads as on, as the test above shows.
TEST_F(TDProfileTest, FlagsReadFromNumbersAndWords)
{
    struct Case
    {
        const char* profile;
        bool fs;
        bool tutorial;
    } cases[] = {
        {"<fs v=\"true\"/><tutorial avail=\"false\"/>", true, false},
        {"<fs v=\"1\"/><tutorial avail=\"1\"/>", true, true},
        {"<fs v=\"0\"/><tutorial/>", false, false},
        {"<fs/><tutorial avail=\"true\"/>", false, true},
    };
    for (const Case& c : cases) {
        WriteProfiles(std::string("<Profiles currentProfile=\"A\"><Profile name=\"A\">") + c.profile +
                      "</Profile></Profiles>");
        // Built anew for each case, after the load, so that it binds to the document just read.
        TDProfile profile(L"");
        EXPECT_EQ(profile.isFS(), c.fs) << c.profile;
        EXPECT_EQ(profile.isTutorialEnabled(), c.tutorial) << c.profile;
    }
}

TEST_F(TDProfileTest, ReadingATutorialParameterFirstLeavesTheTutorialOn)
{
    TDProfile profile(L"");
    // If reading a parameter added a tutorial element without avail, the tutorial would then read
    // as off. The read therefore has to come before the check.
    EXPECT_EQ(profile.getTutorialParam(L"dropChanceOverride"), 0);
    EXPECT_TRUE(profile.isTutorialEnabled());
    profile.setTutorialParam(L"dropChanceOverride", 3);
    EXPECT_EQ(profile.getTutorialParam(L"dropChanceOverride"), 3);
    EXPECT_EQ(profile.getTutorialState(4), 0);
    profile.setTutorialState(4, 2);
    EXPECT_EQ(profile.getTutorialState(4), 2);
    profile.setTutorialEnabled(false);
    EXPECT_FALSE(profile.isTutorialEnabled());
    // Switching the tutorial off keeps the recorded steps.
    EXPECT_NE(Saved().find("<step id=\"4\" state=\"2\"/>"), std::string::npos) << Saved();
}

TEST_F(TDProfileTest, ATutorialStepSetToTheStateItHasLeavesTheFileAsItIs)
{
    TDProfile profile(L"");
    profile.setTutorialState(4, 2);
    ASSERT_NE(Saved().find("<step id=\"4\" state=\"2\"/>"), std::string::npos) << Saved();
    // A mark of our own in the file shows whether it is written again.
    const std::string marked = Saved() + "<!-- not written since -->";
    // The mark goes to the file alone and nothing reloads it, so the document in memory does not
    // know it and any save would wipe it out.
    ASSERT_TRUE(testing_support::WriteFile(U(file::Profiles::Instance()->GetFilePath()), marked));
    profile.setTutorialState(4, 2);
    EXPECT_EQ(Saved(), marked);
    profile.setTutorialState(4, 1);
    EXPECT_EQ(Saved().find("not written since"), std::string::npos);
    EXPECT_NE(Saved().find("<step id=\"4\" state=\"1\"/>"), std::string::npos) << Saved();
}

TEST_F(TDProfileTest, EventsViewedCountsAndSpots)
{
    TDMap map;
    TDProfile profile(L"");
    profile.map = &map;
    EXPECT_FALSE(profile.checkEvent(3));
    profile.setEvent(3);
    // Set twice to show that repeating an event leaves it simply set.
    profile.setEvent(3);
    EXPECT_TRUE(profile.checkEvent(3));
    EXPECT_FALSE(profile.checkEvent(0));
    EXPECT_NE(Saved().find("event3=\"1\""), std::string::npos);

    // The second argument is the mode: the tag ends in h for hardcore and in n for the others,
    // which share one count. So the 7 set in mode 2 is read in mode 0 but not in mode 3.
    EXPECT_EQ(TDProfile::getLevelViewedTag(0, 1), "episode0n");
    EXPECT_EQ(TDProfile::getLevelViewedTag(2, 3), "episode2h");
    profile.setLevelViewed(0, 2, 7);
    EXPECT_EQ(profile.getLevelViewed(0, 0), 7);
    EXPECT_EQ(profile.getLevelViewed(0, 3), 0);

    // No mode is passed: the profile takes it from the attached map. A spot owned in hardcore is
    // not owned outside it, nor the other way round.
    profile.ownSpot(L"#3", 0, 1);
    EXPECT_TRUE(profile.spotOwned(L"#3", 0, 1));
    EXPECT_FALSE(profile.spotOwned(L"#3", 0, 2));
    map.gameMode = 3;
    EXPECT_FALSE(profile.spotOwned(L"#3", 0, 1));
    profile.ownSpot(L"#4", 0, 1);
    EXPECT_TRUE(profile.spotOwned(L"#4", 0, 1));
    map.gameMode = 1;
    EXPECT_FALSE(profile.spotOwned(L"#4", 0, 1));
}

TEST_F(TDProfileTest, CrystalsOfAProfileWithoutARecordAreTheMapsStartCrystals)
{
    TDMap map;
    map.startGems = 15;
    TDProfile profile(L"");
    profile.map = &map;
    // With no gems element the profile falls back on the map's number. Adding starts from there
    // too, 15 + 5 = 20, and not from zero.
    EXPECT_EQ(profile.getGems(), 15);
    profile.addGems(5);
    EXPECT_EQ(profile.getGems(), 20);
    profile.setGems(3);
    EXPECT_NE(Saved().find("<gems amount=\"3\"/>"), std::string::npos);
}

} // namespace
