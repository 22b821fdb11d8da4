/*
 * Builds the level select window over a test scene and checks what it derives from the player's
 * profile: which plates open, their stars, badges, title, hardcore switch and totals. The window
 * reads profile, episode and game mode while it is constructed, so each test sets these first and
 * then looks straight into the window's fields and the board's root layer. Input goes through
 * buttonClick and mouseMove, with update moving the animation on. Several tests put a window in
 * its own block, because its end is part of the check or because the next window needs a changed
 * setup.
 */
#include "SelectScreensSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDModalMessage.h"

#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using td_test::kCompleteWidth;
using td_test::kIncompleteWidth;
using td_test::kLockedWidth;
using td_test::kSuperWidth;

namespace {

const render::Color kGreen = HUDLevelPlate::kNextNumberColour;

// Counts the filled places of the star array; a null entry stands for a star that was not won.
int StarsShown(const HUDLevelPlate& plate)
{
    int shown = 0;
    for (const layer::ImageLayer* star : plate.starLayers)
        shown += star != nullptr ? 1 : 0;
    return shown;
}

// Looks by pointer among the direct children only, so a layer hung deeper under another one does
// not count as being on the root.
bool InBoardRoot(const td_test::ScreenScene& s, const layer::Layer* layer)
{
    for (const layer::Layer* child : s.game.board.GetRectLayer()->GetLayers())
        if (child == layer)
            return true;
    return false;
}

class HUDLevelSelectTest : public td_test::SelectScreensTest
{};

} // namespace

TEST_F(HUDLevelSelectTest, AFreshProfileShowsTheFirstLevelToPlayAndTheOthersLockedNewOnlyOnTheFirstVisit)
{
    {
        HUDLevelSelect screen;
        // An assertion rather than an expectation, as the lines below index the plates and would
        // read past the end.
        ASSERT_EQ(screen.plates.size(), 10u);
        const HUDLevelPlate& first = *screen.plates[0];
        // The width stands for the plate picture that was chosen, which is why the tests compare
        // widths instead of images.
        EXPECT_EQ(first.width, kIncompleteWidth);
        EXPECT_TRUE(first.available);
        ASSERT_NE(first.activeEmitter, nullptr);
        EXPECT_EQ(first.activeEmitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
        EXPECT_TRUE(first.numberText->mVisible);
        EXPECT_EQ(first.numberText->mText, L"1");
        EXPECT_EQ(first.numberText->mFont.Get(), &s.font80);
        EXPECT_TRUE(first.numberText->mColor == kGreen);
        EXPECT_NE(first.newBadge, nullptr);
        EXPECT_EQ(first.newText->mText, L"New");
        EXPECT_EQ(first.starsRow, nullptr);
        for (size_t i = 1; i < screen.plates.size(); ++i) {
            SCOPED_TRACE(i);
            const HUDLevelPlate& plate = *screen.plates[i];
            EXPECT_EQ(plate.width, kLockedWidth);
            EXPECT_FALSE(plate.available);
            EXPECT_FALSE(plate.numberText->mVisible);
            EXPECT_EQ(plate.activeEmitter, nullptr);
            EXPECT_EQ(plate.newBadge, nullptr);
        }
        // Both modes count towards the total: ten normal and five hardcore levels at three stars
        // each make 45.
        EXPECT_EQ(TextOf(screen, L"stars"), L"0/45");
        EXPECT_EQ(TextOf(screen, L"gems"), std::to_wstring(map->profile->getGems()));
        EXPECT_EQ(map->menuOrigin, L"levels");
        EXPECT_EQ(screen.episodeTitle->mText, L"Vale");
        EXPECT_EQ(screen.episodeTitle->mFont.Get(), &s.font80);
        // On the board's root layer, centred on the layout's title place.
        EXPECT_TRUE(InBoardRoot(s, screen.episodeTitle));
        EXPECT_EQ(screen.episodeTitle->GetPosition().x, 500.0f);
        EXPECT_EQ(screen.episodeTitle->GetPosition().y, 60.0f);
    }
    // The window has shown ten normal levels, and that count must have reached the saved profile
    // for the badge to stay away next time.
    EXPECT_NE(SavedProfiles().find("episode0n=\"10\""), std::string::npos) << SavedProfiles();
    // The title and badges hang on the board's root, not inside the window, so the window has to
    // take them off when it is destroyed.
    EXPECT_TRUE(s.game.board.GetRectLayer()->GetLayers().empty());
    HUDLevelSelect again;
    EXPECT_EQ(again.plates[0]->newBadge, nullptr);
}

TEST_F(HUDLevelSelectTest, WonPlatesShowTheirStarsTheNextLevelIsMarkedAndNewLevelsCarryTheBadge)
{
    Stars(0, 0, 3);
    Stars(0, 1, 2);
    Stars(0, 2, 1);
    // Two levels count as viewed, so plates 0 and 1 carry no badge. Plates 2 and 3 are open and
    // unseen and do; plate 4 is unseen too, but locked.
    map->profile->setLevelViewed(0, 1, 2);
    HUDLevelSelect screen;
    const struct
    {
        int width, stars;
        bool number, next, badge;
    } rows[] = {
        {kSuperWidth, 3, false, false, false},  {kCompleteWidth, 2, true, false, false},
        {kCompleteWidth, 1, true, false, true}, {kIncompleteWidth, 0, true, true, true},
        {kLockedWidth, 0, false, false, false},
    };
    // The rows cover the first five plates, one for each state a plate can be in; the loop stops
    // there although the episode has ten.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const HUDLevelPlate& plate = *screen.plates[i];
        EXPECT_EQ(plate.width, rows[i].width);
        EXPECT_EQ(StarsShown(plate), rows[i].stars);
        EXPECT_EQ(plate.starsRow != nullptr, rows[i].stars > 0);
        EXPECT_EQ(plate.numberText->mVisible, rows[i].number);
        EXPECT_EQ(plate.activeEmitter != nullptr, rows[i].next);
        EXPECT_EQ(plate.newBadge != nullptr, rows[i].badge);
        EXPECT_TRUE(plate.numberText->mColor == (rows[i].next ? kGreen : render::Color::White));
    }
    // The stars row hangs 16 pixels below the plate, centred; its stars lie
    // 33 pixels apart.
    const HUDLevelPlate& won = *screen.plates[1];
    // Three stars of 33 pixels make a row of 99, and half of what is left of the plate's width is
    // its offset. The height works out at 90.
    EXPECT_EQ(won.starsRow->GetPosition().x, (kCompleteWidth - 99) * 0.5f);
    EXPECT_EQ(won.starsRow->GetPosition().y, 110.0f - 36.0f + 16.0f);
    EXPECT_EQ(won.starLayers[1]->GetPosition().x, 33.0f);
    // The sum of the three results, 3 + 2 + 1; unplayed levels add nothing.
    EXPECT_EQ(TextOf(screen, L"stars"), L"6/45");
}

TEST_F(HUDLevelSelectTest, PlatesStandSevenARowAndAClickReportsThePlateStrictlyInside)
{
    HUDLevelSelect screen;
    // Cells are 130 pixels apart both ways from (77, 188). Plate 6 ends the first row at x = 857,
    // and plate 7 starts the second at y = 188 + 130 = 318.
    EXPECT_EQ(screen.plates[0]->x, 77);
    EXPECT_EQ(screen.plates[0]->y, 188);
    EXPECT_EQ(screen.plates[6]->x, 77 + 6 * 130);
    EXPECT_EQ(screen.plates[7]->x, 77);
    EXPECT_EQ(screen.plates[7]->y, 318);
    // The root stands at the cell's centre, the face half its size back.
    EXPECT_EQ(screen.plates[7]->root->GetPosition().x, 77.0f + kLockedWidth * 0.5f);
    // Half of the 110 pixel face height, so that a scale set on the root shrinks the plate towards
    // its middle.
    EXPECT_EQ(screen.plates[7]->plateLayer->GetPosition().y, -55.0f);
    // Plate 1 begins at x = 207, so a click at 212 is 5 pixels inside it. A click at exactly x =
    // 77 or y = 188 lies on the edge of plate 0 and gives -1, the answer for no plate.
    const struct
    {
        int x, y, level;
    } clicks[] = {
        {100, 200, 0},
        {77 + 130 + 5, 190, 1},
        {90, 330, 7},
        // A locked plate is reported too; the router decides.
        {77 + 3 * 130 + 50, 188 + 50, 3},
        // Between plates, on a left or top edge: nothing.
        {77 + kLockedWidth + 5, 200, -1},
        {77, 200, -1},
        {100, 188, -1},
        {500, 700, -1},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(std::to_string(click.x) + "," + std::to_string(click.y));
        EXPECT_EQ(screen.buttonClick(click.x, click.y), click.level);
    }
}

TEST_F(HUDLevelSelectTest, HoverShrinksAnAvailablePlateAndLeavesALockedOneAlone)
{
    HUDLevelSelect screen;
    HUDLevelPlate& open = *screen.plates[0];
    HUDLevelPlate& locked = *screen.plates[1];
    screen.mouseMove(100, 200);
    // Twenty steps make 0.2 s, enough for the scale to settle at 0.9; it must stop there and not
    // go on shrinking.
    for (int i = 0; i < 20; ++i)
        screen.update(0.01f);
    EXPECT_NEAR(open.scale, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(open.root->GetScale().x, open.scale);
    // This point, (257, 230), is 50 pixels into the locked plate 1. One move therefore has to end
    // the hover on plate 0 without starting one on plate 1.
    screen.mouseMove(77 + 130 + 50, 230);
    EXPECT_EQ(locked.hovered, 0);
    EXPECT_EQ(open.hovered, 0);
    // The plate regains its 0.1 of scale within 0.1 s.
    for (int i = 0; i < 10; ++i)
        screen.update(0.01f);
    EXPECT_NEAR(open.scale, 1.0f, 1e-4f);
    EXPECT_EQ(locked.scale, 1.0f);
}

TEST_F(HUDLevelSelectTest, TheHardcoreSwitchFollowsTheEpisodesStarsWithItsBadgeUntilViewed)
{
    {
        HUDLevelSelect screen;
        // Both switch buttons exist in every case and only their visible flags differ, so the
        // lookup by name is good for the hidden one as well.
        TDButtonFrame* locked = screen.getButton(L"locked_d");
        EXPECT_TRUE(locked->visible);
        EXPECT_FALSE(screen.getButton(L"unlocked_d")->visible);
        EXPECT_EQ(locked->rect.x, 857.0f);
        EXPECT_EQ(locked->rect.y, 448.0f);
        EXPECT_TRUE(screen.getButton(L"upgrade")->visible);
        EXPECT_FALSE(FrameShown(screen, L"skulls"));
        ASSERT_NE(screen.hardcoreNewBadge, nullptr);
        // The badge is placed from the button at (857, 448): 50 to the right and 20 up. Its text
        // lies a further 40 right and 18 down.
        EXPECT_EQ(screen.hardcoreNewBadge->GetPosition().x, 907.0f);
        EXPECT_EQ(screen.hardcoreNewBadge->GetPosition().y, 428.0f);
        EXPECT_EQ(screen.hardcoreNewText->GetPosition().x, 947.0f);
        EXPECT_EQ(screen.hardcoreNewText->GetPosition().y, 446.0f);
        EXPECT_TRUE(InBoardRoot(s, screen.hardcoreNewBadge));
    }
    EXPECT_TRUE(s.game.board.GetRectLayer()->GetLayers().empty());
    // Three stars on every normal level open the hardcore levels.
    for (int level = 0; level < 10; ++level)
        Stars(0, level, 3);
    // All five hardcore levels are marked as viewed, so the opened switch has nothing new to
    // announce.
    map->profile->setLevelViewed(0, 3, 5);
    {
        HUDLevelSelect screen;
        EXPECT_FALSE(screen.getButton(L"locked_d")->visible);
        EXPECT_TRUE(screen.getButton(L"unlocked_d")->visible);
        EXPECT_EQ(screen.hardcoreNewBadge, nullptr);
    }
    // An episode without hardcore levels has no switch at all.
    map->episodeIndex = 1;
    HUDLevelSelect plain;
    EXPECT_FALSE(plain.getButton(L"locked_d")->visible);
    EXPECT_FALSE(plain.getButton(L"unlocked_d")->visible);
    EXPECT_EQ(plain.hardcoreNewBadge, nullptr);
    EXPECT_EQ(plain.plates.size(), 8u);
    // Eight normal levels at three stars each; no hardcore levels add to the total here.
    EXPECT_EQ(TextOf(plain, L"stars"), L"0/24");
}

TEST_F(HUDLevelSelectTest, HardcoreShowsItsLevelsAndSkullsWithoutTheShopAndItsNoticeOnce)
{
    // The mode has to be set before the window is made, since the plates, the title and the
    // visible buttons are chosen from it.
    map->gameMode = TDMap::kHardcoreMode;
    map->screenState = TDMap::kScreenLevelSelect;
    map->hud->addWindow(new HUDLevelSelect);
    HUDLevelSelect* screen = dynamic_cast<HUDLevelSelect*>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->plates.size(), 5u);
    for (const wchar_t* name : {L"upgrade", L"locked_d", L"unlocked_d"})
        EXPECT_FALSE(screen->getButton(name)->visible) << td_test::U(name);
    EXPECT_TRUE(FrameShown(*screen, L"skulls"));
    EXPECT_EQ(screen->episodeTitle->mText, L"Vale HC");
    // The hardcore title takes the smaller font, where the normal one uses font80.
    EXPECT_EQ(screen->episodeTitle->mFont.Get(), &s.font42_3);

    // The first update in a profile opens the notice, saved first.
    HUDModalMessage* notice = dynamic_cast<HUDModalMessage*>(Top());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenModal);
    // The state to go back to is kept apart from the current one, which now belongs to the notice.
    EXPECT_EQ(map->modalReturnState, TDMap::kScreenLevelSelect);
    EXPECT_NE(SavedProfiles().find("event0=\"1\""), std::string::npos);
    EXPECT_NE(SavedProfiles().find("episode0h=\"5\""), std::string::npos);
    // Under the notice the title keeps its colour: the board draws the
    // notice and its dim after the title, so a shade of its own would
    // darken it twice.
    map->hud->update(0.0f);
    EXPECT_EQ(screen->episodeTitle->mColor.r, 1.0f);
    map->hud->pop();
    // The notice is popped directly here, so the test puts the screen state back by hand.
    map->screenState = TDMap::kScreenLevelSelect;
    EXPECT_EQ(Top(), screen);
    map->hud->addWindow(new HUDLevelSelect);
    map->hud->update(0.0f);
    EXPECT_TRUE(dynamic_cast<HUDLevelSelect*>(Top()) != nullptr);
    // Two level select windows and no third: the saved event keeps the notice from opening again
    // in this profile.
    EXPECT_EQ(map->hud->windows.size(), 2u);
    EXPECT_EQ(screen->episodeTitle->mColor.r, 1.0f);
}

TEST_F(HUDLevelSelectTest, WithoutItsEffectTheNextLevelStillShowsGreen)
{
    // Has to happen before the window is built, as the emitter for the next level is made during
    // construction.
    delete render::ParticleSystem::sm_pInstance;
    HUDLevelSelect screen;
    const HUDLevelPlate& first = *screen.plates[0];
    EXPECT_EQ(first.activeEmitter, nullptr);
    EXPECT_EQ(first.activeLayer, nullptr);
    EXPECT_TRUE(first.numberText->mColor == kGreen);
    // Both calls must get by with the emitter and its layer null; reaching the end of the test is
    // the check.
    screen.update(0.1f);
    screen.render(s.g.get());
}

TEST_F(HUDLevelSelectTest, AStoredResultOfMoreThanThreeStarsShowsThreeAndALayoutWithoutPlatesStillWorks)
{
    // Seven is cut to the three places a plate has, and the plate still counts as a full result.
    Stars(0, 0, 7);
    {
        HUDLevelSelect screen;
        EXPECT_EQ(StarsShown(*screen.plates[0]), 3);
        EXPECT_EQ(screen.plates[0]->width, kSuperWidth);
    }
    // The new layout holds a single picture and no plates. It is written after the first window is
    // gone and read by the next one.
    td_test::WriteLayout(s.wd, "td/level_select", {{"art", 0, 0, 64, 64, 0}});
    HUDLevelSelect bare;
    // The number of plates comes from the episode's levels, not from the layout, so there are
    // still ten.
    ASSERT_EQ(bare.plates.size(), 10u);
    EXPECT_EQ(bare.plates[0]->width, 0);
    // A plate of width 0 has no point strictly inside it, so the click that hits plate 0 in the
    // full layout finds nothing.
    EXPECT_EQ(bare.buttonClick(100, 200), -1);
    bare.mouseMove(100, 200);
    bare.update(0.1f);
    bare.render(s.g.get());
}
