// The router's releases on the episode and level selects, and the moves on
// after a won level, over the level fixture's files.
#include "SelectScreensSupport.h"

#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDModalMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Points of the fixture layouts: the first plate, the second, the back
// button, the hardcore switch, the middle episode plate, the right arrow.
constexpr int kPlate0X = 133, kPlate0Y = 243;
// One column is 130 wide, so the second plate shares the first one's row and is pressed at
// kPlate0Y.
constexpr int kPlate1X = 133 + 130;
constexpr int kBackX = 60, kBackY = 700;
constexpr int kSwitchX = 900, kSwitchY = 490;
constexpr int kMiddleX = 512, kMiddleY = 384;
// This has to fall inside button/arrow_right of the fixture layout, which spans x 908 to 984 and y
// 346 to 422.
constexpr int kRightArrowX = 940, kRightArrowY = 380;

// Drives the map through its own pointer handlers and judges the result by screenState and the
// window on top of the HUD's stack.
class SelectRouterTest : public td_test::SelectScreensTest
{
protected:
    // The level files are copied before the base SetUp, because that writes the select screens'
    // layouts, sheet and strings into the same folder and then builds the map over them.
    void SetUp() override
    {
        td_test::CopyFixture(s.wd, "level");
        td_test::SelectScreensTest::SetUp();
    }
    // A full click: press and release at one point, so there is no move between them that could
    // turn it into a drag.
    void Release(int x, int y)
    {
        map->leftMouseDown(x, y);
        map->leftMouseUp(x, y);
    }
    // Goes through Top(), whose zero-time update lets pushed windows join the stack first. Gives
    // null when the stack is empty or the top window is of another type, so it also checks which
    // screen is open.
    template <class Screen>
    Screen* Open()
    {
        return dynamic_cast<Screen*>(Top());
    }
};

} // namespace

TEST_F(SelectRouterTest, AnOpenEpisodeOpensItsLevelsAndALockedOneNothing)
{
    map->hud->doEpisodeSelect();
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    ASSERT_NE(Open<HUDEpisodeSelectIOS>(), nullptr);
    // The second episode is locked: stepped to, it is not picked.
    Release(kRightArrowX, kRightArrowY);
    // One second in steps of a sixtieth lets the carousel finish its scroll before the middle
    // plate is pressed.
    for (int i = 0; i < 60; ++i)
        map->hud->update(1.0f / 60.0f);
    Release(kMiddleX, kMiddleY);
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    ASSERT_NE(Open<HUDEpisodeSelectIOS>(), nullptr);
    EXPECT_EQ(Open<HUDEpisodeSelectIOS>()->selector->selected(), 1);
    // Puts the selection back on the open episode without scrolling, so the same press at the same
    // point now has to pick it.
    Open<HUDEpisodeSelectIOS>()->selector->selectedIndex = 0;
    Release(kMiddleX, kMiddleY);
    EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    EXPECT_EQ(map->episodeIndex, 0);
    HUDLevelSelect* levels = Open<HUDLevelSelect>();
    ASSERT_NE(levels, nullptr);
    // Row 0 of the sheet gives ten normal levels and five hardcore ones.
    EXPECT_EQ(levels->plates.size(), 10u);
    // The level select replaces the episode select instead of stacking on it.
    EXPECT_EQ(map->hud->windows.size(), 1u);
}

TEST_F(SelectRouterTest, TheBoardsPressMovesAndReleaseDragTheCarousel)
{
    map->hud->doEpisodeSelect();
    HUDEpisodeSelectIOS* episodes = Open<HUDEpisodeSelectIOS>();
    ASSERT_NE(episodes, nullptr);
    map->leftMouseDown(700, kMiddleY);
    // Eight moves of 50 take the pointer from 700 to 300, a leftward drag of 400 that ends with
    // the next plate selected.
    for (int x = 650; x >= 300; x -= 50)
        map->mouseMove(x, kMiddleY);
    EXPECT_EQ(episodes->selector->motion, HUDScrollSelector::kDragging);
    // The release picks nothing and hands the drag's end to the carousel.
    map->leftMouseUp(300, kMiddleY);
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    EXPECT_EQ(episodes->selector->selected(), 1);
    EXPECT_FALSE(episodes->carouselPressed);
}

TEST_F(SelectRouterTest, AnAvailablePlateStartsItsLevelALockedOneDoesNothing)
{
    map->episodeIndex = 0;
    map->hud->doLevelSelect();
    ASSERT_NE(Open<HUDLevelSelect>(), nullptr);
    // No level has been won yet, so the second plate is still locked.
    Release(kPlate1X, kPlate0Y);
    EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    ASSERT_NE(Open<HUDLevelSelect>(), nullptr);
    Release(kPlate0X, kPlate0Y);
    EXPECT_EQ(map->levelIndex, 0);
    // The first level tells what it opens first.
    EXPECT_EQ(map->screenState, TDMap::kScreenUnlockMessage);
    EXPECT_TRUE(td_test::AnswerUnlockMessage(*map));
    EXPECT_NE(td_test::U(map->levelPath).find("levels_normal/level_01_01.xml"), std::string::npos);
    // Once the message is answered no window is left over the level.
    EXPECT_EQ(Top(), nullptr);
    EXPECT_NE(map->mapImage, nullptr);
}

TEST_F(SelectRouterTest, BackGoesToTheEpisodesFromNormalLevelsAndToTheNormalLevelsFromHardcore)
{
    map->hud->doLevelSelect();
    ASSERT_NE(Open<HUDLevelSelect>(), nullptr);
    Release(kBackX, kBackY);
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    ASSERT_NE(Open<HUDEpisodeSelectIOS>(), nullptr);
    EXPECT_EQ(map->hud->windows.size(), 1u);

    map->hud->clearWindows();
    // The hardcore notice is behind us.
    map->profile->setEvent(TDProfile::kEventHardcoreShown);
    map->gameMode = TDMap::kHardcoreMode;
    map->hud->doLevelSelect();
    // The hardcore list is told from the normal one by its plate count, five against ten.
    ASSERT_EQ(Open<HUDLevelSelect>()->plates.size(), 5u);
    Release(kBackX, kBackY);
    // Leaving hardcore restores the mode the profile holds, and the level select is built again
    // with the normal plates.
    EXPECT_EQ(map->gameMode, map->profile->getGameMode());
    EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    ASSERT_NE(Open<HUDLevelSelect>(), nullptr);
    EXPECT_EQ(Open<HUDLevelSelect>()->plates.size(), 10u);
}

TEST_F(SelectRouterTest, TheHardcoreSwitchOpensTheHardcoreLevelsOrExplainsTheLockOnce)
{
    map->hud->doLevelSelect();
    ASSERT_NE(Open<HUDLevelSelect>(), nullptr);
    EXPECT_NE(Open<HUDLevelSelect>()->hardcoreNewBadge, nullptr);
    Release(kSwitchX, kSwitchY);
    HUDModalMessage* message = Open<HUDModalMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenModal);
    EXPECT_EQ(map->modalReturnState, TDMap::kScreenLevelSelect);
    // Even the refused press marks all five hardcore levels as viewed, which is why the badge is
    // gone when the screen is next built.
    EXPECT_EQ(map->profile->getLevelViewed(0, TDMap::kHardcoreMode), 5);
    // Closes the message and then the level select by hand, restoring the state between them,
    // because the badge is decided when the screen is opened.
    map->hud->pop();
    map->screenState = TDMap::kScreenLevelSelect;
    map->hud->pop();
    map->hud->doLevelSelect();
    EXPECT_EQ(Open<HUDLevelSelect>()->hardcoreNewBadge, nullptr);

    // The switch unlocks only when all ten normal levels are won; Stars records them in mode 1 by
    // default.
    for (int level = 0; level < 10; ++level)
        Stars(0, level, 3);
    map->hud->pop();
    map->hud->doLevelSelect();
    ASSERT_TRUE(Open<HUDLevelSelect>()->getButton(L"unlocked_d")->visible);
    // The notice was already given by the first press, so this one changes mode at once with no
    // message in between.
    Release(kSwitchX, kSwitchY);
    EXPECT_EQ(map->gameMode, TDMap::kHardcoreMode);
    EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
    HUDLevelSelect* hardcore = Open<HUDLevelSelect>();
    ASSERT_NE(hardcore, nullptr);
    EXPECT_EQ(hardcore->plates.size(), 5u);
    EXPECT_EQ(map->hud->windows.size(), 1u);
}

TEST_F(SelectRouterTest, AfterAWonLevelTheNextLevelLoadsAndAfterTheLastTheEpisodesOpen)
{
    // The level is the one just won, so 8 of ten leads to 9, which is still in the episode, while
    // 9 leads to 10, past its end. With five hardcore levels the same split lies between 3 and 4.
    // The modeAfter value is compared only for rows that end on the episode select.
    const struct
    {
        int mode, level;
        bool loads;
        int modeAfter;
    } rows[] = {
        {1, 0, true, 0},
        {1, 8, false, 1},
        {1, 9, false, 1},
        {TDMap::kHardcoreMode, 3, false, TDMap::kHardcoreMode},
        {TDMap::kHardcoreMode, 4, false, 0},
    };
    // Keeps the hardcore notice from covering the level select in the hardcore rows.
    map->profile->setEvent(TDProfile::kEventHardcoreShown);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.level));
        // The rows share one map, so each starts from an empty stack and sets its own mode, level
        // and state.
        map->hud->clearWindows();
        map->gameMode = row.mode;
        map->episodeIndex = 0;
        map->levelIndex = row.level;
        map->screenState = TDMap::kScreenShop;
        map->hud->doNextLevel();
        // The index moves on in every row, even when the load is refused or the episode has ended.
        EXPECT_EQ(map->levelIndex, row.level + 1);
        if (row.loads) {
            EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
            // File names count from one: level index 1 of episode 0 is level_01_02.
            EXPECT_NE(td_test::U(map->levelPath).find("level_01_02.xml"), std::string::npos);
            EXPECT_EQ(Top(), nullptr);
        } else if (row.level + 1 < (row.mode == TDMap::kHardcoreMode ? 5 : 10)) {
            // The fixture lacks the file: refused, back on the level select.
            EXPECT_EQ(map->screenState, TDMap::kScreenLevelSelect);
            EXPECT_NE(Open<HUDLevelSelect>(), nullptr);
        } else {
            EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
            EXPECT_NE(Open<HUDEpisodeSelectIOS>(), nullptr);
            // Finishing the last hardcore level drops the map to mode 0, while finishing the last
            // normal one leaves mode 1 as it was.
            EXPECT_EQ(map->gameMode, row.modeAfter);
        }
    }
}
