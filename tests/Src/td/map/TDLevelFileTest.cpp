/*
 * Loads level XML files through TDMap::loadMap and checks what the map holds afterwards: money,
 * points and links, waves, spots, scenery frames and effects, or nothing at all once a file is
 * refused. Each test starts with a fresh map and its own copy of the fixture, and files a test
 * writes go into the same folder. Several tests load more than one file into the same map, so they
 * also pin what a later load keeps, replaces or clears. Checks on log text note the length of the
 * log before the load and search only what came after it.
 */
#include "LogCapture.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/units/TDWaves.h"

#include "render/ParticleSystem.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::CopyFixture;
using td_test::LogLines;
using td_test::MapFolder;
using td_test::U;

namespace {

// Relative to the fixture folder. The figures expected of this level, such as the budget of 300
// and the 5 points, come from its contents, so file and tests must change together.
const wchar_t* const kSample = L"td/levels_normal/level_01_01.xml";

class LevelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files must be in place before the effects are loaded and the map is built. The
        // resources singleton is dropped first so that no test sees what an earlier one had
        // loaded.
        CopyFixture(wd, "level");
        td_test::LoadTestEffects();
        delete TDResources::sm_pInstance;
        map = std::make_unique<TDMap>();
    }
    void TearDown() override
    {
        // The map goes before the singletons, so nothing in it outlives them. SetUp deletes
        // TDResources::sm_pInstance again, which relies on the pointer being null or renewed by
        // then.
        map.reset();
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    // Gives the first frame of that name, so it suits unique names and not the repeated "##". Call
    // it only after a successful load: a refused one leaves mapImage null.
    const TDFrameEntry* Frame(const std::wstring& name) const
    {
        for (const TDFrameEntry* frame : map->mapImage->frames)
            if (frame->name == name)
                return frame;
        return nullptr;
    }

    // Declared before the map, so the folder is created first and destroyed last.
    MapFolder wd;
    std::unique_ptr<TDMap> map;
};

// Compares exactly, without tolerance, which works because the expected values are whole numbers
// that a float holds exactly. EXPECT rather than ASSERT reports all four sides when several
// differ.
void ExpectRect(const math::Rect<float>& r, float x, float y, float w, float h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

} // namespace

TEST_F(LevelFileTest, StartMoneyIsTheBudgetAndItsBonus)
{
    // Bonus share, then the money expected: 300 + 300 * 0.15 = 345. The bonus reaches only the
    // counter; levelBudget stays at the file's 300.
    const float bonuses[][2] = {{0.0f, 300}, {0.15f, 345}, {0.1f, 330}};
    for (const auto& c : bonuses) {
        SCOPED_TRACE(c[0]);
        // A failed ASSERT returns from the enclosing function, here just the lambda, so the
        // remaining rows still run.
        [&] {
            // One counter serves all rows, so it is reset before each load.
            map->scoreCounter->resetScore();
            map->startBudgetBonus = c[0];
            ASSERT_TRUE(map->loadMap(kSample));
            EXPECT_EQ(map->levelBudget, 300);
            EXPECT_EQ(map->scoreCounter->budget, static_cast<int>(c[1]));
            EXPECT_EQ(map->scoreCounter->money, static_cast<int>(c[1]));
            EXPECT_EQ(map->scoreCounter->shownMoney, static_cast<int>(c[1]));
        }();
    }
}

TEST_F(LevelFileTest, TheSampleLevelBuildsItsGraphSpotsWavesAndScenery)
{
    // Must live through the load: the point, link and wave lines searched for at the end are
    // logged only while debug lines are on.
    const testing_support::DebugLines debug;
    const size_t before = LogLines().size();
    // Set to something other than playing, so that the next check proves the load itself changed
    // it.
    map->screenState = TDMap::kScreenRestarting;
    ASSERT_TRUE(map->loadMap(kSample));
    EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
    EXPECT_EQ(map->levelPath, kSample);
    EXPECT_EQ(map->sceneryPath, "art/td/data/levels/l0101/layers.xml");
    EXPECT_EQ(map->pointSet->points.size(), 5u);
    EXPECT_EQ(map->linkSet->links.size(), 5u);
    EXPECT_EQ(map->findPath(map->pointSet->getSpawner(0), map->pointSet->getGoal()), (std::vector<int>{0, 1, 3, 4}));
    ASSERT_EQ(map->waveSet->waves.size(), 2u);
    EXPECT_EQ(map->waveSet->waves[0]->timeout, 5);
    EXPECT_EQ(map->waveSet->waves[1]->wipeAward, 30);
    EXPECT_EQ(map->waveSet->totalWaves(), 2);
    ASSERT_EQ(map->spotSet->spots.size(), 3u);

    // The spot frames first, then the badges, then the scenery by draw order.
    std::vector<std::wstring> names;
    for (const TDFrameEntry* frame : map->mapImage->frames)
        names.push_back(frame->name);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"#0", L"#1", L"#2", L"##", L"##", L"##", L"ground", L"^leaves", L"$tree"}));
    ASSERT_EQ(map->mapImage->spots.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The two lists run in parallel: the picture at index i refers to the spot at index i.
        EXPECT_EQ(map->mapImage->spots[i]->spot, map->spotSet->spots[i]);
        EXPECT_EQ(map->mapImage->spots[i]->order, -1);
    }
    // Centred on the spot by the picture of its type: 60 x 40, 70 x 50.
    ExpectRect(Frame(L"#0")->rect, 370, 380, 60, 40);
    // The centre is (500, 220): 500 - 70 / 2 = 465 and 220 - 50 / 2 = 195.
    ExpectRect(Frame(L"#1")->rect, 465, 195, 70, 50);
    ExpectRect(Frame(L"#2")->rect, 770, 400, 60, 40);
    const TDFrameEntry* tree = Frame(L"$tree");
    ExpectRect(tree->rect, 500, 100, 80, 120);
    // sortY is the bottom edge of the picture: 100 + 120 = 220.
    EXPECT_EQ(tree->sortY, 220.0f);
    EXPECT_TRUE(tree->ownsImage);

    // A spot without multipliers has all three badges in a row below it.
    const TDMapSpot* free = map->spotSet->spots[0];
    ASSERT_EQ(free->badges.size(), 3u);
    // The row steps by 33 around the spot's centre x of 400. Its y of 425 is 5 below the picture's
    // bottom edge, 380 + 40 = 420.
    const float xs[] = {367.0f, 400.0f, 433.0f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(free->badges[i]->rect.x, xs[i]);
        EXPECT_EQ(free->badges[i]->rect.y, 425.0f);
        EXPECT_EQ(free->badges[i]->sortY, 455.0f);
        EXPECT_EQ(free->badges[i]->rect.width, 0.0f);
    }
    // Range and damage badges share the interface images; the income badge
    // owns its own.
    EXPECT_FALSE(free->badges[0]->ownsImage);
    EXPECT_FALSE(free->badges[1]->ownsImage);
    EXPECT_TRUE(free->badges[2]->ownsImage);
    EXPECT_TRUE(map->spotSet->spots[1]->badges.empty());
    EXPECT_TRUE(free->isFree);
    EXPECT_FALSE(map->spotSet->spots[1]->isFree);
    EXPECT_EQ(map->spotSet->spots[1]->costGold, 99);
    // The prebuilt tower waits for tower building: nothing is credited.
    EXPECT_EQ(map->scoreCounter->money, 300);

    // One effect per marker, the first episode's.
    ASSERT_EQ(map->mapFXs->effects.size(), 3u);
    EXPECT_EQ(map->mapFXs->effects[1]->position, math::Point2<float>(300.0f, 400.0f));
    EXPECT_EQ(map->mapFXs->effects[0]->effectName, L"btfly");

    // Points, then links, then waves.
    const std::wstring logged = LogLines().substr(before);
    const std::vector<std::wstring> lines = {L"new td point (-40, 300)#0!", L"new td point (1060, 450)#4!",
                                             L"link loaded!", L"LOADED ENEMY WAVE=(timeout=5, spawner=0)",
                                             L"LOADED ENEMY WAVE=(timeout=3, spawner=0)"};
    // Each search starts where the last one matched, so the lines must come in this order, though
    // others may stand between them.
    size_t at = 0;
    for (const std::wstring& line : lines) {
        SCOPED_TRACE(U(line));
        const size_t found = logged.find(line, at);
        ASSERT_NE(found, std::wstring::npos) << U(logged);
        at = found;
    }
    EXPECT_EQ(logged.find(L"new td point", at), std::wstring::npos);
}

// Standard output is the log: a level load leaves its points, links and
// waves out of it unless asked.
TEST_F(LevelFileTest, ALevelLoadLogsNoDebugLinesUnlessAsked)
{
    // With debug lines already on, the checks below would fail for a reason that has nothing to do
    // with the load.
    ASSERT_FALSE(base::DebugLogOn());
    const size_t before = LogLines().size();
    ASSERT_TRUE(map->loadMap(kSample));
    const std::wstring logged = LogLines().substr(before);
    for (const wchar_t* debug : {L"new td point", L"link loaded", L"LOADED ENEMY WAVE"})
        EXPECT_EQ(logged.find(debug), std::wstring::npos) << U(logged);
}

TEST_F(LevelFileTest, ABoughtSpotShowsTheFirstPictureAndIsFree)
{
    // Recorded before the load, because isFree is worked out while the level loads.
    map->profile->ownSpot(L"#1", 0, 0);
    ASSERT_TRUE(map->loadMap(kSample));
    EXPECT_TRUE(map->spotSet->spots[1]->isFree);
    EXPECT_EQ(map->mapImage->spots[1]->image, map->mapImage->spotImages[0]);
    // The centre stays at (500, 220). The smaller 60 x 40 picture moves the corner from (465, 195)
    // to (470, 200).
    ExpectRect(map->mapImage->spots[1]->rect, 470, 200, 60, 40);
    // Bought in another level: not this one's.
    map->levelIndex = 1;
    ASSERT_TRUE(map->loadMap(kSample));
    EXPECT_FALSE(map->spotSet->spots[1]->isFree);
}

TEST_F(LevelFileTest, TheSceneryComesFromTheTailOfLi)
{
    // Gives the map a scenery path for the next file to keep.
    ASSERT_TRUE(map->loadMap(kSample));
    // An empty "li" keeps the last scenery; no budget reads 0.
    ASSERT_TRUE(map->loadMap(L"td/levels_normal/level_01_02.xml"));
    EXPECT_EQ(map->sceneryPath, "art/td/data/levels/l0101/layers.xml");
    EXPECT_EQ(map->levelBudget, 0);
    EXPECT_NE(Frame(L"ground"), nullptr);
    // Only what follows the last "/td/data/" counts.
    ASSERT_TRUE(map->loadMap(L"td/levels_normal/level_01_03.xml"));
    // New scenery replaces the old instead of adding to it.
    EXPECT_EQ(Frame(L"ground"), nullptr);
    EXPECT_NE(Frame(L"ground2"), nullptr);
    EXPECT_EQ(map->levelBudget, 150);
    EXPECT_TRUE(map->mapFXs->effects.empty());
}

TEST_F(LevelFileTest, BudgetTexts)
{
    struct Case
    {
        const char* element;
        int budget;
    };
    // The number is read from the front: leading spaces and a sign are accepted, and reading stops
    // at the first character that does not fit, so "+12.9" gives 12. Without digits or without the
    // element it is 0, and a negative budget is kept.
    const Case cases[] = {
        {"<budget>  42abc</budget>", 42},
        {"<budget>-7</budget>", -7},
        {"<budget>abc</budget>", 0},
        {"<budget/>", 0},
        {"", 0},
        {"<budget>+12.9</budget>", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        [&] {
            // The smallest level that still loads needs a goal point and a wave with a mob. Every
            // case overwrites the same file.
            ASSERT_TRUE(
                wd.Write("td/levels_normal/budget.xml",
                         std::string("<map><li>a/td/data/levels/l0102/layers.xml</li>") + c.element +
                             "<points><p id=\"0\"/><p id=\"1\" x=\"9\"><a name=\"goal\" value=\"1\"/></p></points>"
                             "<waves><wave><m/></wave></waves></map>"));
            map->scoreCounter->resetScore();
            ASSERT_TRUE(map->loadMap(L"td/levels_normal/budget.xml"));
            EXPECT_EQ(map->levelBudget, c.budget);
            EXPECT_EQ(map->scoreCounter->money, c.budget);
        }();
    }
}

TEST_F(LevelFileTest, NumbersOutsideTheirRangesAreHeldAndNamedWithTheFileAndTheField)
{
    // The budget does not fit an int, so it is first read as 2147483647 and then held to 10000000.
    // Infinities and huge values go to the nearer end of the range, while nan has no nearer end
    // and becomes 0. The link to the absent point 7 is reported without refusing the level.
    ASSERT_TRUE(wd.Write("td/levels_normal/hostile.xml",
                         "<map><li>a/td/data/levels/l0102/layers.xml</li><budget>99999999999</budget>"
                         "<points><p id=\"0\" x=\"nan\" y=\"1e30\"><a name=\"spawn\" value=\"1\"/></p>"
                         "<p id=\"1\" x=\"9\"><a name=\"goal\" value=\"1\"/></p></points>"
                         "<links><l sid=\"0\" eid=\"7\"/></links>"
                         "<waves><wave wipeAward=\"2147483647\"><m x=\"-inf\"/></wave></waves></map>"));
    // The list is shared, so it is emptied to leave only the lines of this load.
    std::vector<std::wstring>& lines = testing_support::LoggedLines();
    lines.clear();
    map->scoreCounter->resetScore();
    ASSERT_TRUE(map->loadMap(L"td/levels_normal/hostile.xml"));
    // The budget no longer reaches the counter at the top of the int range,
    // where the first reward overflowed it.
    EXPECT_EQ(map->levelBudget, 10000000);
    EXPECT_EQ(map->scoreCounter->money, 10000000);
    const TDPoint* spawn = map->pointSet->getPoint(0);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->x, 0.0f);
    EXPECT_EQ(spawn->y, 100000.0f);
    ASSERT_EQ(map->waveSet->waves.size(), 1u);
    EXPECT_EQ(map->waveSet->waves[0]->wipeAward, 10000000);
    EXPECT_EQ(map->waveSet->waves[0]->mobs[0]->x, -100000.0f);

    const auto logged = [](const std::wstring& part) {
        return testing_support::LoggedLineWith(L"td/levels_normal/hostile.xml", part);
    };
    EXPECT_TRUE(logged(L"budget 2147483647 is outside -10000000..10000000, held to 10000000"));
    // Messages count elements from 1 in file order, so "point 1" is the point with id 0.
    EXPECT_TRUE(logged(L"point 1 x nan is outside"));
    EXPECT_TRUE(logged(L"point 1 y 1e+30 is outside -100000..100000, held to 100000"));
    EXPECT_TRUE(logged(L"link 1 joins the points 0 and 7, and one of them is missing"));
    EXPECT_TRUE(logged(L"wave 1 wipeAward 2147483647 is outside"));
    EXPECT_TRUE(logged(L"wave 1 mob 1 x -inf is outside"));
}

TEST_F(LevelFileTest, BrokenLevelFilesAreRefusedAndLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no file
        const wchar_t* reason;
    };
    // Valid waves and points, reused below so that a refusal comes from the one part each text
    // gets wrong.
    const char* const waves = "<waves><wave spawn=\"0\"><m id=\"1\"/></wave></waves>";
    const std::string points = "<points><p id=\"0\"><a name=\"spawn\" value=\"1\"/></p>"
                               "<p id=\"1\" x=\"100\"><a name=\"goal\" value=\"1\"/></p></points>";
    const std::string noRoot = "<level><li>a/td/data/levels/l0101/layers.xml</li>" + points + waves + "</level>";
    const std::string noWaves = "<map><li>a/td/data/levels/l0101/layers.xml</li><budget>5</budget>" + points + "</map>";
    const std::string emptyWaves = "<map>" + points + "<waves timeout=\"3\"><wave/><wave timeout=\"1\"/></waves></map>";
    const std::string noGoal = std::string("<map><points><p id=\"0\"/></points>") + waves + "</map>";
    // The rows keep bare pointers into the strings above, which must therefore outlive the loop.
    const Case cases[] = {
        {"missing.xml", nullptr, L"it cannot be read or does not parse"},
        {"empty.xml", "", L"it cannot be read or does not parse"},
        {"cut.xml", "<map><points><p id=\"0\"/>", L"it cannot be read or does not parse"},
        {"noroot.xml", noRoot.c_str(), L"its root is not \"map\""},
        {"nowaves.xml", noWaves.c_str(), L"it has no wave with mobs"},
        {"emptywaves.xml", emptyWaves.c_str(), L"it has no wave with mobs"},
        {"nogoal.xml", noGoal.c_str(), L"it has no goal point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            const std::string path = std::string("td/levels_normal/") + c.name;
            // Null writes no file, while "" writes an empty one. Both are refused for the same
            // reason.
            if (c.text != nullptr) {
                ASSERT_TRUE(wd.Write(path, c.text));
            }
            // A good level first, so that something could be left behind.
            ASSERT_TRUE(map->loadMap(kSample));
            // The good load has set the state to playing. Another value here shows that a refused
            // load leaves the state alone.
            map->screenState = TDMap::kScreenRestarting;
            const size_t before = LogLines().size();
            EXPECT_FALSE(map->loadMap(td_test::W(path).c_str()));
            // Only mapImage becomes null. The other sets still exist after a refusal and are
            // merely empty.
            EXPECT_EQ(map->mapImage, nullptr);
            EXPECT_TRUE(map->waveSet->waves.empty());
            EXPECT_TRUE(map->spotSet->spots.empty());
            EXPECT_TRUE(map->pointSet->points.empty());
            EXPECT_TRUE(map->linkSet->links.empty());
            EXPECT_TRUE(map->mapFXs->effects.empty());
            EXPECT_EQ(map->screenState, TDMap::kScreenRestarting);
            const std::wstring logged = LogLines().substr(before);
            EXPECT_NE(
                logged.find(L"level file refused, it is not played: " + td_test::W(path) + L" (" + c.reason + L")"),
                std::wstring::npos)
                << U(logged);
        }();
    }
}
