#pragma once
// The fixture of the level and episode select tests: both layouts, a setup
// sheet of several episodes, the texts and the effects the screens show,
// and a map over them with its profile in the test's own folder.
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"

#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace td_test {

// The level plates' faces have their own widths, so that a plate's width
// tells which face it shows.
constexpr int kSuperWidth = 110;
constexpr int kCompleteWidth = 111;
constexpr int kIncompleteWidth = 112;
constexpr int kLockedWidth = 113;
constexpr int kPlateHeight = 110;

inline const std::vector<LayoutLayer>& LevelSelectLayout()
{
    static const std::vector<LayoutLayer> layout = {
        {"art", 0, 0, 64, 64, 0},
        {"skulls", 0, 0, 64, 32, 1},
        {"button/back", 30, 680, 70, 70},
        {"button/upgrade", 920, 680, 70, 70},
        {"button/unlocked_d", 10, 10, 100, 100},
        {"button/locked_d", 10, 10, 100, 100},
        {"text/episode", 300, 30, 400, 60, 0, false},
        {"text/gems", 840, 100, 140, 40, 0, false},
        {"text/stars", 90, 100, 140, 40, 0, false},
        {"plate/super", 0, 0, kSuperWidth, kPlateHeight},
        {"plate/complete", 0, 0, kCompleteWidth, kPlateHeight},
        {"plate/incomplete", 0, 0, kIncompleteWidth, kPlateHeight},
        {"plate/locked", 0, 0, kLockedWidth, kPlateHeight},
        {"plate/new", 0, 0, 80, 36},
        {"stars_plate/plate", 0, 0, 99, 36},
        {"stars_plate/star", 0, 0, 33, 33},
    };
    return layout;
}

inline const std::vector<LayoutLayer>& EpisodeSelectLayout()
{
    static const std::vector<LayoutLayer> layout = {
        {"art", 0, 0, 64, 64, 0},
        {"button/play", 412, 596, 200, 76},
        {"button/arrow_left", 40, 346, 76, 76},
        {"button/arrow_right", 908, 346, 76, 76},
        {"button/back", 34, 660, 76, 76},
        {"button/shop", 914, 660, 76, 76},
        {"text/caption", 292, 34, 440, 64, 0, false},
        {"text/levelName", 262, 120, 500, 50, 0, false},
        {"text/stars", 90, 104, 138, 44, 0, false},
        {"plates/chapter_01", 332, 204, 360, 360},
        {"plates/chapter_02", 332, 204, 360, 360},
        {"plates/chapter_03", 332, 204, 360, 360},
        {"plates/chapter_04", 332, 204, 360, 360},
        {"plates/lock", 332, 204, 360, 360},
        {"plates/new", 0, 0, 200, 84},
    };
    return layout;
}

// Four episodes in the table, so four plates: 0 of 10 normal and 5
// hardcore levels, open from the start; 1 of 8 levels, opened by 12 stars;
// 2 listed without levels; 3 missing (coming soon); 4 listed but past the
// plates and, behind the gap, out of the game's level count.
constexpr const char* kFourEpisodesSheet = "-1;levels;hardcore;stars;unused\n"
                                           "0;10;5;0;0\n"
                                           "1;8;0;12;0\n"
                                           "2;0;0;0;0\n"
                                           "4;6;0;30;0\n";

// The one number place of the unlock text sits among '%' sequences that a
// format would read as arguments.
constexpr const char* kSelectStrings = "episode0;Vale\nepisode1;Frost\nepisode2;Dunes\nepisode3;Marsh\n"
                                       "episodeHardcore0;Vale HC\nepisodeHardcore1;Frost HC\n"
                                       "episodes_caption;Choose\nepisodeSelectNew;New\n"
                                       "unlockEpisodeText;%s needs %d stars (100%%) %n %d\ncomingSoon;Soon\n"
                                       "HardcoreTitle;HC\nHardcoreUnlockMessage;HC locked\nHardcoreDescMessage;HC desc\n";

constexpr const char* kSelectEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="menus">
    <emitter name="active_lvl" duration="1000" loop="1"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

// A map over the fixture; the game's board has the test fonts.
class SelectScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.UseTestFonts();
        WriteLayout(s.wd, "td/level_select", LevelSelectLayout());
        WriteLayout(s.wd, "td/episode_select", EpisodeSelectLayout());
        ASSERT_TRUE(s.wd.Write("td/setup_sheet.csv", sheet));
        ASSERT_TRUE(s.wd.Write("td/strings.csv", kSelectStrings));
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        if (withEffects)
            render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kSelectEffects, nullptr);
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
        map->gameMode = 1;
    }
    void TearDown() override
    {
        map->hud->clearWindows();
        s.game.setMap(nullptr);
        map.reset();
        delete TDTutorial::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
    }

    // Stars in normal or hardcore play for one level.
    void Stars(int episode, int level, int stars, int mode = 1)
    {
        TDLevelResult result;
        result.stars = stars;
        map->profile->setLevelResult(episode, level, mode, result);
    }
    std::wstring TextOf(const HUDWindow& w, const std::wstring& name)
    {
        for (const auto& value : w.textValues)
            if (value.first == name)
                return value.second;
        return L"(none)";
    }
    bool FrameShown(const HUDWindow& w, const std::wstring& name)
    {
        for (const TDFrameEntry* frame : w.frames)
            if (frame->name == name)
                return frame->visible;
        return false;
    }
    // The top of the HUD's stack once what was pushed has joined it.
    HUDWindow* Top()
    {
        map->hud->update(0.0f);
        return map->hud->windows.empty() ? nullptr : map->hud->windows.back();
    }
    std::string SavedProfiles() { return testing_support::ReadFile(U(file::Profiles::Instance()->GetFilePath())); }

    std::string sheet = kFourEpisodesSheet;
    bool withEffects = true;
    ScreenScene s;
    std::unique_ptr<TDMap> map;
};

} // namespace td_test
