#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/MainBoard.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDLevelName.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDSpellButton.h"
#include "td/screens/TDSplashScreens.h"

#include "base/Owned.h"
#include "render/ParticleSystem.h"
#include "widget/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using td_test::JournalWindow;

namespace {

constexpr float kStep = 1.0f / 60.0f;
const input::MouseButton kLeft = input::MouseButtonLeft;
const input::MouseButton kRight = input::MouseButtonRight;

// The level fixture's data, a map on the main board with its first level
// played, and a screen on the HUD's stack that writes what reaches it.
class MainBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::CopyFixture(s.wd, "level");
        td_test::LoadTestEffects();
        delete TDResources::sm_pInstance;
        map = new TDMap;
        s.game.setMap(map);
        map->loadLevel();
        ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
        s.game.board.setOverlayWindow(nullptr);
    }
    void TearDown() override
    {
        board().setModalWindow(nullptr);
        board().setOverlayWindow(nullptr);
        s.game.setMap(nullptr);
        delete map;
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    GameWindow& board() { return s.game.board; }
    // A screen stacked on the HUD: what the map hands on reaches it.
    JournalWindow* StackedScreen()
    {
        JournalWindow* screen = new JournalWindow(&journal, "screen");
        map->hud->addWindow(screen);
        map->hud->update(0.0f);
        journal.clear();
        return screen;
    }

    td_test::ScreenScene s;
    TDMap* map = nullptr;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(MainBoardTest, WithoutAModalWindowTheMouseReachesTheMapInWholePixels)
{
    StackedScreen();
    board().OnWidgetMouseMove(math::Point3(-0.7f, 12.9f, 0.0f));
    EXPECT_EQ(board().mLastMouseX, 0);
    EXPECT_EQ(board().mLastMouseY, 12);
    board().OnWidgetMouseDown(math::Point3(30.9f, 40.2f, 0.0f), kLeft);
    board().OnWidgetMouseDown(math::Point3(1.0f, 1.0f, 0.0f), kRight);
    board().OnWidgetMouseUp(math::Point3(31.5f, 41.5f, 0.0f), kRight);
    board().OnWidgetMouseDrag(math::Point3(50.0f, 60.0f, 0.0f));
    board().OnWidgetMouseWheel(math::Point3(0.0f, 0.0f, 0.0f), -3);
    board().OnWidgetMouseDblClk(math::Point3(5.0f, 5.0f, 0.0f), kLeft);
    // Only the left press is passed on; a release of any button is.
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ(journal[0], "screen move 0,12");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "screen down 30,40"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "screen down 1,1"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "screen up 31,41"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "screen move 50,60"), journal.end());
    EXPECT_EQ(journal.back(), "screen wheel -3");
    // A drag is no move of the board's own.
    EXPECT_EQ(board().mLastMouseX, 0);
}

TEST_F(MainBoardTest, AModalWindowTakesPressesReleasesAndMovesButTheWheelScrollsTheMap)
{
    StackedScreen();
    JournalWindow* modal = new JournalWindow(&journal, "modal");
    board().setModalWindow(modal);
    board().OnWidgetMouseDown(math::Point3(10.7f, 20.2f, 0.0f), kLeft);
    board().OnWidgetMouseDown(math::Point3(1.0f, 1.0f, 0.0f), kRight);
    board().OnWidgetMouseUp(math::Point3(11.0f, 21.0f, 0.0f), kRight);
    board().OnWidgetMouseMove(math::Point3(12.0f, 22.0f, 0.0f));
    board().OnWidgetMouseDrag(math::Point3(13.0f, 23.0f, 0.0f));
    board().OnWidgetMouseWheel(math::Point3(0.0f, 0.0f, 0.0f), 2);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"modal down 10,20", "modal move 10,20", "modal up 11,21", "modal move 12,22",
                                        "screen move 13,23", "modal move 13,23", "screen wheel 2"}));
    EXPECT_EQ(board().mLastMouseX, 12);
    EXPECT_EQ(board().mLastMouseY, 22);
}

TEST_F(MainBoardTest, ASlotWindowThatEndsIsDeletedAtTheNextUpdateAndNotDrawnAgain)
{
    JournalWindow* modal = new JournalWindow(&journal, "modal");
    modal->endOnClick = true;
    JournalWindow* overlay = new JournalWindow(&journal, "overlay");
    board().setModalWindow(modal);
    board().setOverlayWindow(overlay);
    board().Update(kStep);
    board().PostDraw(s.g.get(), nullptr);
    // The banner is drawn under the question.
    EXPECT_EQ(journal, (std::vector<std::string>{"modal update", "overlay update", "overlay render", "modal render"}));
    // The overlay takes no input.
    journal.clear();
    board().OnWidgetMouseUp(math::Point3(5.0f, 5.0f, 0.0f), kLeft);
    EXPECT_EQ(journal, (std::vector<std::string>{"modal up 5,5"}));
    EXPECT_FALSE(modal->alive);
    // Input comes before the update in a frame: the window goes in the same
    // frame, without onKill, and the map has the mouse again.
    journal.clear();
    board().Update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"modal deleted", "overlay update"}));
    EXPECT_EQ(board().mModalWindow, nullptr);
    journal.clear();
    board().PostDraw(s.g.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay render"}));
    // A window put into a taken slot replaces the one there.
    journal.clear();
    board().setOverlayWindow(new HUDLevelName);
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay deleted"}));
}

// The banner is part of the played level: the pause menu and the result
// window, drawn with the map, would lie under it.
TEST_F(MainBoardTest, TheBannerIsDrawnOnlyWhileTheLevelIsPlayed)
{
    board().setOverlayWindow(new JournalWindow(&journal, "overlay"));
    board().Update(kStep);
    journal.clear();
    board().PostDraw(s.g.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay render"}));
    for (int state : {TDMap::kScreenPause, TDMap::kScreenWon, TDMap::kScreenLost}) {
        SCOPED_TRACE(state);
        map->screenState = state;
        journal.clear();
        board().PostDraw(s.g.get(), nullptr);
        EXPECT_TRUE(journal.empty());
    }
    map->screenState = TDMap::kScreenPlaying;
    journal.clear();
    board().PostDraw(s.g.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay render"}));
}

TEST_F(MainBoardTest, DeveloperKeysActOnlyInDeveloperModeDuringPlay)
{
    StackedScreen();
    map->hud->spellSlots.push_back(new TDFrameEntry);
    HUDSpellButton* spell = new HUDSpellButton(0);
    spell->state = 1;
    spell->timer = 5.0f;
    map->hud->spellButtons.push_back(spell);
    const int money = map->scoreCounter->money;
    const int crystals = map->scoreCounter->reals;
    const std::wstring shownLives = td_test::HudText(*map, HUD::kLivesText);
    const char keys[] = {'1', '3', '4', 'c', 'h', 'm', 'x'};

    // Off: only the HUD's screens hear them.
    for (char key : keys)
        board().OnKeyDown(static_cast<input::KeyboardButton>(key));
    EXPECT_EQ(journal.size(), sizeof(keys));
    EXPECT_FALSE(map->showTargetLines);
    EXPECT_EQ(spell->state, 1);
    EXPECT_EQ(map->scoreCounter->money, money);

    // On, but in a menu: still nothing.
    map->developerMode = true;
    map->screenState = TDMap::kScreenPause;
    for (char key : keys)
        board().OnKeyDown(static_cast<input::KeyboardButton>(key));
    EXPECT_FALSE(map->showEnemyHealth);
    EXPECT_EQ(map->scoreCounter->reals, crystals);

    map->screenState = TDMap::kScreenPlaying;
    for (char key : keys)
        board().OnKeyDown(static_cast<input::KeyboardButton>(key));
    EXPECT_TRUE(map->showTargetLines);
    EXPECT_TRUE(map->showEnemyHealth);
    EXPECT_EQ(spell->state, 0);
    EXPECT_EQ(spell->timer, 0.0f);
    EXPECT_EQ(map->scoreCounter->reals, crystals + 100);
    EXPECT_EQ(map->scoreCounter->money, money + 1000);
    EXPECT_EQ(map->lives, 100.0f);
    EXPECT_EQ(map->maxLives, 100.0f);
    // The lives shown are not refreshed.
    EXPECT_EQ(td_test::HudText(*map, HUD::kLivesText), shownLives);
    EXPECT_EQ(journal.size(), 3 * sizeof(keys));
    base::DeleteAll(map->hud->spellSlots);

    // Characters reach the screens too; key releases do nothing.
    journal.clear();
    board().OnKeyChar(L'z');
    board().OnKeyUp(static_cast<input::KeyboardButton>('z'));
    EXPECT_EQ(journal, (std::vector<std::string>{"screen char 122"}));

    // Restart, lose and win.
    map->lives = 3.0f;
    board().OnKeyDown(static_cast<input::KeyboardButton>('r'));
    EXPECT_TRUE(td_test::AnswerUnlockMessage(*map));
    EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
    EXPECT_EQ(map->lives, 25.0f);
    board().OnKeyDown(static_cast<input::KeyboardButton>('l'));
    EXPECT_EQ(map->screenState, TDMap::kScreenLost);
    board().OnKeyDown(static_cast<input::KeyboardButton>('r'));
    EXPECT_EQ(map->screenState, TDMap::kScreenLost);
    map->gameRestart();
    EXPECT_TRUE(td_test::AnswerUnlockMessage(*map));
    board().OnKeyDown(static_cast<input::KeyboardButton>('w'));
    EXPECT_EQ(map->screenState, TDMap::kScreenWon);
}

TEST_F(MainBoardTest, TheBoardCoversTheScreenAndQueuesTheSplashScreens)
{
    s.game.setMap(nullptr);
    delete map;
    map = nullptr;
    ASSERT_TRUE(td_test::WriteProfiles(
        "<Profiles currentProfile=\"P\"><Profile name=\"P\"><gems amount=\"20\"/></Profile></Profiles>"));
    GameWindow& b = board();
    ASSERT_EQ(b.Init(), 0);
    map = b.mMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(b.GetRect(), math::Rect<float>(-10000, -10000, 20000, 20000));
    EXPECT_EQ(render::ParticleSystem::Instance()->mPathPrefix, "td/fx/");
    // The profile's crystals are credited (and stay in the profile).
    EXPECT_EQ(map->scoreCounter->reals, 20);
    EXPECT_EQ(map->profile->getGems(), 20);
    // The splash screens wait to join the HUD's stack; no level is loaded.
    EXPECT_EQ(map->screenState, TDMap::kScreenSplashes);
    ASSERT_EQ(map->hud->pendingWindows.size(), 1u);
    EXPECT_NE(dynamic_cast<TDSplashScreens*>(map->hud->pendingWindows[0]), nullptr);
    EXPECT_EQ(map->levelPath, L"");
    EXPECT_EQ(b.mModalWindow, nullptr);
    EXPECT_EQ(b.mOverlayWindow, nullptr);
    // Its frames reach the map and the HUD. This data has no splash images:
    // the splash screens end at their first update, and the main menu that
    // their end opens joins the stack in the same update.
    b.Update(kStep);
    b.Update(kStep);
    EXPECT_NEAR(map->hud->time, 2 * kStep, 1e-6f);
    ASSERT_EQ(map->hud->windows.size(), 1u);
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(map->hud->windows[0]), nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenMainMenu);
    b.mMap = nullptr;
}
