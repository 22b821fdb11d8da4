/*
 * Builds the unlock message over a small written layout and checks its paging: an id with an icon
 * in the layout becomes a page, a click on the ok button turns to the next page, and the click on
 * the last page returns the button's name instead. The fixture writes layout and strings before a
 * test creates the window, because the window takes its icons, places and texts from them. Two
 * helpers read the visible icons and the texts back, so a test can compare the page after a click.
 * The last test renders and looks at what reached the fonts and the quads.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDUnlockMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::LayoutLayer;

namespace {

// A sheet, the "ok" button and another one, the three text places, and
// icons for the ids 5, 7 and 9.
const std::vector<LayoutLayer> kLayout = {
    {"sheet", 262, 128, 500, 512, 0},
    {"button/ok", 412, 538, 200, 84, 3},
    {"button/more", 100, 538, 100, 84, 3},
    {"text/caption", 262, 154, 500, 76, 0, false},
    {"text/button", 422, 540, 180, 66, 0, false},
    {"text/message", 302, 398, 420, 124, 0, false},
    {"icons/id5", 448, 262, 128, 128, 1},
    {"icons/id7", 448, 262, 128, 128, 1},
    {"icons/id9", 448, 262, 128, 128, 1},
};

class HUDUnlockMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(s.wd, "td/data/message", kLayout);
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "unlock_caption;New!\nunlock_button;OK\nunlock_5;Five\n"
                                                 "unlock_7;Seven\nunlock_9;Nine\n"));
        // Dropped so that the strings come from the file just written and not from an instance an
        // earlier test left behind.
        delete LocalStrings::sm_pInstance;
        s.UseTestFonts();
    }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    // A text that was never set gives "(none)", which keeps it apart from one set to nothing.
    static std::wstring Text(const HUDWindow& window, const std::wstring& name)
    {
        for (const auto& value : window.textValues)
            if (value.first == name)
                return value.second;
        return L"(none)";
    }
    // The names of the icons shown.
    static std::vector<std::wstring> Shown(const HUDUnlockMessage& message)
    {
        // The names are collected in icon order, so comparing with a one-name list fails both when
        // no icon is visible and when two are.
        std::vector<std::wstring> shown;
        for (const TDFrameEntry* icon : message.unlockIcons)
            if (icon->visible)
                shown.push_back(icon->name);
        return shown;
    }

    td_test::ScreenScene s;
};

} // namespace

TEST_F(HUDUnlockMessageTest, EachOkTurnsAPageAndTheLastOneIsReported)
{
    // 3 has no icon: it gets no page.
    HUDUnlockMessage message({7, 3, 5, 9});
    // The remaining ids keep the order they were given in; they are not sorted.
    EXPECT_EQ(message.unlockIds, (std::vector<int>{7, 5, 9}));
    EXPECT_EQ(message.unlockIcons.size(), 3u);
    EXPECT_TRUE(message.isValidID(9));
    EXPECT_FALSE(message.isValidID(3));
    // This point lies on the ok button (412 to 612 by 538 to 622), yet the index query answers -1
    // and turns no page: id 7 is still shown below.
    EXPECT_EQ(message.buttonClick(500, 580), -1);
    EXPECT_EQ(Text(message, L"caption"), L"New!");
    EXPECT_EQ(Text(message, L"button"), L"OK");

    // The rows run in order on one message, so a row starts from the page the row before it left:
    // 7, then 5, then 9.
    const struct
    {
        int x, y;
        const wchar_t* reported;
        const wchar_t* icon;
        const wchar_t* text;
    } clicks[] = {
        {500, 580, L"", L"icons/id5", L"Five"},
        // Off every button, and on the other button: no page turns.
        {50, 50, L"", L"icons/id5", L"Five"},
        {150, 580, L"", L"icons/id5", L"Five"},
        {500, 580, L"", L"icons/id9", L"Nine"},
        {500, 580, L"ok", L"icons/id9", L"Nine"},
    };
    // The first page before any click.
    EXPECT_EQ(Shown(message), (std::vector<std::wstring>{L"icons/id7"}));
    EXPECT_EQ(Text(message, L"message"), L"Seven");
    for (size_t k = 0; k < std::size(clicks); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(message.buttonClickStr(clicks[k].x, clicks[k].y), clicks[k].reported);
        EXPECT_EQ(Shown(message), (std::vector<std::wstring>{clicks[k].icon}));
        EXPECT_EQ(Text(message, L"message"), clicks[k].text);
    }
}

TEST_F(HUDUnlockMessageTest, WithoutAnIconedIdThereIsNoPageAndTheFirstOkIsReported)
{
    HUDUnlockMessage message({36, 37, 38});
    EXPECT_TRUE(message.unlockIds.empty());
    EXPECT_TRUE(Shown(message).empty());
    EXPECT_EQ(Text(message, L"message"), L"(none)");
    // The other button reports nothing here too, so an empty message still closes by ok alone.
    EXPECT_EQ(message.buttonClickStr(150, 580), L"");
    EXPECT_EQ(message.buttonClickStr(500, 580), L"ok");
}

TEST_F(HUDUnlockMessageTest, TheLabelIsWrittenInTheBigFontAndTheOthersInTheSmallOne)
{
    HUDUnlockMessage message({5});
    message.render(s.g.get());
    ASSERT_EQ(s.font80.draws.size(), 2u);
    // The caption keeps the big font of every window's caption.
    EXPECT_EQ(s.font80.draws[0].text, L"New!");
    EXPECT_EQ(s.font80.draws[1].text, L"OK");
    ASSERT_EQ(s.font32_2.draws.size(), 1u);
    EXPECT_EQ(s.font32_2.draws[0].text, L"Five");
    EXPECT_EQ(message.font.Get(), &s.font32_2);
    // The sheet, the one icon shown, then the two buttons.
    EXPECT_EQ(s.Quads().size(), 4u);
}
