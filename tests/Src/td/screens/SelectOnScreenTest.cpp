// The episode select and the level select of the bundled data, drawn by the
// real main board on the OpenGL renderer in a window of the design size and
// clicked through the board's pointer handlers: a profile with two levels
// won picks the first episode, sees its plates, opens the hardcore levels
// once all are won, and starts a level from its plate. With
// TD_SCREENSHOT_DIR set each screen is also written there as a PNG.
#include "BoardOnScreen.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDModalMessage.h"

#include "layer/RectHitLayer.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Points of the bundled layouts: the middle episode plate, the centre of
// level plate i, the hardcore switch, the back button, a message's ok.
constexpr int kMiddleX = 512, kMiddleY = 384;
int PlateX(int i)
{
    return 77 + 130 * (i % 7) + 55;
}
int PlateY(int i)
{
    return 188 + 130 * (i / 7) + 55;
}
constexpr int kSwitchX = 912, kSwitchY = 503;
constexpr int kBackX = 72, kBackY = 698;
constexpr int kOkX = 732, kOkY = 472;

using td_test::Screen;

// Pixels of the rectangle whose colour is near the wanted one.
int Near(const Screen& s, int x0, int y0, int x1, int y1, Rgba8 want, int tolerance)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = s.At(x, y);
            count += std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
                             std::abs(p.b - want.b) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

// The bundled plates' faces, as their generator paints them.
const Rgba8 kGrass{0x72, 0xc3, 0x4a, 255};
const Rgba8 kWoodFace{0xa5, 0x69, 0x3a, 255};
const Rgba8 kBlueFace{0x3f, 0x7f, 0xd8, 255};
const Rgba8 kGoldFace{0xf0, 0xa8, 0x1e, 255};
const Rgba8 kStoneFace{0x8a, 0x8f, 0x9c, 255};
const Rgba8 kParchment{0xf5, 0xdf, 0xb0, 255};

class SelectOnScreenTest : public td_test::BoardOnScreen
{
protected:
    void SetUp() override
    {
        td_test::BoardOnScreen::SetUp();
        // Levels 1 and 2 won with three and two stars, level 3 to play.
        ASSERT_TRUE(td_test::WriteProfiles(
            "<Profiles currentProfile=\"Anna\"><Profile name=\"Player01234567890123456789\" version=\"4\"/>"
            "<Profile name=\"Anna\" version=\"4\"><levels>"
            "<level n=\"0\" episode=\"0\" mode=\"0\" stars=\"3\" high=\"2840\"/>"
            "<level n=\"1\" episode=\"0\" mode=\"0\" stars=\"2\" high=\"1900\"/>"
            "</levels><towers/><gems amount=\"45\"/><tutorial avail=\"0\"/></Profile></Profiles>"));
    }

    // The board with its layer tree (the screens' titles and badges live
    // on its root), read back.
    Screen Draw(const char* shot)
    {
        const Screen screen = DrawWith([this](render::Graphics& g) { game.board.GetRectLayer()->DrawAll(&g); });
        td_test::Screenshot(screen, shot);
        return screen;
    }
};

} // namespace

TEST_F(SelectOnScreenTest, TheEpisodeAndLevelSelectsShowTheProfilesProgressAndAPlateStartsItsLevel)
{
    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    map->hud->clearWindows();
    game.board.setOverlayWindow(nullptr);
    map->hud->doEpisodeSelect();
    // The dust of the level's first build settles.
    Frames(90);
    ASSERT_NE(Top<HUDEpisodeSelectIOS>(), nullptr);
    Screen screen = Draw("episode-select.png");
    // The board's parchment round the first episode's picture; the plate
    // carries the "new" badge: its levels have not been seen yet.
    EXPECT_GT(Near(screen, 120, 620, 300, 650, kParchment, 12), 3000);
    EXPECT_GT(Near(screen, 350, 480, 680, 560, kGrass, 30), 1500);
    ASSERT_FALSE(Top<HUDEpisodeSelectIOS>()->selector->plates.empty());
    EXPECT_NE(Top<HUDEpisodeSelectIOS>()->selector->plates[0].badge, nullptr);

    Click(kMiddleX, kMiddleY);
    Frames(30);
    ASSERT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    HUDLevelSelect* levels = Top<HUDLevelSelect>();
    ASSERT_NE(levels, nullptr);
    const int count = map->getEpisodeLevelsCount(0);
    ASSERT_EQ(int(levels->plates.size()), count);
    ASSERT_GE(count, 3);
    screen = Draw("level-select.png");
    // Three stars: the gold plate; two: the blue one; the next: wood, with
    // its effect; the rest locked stone.
    EXPECT_GT(Near(screen, PlateX(0) - 30, PlateY(0) - 30, PlateX(0) + 30, PlateY(0), kGoldFace, 40), 300);
    EXPECT_GT(Near(screen, PlateX(1) - 30, PlateY(1) - 30, PlateX(1) + 30, PlateY(1) + 30, kBlueFace, 40), 300);
    EXPECT_GT(Near(screen, PlateX(2) - 40, PlateY(2) - 40, PlateX(2) + 40, PlateY(2) + 40, kWoodFace, 40), 300);
    EXPECT_NE(levels->plates[2]->activeEmitter, nullptr);
    for (int i = 3; i < count; ++i)
        EXPECT_GT(Near(screen, PlateX(i) - 30, PlateY(i) - 30, PlateX(i) + 30, PlateY(i) + 30, kStoneFace, 30), 300)
            << i;
    EXPECT_EQ(levels->textValues.size(), 2u);

    // Every level won: the hardcore levels open; their notice shows once.
    TDLevelResult won;
    won.stars = 3;
    for (int i = 0; i < count; ++i)
        map->profile->setLevelResult(0, i, 1, won);
    Click(kBackX, kBackY);
    Frames(30);
    ASSERT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    Click(kMiddleX, kMiddleY);
    Frames(30);
    ASSERT_NE(Top<HUDLevelSelect>(), nullptr);
    ASSERT_TRUE(Top<HUDLevelSelect>()->getButton(L"unlocked_d")->visible);
    screen = Draw("level-select-all-won.png");
    Click(kSwitchX, kSwitchY);
    Frames(30);
    ASSERT_EQ(map->gameMode, TDMap::kHardcoreMode);
    ASSERT_NE(Top<HUDModalMessage>(), nullptr);
    screen = Draw("level-select-hardcore-notice.png");
    Click(kOkX, kOkY);
    Frames(30);
    ASSERT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    HUDLevelSelect* hardcore = Top<HUDLevelSelect>();
    ASSERT_NE(hardcore, nullptr);
    EXPECT_EQ(int(hardcore->plates.size()), map->getEpisodeHardcoreLevelsCount(0));
    screen = Draw("level-select-hardcore.png");
    EXPECT_TRUE(map->profile->checkEvent(TDProfile::kEventHardcoreShown));

    // Back to the normal levels; the first plate starts the first level.
    Click(kBackX, kBackY);
    Frames(5);
    ASSERT_NE(Top<HUDLevelSelect>(), nullptr);
    EXPECT_NE(map->gameMode, TDMap::kHardcoreMode);
    Click(PlateX(0), PlateY(0));
    // The first level tells what it opens first.
    EXPECT_EQ(map->screenState, TDMap::kScreenUnlockMessage);
    EXPECT_TRUE(td_test::AnswerUnlockMessage(*map));
    EXPECT_EQ(map->levelPath, L"td/levels_normal/level_01_01.xml");
    EXPECT_EQ(Top<HUDWindow>(), nullptr);
}

TEST_F(SelectOnScreenTest, LockedEpisodesShowTheStarsThatOpenThemAndCannotBePicked)
{
    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    map->hud->clearWindows();
    game.board.setOverlayWindow(nullptr);
    // Two more episodes than the bundled table has, locked behind 12 and 30
    // stars; the profile has 5.
    map->episodes[1] = TDMap::TEpisodeInfo{6, 2, 12};
    map->episodes[2] = TDMap::TEpisodeInfo{6, 0, 30};
    map->hud->doEpisodeSelect();
    Frames(90);
    HUDEpisodeSelectIOS* episodes = Top<HUDEpisodeSelectIOS>();
    ASSERT_NE(episodes, nullptr);
    ASSERT_EQ(episodes->selector->plates.size(), 3u);
    EXPECT_EQ(episodes->selector->plates[1].text, L"Collect 12 stars to open");
    ASSERT_TRUE(episodes->getButton(L"arrow_right")->visible);
    const math::Rect<float>& arrow = episodes->getButton(L"arrow_right")->rect;
    Click(int(arrow.x + arrow.width / 2), int(arrow.y + arrow.height / 2));
    Frames(60);
    EXPECT_EQ(episodes->selector->selected(), 1);
    EXPECT_EQ(episodes->selector->motion, HUDScrollSelector::kResting);
    const Screen screen = Draw("episode-select-locked.png");
    // The lock's veil darkens the middle plate's sky.
    EXPECT_LT(screen.At(420, 260).b, 200);
    Click(kMiddleX, kMiddleY);
    Frames(5);
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    EXPECT_EQ(Top<HUDEpisodeSelectIOS>(), episodes);
}
