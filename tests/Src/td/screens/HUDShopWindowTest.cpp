#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDShopPlate.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDTabs.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Profiles.h"
#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using td_test::LayoutLayer;

namespace {

// The bundled layout's places: plates from (48, 172), 99 apart, the buy
// button 96 x 58 at (790, 31) on the plate.
const std::vector<LayoutLayer> kLayout = {
    {"art", 0, 0, 32, 32, 0},
    {"back_header", 0, 0, 1024, 176, 1},
    {"back_footer", 0, 578, 1024, 190, 2},
    {"text/caption", 297, 22, 429, 80, 0, false},
    {"text/gems", 472, 636, 200, 60, 0, false},
    {"button/back_ac", 44, 640, 180, 80},
    {"button/return_ac", 44, 640, 180, 80},
    {"button/up_in", 958, 176, 44, 44},
    {"button/down_in", 958, 536, 44, 44},
    {"item_plate/Layer_1", 48, 172, 900, 104},
    {"item_plate/stars/clear_star", 510, 214, 222, 36},
    {"item_plate/stars/star_01", 518, 220, 24, 24},
    {"item_plate/stars/star_02", 539, 220, 24, 24},
    {"item_plate/stars/star_03", 560, 220, 24, 24},
    {"item_plate/buy_ac", 838, 203, 96, 58},
    {"item_plate/buy_in", 838, 203, 96, 58},
    {"item_plate/grem", 732, 217, 30, 30},
    {"icons/bow", 0, 0, 72, 72},
    {"tabs/up_button_ac", 244, 124, 184, 52},
    {"tabs/up_button_in", 244, 124, 184, 52},
    {"scroll/bar", 968, 224, 22, 312},
    {"scroll/slider_in", 963, 228, 32, 62},
};

// Where plate k's buy button is drawn, at the top of the column.
constexpr int kBuyLeft = 838, kBuyTop = 203, kBuyWidth = 96, kBuyHeight = 58;
int BuyX()
{
    return kBuyLeft + kBuyWidth / 2;
}
int BuyY(int plate)
{
    return kBuyTop + kBuyHeight / 2 + 99 * plate;
}

std::string Upgrade(int id, int section, const std::vector<int>& costs)
{
    std::string xml = "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) +
                      "\" icon=\"bow\"><targets><target id=\"-1\"/></targets><steps>";
    for (int cost : costs)
        xml += "<step cost_g=\"0\" cost_r=\"" + std::to_string(cost) + "\"/>";
    return xml + "</steps></upgrade>";
}

// Five plates in section 0 (the first with three steps), none in section 1,
// one in section 2.
const std::string kCatalogue = "<upgrades>" + Upgrade(1, 0, {10, 25, 45}) + Upgrade(2, 0, {15}) + Upgrade(3, 0, {5}) +
                               Upgrade(4, 0, {5}) + Upgrade(5, 0, {5}) + Upgrade(50, 2, {15}) + "</upgrades>";

const char* const kStrings = "shop;Upgrades\nshop_tab_0;Towers\nshop_tab_1;Crafts\nshop_tab_2;Realm\n"
                             "upgrade_1_name;Sharp Arrows\nupgrade_1_step0;First\nupgrade_1_step1;Second\n"
                             "upgrade_1_step2;Third\nupgrade_1_complete;All done\n";

class HUDShopWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(s.wd, "td/shop", kLayout);
        ASSERT_TRUE(s.wd.Write("td/strings.csv", kStrings));
        s.UseTestFonts();
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
        map->upgrades->parse(kCatalogue);
        map->gameMode = 1;
        Crystals(0);
    }
    void TearDown() override
    {
        shop.reset();
        s.game.setMap(nullptr);
        map.reset();
        delete TDTutorial::sm_pInstance;
        delete LocalStrings::sm_pInstance;
    }

    void Crystals(int n)
    {
        map->scoreCounter->reals = n;
        map->profile->setGems(n);
    }
    HUDShopWindow& Open(int afterLevel = 0)
    {
        shop = std::make_unique<HUDShopWindow>(afterLevel);
        return *shop;
    }
    // A press and a release at one point, as the HUD hands them on.
    void Click(int x, int y)
    {
        shop->mouseDown(x, y);
        shop->mouseUp(x, y);
    }
    int Stored(int id) { return map->profile->getStoredUpgradeLevel(id); }
    float Scroll() const { return shop->platesLayer->GetPosition().y; }
    std::string SavedProfiles()
    {
        return testing_support::ReadFile(td_test::U(file::Profiles::Instance()->GetFilePath()));
    }
    int VisibleStars(const HUDShopPlate& plate)
    {
        int n = 0;
        for (const layer::ImageLayer* star : plate.stars)
            n += star != nullptr && star->mVisible ? 1 : 0;
        return n;
    }

    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
    std::unique_ptr<HUDShopWindow> shop;
};

} // namespace

TEST_F(HUDShopWindowTest, FromAMenuItShowsBackAfterALevelReturn)
{
    for (int afterLevel : {0, 1}) {
        SCOPED_TRACE(afterLevel);
        map->screenState = TDMap::kScreenMainMenu;
        map->hud->doShop(afterLevel);
        EXPECT_EQ(map->screenState, TDMap::kScreenShop);
        // It joins the stack with the HUD's next update.
        EXPECT_TRUE(map->hud->windows.empty());
        map->hud->update(1.0f / 60.0f);
        ASSERT_EQ(map->hud->windows.size(), 1u);
        HUDShopWindow* opened = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->afterLevel, afterLevel);
        EXPECT_EQ(opened->getButton(L"back_ac")->visible, afterLevel == 0);
        EXPECT_EQ(opened->getButton(L"return_ac")->visible, afterLevel == 1);
        EXPECT_EQ(opened->buttonClickStr(100, 680), afterLevel == 0 ? L"back_ac" : L"return_ac");
        EXPECT_EQ(opened->captionText->mText, L"Upgrades");
        // The header, footer, bar, tabs and texts are on the board's root
        // layer while the shop lives, and leave it with the shop.
        layer::Layer* board = s.game.board.GetRectLayer();
        EXPECT_EQ(opened->headerLayer->GetParent(), board);
        EXPECT_EQ(opened->gemsText->GetParent(), board);
        EXPECT_EQ(opened->tabs->root->GetParent(), board);
        EXPECT_EQ(opened->scrollBar->root->GetParent(), board);
        const size_t attached = board->GetLayers().size();
        EXPECT_GE(attached, 6u);
        map->hud->pop();
        EXPECT_EQ(board->GetLayers().size(), attached - 6);
    }
}

TEST_F(HUDShopWindowTest, TheShopPlaysTheMenusMusicAlsoAfterALevelWhoseEndStoppedIt)
{
    const std::string track =
        testing_support::ReadFile(testing_support::SourceDir() + "/Src/td/data/fixtures/tone.ogg");
    ASSERT_FALSE(track.empty());
    ASSERT_TRUE(s.wd.Write("td/data/music/main_menu.ogg", track));
    SoundSystem* system = SoundSystem::Instance();
    for (int afterLevel : {0, 1}) {
        SCOPED_TRACE(afterLevel);
        // A level's end stops its music; the menus play theirs.
        system->PlayMusic(afterLevel == 1 ? "" : "td/data/music/main_menu.ogg");
        Open(afterLevel);
        EXPECT_EQ(system->GetCurrentMusic(), "td/data/music/main_menu.ogg");
        shop.reset();
    }
}

TEST_F(HUDShopWindowTest, TabsStandByTheEnabledSectionsBeforeThemAndEmptyOnesIgnoreTheMouse)
{
    Open();
    const std::vector<HUDTab*>& tabs = shop->tabs->tabs;
    ASSERT_EQ(tabs.size(), 3u);
    // Section 1 is empty: its tab takes the place of the next one.
    const float x[] = {336, 526, 526};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tabs[size_t(k)]->root->GetPosition().x, x[k]);
        EXPECT_EQ(tabs[size_t(k)]->root->GetPosition().y, 176.0f);
        EXPECT_EQ(tabs[size_t(k)]->enabled, k != 1);
        EXPECT_EQ(tabs[size_t(k)]->active, k == 0);
    }
    EXPECT_EQ(tabs[0]->scale, HUDTab::kActiveScale);
    EXPECT_EQ(shop->plates.size(), 5u);

    // A press on the shared place hits the enabled tab 2, not tab 1.
    shop->mouseDown(526, 150);
    EXPECT_EQ(shop->section, 2);
    EXPECT_TRUE(tabs[2]->active);
    EXPECT_FALSE(tabs[1]->active);
    EXPECT_EQ(shop->tabs->root->GetLayers().back(), tabs[2]->root);
    EXPECT_EQ(shop->plates.size(), 1u);
    EXPECT_FALSE(shop->scrollBar->root->mVisible);

    // With every section listed, the tabs stand 190 apart.
    map->upgrades->parse("<upgrades>" + Upgrade(1, 0, {1}) + Upgrade(2, 1, {1}) + Upgrade(3, 2, {1}) + "</upgrades>");
    Open();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shop->tabs->tabs[size_t(k)]->root->GetPosition().x, 336.0f + 190.0f * float(k)) << k;
}

TEST(HUDShopTabs, AHoveredTabShrinksAndADeselectedOneGrowsBack)
{
    td_test::ScreenScene s;
    td_test::WriteLayout(s.wd, "td/shop", kLayout);
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(L"td/shop"));
    ASSERT_NE(container, nullptr);
    // Tab 0 is selected at construction even when disabled.
    HUDTabs tabs(container.get(), {L"a", L"b"}, {false, true});
    EXPECT_TRUE(tabs.tabs[0]->active);
    EXPECT_FALSE(tabs.tabs[0]->isHit(336, 150));
    HUDTab& b = *tabs.tabs[1];
    EXPECT_EQ(b.root->GetPosition().x, 336.0f);
    b.mouseOver(336, 150);
    EXPECT_TRUE(b.hovered);
    for (int i = 0; i < 12; ++i)
        b.update(1.0f / 60.0f);
    EXPECT_NEAR(b.scale, 0.9f, 1e-5f);
    EXPECT_TRUE(b.activeImage->mVisible);
    b.mouseOver(0, 0);
    for (int i = 0; i < 6; ++i)
        b.update(1.0f / 60.0f);
    EXPECT_NEAR(b.scale, 1.0f, 1e-5f);
    // Selected by a press on the place it shares with the disabled tab,
    // then deselected: back to 1 at the next update.
    EXPECT_EQ(tabs.mouseDown(336, 150), 1);
    EXPECT_EQ(b.scale, HUDTab::kActiveScale);
    tabs.activate(0);
    b.update(0.5f);
    EXPECT_EQ(b.scale, 1.0f);
    EXPECT_EQ(b.root->GetScale().x, 1.0f);
}

TEST_F(HUDShopWindowTest, BuyingWithExactlyThePriceTheLastStepAndTooFewCrystals)
{
    Crystals(10);
    Open();
    HUDShopPlate& plate = *shop->plates[0];
    EXPECT_EQ(VisibleStars(plate), 0);
    EXPECT_EQ(plate.priceText->mText, L"10");
    EXPECT_EQ(plate.descriptionText->mText, L"First");
    EXPECT_EQ(plate.nameText->mText, L"Sharp Arrows");

    // Exactly enough.
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(map->scoreCounter->reals, 0);
    EXPECT_EQ(Stored(1), 0);
    EXPECT_EQ(VisibleStars(plate), 1);
    EXPECT_EQ(plate.descriptionText->mText, L"Second");
    EXPECT_EQ(plate.priceText->mText, L"25");
    shop->update(0.0f);
    EXPECT_EQ(shop->gemsText->mText, L"0");
    const std::string saved = SavedProfiles();
    EXPECT_NE(saved.find("<upgrade id=\"1\" level=\"0\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<gems amount=\"0\"/>"), std::string::npos) << saved;

    // Too few: nothing changes, the price shows the shortage.
    Crystals(24);
    shop->updateView();
    EXPECT_FLOAT_EQ(plate.priceText->mColor.r, 0.94f);
    EXPECT_FLOAT_EQ(plate.priceText->mColor.g, 0.44f);
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(map->scoreCounter->reals, 24);
    EXPECT_EQ(Stored(1), 0);

    // The last step: the plate is complete and its button goes.
    Crystals(70);
    shop->updateView();
    EXPECT_FLOAT_EQ(plate.priceText->mColor.g, 1.0f);
    Click(BuyX(), BuyY(0));
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), 2);
    EXPECT_EQ(map->scoreCounter->reals, 0);
    EXPECT_TRUE(plate.complete);
    EXPECT_EQ(VisibleStars(plate), 3);
    EXPECT_EQ(plate.descriptionText->mText, L"All done");
    EXPECT_FALSE(plate.buyNormal->mVisible || plate.buyActive->mVisible || plate.gemIcon->mVisible ||
                 plate.priceText->mVisible);
    Crystals(100);
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(map->scoreCounter->reals, 100);
    EXPECT_EQ(Stored(1), 2);
}

TEST_F(HUDShopWindowTest, TheBuyButtonTakesClicksStrictlyInsideItsDrawnRectangle)
{
    Open();
    const HUDShopPlate& plate = *shop->plates[1];
    const struct
    {
        int x, y;
        bool hit;
    } rows[] = {
        {kBuyLeft, BuyY(1), false},
        {kBuyLeft + 1, BuyY(1), true},
        {kBuyLeft + kBuyWidth - 1, BuyY(1), true},
        {kBuyLeft + kBuyWidth, BuyY(1), false},
        {BuyX(), kBuyTop + 99, false},
        {BuyX(), kBuyTop + 99 + 1, true},
        {BuyX(), kBuyTop + 99 + kBuyHeight - 1, true},
        {BuyX(), kBuyTop + 99 + kBuyHeight, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        EXPECT_EQ(plate.isBuyHit(row.x, row.y), row.hit);
    }
}

TEST_F(HUDShopWindowTest, AReleaseThatEndsADragBuysNothing)
{
    Crystals(100);
    Open();
    // Pressed in the band, moved, released on the button: a drag.
    shop->mouseDown(BuyX(), BuyY(0));
    shop->mouseMove(BuyX(), BuyY(0) + 4);
    shop->mouseMove(BuyX(), BuyY(0));
    shop->mouseUp(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), -1);
    EXPECT_EQ(map->scoreCounter->reals, 100);
    shop->scrollPlates(0.0f);
    // Pressed below the band: no drag, so the release buys.
    shop->mouseDown(BuyX(), 590);
    shop->mouseMove(BuyX(), 400);
    shop->mouseMove(BuyX(), BuyY(0));
    shop->mouseUp(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), 0);
    // A plain click buys.
    Click(BuyX(), BuyY(1));
    EXPECT_EQ(Stored(2), 0);
    EXPECT_EQ(map->scoreCounter->reals, 75);
    // A button scrolled above the band takes no click.
    shop->mouseWheel(-1024);
    EXPECT_EQ(Scroll(), -210.0f);
    Click(BuyX(), BuyY(0) - 210);
    EXPECT_EQ(Stored(1), 0);
}

TEST_F(HUDShopWindowTest, HoveredBuyButtonShrinksAndGrowsBack)
{
    Crystals(0);
    Open();
    HUDShopPlate& plate = *shop->plates[0];
    shop->mouseMove(BuyX(), BuyY(0));
    // Shown under the pointer even when the price is out of reach.
    EXPECT_TRUE(plate.buyActive->mVisible);
    for (int i = 0; i < 12; ++i)
        shop->update(1.0f / 60.0f);
    EXPECT_NEAR(plate.buttonScale, 0.9f, 1e-5f);
    shop->mouseMove(10, 10);
    EXPECT_FALSE(plate.buyActive->mVisible);
    for (int i = 0; i < 6; ++i)
        shop->update(1.0f / 60.0f);
    EXPECT_NEAR(plate.buttonScale, 1.0f, 1e-5f);
}

TEST_F(HUDShopWindowTest, WheelDragArrowsAndBarScrollWithinTheRange)
{
    Open();
    ASSERT_EQ(shop->plates.size(), 5u);
    EXPECT_TRUE(shop->scrollBar->enabled && shop->scrollBar->root->mVisible);
    EXPECT_TRUE(shop->getButton(L"up_in")->visible && shop->getButton(L"down_in")->visible);
    HUDVerticalScrollBar& bar = *shop->scrollBar;

    // 1024 covers the whole range, 105 pixels per plate past the third;
    // scrolling stops at both ends.
    shop->scrollBy(-1024);
    EXPECT_EQ(Scroll(), -210.0f);
    EXPECT_EQ(bar.slider->GetPosition().y, 470.0f);
    shop->scrollBy(-300);
    EXPECT_EQ(bar.position, 1.0f);
    shop->scrollBy(4096);
    EXPECT_EQ(Scroll(), 0.0f);
    // One notch of a Linux wheel, 100 input units, scrolls a quarter of the
    // range, down when turned towards the player; through the board's
    // path as well. A wheel amount of 1024 goes end to end.
    shop->mouseWheel(-100);
    EXPECT_FLOAT_EQ(bar.position, 0.25f);
    EXPECT_FLOAT_EQ(Scroll(), -52.5f);
    map->hud->windows.push_back(shop.get());
    map->mouseWheel(100);
    map->hud->windows.clear();
    EXPECT_EQ(bar.position, 0.0f);
    shop->mouseWheel(-1024);
    EXPECT_EQ(bar.position, 1.0f);
    shop->mouseWheel(1024);
    EXPECT_EQ(bar.position, 0.0f);

    // Dragging: the first move only starts it; then 2 wheel units a pixel.
    shop->mouseDown(400, 400);
    shop->mouseMove(400, 390);
    EXPECT_EQ(bar.position, 0.0f);
    shop->mouseMove(400, 380);
    EXPECT_FLOAT_EQ(bar.position, 20.0f / 1024.0f);
    shop->mouseMove(400, 700);
    EXPECT_EQ(bar.position, 0.0f);
    shop->mouseUp(400, 700);
    EXPECT_EQ(shop->dragState, 0);

    // The arrows: a quarter each, reporting no name.
    EXPECT_EQ(shop->buttonClickStr(980, 556), L"");
    EXPECT_FLOAT_EQ(bar.position, 0.25f);
    EXPECT_EQ(shop->buttonClickStr(980, 196), L"");
    EXPECT_EQ(bar.position, 0.0f);

    // The slider follows the pointer and stays on its track.
    shop->mouseDown(979, 250);
    EXPECT_EQ(bar.grab, HUDVerticalScrollBar::kHeld);
    shop->mouseMove(979, 900);
    EXPECT_EQ(bar.slider->GetPosition().y, 470.0f);
    EXPECT_EQ(bar.position, 1.0f);
    EXPECT_EQ(Scroll(), -210.0f);
    shop->mouseMove(979, 20);
    EXPECT_EQ(bar.slider->GetPosition().y, 228.0f);
    EXPECT_EQ(Scroll(), 0.0f);
    shop->mouseMove(979, 349);
    EXPECT_FLOAT_EQ(bar.position, 0.5f);
    shop->mouseUp(979, 349);
    EXPECT_EQ(bar.grab, HUDVerticalScrollBar::kFree);

    // Another section starts at the top; with one plate nothing scrolls.
    shop->mouseDown(526, 150);
    EXPECT_EQ(Scroll(), 0.0f);
    EXPECT_EQ(bar.position, 0.0f);
    EXPECT_FALSE(bar.enabled || bar.root->mVisible);
    EXPECT_FALSE(shop->getButton(L"up_in")->visible || shop->getButton(L"down_in")->visible);
    shop->mouseWheel(-1024);
    shop->mouseDown(979, 250);
    shop->mouseMove(979, 400);
    EXPECT_EQ(bar.position, 0.0f);
    EXPECT_EQ(Scroll(), 0.0f);
}

TEST_F(HUDShopWindowTest, InHardcoreTheShopSellsOnTopOfTheStoredLevels)
{
    map->profile->setUpgradeLevel(1, 1);
    map->profile->setUpgradeLevel(2, 0);
    map->gameMode = TDMap::kHardcoreMode;
    ASSERT_EQ(map->profile->getUpgradeLevel(1), TDProfile::kNoUpgrade);
    Crystals(200);
    Open(1);
    HUDShopPlate& first = *shop->plates[0];
    HUDShopPlate& second = *shop->plates[1];
    // What the player owns, not what hardcore play lets act.
    EXPECT_EQ(VisibleStars(first), 2);
    EXPECT_EQ(first.priceText->mText, L"45");
    EXPECT_TRUE(second.complete);

    Click(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), 2);
    EXPECT_EQ(map->scoreCounter->reals, 155);
    // Owned to the end: nothing is sold again.
    Click(BuyX(), BuyY(0));
    Click(BuyX(), BuyY(1));
    EXPECT_EQ(Stored(1), 2);
    EXPECT_EQ(Stored(2), 0);
    EXPECT_EQ(map->scoreCounter->reals, 155);
    // The upgrades still do not act in hardcore play.
    EXPECT_EQ(map->profile->getUpgradeLevel(1), TDProfile::kNoUpgrade);
    map->gameMode = 1;
    EXPECT_EQ(map->profile->getUpgradeLevel(1), 2);
}

TEST_F(HUDShopWindowTest, AStoredLevelBelowNoneCountsAsNone)
{
    // A record whose level reads below -1 still offers the first step.
    map->profile->setUpgradeLevel(1, -2);
    Crystals(10);
    Open();
    EXPECT_EQ(VisibleStars(*shop->plates[0]), 0);
    EXPECT_EQ(shop->plates[0]->priceText->mText, L"10");
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), 0);
    EXPECT_EQ(map->scoreCounter->reals, 0);
}

TEST_F(HUDShopWindowTest, WhileTheTutorialBlocksTheShopOnlyThePlatesWork)
{
    Crystals(20);
    Open();
    map->hud->shopBlocked = 1;
    EXPECT_EQ(shop->buttonClickStr(100, 680), L"");
    EXPECT_EQ(shop->buttonClickStr(980, 556), L"");
    EXPECT_EQ(shop->scrollBar->position, 0.0f);
    shop->mouseDown(526, 150);
    EXPECT_EQ(shop->section, 0);
    shop->mouseDown(979, 250);
    EXPECT_EQ(shop->scrollBar->grab, HUDVerticalScrollBar::kFree);
    shop->mouseUp(979, 250);
    Click(BuyX(), BuyY(0));
    EXPECT_EQ(Stored(1), 0);
}

TEST(HUDShopWithoutItsLayout, OpensEmptyAndAnswersNothing)
{
    // No layout, no strings: the shop still opens, lists its plates
    // without pictures, and takes the mouse without effect.
    td_test::ScreenScene s;
    delete LocalStrings::sm_pInstance;
    delete TDTutorial::sm_pInstance;
    auto map = std::make_unique<TDMap>();
    s.game.setMap(map.get());
    map->upgrades->parse(kCatalogue);
    {
        HUDShopWindow shop(1);
        EXPECT_EQ(shop.plates.size(), 5u);
        EXPECT_TRUE(shop.buttons.empty());
        shop.mouseMove(500, 300);
        shop.mouseDown(500, 300);
        shop.mouseUp(500, 300);
        shop.mouseWheel(-100);
        shop.update(0.1f);
        shop.render(s.g.get());
        EXPECT_EQ(shop.buttonClickStr(100, 680), L"");
        EXPECT_EQ(map->profile->getStoredUpgradeLevel(1), TDProfile::kNoUpgrade);
    }
    s.game.setMap(nullptr);
    map.reset();
    delete TDTutorial::sm_pInstance;
    delete LocalStrings::sm_pInstance;
}
