#include "SelectScreensSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TextFill.h"
#include "td/screens/HUDEpisodeSelect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr float kStep = 1.0f / 60.0f;
// The middle plate, and a point of the drag band beside it.
constexpr int kMiddleX = 512, kMiddleY = 384;

class HUDEpisodeSelectTest : public td_test::SelectScreensTest
{
protected:
    // Press, moves through the points, release; then what the router's
    // question about the release point answers.
    int Drag(HUDEpisodeSelectIOS& w, int fromX, int toX, int y = kMiddleY, int steps = 4)
    {
        w.mouseDown(fromX, y);
        for (int k = 1; k <= steps; ++k)
            w.mouseMove(fromX + (toX - fromX) * k / steps, y);
        const int picked = w.buttonClick(toX, y);
        w.mouseUp(toX, y);
        return picked;
    }
    int Click(HUDEpisodeSelectIOS& w, int x, int y)
    {
        w.mouseDown(x, y);
        const int picked = w.buttonClick(x, y);
        w.mouseUp(x, y);
        return picked;
    }
    void Settle(HUDEpisodeSelectIOS& w)
    {
        for (int i = 0; i < 200 && w.selector->motion != HUDScrollSelector::kResting; ++i)
            w.update(kStep);
    }
    // The second episode opened by its 12 stars.
    void OpenSecondEpisode()
    {
        for (int level = 0; level < 4; ++level)
            Stars(0, level, 3);
    }
};

} // namespace

TEST(TextFill, TheOneNumberPlaceIsFilledAndEveryOtherSequenceStays)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* filled;
    } rows[] = {
        {L"Collect %d stars", L"Collect 12 stars"},
        {L"%s needs %d stars (100%%) %n %d", L"%s needs 12 stars (100%) %n %d"},
        {L"no place", L"no place"},
        {L"%", L"%"},
        {L"ends in %", L"ends in %"},
        {L"%d", L"12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(td_test::U(row.text));
        EXPECT_EQ(fillNumber(row.text, 12), row.filled);
    }
}

TEST_F(HUDEpisodeSelectTest, PlatesComeFromTheSheetWithLocksThresholdsAndBadges)
{
    HUDEpisodeSelectIOS w;
    ASSERT_EQ(w.selector->plates.size(), 4u);
    const TEpisodePlateData& open = w.selector->plates[0];
    EXPECT_NE(open.frame, nullptr);
    EXPECT_EQ(open.lock, nullptr);
    EXPECT_EQ(open.badge, w.newFrame);
    EXPECT_EQ(open.text, L"");
    const TEpisodePlateData& locked = w.selector->plates[1];
    EXPECT_EQ(locked.lock, w.lockFrame);
    EXPECT_EQ(locked.badge, nullptr);
    // The data's text is filled, never used as a format.
    EXPECT_EQ(locked.text, L"%s needs 12 stars (100%) %n %d");
    const TEpisodePlateData& missing = w.selector->plates[3];
    EXPECT_EQ(missing.text, L"Soon");
    EXPECT_EQ(missing.lock, w.lockFrame);
    const TEpisodePlateData& empty = w.selector->plates[2];
    EXPECT_EQ(empty.text, L"");
    EXPECT_EQ(empty.lock, w.lockFrame);
    EXPECT_EQ(TextOf(w, L"stars"), L"0/69");
    EXPECT_EQ(TextOf(w, L"caption"), L"Choose");
    EXPECT_EQ(TextOf(w, L"levelName"), L"Vale");

    // Seen every level of both kinds: no badge; 12 stars open the second.
    OpenSecondEpisode();
    map->profile->setLevelViewed(0, 1, 10);
    map->profile->setLevelViewed(0, 3, 5);
    HUDEpisodeSelectIOS later;
    EXPECT_EQ(later.selector->plates[0].badge, nullptr);
    EXPECT_EQ(later.selector->plates[1].lock, nullptr);
    EXPECT_EQ(later.selector->plates[1].badge, later.newFrame);
    EXPECT_EQ(later.selector->plates[1].text, L"");
    EXPECT_EQ(TextOf(later, L"stars"), L"12/69");
}

TEST_F(HUDEpisodeSelectTest, AClickOnTheRestingMiddlePlateOrOnPlayPicksAnOpenEpisodeOnly)
{
    HUDEpisodeSelectIOS w;
    w.update(kStep);
    EXPECT_EQ(Click(w, kMiddleX, kMiddleY), 0);
    EXPECT_EQ(Click(w, 512, 630), 0);
    EXPECT_EQ(Click(w, 200, 384), -1);
    // Any movement between press and release is a drag and picks nothing;
    // short and quick, it flicks on to the next plate.
    EXPECT_EQ(Drag(w, 512, 500), -1);
    Settle(w);
    // The locked second episode is not picked.
    EXPECT_EQ(w.selector->selected(), 1);
    EXPECT_EQ(TextOf(w, L"levelName"), L"Frost");
    EXPECT_EQ(Click(w, kMiddleX, kMiddleY), -1);
    EXPECT_EQ(Click(w, 512, 630), -1);
}

TEST_F(HUDEpisodeSelectTest, AReleaseMovesOnePlateAtMostAndNeverPastTheEnds)
{
    HUDEpisodeSelectIOS w;
    HUDScrollSelector& c = *w.selector;
    // Dragged to the right on the first plate: nothing moves.
    Drag(w, 400, 700);
    EXPECT_EQ(c.offset, 0.0f);
    EXPECT_EQ(c.motion, HUDScrollSelector::kResting);
    // Dragged more than two spacings to the left (the drag starts at the
    // first move, 800): one plate on, the plates keep their place on screen
    // and settle from there.
    Drag(w, 900, 100, kMiddleY, 8);
    EXPECT_EQ(c.selected(), 1);
    EXPECT_FLOAT_EQ(c.offset, 700.0f - 320.0f);
    // Still positive while it should rise to 0: at rest at the next update.
    w.update(kStep);
    EXPECT_EQ(c.offset, 0.0f);
    EXPECT_EQ(c.motion, HUDScrollSelector::kResting);
    // Short of the threshold and slow: back to the same plate.
    w.update(0.5f);
    w.mouseDown(600, kMiddleY);
    w.mouseMove(600, kMiddleY);
    w.update(0.4f);
    w.mouseMove(540, kMiddleY);
    w.mouseUp(540, kMiddleY);
    EXPECT_EQ(c.selected(), 1);
    EXPECT_EQ(c.motion, HUDScrollSelector::kSettlingDown);
    Settle(w);
    // The same drag quick is a flick.
    Drag(w, 600, 540);
    EXPECT_EQ(c.selected(), 2);
    Settle(w);
    // Past the last plate there is nothing.
    Drag(w, 900, 100);
    Drag(w, 900, 100);
    EXPECT_EQ(c.selected(), 3);
    Settle(w);
    Drag(w, 900, 100);
    EXPECT_EQ(c.selected(), 3);
    EXPECT_EQ(c.offset, 0.0f);
    // A press outside the band starts no drag.
    w.mouseDown(512, 120);
    w.mouseMove(300, 120);
    EXPECT_EQ(c.motion, HUDScrollSelector::kResting);
    w.mouseUp(300, 120);
}

TEST_F(HUDEpisodeSelectTest, ArrowsStepAtRestOnlyAndAClickDuringTheSettleAppliesTheReleaseRules)
{
    HUDEpisodeSelectIOS w;
    w.update(kStep);
    EXPECT_FALSE(w.getButton(L"arrow_left")->visible);
    EXPECT_TRUE(w.getButton(L"arrow_right")->visible);
    EXPECT_EQ(Click(w, 940, 380), -1);
    HUDScrollSelector& c = *w.selector;
    EXPECT_EQ(c.selected(), 1);
    EXPECT_EQ(c.offset, -320.0f);
    EXPECT_EQ(c.motion, HUDScrollSelector::kSettlingUp);
    // Settling: the arrow does nothing.
    Click(w, 940, 380);
    EXPECT_EQ(c.selected(), 1);
    w.update(kStep);
    EXPECT_LT(c.offset, -80.0f);
    // A click on empty space while the offset is still past -80: back one.
    Click(w, 200, 300);
    EXPECT_EQ(c.selected(), 0);
    Settle(w);
    EXPECT_EQ(c.offset, 0.0f);
    // "play" during the settle still picks the selected episode.
    Click(w, 940, 380);
    EXPECT_EQ(Click(w, 512, 630), -1);
    Settle(w);
    w.update(kStep);
    EXPECT_TRUE(w.getButton(L"arrow_left")->visible);
    Click(w, 60, 380);
    EXPECT_EQ(Click(w, 512, 630), 0);
}

TEST_F(HUDEpisodeSelectTest, ThePlayButtonFadesOutWhileTheCarouselMovesAndBackWhenItRests)
{
    HUDEpisodeSelectIOS w;
    TDButtonFrame* play = w.getButton(L"play");
    w.update(kStep);
    EXPECT_EQ(play->color.a, 1.0f);
    w.mouseDown(700, kMiddleY);
    w.mouseMove(690, kMiddleY);
    EXPECT_EQ(w.playFade, HUDEpisodeSelectIOS::kPlayFadingOut);
    w.update(0.125f);
    EXPECT_FLOAT_EQ(play->color.a, 0.5f);
    w.update(0.2f);
    EXPECT_EQ(play->color.a, 0.0f);
    EXPECT_FALSE(play->visible);
    EXPECT_EQ(w.playFade, HUDEpisodeSelectIOS::kPlayHidden);
    // Released without a move of the offset (the first plate cannot go
    // right): at rest at once, fading in.
    w.mouseMove(720, kMiddleY);
    w.mouseUp(720, kMiddleY);
    EXPECT_EQ(w.playFade, HUDEpisodeSelectIOS::kPlayFadingIn);
    w.update(0.125f);
    EXPECT_FLOAT_EQ(play->color.a, 0.5f);
    EXPECT_TRUE(play->visible);
    w.update(0.2f);
    EXPECT_EQ(play->color.a, 1.0f);
    EXPECT_EQ(w.playFade, HUDEpisodeSelectIOS::kPlayShown);
}

TEST_F(HUDEpisodeSelectTest, PlatesShrinkWithTheirDistanceFromTheMiddle)
{
    HUDEpisodeSelectIOS w;
    const HUDScrollSelector& c = *w.selector;
    EXPECT_EQ(c.plateX(0), 512.0f);
    EXPECT_EQ(c.plateX(1), 832.0f);
    EXPECT_FLOAT_EQ(c.plateScale(512.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.plateScale(572.0f), 1.0f - 0.45f * 0.5f);
    EXPECT_FLOAT_EQ(c.plateScale(832.0f), 0.55f);
    // Every plate is drawn, its lock, text and badge with it.
    s.font80.draws.clear();
    w.render(s.g.get());
    bool soon = false, badge = false;
    for (const td_test::FixedFont::Draw& d : s.font80.draws) {
        soon = soon || d.text == L"Soon";
        badge = badge || d.text == L"New";
    }
    EXPECT_TRUE(soon);
    EXPECT_TRUE(badge);
}

class HUDEpisodeSelectOneEpisodeTest : public HUDEpisodeSelectTest
{
protected:
    HUDEpisodeSelectOneEpisodeTest() { sheet = "-1;levels;hardcore;stars;unused\n0;3;1;0;0\n"; }
};

TEST_F(HUDEpisodeSelectOneEpisodeTest, OneEpisodeHasNoArrowsAndCannotBeDraggedAndHardcoreNamesItsTitle)
{
    map->gameMode = TDMap::kHardcoreMode;
    HUDEpisodeSelectIOS w;
    w.update(kStep);
    EXPECT_FALSE(w.getButton(L"arrow_left")->visible);
    EXPECT_FALSE(w.getButton(L"arrow_right")->visible);
    Drag(w, 900, 100);
    Drag(w, 100, 900);
    EXPECT_EQ(w.selector->offset, 0.0f);
    EXPECT_EQ(w.selector->selected(), 0);
    EXPECT_EQ(TextOf(w, L"levelName"), L"Vale HC");
    EXPECT_EQ(TextOf(w, L"stars"), L"0/12");
}

TEST_F(HUDEpisodeSelectOneEpisodeTest, ALastEpisodeOutsideTheTableIsRefusedAndTheArrowWalksBack)
{
    // The last result stored belongs to an episode the table lacks.
    Stars(2, 0, 0);
    HUDEpisodeSelectIOS w;
    EXPECT_EQ(w.selector->selected(), 2);
    w.update(kStep);
    EXPECT_EQ(Click(w, kMiddleX, kMiddleY), -1);
    EXPECT_TRUE(w.getButton(L"arrow_left")->visible);
    Click(w, 60, 380);
    Settle(w);
    Click(w, 60, 380);
    Settle(w);
    EXPECT_EQ(w.selector->selected(), 0);
    EXPECT_EQ(Click(w, kMiddleX, kMiddleY), 0);
}
