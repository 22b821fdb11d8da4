#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDWindow.h"

#include "file/ImageContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::LayoutLayer;
using td_test::Quad;

namespace {

// A screen layout with frames listed out of draw order, buttons directly in
// "button" and in sub-folders (two of one name), text places, and layers
// the window leaves to others.
const std::vector<LayoutLayer> kLayout = {
    {"back", 10, 20, 100, 50, 5},
    {"art", 200, 100, 30, 30, 2},
    {"button/ok", 300, 400, 60, 40},
    {"button/sub/cancel", 500, 400, 80, 20},
    {"button/other/ok", 0, 0, 10, 10},
    {"text/caption", 400, 10, 200, 40, 0, false},
    {"text/message", 100, 600, 300, 100, 0, false},
    {"text/deeper/note", 0, 0, 50, 50, 0, false},
    {"elsewhere/thing", 0, 0, 20, 20},
};

class HUDWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { td_test::WriteLayout(s.wd, "td/testwin", kLayout); }

    td_test::ScreenScene s;
};

} // namespace

TEST_F(HUDWindowTest, ALayoutGivesFramesByDrawIndexButtonsByFileNameAndTextPlaces)
{
    HUDWindow window(L"td/testwin");
    EXPECT_EQ(window.layoutContainer, nullptr);
    ASSERT_EQ(window.frames.size(), 2u);
    EXPECT_EQ(window.frames[0]->name, L"art");
    EXPECT_EQ(window.frames[0]->order, 2);
    EXPECT_EQ(window.frames[1]->name, L"back");
    EXPECT_EQ(window.frames[1]->rect, math::Rect<float>(10, 20, 100, 50));
    for (const TDFrameEntry* frame : window.frames) {
        EXPECT_TRUE(frame->ownsImage);
        EXPECT_NE(frame->image, nullptr);
    }
    // Listing order, sub-folders included, each named by its file name.
    std::vector<std::wstring> names;
    for (const TDFrameEntry* button : window.buttons)
        names.push_back(button->name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ok", L"cancel", L"ok"}));
    EXPECT_EQ(window.getButton(L"ok"), window.buttons[0]);
    EXPECT_EQ(window.getButton(L"missing"), nullptr);
    ASSERT_EQ(window.textRects.size(), 2u);
    EXPECT_EQ(window.textRects.at(L"caption")->rect, math::Rect<float>(400, 10, 200, 40));
    EXPECT_EQ(window.textRects.at(L"message")->image, nullptr);
    EXPECT_EQ(window.drawGroup, 0);
    EXPECT_TRUE(window.alive);
    EXPECT_EQ(window.scale, 1.0f);
}

TEST_F(HUDWindowTest, ClicksHitButtonsOnTheirEdgesAndTheNameSkipsHiddenOnes)
{
    HUDWindow window(L"td/testwin");
    struct Case
    {
        int x, y;
        int index;
        const wchar_t* name;
    };
    const Case cases[] = {
        {300, 400, 0, L"ok"},     {360, 440, 0, L"ok"}, // both corners, edges included
        {361, 440, -1, L""},      {330, 441, -1, L""},  {299, 420, -1, L""},
        {580, 420, 1, L"cancel"}, {5, 5, 2, L"ok"}, // the second "ok" answers by its own index
        {700, 700, -1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(window.buttonClick(c.x, c.y), c.index);
        EXPECT_EQ(window.buttonClickStr(c.x, c.y), c.name);
    }
    // Hidden: still counted by index, never reported by name.
    window.getButton(L"cancel")->visible = false;
    EXPECT_EQ(window.buttonClick(520, 410), 1);
    EXPECT_EQ(window.buttonClickStr(520, 410), L"");
}

TEST_F(HUDWindowTest, FramesScaleAboutTheViewCentreAndButtonsAboutTheirOwn)
{
    HUDWindow window(L"td/testwin");
    window.getButton(L"cancel")->visible = false;
    window.buttons[2]->visible = false;
    // The screen rectangle at the origin: its centre is (0, 0).
    s.game.mViewRect = math::Rect<float>(0, 0, 0, 0);
    window.scale = 2.0f;
    window.renderCommon(s.g.get());
    window.renderButtons(s.g.get());
    std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].x, 400.0f); // art at (200, 100)
    EXPECT_EQ(quads[0].y, 200.0f);
    EXPECT_EQ(quads[0].width, 60.0f);
    EXPECT_EQ(quads[1].x, 20.0f); // back at (10, 20)
    EXPECT_EQ(quads[1].y, 40.0f);
    EXPECT_EQ(quads[1].width, 200.0f);
    EXPECT_EQ(quads[1].height, 100.0f);
    // The button centred on (330, 420), twice its size.
    EXPECT_EQ(quads[2].x, 270.0f);
    EXPECT_EQ(quads[2].y, 380.0f);
    EXPECT_EQ(quads[2].width, 120.0f);
    EXPECT_EQ(s.g->mColor, render::Color::White);

    // Offsets move frames only; a hidden frame is not drawn; frames take the
    // context's colour.
    s.game.mViewRect = math::Rect<float>(0, 0, 1024, 768);
    window.scale = 1.0f;
    window.offsetX = 7.0f;
    window.offsetY = -3.0f;
    window.setVisible(L"art", false);
    window.setVisible(L"ok", false); // a button's name: no frame has it
    s.g->SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    window.renderCommon(s.g.get());
    window.renderButtons(s.g.get());
    quads = s.Quads();
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[3].x, 17.0f);
    EXPECT_EQ(quads[3].y, 17.0f);
    EXPECT_NEAR(double(quads[3].alpha), 127.5, 1.0);
    EXPECT_EQ(quads[4].x, 300.0f);
    EXPECT_EQ(quads[4].y, 400.0f);
}

TEST_F(HUDWindowTest, TextsAreCentredInTheirPlacesInTheOrderTheyWereFirstSet)
{
    s.UseTestFonts();
    HUDWindow window(L"td/testwin");
    EXPECT_EQ(window.font.Get(), &s.font42_3);
    window.setText(L"message", L"hello");
    window.setText(L"caption", L"title");
    window.setText(L"nowhere", L"lost");
    window.setText(L"message", L"again");
    ASSERT_EQ(window.textValues.size(), 3u);
    EXPECT_EQ(window.textValues[0], std::make_pair(std::wstring(L"message"), std::wstring(L"again")));
    window.setTextColor(L"message", render::Color(1.0f, 0.0f, 0.0f, 1.0f));
    window.setTextColor(L"nowhere", render::Color::Black);
    window.offsetX = 10.0f;
    window.render(s.g.get());
    // The caption in the board's big font, the rest in the window's font;
    // a text without a place draws nothing.
    ASSERT_EQ(s.font42_3.draws.size(), 1u);
    ASSERT_EQ(s.font80.draws.size(), 1u);
    const td_test::FixedFont::Draw& message = s.font42_3.draws[0];
    EXPECT_EQ(message.text, L"again");
    EXPECT_EQ(message.alignX, render::DrawTextParam::ALIGN_CENTER);
    EXPECT_EQ(message.alignY, render::DrawTextParam::ALIGN_CENTER);
    // Centred on (250 + 10, 650): five letters of 10, one line of 20.
    EXPECT_FLOAT_EQ(message.x, 260.0f - 25.0f);
    EXPECT_FLOAT_EQ(message.y, 650.0f - 10.0f);
    EXPECT_EQ(s.font80.draws[0].text, L"title");
    // The last font chosen stays the context's, even for the lost text.
    EXPECT_EQ(s.g->mFont, &s.font42_3);
    EXPECT_EQ(window.textRects.at(L"message")->color, render::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(HUDWindowTest, AWindowThatKeepsItsContainerAndOneWithoutALayout)
{
    HUDWindow kept;
    kept.parseXML(L"td/testwin");
    ASSERT_NE(kept.layoutContainer, nullptr);
    EXPECT_TRUE(kept.layoutContainer->IsImageInfoExist(L"elsewhere/thing"));
    delete kept.layoutContainer;
    kept.layoutContainer = nullptr;

    const size_t before = td_test::LogLines().size();
    HUDWindow missing(L"td/nothing_here");
    EXPECT_TRUE(missing.frames.empty());
    EXPECT_TRUE(missing.buttons.empty());
    EXPECT_TRUE(missing.textRects.empty());
    EXPECT_NE(td_test::LogLines().substr(before).find(L"td/nothing_here"), std::wstring::npos);
    missing.setText(L"caption", L"x");
    missing.render(s.g.get());
    EXPECT_EQ(missing.buttonClick(0, 0), -1);
    EXPECT_EQ(missing.buttonClickStr(0, 0), L"");
    EXPECT_EQ(s.UsedVertices(), 0u);
}

TEST_F(HUDWindowTest, UpdatesCountTimeAndMovesReachEveryButton)
{
    HUDWindow window(L"td/testwin");
    window.mouseMove(330, 420);
    EXPECT_EQ(window.mouseX, 330);
    EXPECT_EQ(window.mouseY, 420);
    for (int i = 0; i < 12; ++i)
        window.update(1.0f / 60.0f);
    EXPECT_NEAR(window.time, 0.2f, 1e-5f);
    const TDButtonFrame* ok = window.getButton(L"ok");
    EXPECT_EQ(ok->hovered, 1);
    EXPECT_NEAR(ok->hoverScale, 0.9f, 1e-5f);
    EXPECT_EQ(static_cast<const TDButtonFrame*>(window.buttons[1])->hovered, 0);
}
