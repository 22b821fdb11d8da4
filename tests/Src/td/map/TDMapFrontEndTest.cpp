// The game's front through the map's press and release: the splash screens
// at start-up, the main menu they open, where its buttons lead, and the
// pause menu's way back to it.
#include "LevelTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDIngameMenu.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDModalInput.h"
#include "td/screens/HUDProfiles.h"
#include "td/screens/TDSplashScreens.h"

#include <gtest/gtest.h>

using td_test::LayoutLayer;
using td_test::LevelGame;
using td_test::LevelXml;

namespace {

// The "/pos" layers and the greeting band give the areas that answer a click; the click constants
// below are worked out from them.
const std::vector<LayoutLayer> kMenu = {
    {"art", 0, 0, 64, 64, 0},
    {"button/b2_normal", 0, 0, 280, 100},
    {"button/b2_over", 0, 0, 280, 100},
    {"button/b4_normal", 0, 0, 240, 60},
    {"button/b4_over", 0, 0, 240, 60},
    {"button/b2_play/pos", 372, 200, 280, 100, 0, false},
    {"button/b4_shop/pos", 392, 340, 240, 60, 0, false},
    {"button/b4_options/pos", 392, 420, 240, 60, 0, false},
    {"button/b4_cloze/pos", 392, 500, 240, 60, 0, false},
    {"text/greet", 60, 724, 904, 40, 0, false},
};
// Each y lies inside its layer: play is 200 + 100 / 2 = 250, shop 340 + 60 / 2 = 370, and the
// band's 740 falls between 724 and 764. One x serves them all, since 372 + 140, 392 + 120 and 60 +
// 452 all give 512.
constexpr int kPlayY = 250, kShopY = 370, kOptionsY = 450, kQuitY = 530, kBandY = 740, kX = 512;

// Main menu spans y 380 to 430 and options y 440 to 490, which the last test's releases at y 400
// and y 460 rely on.
const std::vector<LayoutLayer> kPause = {
    {"back", 312, 100, 400, 560, 0},
    {"button/b4_normal", 0, 0, 200, 50},
    {"button/b4_over", 0, 0, 200, 50},
    {"button/b4_resume/pos", 412, 200, 200, 50, 0, false},
    {"button/b4_mmenu/pos", 412, 380, 200, 50, 0, false},
    {"button/b4_options/pos", 412, 440, 200, 50, 0, false},
};

// No level is started here; the one test that needs a level loads it itself, so the others begin
// from the bare map.
class TDMapFrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(g.wd, "td/main_menu", kMenu);
        td_test::WriteLayout(g.wd, "td/data/ingame", kPause);
        delete LocalStrings::sm_pInstance;
    }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    HUDWindow* Top() { return g.map->hud->windows.empty() ? nullptr : g.map->hud->windows.back(); }
    // Sends both halves of a click, because some windows act on the press and others on the
    // release.
    void Click(int x, int y)
    {
        g.map->leftMouseDown(x, y);
        g.map->leftMouseUp(x, y);
    }
    // The splash screens as the main board queues them, joined.
    TDSplashScreens* Splashes()
    {
        g.map->hud->doSplashes();
        // The state must change before any frame has run. EXPECT is used because googletest's
        // ASSERT macros can't return from a function that has a result.
        EXPECT_EQ(g.map->screenState, TDMap::kScreenSplashes);
        g.Frames(1);
        return dynamic_cast<TDSplashScreens*>(Top());
    }
    // Opens the menu and runs the frame that puts it on the stack. The result is null if another
    // window ended up on top, so callers check it first.
    HUDMainMenu* MainMenu()
    {
        g.map->hud->doMainMenu();
        g.Frames(1);
        return dynamic_cast<HUDMainMenu*>(Top());
    }
    // Only the document's first profile has no name; a second one does.
    void NamePlayer() { g.map->profile->currentProfileName = L"Tess"; }

    LevelGame g;
};

} // namespace

TEST_F(TDMapFrontEndTest, APressMovesTheSplashesOnAndPastTheLastOneTheMainMenuOpensAtOnce)
{
    TDSplashScreens* splashes = Splashes();
    ASSERT_NE(splashes, nullptr);
    // Without a list file: two splashes without pictures.
    splashes->splashes.push_back(new TDSplashScreen(static_cast<render::Image*>(nullptr)));
    splashes->splashes.push_back(new TDSplashScreen(static_cast<render::Image*>(nullptr)));
    Click(100, 100);
    // One press moves the index from 0 to 1 and keeps the same window, as a second splash is still
    // to come.
    EXPECT_EQ(Top(), splashes);
    EXPECT_EQ(splashes->current, 1);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenSplashes);
    Click(100, 100);
    // Gone at once; the menu joins the stack at the next frame.
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenMainMenu);
    g.Frames(1);
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
    // A count of one shows that the splash window was removed, not left underneath the menu.
    EXPECT_EQ(g.map->hud->windows.size(), 1u);
}

TEST_F(TDMapFrontEndTest, SplashesThatRunOutOpenTheMainMenuInTheSameFrame)
{
    TDSplashScreens* splashes = Splashes();
    ASSERT_NE(splashes, nullptr);
    splashes->splashes.push_back(new TDSplashScreen(static_cast<render::Image*>(nullptr)));
    int frames = 0;
    // The limit of 200 ends the loop even if the splashes never close; the upper bound below then
    // fails.
    while (Top() == splashes && frames < 200) {
        g.Frames(1);
        ++frames;
    }
    // 2.5 s, each of the three thresholds passed on the frame beyond it.
    EXPECT_GE(frames, 151);
    // At sixty frames a second 2.5 s is 150 frames. Up to one extra frame for each of the three
    // thresholds gives 151 to 153, and the bound leaves one more.
    EXPECT_LE(frames, 154);
    // No frame runs between the loop and this check, so the menu must have joined in the very
    // frame that removed the splashes. After a press it takes one more frame.
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
    EXPECT_EQ(g.map->hud->windows.size(), 1u);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenMainMenu);
}

TEST_F(TDMapFrontEndTest, WithoutANameTheMainMenusPlayAndShopAskForOneAndTheMenuStays)
{
    // Each row pairs a button's y with the origin it must record before the name is asked for.
    for (const auto& row : {std::make_pair(kPlayY, L"mmenu"), std::make_pair(kShopY, L"shop")}) {
        SCOPED_TRACE(row.first);
        HUDMainMenu* menu = MainMenu();
        ASSERT_NE(menu, nullptr);
        // Emptied so that a value left by the previous round can't pass the check below.
        g.map->menuOrigin.clear();
        Click(kX, row.first);
        EXPECT_EQ(g.map->menuOrigin, row.second);
        EXPECT_EQ(g.map->screenState, TDMap::kScreenNewProfile);
        g.Frames(1);
        ASSERT_EQ(g.map->hud->windows.size(), 2u);
        // Comparing the pointer shows that the same menu is still there under the input window,
        // not a new one.
        EXPECT_EQ(g.map->hud->windows.front(), menu);
        EXPECT_NE(dynamic_cast<HUDModalInput*>(Top()), nullptr);
        g.map->hud->clearWindows();
    }
}

TEST_F(TDMapFrontEndTest, WithANameTheMainMenusPlayLeavesTheMenuForTheEpisodes)
{
    // Without a name, play would open the name input instead, as the test above shows.
    NamePlayer();
    ASSERT_NE(MainMenu(), nullptr);
    // A click beside the buttons stays in the menu.
    Click(100, 100);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenMainMenu);
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
    Click(kX, kPlayY);
    g.Frames(1);
    EXPECT_EQ(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
    EXPECT_NE(g.map->screenState, TDMap::kScreenMainMenu);
    EXPECT_EQ(g.map->episodeIndex, 0);
}

TEST_F(TDMapFrontEndTest, TheMainMenusProfileBandShopAndOptionsLeaveOneScreenOnTheStack)
{
    NamePlayer();
    for (const int y : {kBandY, kShopY, kOptionsY}) {
        SCOPED_TRACE(y);
        ASSERT_NE(MainMenu(), nullptr);
        Click(kX, y);
        g.Frames(1);
        EXPECT_EQ(g.map->hud->windows.size(), 1u);
        // Shop and options are held only to the window count; the band is also checked for its
        // window and its state.
        if (y == kBandY) {
            EXPECT_NE(dynamic_cast<HUDProfiles*>(Top()), nullptr);
            EXPECT_EQ(g.map->screenState, TDMap::kScreenProfiles);
        }
        g.map->hud->clearWindows();
    }
}

TEST_F(TDMapFrontEndTest, TheProfilesBackAndConfirmAndTheEpisodesBackReturnToTheMainMenu)
{
    // The same "back" is tried in two states, since the router is given both the state and the
    // name of the button.
    const std::pair<int, const wchar_t*> rows[] = {
        {TDMap::kScreenProfiles, L"back"}, {TDMap::kScreenProfiles, L"confirm"},
        {TDMap::kScreenEpisodeSelect, L"back"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        SCOPED_TRACE(td_test::U(row.second));
        std::vector<std::string> journal;
        td_test::JournalWindow* screen = new td_test::JournalWindow(&journal, "screen");
        screen->clickName = row.second;
        g.map->hud->addWindow(screen);
        // Set by hand, because adding the window directly skips the call that would normally enter
        // this state.
        g.map->screenState = row.first;
        g.Frames(1);
        g.map->leftMouseUp(10, 10);
        EXPECT_EQ(g.map->screenState, TDMap::kScreenMainMenu);
        g.Frames(1);
        ASSERT_EQ(g.map->hud->windows.size(), 1u);
        EXPECT_NE(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
        g.map->hud->clearWindows();
    }
}

TEST_F(TDMapFrontEndTest, TheMainMenusQuitShutsTheApplicationDown)
{
    ASSERT_NE(MainMenu(), nullptr);
    // Checked first, so that the request seen afterwards must come from the click.
    EXPECT_FALSE(g.game.IsShutdownRequested());
    Click(kX, kQuitY);
    EXPECT_TRUE(g.game.IsShutdownRequested());
}

TEST_F(TDMapFrontEndTest, ThePauseMenusMainMenuButtonLeavesTheLevelForTheMainMenu)
{
    const std::string mobs = "<m id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/>";
    ASSERT_TRUE(g.Play(LevelXml(td_test::kOneLinkRoad, "<waves><wave timeout=\"0\" spawn=\"0\">" + mobs +
                                                           "</wave></waves>")));
    g.Frames(1);
    g.map->ingameMenu();
    g.Frames(1);
    ASSERT_NE(dynamic_cast<HUDIngameMenu*>(Top()), nullptr);
    // The options stay in the pause menu.
    g.map->leftMouseUp(500, 460);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPause);
    EXPECT_NE(dynamic_cast<HUDIngameMenu*>(Top()), nullptr);
    g.map->leftMouseUp(500, 400);
    // The state changes with the release itself, while the main menu's window needs the frame that
    // follows.
    EXPECT_EQ(g.map->screenState, TDMap::kScreenMainMenu);
    g.Frames(1);
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(Top()), nullptr);
    // Only the main menu may remain; a count of two would mean that the pause menu was still on
    // the stack.
    EXPECT_EQ(g.map->hud->windows.size(), 1u);
}
