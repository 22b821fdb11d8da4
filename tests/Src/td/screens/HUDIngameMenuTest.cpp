/*
 * Checks the in-game menu against a layout made for the test: which name a point reports, how the
 * buttons are labelled and in what order the parts are drawn. The fixture writes the layout and
 * the strings first, and each test then builds its own menu from them. The tests read the menu's
 * members directly and, for drawing, the quads the scene has recorded.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDIngameMenu.h"

#include <gtest/gtest.h>

using td_test::LayoutLayer;
using td_test::Quad;

namespace {

// Six buttons in a column; "restart" overlaps "resume" by ten pixels.
const std::vector<LayoutLayer> kLayout = {
    {"back", 312, 100, 400, 560, 0},
    {"main_menu_ico", 462, 60, 100, 80, 2},
    {"button/b4_normal", 0, 0, 200, 50},
    {"button/b4_over", 0, 0, 200, 50},
    {"button/b4_resume/pos", 412, 200, 200, 50, 0, false},
    {"button/b4_restart/pos", 412, 240, 200, 50, 0, false},
    {"button/b4_levels/pos", 412, 320, 200, 50, 0, false},
    {"button/b4_mmenu/pos", 412, 380, 200, 50, 0, false},
    {"button/b4_options/pos", 412, 440, 200, 50, 0, false},
    {"button/b4_close/pos", 680, 110, 30, 30, 0, false},
    {"text/caption", 362, 120, 300, 60, 0, false},
};

class HUDIngameMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(s.wd, "td/data/ingame", kLayout);
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "ingame_caption;Paused\nb4_resume;Resume\nb4_restart;Restart\n"));
        // The string table goes before a menu is built, so that labels come from the file just
        // written and not from an earlier test.
        delete LocalStrings::sm_pInstance;
        s.UseTestFonts();
    }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    td_test::ScreenScene s;
};

} // namespace

TEST_F(HUDIngameMenuTest, EachButtonFolderReportsItsNameAndTheFirstListedWinsAnOverlap)
{
    HUDIngameMenu menu;
    ASSERT_EQ(menu.menuButtons.size(), 6u);
    EXPECT_NE(menu.layoutContainer, nullptr);
    EXPECT_TRUE(menu.buttons.empty());
    const struct
    {
        int x, y;
        const wchar_t* name;
    } rows[] = {
        {500, 210, L"resume"}, {500, 280, L"restart"}, {500, 330, L"levels"}, {500, 400, L"mmenu"},
        {500, 460, L"options"}, {690, 120, L"close"},
        // Where resume and restart overlap, restart's folder sorts first.
        {500, 245, L"restart"},
        {100, 100, L""}, {500, 300, L""},
    };
    // A point on no button gives an empty name: (500, 300) lies between restart, which ends at
    // 290, and levels, which starts at 320.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(menu.buttonClickStr(row.x, row.y), row.name);
    }
    // Labels by the folder's whole name; a missing key shows the placeholder.
    for (const HUDButtonOver* button : menu.menuButtons) {
        SCOPED_TRACE(td_test::U(button->name));
        // The button's name lacks the b4_ prefix, but the string key has it. Only b4_resume and
        // b4_restart have strings here, so the other four buttons show the placeholder.
        const std::wstring want = button->name == L"resume"    ? L"Resume"
                                  : button->name == L"restart" ? L"Restart"
                                                               : L"???";
        EXPECT_EQ(button->label, want);
        EXPECT_EQ(button->font.Get(), &s.font80);
    }
    EXPECT_EQ(menu.textValues.at(0).second, L"Paused");
}

TEST_F(HUDIngameMenuTest, TheIconIsHiddenForTheFramesAndDrawnAboveTheButtons)
{
    HUDIngameMenu menu;
    ASSERT_EQ(menu.frames.size(), 2u);
    EXPECT_TRUE(menu.frames[0]->visible);
    // The icon still turns up among the quads below although its frame is hidden, so its drawing
    // does not depend on this flag.
    EXPECT_FALSE(menu.frames[1]->visible);
    menu.render(s.g.get());
    const std::vector<Quad> quads = s.Quads();
    // The back, six buttons, then the icon.
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(quads.front().x, 312.0f);
    EXPECT_EQ(quads.back().x, 462.0f);
    EXPECT_EQ(quads.back().y, 60.0f);
    EXPECT_EQ(quads.back().width, 100.0f);
}

TEST_F(HUDIngameMenuTest, ALayoutWithoutButtonsGivesAMenuThatReportsNothing)
{
    // Replaces the layout from SetUp before the menu is built; in the full layout (500, 210) would
    // hit resume.
    td_test::WriteLayout(s.wd, "td/data/ingame", {{"back", 312, 100, 400, 560, 0}});
    HUDIngameMenu menu;
    EXPECT_TRUE(menu.menuButtons.empty());
    EXPECT_EQ(menu.buttonClickStr(500, 210), L"");
}
