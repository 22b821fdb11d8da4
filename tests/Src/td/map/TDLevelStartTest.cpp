/*
 * Takes a map from a chosen episode, level and mode to a running level and checks what each step
 * leaves behind: the file and music chosen, what a restart resets, the unlocks announced, the
 * source of the path cache and the state after a refused file. All tests but the music table share
 * a fixture that copies level data into a working folder, builds a map there and gives it to a
 * game with a board. A test writes the map's mode, episode and level fields first, then calls
 * loadLevel, gameRestart or checkUnlocks, and reads the result from the map, its HUD and the
 * board's overlay window.
 */
#include "ByteWriter.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDLevelName.h"
#include "td/screens/HUDSpellButton.h"
#include "td/screens/HUDUnlockMessage.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDSpells.h"
#include "td/units/TDWaves.h"

#include "base/Owned.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using td_test::CopyFixture;
using td_test::HudText;
using td_test::LanesByLink;
using td_test::MapFolder;
using td_test::U;

namespace {

// The fixture's data and a map the game reaches, with its layout-less HUD
// and the main board's slots.
class LevelStartTest : public ::testing::Test
{
protected:
    // The files must be in place and the old resource cache gone before the map is constructed,
    // because the constructor already reads its sheets from the working folder.
    void SetUp() override
    {
        CopyFixture(wd, "level");
        td_test::LoadTestEffects();
        delete TDResources::sm_pInstance;
        map = std::make_unique<TDMap>();
        game.setMap(map.get());
    }
    // The game holds a plain pointer to the map, so that pointer and the board's overlay are
    // cleared before the map is destroyed. The shared resources and particles go only after the
    // map that used them.
    void TearDown() override
    {
        game.board.setOverlayWindow(nullptr);
        game.setMap(nullptr);
        map.reset();
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    // Declared first, so it is destroyed last: the folder outlives the game and the map.
    MapFolder wd;
    td_test::GameWithBoard game;
    std::unique_ptr<TDMap> map;
};

} // namespace

// Modes 0 to 2 follow from the episode and level whatever was set before, while mode 3 is kept and
// switches to the hardcore folder. Indices count from 0 and file names from 1 with two digits, so
// episode 1, level 9 becomes level_02_10.xml. In episode 0 the rows pass from mode 0 at level 9 to
// mode 1 at level 10.
TEST_F(LevelStartTest, TheLevelChoosesItsDifficultyAndFile)
{
    struct Case
    {
        int mode, episode, level;
        // The mode after the load. In the first five rows it differs from the one put in, so a
        // load that merely kept the old mode would fail there.
        int chosenMode;
        const wchar_t* path;
        float modifier;
    };
    const Case cases[] = {
        {1, 0, 9, 0, L"td/levels_normal/level_01_10.xml", -0.1f},
        {0, 0, 10, 1, L"td/levels_normal/level_01_11.xml", 0.0f},
        {2, 0, 4, 0, L"td/levels_normal/level_01_05.xml", -0.1f},
        {0, 1, 0, 2, L"td/levels_normal/level_02_01.xml", 0.1f},
        {1, 1, 9, 2, L"td/levels_normal/level_02_10.xml", 0.1f},
        {3, 1, 9, 3, L"td/levels_hardcore/level_02_10.xml", 0.0f},
        {3, 0, 0, 3, L"td/levels_hardcore/level_01_01.xml", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U(c.path));
        map->gameMode = c.mode;
        map->episodeIndex = c.episode;
        map->levelIndex = c.level;
        // Only the choice of mode, path and modifier is checked after this call, not whether the
        // file could be loaded.
        map->loadLevel();
        EXPECT_EQ(map->gameMode, c.chosenMode);
        EXPECT_EQ(map->levelPath, c.path);
        EXPECT_FLOAT_EQ(map->gameModeModifier(), c.modifier);
    }
    // Called without a map: the mode decides the folder alone, and the file name stays the same.
    EXPECT_EQ(TDMap::levelFilePath(0, 1, 9), L"td/levels_normal/level_02_10.xml");
    EXPECT_EQ(TDMap::levelFilePath(TDMap::kHardcoreMode, 1, 9), L"td/levels_hardcore/level_02_10.xml");
}

// Episodes 1 and 2 have tracks of their own; 0, 3 and the far id 7 share the first one, which
// shows the fallback for ids without a track.
TEST(TDLevelStart, EachEpisodeHasItsMusic)
{
    const std::pair<int, const wchar_t*> music[] = {{0, L"td/data/music/ingame.ogg"},
                                                    {1, L"td/data/music/ingame2.ogg"},
                                                    {2, L"td/data/music/ingame3.ogg"},
                                                    {3, L"td/data/music/ingame.ogg"},
                                                    {7, L"td/data/music/ingame.ogg"}};
    for (const auto& m : music) {
        SCOPED_TRACE(m.first);
        // With a wstring on one side the comparison is of the text, not of two pointers.
        EXPECT_EQ(std::wstring(TDMap::levelMusic(m.first)), m.second);
    }
}

// Each row loads the first level, disturbs what play would disturb, restarts and compares. Upgrade
// level 0 lifts the lives from 25 to 28; level 1 keeps those 28 and lifts the money from 300 to
// 345.
TEST_F(LevelStartTest, ARestartGivesLivesMoneyFromTheFileAndPlays)
{
    struct Case
    {
        int mode;
        int upgradeLevel; // of the common upgrade, -1 none
        float lives;
        int money;
    };
    const Case cases[] = {
        {1, -1, 25.0f, 300},
        {1, 0, 28.0f, 300},
        {1, 1, 28.0f, 345},
        // One life in hardcore, and no upgrade counts there.
        {3, 1, 1.0f, 200},
    };
    // Given once, before all rows: the reals must still be 7 after every restart, while the money
    // goes back to the level's own sum.
    map->scoreCounter->addReals(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upgradeLevel);
        // A failed ASSERT returns from the function it stands in. Inside this lambda it ends only
        // the current row, and the next one still runs.
        [&] {
            map->profile->setUpgradeLevel(50, c.upgradeLevel);
            map->gameMode = c.mode;
            map->episodeIndex = 0;
            map->levelIndex = 0;
            map->loadLevel();
            map->scoreCounter->addScore(999); // spent or earned in play
            map->gameSpeed = 2.0f;
            map->lives = 3.0f;
            // A screen on the stack and one waiting to join it; a spell that a
            // level offers, on a slot of the bar.
            map->hud->addWindow(new HUDWindow);
            // The update moves the first window from pendingWindows to windows, so the one added
            // next is still pending and the restart has to empty both lists.
            map->hud->update(0.0f);
            map->hud->addWindow(new HUDWindow);
            map->hud->spellSlots.push_back(new TDFrameEntry);
            TDSpellProto* spell = new TDSpellProto;
            spell->protoId = 10000;
            // The mark by which the button made again after the restart is recognised below.
            spell->spellIndex = 4;
            map->spellSet->spells.push_back(spell);
            // Cleared so that an overlay found later in this row can only come from this row's
            // restart.
            game.board.setOverlayWindow(nullptr);
            ASSERT_TRUE(map->gameRestart());
            EXPECT_EQ(map->lives, c.lives);
            EXPECT_EQ(map->maxLives, c.lives);
            EXPECT_EQ(map->scoreCounter->money, c.money);
            EXPECT_EQ(map->scoreCounter->reals, 7);
            // The first level opens towers (the hardcore rules in hardcore):
            // the level waits for the unlock message.
            EXPECT_EQ(map->screenState, TDMap::kScreenUnlockMessage);
            // The speed was 2 before the restart. It is held at 0 while the message is up and
            // becomes 1 once it is answered, so the old speed does not come back.
            EXPECT_EQ(map->gameSpeed, 0.0f);
            EXPECT_NE(map->mapImage, nullptr);
            // The HUD shows the level's figures and no screen.
            const std::wstring lives = std::to_wstring(static_cast<int>(c.lives));
            EXPECT_EQ(HudText(*map, HUD::kLivesText), lives + L"/" + lives);
            EXPECT_EQ(HudText(*map, HUD::kMoneyText), std::to_wstring(c.money));
            EXPECT_EQ(HudText(*map, HUD::kCrystalsText), L"7");
            EXPECT_EQ(HudText(*map, HUD::kWavesText), LocalStrings::Instance()->getString(L"game_wave") + L" 1/" +
                                                          std::to_wstring(map->waveSet->totalWaves()));
            EXPECT_TRUE(map->hud->windows.empty());
            // Exactly one: the plain window left pending above is gone and only the unlock message
            // waits.
            ASSERT_EQ(map->hud->pendingWindows.size(), 1u);
            EXPECT_NE(dynamic_cast<HUDUnlockMessage*>(map->hud->pendingWindows[0]), nullptr);
            // The spell's button is made again (in hardcore its tower counts
            // as unlocked too).
            const std::vector<HUDButton*> buttons = map->hud->spellButtons;
            EXPECT_EQ(buttons.size(), 1u);
            // The -1 turns a missing button into an ordinary failure instead of a read past the
            // end of the list.
            EXPECT_EQ(buttons.empty() ? -1 : static_cast<HUDSpellButton*>(buttons[0])->spellIndex, 4);
            // The next row adds its own slot and spell, so this row's must go or two buttons would
            // be made. The buttons are cleared before the slots and spells are deleted.
            map->hud->clearSpells();
            base::DeleteAll(map->hud->spellSlots);
            base::DeleteAll(map->spellSet->spells);
            // Paged through, the message lets the level play under its name.
            EXPECT_EQ(game.board.mOverlayWindow, nullptr);
            ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
            EXPECT_EQ(map->gameSpeed, 1.0f);
            EXPECT_TRUE(map->hud->windows.empty());
            EXPECT_NE(game.board.mOverlayWindow, nullptr);
        }();
    }
}

// Gives the wave set the look of a half-played level, then checks that the restart takes every
// trace back. The checks fetch the waves from the set again and leave the local pointer alone, so
// they hold whether the restart resets the old waves or reads new ones.
TEST_F(LevelStartTest, ARestartRewindsTheWavesAndClearsTheLevel)
{
    map->loadLevel();
    TDWaveProto* wave = map->waveSet->waves[0];
    wave->started = 1;
    wave->elapsed = 4.0f;
    wave->mobs[0]->mobState = TDMobRec::kKilled;
    // No pointer is kept here; the enemy is the wave set's to delete.
    map->waveSet->enemies.push_back(new TDEnemy);
    map->waveSet->waveIndex = 1;
    map->waveSet->completedWaves = 1;
    map->waveHints->addHint(map->pointSet->getSpawner(0));
    ASSERT_TRUE(map->gameRestart());
    EXPECT_TRUE(map->waveSet->enemies.empty());
    EXPECT_TRUE(map->waveHints->markers.empty());
    EXPECT_EQ(map->waveSet->waveIndex, 0);
    EXPECT_EQ(map->waveSet->completedWaves, 0);
    EXPECT_EQ(map->waveSet->waveTime, 0.0f);
    // Still two waves: reading the level again must not append its waves to the ones already
    // there.
    ASSERT_EQ(map->waveSet->waves.size(), 2u);
    EXPECT_EQ(map->waveSet->waves[0]->started, 0);
    EXPECT_EQ(map->waveSet->waves[0]->mobs[0]->mobState, TDMobRec::kWaiting);
}

// Calls checkUnlocks directly, with no level loaded, so only the level index decides between
// message, banner and nothing.
TEST_F(LevelStartTest, WhatALevelUnlocksIsAnnounced)
{
    // Towers on the first level: the unlock message, with a page for the id
    // whose icon its layout has; nothing on the second: the level's name;
    // everything from the third on: nothing shown.
    const struct
    {
        int level;
        bool message, banner;
    } levels[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.level);
        game.board.setOverlayWindow(nullptr);
        map->hud->clearWindows();
        // Playing at speed 1 is the start of each row, so a message shows as a change to both
        // values and the other rows as none.
        map->screenState = TDMap::kScreenPlaying;
        map->gameSpeed = 1.0f;
        map->levelIndex = level.level;
        map->checkUnlocks();
        EXPECT_EQ(game.board.mOverlayWindow != nullptr, level.banner);
        EXPECT_EQ(map->screenState, level.message ? TDMap::kScreenUnlockMessage : TDMap::kScreenPlaying);
        EXPECT_EQ(map->gameSpeed, level.message ? 0.0f : 1.0f);
        ASSERT_EQ(map->hud->pendingWindows.size(), level.message ? 1u : 0u);
        if (!level.message)
            continue;
        const HUDUnlockMessage* message = dynamic_cast<HUDUnlockMessage*>(map->hud->pendingWindows[0]);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->unlockIds, std::vector<int>{10000});
        // Its "ok" closes it, play goes on at normal speed under the level's
        // name; a release elsewhere changes nothing.
        map->hud->update(0.0f);
        // The message was only pending until the update just before; a release reaches it once it
        // has joined the windows. This point misses the button, the later one at 500, 580 hits it.
        map->leftMouseUp(10, 10);
        EXPECT_EQ(map->screenState, TDMap::kScreenUnlockMessage);
        map->leftMouseUp(500, 580);
        EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
        EXPECT_EQ(map->gameSpeed, 1.0f);
        EXPECT_TRUE(map->hud->windows.empty());
        EXPECT_NE(game.board.mOverlayWindow, nullptr);
    }
}

TEST_F(LevelStartTest, ThePathCacheIsComputedWithoutAFileAndReadWithOne)
{
    map->loadLevel();
    // The waves' lanes 0 and 20 along the route 0-1-3-4.
    EXPECT_EQ(LanesByLink(*map), (std::map<int, std::set<int>>{{0, {0, 20}}, {1, {0, 20}}, {4, {0, 20}}}));

    // One entry: link 2, no lengths, one polyline of lane 7 with two points.
    std::string file;
    // In order: 1 entry, link 2, 0 lengths, 1 polyline, lane 7, 2 points.
    for (std::uint32_t v : {1u, 2u, 0u, 1u, 7u, 2u})
        testing_support::PutU32(file, v);
    // Each point is an unsigned number and four floats, 20 bytes. The last float is the y that is
    // read back below: 300 for the first point and 600 for the second.
    for (int p = 0; p < 2; ++p) {
        testing_support::PutU32(file, 0);
        testing_support::PutF32(file, 0.0f);
        testing_support::PutF32(file, 1.0f);
        testing_support::PutF32(file, 300.0f);
        testing_support::PutF32(file, p == 0 ? 300.0f : 600.0f);
    }
    // The cache lies beside the level under the same name. Its content differs on purpose from the
    // computed lanes, which do not touch link 2, so the next check can tell which source was used.
    ASSERT_TRUE(wd.Write("td/levels_normal/level_01_01.cache", file));
    ASSERT_TRUE(map->gameRestart());
    EXPECT_EQ(LanesByLink(*map), (std::map<int, std::set<int>>{{2, {7}}}));
    std::vector<TDPathPoint*> lane;
    map->pathCache->getRoute(map->linkSet->links[2], 7, lane);
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_EQ(lane[1]->y, 600.0f);
}

// A good level is loaded first so that the map holds links, waves and a path cache which the
// refused load has to drop.
TEST_F(LevelStartTest, ARefusedLevelGoesBackToTheLevelSelectAndIsNeverWon)
{
    // Well-formed XML without a single point: it is the content that is refused, not the syntax.
    ASSERT_TRUE(wd.Write("td/levels_normal/level_01_04.xml", "<map><points/></map>"));
    map->loadLevel();
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
    map->levelIndex = 3;
    const std::wstring shownWave = HudText(*map, HUD::kWavesText);
    map->loadLevel();
    EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    EXPECT_EQ(map->gameSpeed, 0.0f);
    // The HUD still counts the waves of the level before.
    EXPECT_EQ(HudText(*map, HUD::kWavesText), shownWave);
    EXPECT_EQ(map->mapImage, nullptr);
    EXPECT_TRUE(map->waveSet->waves.empty());
    // Nothing points at the links of the level before.
    EXPECT_TRUE(map->pathCache->entries.empty());
    // With its wave list empty the level could pass for one whose waves are all done; no stars
    // means it was not taken as won.
    EXPECT_EQ(map->profile->getOverallStars(-1), 0);
    // The result is handed over to the caller, hence the unique_ptr.
    const std::unique_ptr<TDLevelResult> result(map->profile->getLevelResult(0, 3, 0));
    EXPECT_EQ(result->stars, 0);
}

TEST_F(LevelStartTest, TheLevelsMusicPlays)
{
    sound::AudioDevice& device = sound::AudioDevice::Instance();
    // The device is shared by the whole process, so whatever state it is in is dropped before it
    // is opened without an output, which needs no sound hardware.
    device.Free();
    ASSERT_TRUE(device.Init(sound::kNoOutputDevice, 44100, 0));
    const std::string track =
        testing_support::ReadFile(testing_support::SourceDir() + "/Src/td/data/fixtures/tone.ogg");
    ASSERT_FALSE(track.empty());
    ASSERT_TRUE(wd.Write("td/data/music/ingame2.ogg", track));
    // Episode 1, level 0 looks for level_02_01.xml, so the first level's file is copied under that
    // name.
    ASSERT_TRUE(wd.Write("td/levels_normal/level_02_01.xml",
                         testing_support::ReadFile(wd / "td/levels_normal/level_01_01.xml")));
    map->episodeIndex = 1;
    map->loadLevel();
    ASSERT_EQ(map->screenState, TDMap::kScreenPlaying);
    ASSERT_NE(SoundSystem::sm_pInstance, nullptr);
    EXPECT_EQ(SoundSystem::sm_pInstance->GetCurrentMusic(), "td/data/music/ingame2.ogg");
    // The map goes first, then the sound tags and the sound system, and the device they play on
    // last.
    map.reset();
    delete r7::SoundTags::sm_pInstance;
    delete SoundSystem::sm_pInstance;
    device.Free();
}
