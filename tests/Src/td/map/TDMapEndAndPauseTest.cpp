// The level's end and pause through the router: the result window and the
// pause menu on the HUD stack and what their buttons do.
#include "LevelTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDScoreCounter.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDIngameMenu.h"
#include "td/screens/HUDLevelResultWindow.h"

#include <gtest/gtest.h>

using td_test::LayoutLayer;
using td_test::LevelGame;
using td_test::LevelXml;

namespace {

// The three "/pos" layers span x 412 to 612 and y 200 to 250, 260 to 310 and 320 to 370. The
// tests' releases at (500, 220), (500, 280) and (500, 340) therefore land on resume, restart and
// levels, and moving a layer means moving its release.
const std::vector<LayoutLayer> kMenu = {
    {"back", 312, 100, 400, 560, 0},
    {"button/b4_normal", 0, 0, 200, 50},
    {"button/b4_over", 0, 0, 200, 50},
    {"button/b4_resume/pos", 412, 200, 200, 50, 0, false},
    {"button/b4_restart/pos", 412, 260, 200, 50, 0, false},
    {"button/b4_levels/pos", 412, 320, 200, 50, 0, false},
};
// Restart covers x 300 to 360 and menu x 400 to 460, both at y 500 to 540, so releases at (320,
// 520) and (420, 520) hit one each.
const std::vector<LayoutLayer> kResult = {
    {"back_win", 100, 100, 400, 300, 0},
    {"back_lose", 100, 100, 400, 300, 1},
    {"star0", 150, 120, 40, 40, 2},
    {"button/restart", 300, 500, 60, 40},
    {"button/menu", 400, 500, 60, 40},
    {"text/levelResult", 100, 60, 300, 30, 0, false},
    {"text/gems", 100, 400, 300, 30, 0, false},
};

// Returns the first value stored under the name. The "(none)" fallback makes an absent text fail
// as a readable mismatch.
std::wstring TextOf(const HUDWindow& w, const std::wstring& name)
{
    for (const auto& value : w.textValues)
        if (value.first == name)
            return value.second;
    return L"(none)";
}

class TDMapEndAndPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(g.wd, "td/data/ingame", kMenu);
        td_test::WriteLayout(g.wd, "td/ui_levelresult", kResult);
        ASSERT_TRUE(g.wd.Write("td/strings.csv", "game_win;Victory\ngame_lose;Defeat\ngems;Crystals\n"));
        // Drops any table an earlier test loaded, so the texts come from the csv written above.
        // Deleting a null pointer does nothing, so the first test needs no check.
        delete LocalStrings::sm_pInstance;
        const std::string mobs = "<m id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/>";
        ASSERT_TRUE(g.Play(
            LevelXml(td_test::kOneLinkRoad, "<waves><wave timeout=\"0\" spawn=\"0\">" + mobs + "</wave></waves>")));
        g.Frames(1);
    }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    // The last window in the list is the top one. Null means the stack is empty, which is how the
    // tests see that a window has closed.
    HUDWindow* Top() { return g.map->hud->windows.empty() ? nullptr : g.map->hud->windows.back(); }
    void Release(int x, int y) { g.map->leftMouseUp(x, y); }

    LevelGame g;
};

} // namespace

TEST_F(TDMapEndAndPauseTest, ThePauseMenuResumesPausedRestartsOrLeavesForTheLevels)
{
    g.map->ingameMenu();
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPause);
    EXPECT_EQ(g.map->gameSpeed, 0.0f);
    // The state and speed change within the call, but the window joins the stack only with the
    // next frame.
    g.Frames(1);
    ASSERT_NE(dynamic_cast<HUDIngameMenu*>(Top()), nullptr);
    // Beside the buttons: the menu stays.
    Release(100, 700);
    EXPECT_NE(Top(), nullptr);
    Release(500, 220);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPlaying);
    // Still paused: the bar's play button goes on.
    EXPECT_EQ(g.map->gameSpeed, 0.0f);

    g.map->ingameMenu();
    g.Frames(1);
    Release(500, 280);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPlaying);
    // Unlike resume, restart sets the speed back to 1, so the new run starts unpaused.
    EXPECT_EQ(g.map->gameSpeed, 1.0f);

    g.map->ingameMenu();
    g.Frames(1);
    Release(500, 340);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenLevelSelect);
}

// The tutorial's crystals were credited when it gave them; the defeat shows
// what its window paid, as the victory does.
TEST_F(TDMapEndAndPauseTest, TheDefeatShowsTheCrystalsItsWindowPaidNotThoseGivenDuringTheLevel)
{
    // The total is compared with this starting value, so the test doesn't depend on how many
    // crystals the profile holds.
    const int reals = g.map->scoreCounter->reals;
    g.map->scoreCounter->addReals(5);
    g.map->failLevel();
    g.Frames(1);
    HUDWindow* result = dynamic_cast<HUDLevelResultWindow*>(Top());
    ASSERT_NE(result, nullptr);
    // The five crystals added above stay in the total but not in this text; a window counting the
    // whole level's gain would show 5.
    EXPECT_EQ(TextOf(*result, L"gems"), L"Crystals: 0");
    EXPECT_EQ(g.map->scoreCounter->reals, reals + 5);
}

TEST_F(TDMapEndAndPauseTest, TheLevelEndQueuesItsResultWhoseButtonsRestartOrLeave)
{
    g.map->winLevel();
    g.Frames(1);
    HUDWindow* result = dynamic_cast<HUDLevelResultWindow*>(Top());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(*result, L"levelResult"), L"Victory");
    EXPECT_EQ(TextOf(*result, L"gems"), L"Crystals: 20");
    Release(320, 520);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPlaying);

    // The restart above left the same map playing, so it can now be lost without loading it again.
    g.map->failLevel();
    g.Frames(1);
    result = dynamic_cast<HUDLevelResultWindow*>(Top());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(*result, L"levelResult"), L"Defeat");
    // The crystals gained in the level: none for a loss.
    EXPECT_EQ(TextOf(*result, L"gems"), L"Crystals: 0");
    // The layout holds the pictures of both outcomes, so a defeat has to hide the winning
    // background and the star.
    for (const TDFrameEntry* frame : result->frames)
        if (frame->name == L"back_win" || frame->name == L"star0") {
            EXPECT_FALSE(frame->visible) << td_test::U(frame->name);
        }
    Release(420, 520);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenLevelSelect);
}
