#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDModalMessage.h"
#include "td/screens/HUDSpellButton.h"
#include "td/units/TDBullets.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDSpell.h"
#include "td/units/TDSpells.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using td_test::LevelGame;

namespace {

// The bundled first level being played, clicked through the map's press
// and release calls as the main board hands them on.
class TDMapInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<LevelGame>(LevelGame::kBundledData);
        // The tutorial's one allowed spot would refuse the others.
        game->SwitchTutorialOff();
        ASSERT_TRUE(game->PlayFirstLevel());
        map = game->map.get();
        // The level's name banner and anything else the start queued.
        game->Frames(1);
    }
    void TearDown() override { game.reset(); }

    void Click(int x, int y)
    {
        map->leftMouseDown(x, y);
        map->leftMouseUp(x, y);
    }
    void Release(const math::Point2<float>& at) { map->leftMouseUp(int(at.x), int(at.y)); }
    void Press(const math::Point2<float>& at) { map->leftMouseDown(int(at.x), int(at.y)); }
    // Real frames until the ring is open (or gone), then one drawing,
    // which lays out its buttons and deletes a ring that faded out.
    void Settle()
    {
        game->Frames(15);
        map->render(nullptr);
    }
    // The spot frame named "#n".
    TDFrameEntry* Spot(int n)
    {
        for (TDFrameEntry* frame : map->mapImage->spots)
            if (frame->name == L"#" + std::to_wstring(n))
                return frame;
        ADD_FAILURE() << "no spot " << n;
        return nullptr;
    }
    static math::Point2<float> Centre(const TDFrameEntry* frame)
    {
        return math::Point2<float>(frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f);
    }
    // Where the ring's button of that value sits, once open and drawn.
    math::Point2<float> Button(int value)
    {
        EXPECT_NE(map->towerMenu, nullptr);
        if (map->towerMenu != nullptr)
            for (const TDContextButton* b : map->towerMenu->buttons)
                if (b->value == value)
                    return map->towerMenu->buttonCentre(*b, 1.0f);
        ADD_FAILURE() << "no button " << value;
        return math::Point2<float>(-100, -100);
    }
    math::Point2<float> BarButton(const wchar_t* name)
    {
        TDButtonFrame* button = map->hud->getButton(name);
        EXPECT_NE(button, nullptr);
        return button != nullptr ? Centre(button) : math::Point2<float>(-100, -100);
    }
    // The modal window on top of the HUD, once it has joined.
    HUDModalMessage* Modal()
    {
        return map->hud->windows.empty() ? nullptr : dynamic_cast<HUDModalMessage*>(map->hud->windows.back());
    }
    math::Point2<float> DialogButton(bool ok)
    {
        HUDModalMessage* modal = Modal();
        EXPECT_NE(modal, nullptr);
        HUDButtonOver* button = modal == nullptr ? nullptr : ok ? modal->okButton() : modal->cancelButton();
        EXPECT_NE(button, nullptr);
        if (button == nullptr)
            return math::Point2<float>(-100, -100);
        return math::Point2<float>(button->normalFrame->rect.x + button->normalFrame->rect.width / 2.0f +
                                       button->xOffset,
                                   button->normalFrame->rect.y + button->normalFrame->rect.height / 2.0f);
    }
    int Money() const { return map->scoreCounter->money; }

    std::unique_ptr<LevelGame> game;
    TDMap* map = nullptr;
};

} // namespace

TEST_F(TDMapInputTest, ARingOpensOnAFreeSpotAndAnswersOnlyOnceOpen)
{
    const math::Point2<float> spot = Centre(Spot(1));
    Release(spot);
    ASSERT_NE(map->towerMenu, nullptr);
    EXPECT_EQ(map->towerMenu->mode, TDTowerMenu::kBuild);
    EXPECT_EQ(map->towerMenu->spot, Spot(1));
    // A press while it opens closes it and builds nothing.
    map->render(nullptr);
    const int money = Money();
    Press(math::Point2<float>(spot.x, spot.y + 80));
    EXPECT_EQ(map->towerMenu->state, TDTowerMenu::kClosing);
    EXPECT_EQ(Money(), money);
    Settle();
    EXPECT_EQ(map->towerMenu, nullptr);

    // 25 pixels from the centre still hits the spot; 26 does not.
    Release(math::Point2<float>(spot.x + 26, spot.y));
    EXPECT_EQ(map->towerMenu, nullptr);
    Release(math::Point2<float>(spot.x + 25, spot.y));
    ASSERT_NE(map->towerMenu, nullptr);
    // A release on another spot only removes the ring; the next opens one.
    Release(Centre(Spot(2)));
    EXPECT_EQ(map->towerMenu, nullptr);
    Release(Centre(Spot(2)));
    ASSERT_NE(map->towerMenu, nullptr);
    EXPECT_EQ(map->towerMenu->spot, Spot(2));
}

TEST_F(TDMapInputTest, BuildBuyCallAWaveSellAndChangeTheSpeed)
{
    // Build the first tower of the ring on spot 1.
    Release(Centre(Spot(1)));
    Settle();
    ASSERT_NE(map->towerMenu, nullptr);
    const int towerId = map->towerMenu->buttons.front()->value;
    const int price = int(map->towerMenu->buttons.front()->cost);
    const size_t towers = map->towers.size();
    const int money = Money();
    Press(Button(towerId));
    ASSERT_EQ(map->towers.size(), towers + 1);
    EXPECT_EQ(Money(), money - price);
    EXPECT_FALSE(Spot(1)->visible);
    EXPECT_EQ(map->towerMenu->state, TDTowerMenu::kClosing);
    Settle();

    // Buy spot 4 for its 40 gold: it stays bought in this level's records.
    TDFrameEntry* bought = Spot(4);
    ASSERT_FALSE(bought->spot->isFree);
    map->scoreCounter->money = 40;
    Release(Centre(bought));
    Settle();
    ASSERT_NE(map->towerMenu, nullptr);
    EXPECT_EQ(map->towerMenu->mode, TDTowerMenu::kBuySpot);
    Press(Button(TDTowerMenu::kBuyValue));
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(bought->spot->isFree);
    EXPECT_TRUE(map->profile->spotOwned(L"#4", map->episodeIndex, map->levelIndex));
    Settle();
    // Now free, it opens a build ring.
    Release(Centre(bought));
    ASSERT_NE(map->towerMenu, nullptr);
    EXPECT_EQ(map->towerMenu->mode, TDTowerMenu::kBuild);
    Release(Centre(bought));
    Settle();

    // Call the first wave early through its marker: two gold a second left.
    ASSERT_FALSE(map->waveHints->markers.empty());
    const TDFrameEntry* marker = map->waveHints->markers.front();
    const float left = map->waveHints->nextWaveTime - map->waveSet->waveTime;
    const int before = Money();
    // A point the marker answers to, near its anchor.
    int mx = -1, my = -1;
    for (int dy = -40; dy <= 40 && mx < 0; dy += 2)
        for (int dx = -40; dx <= 40 && mx < 0; dx += 2)
            if (map->waveHints->isClick(int(marker->rect.x) + dx, int(marker->rect.y) + dy)) {
                mx = int(marker->rect.x) + dx;
                my = int(marker->rect.y) + dy;
            }
    ASSERT_TRUE(map->waveHints->isClick(mx, my));
    // While the tutorial blocks the bar the marker takes the press and
    // nothing happens.
    map->hud->uiBlocked = 1;
    map->leftMouseDown(mx, my);
    EXPECT_EQ(Money(), before);
    EXPECT_FALSE(map->waveHints->markers.empty());
    map->hud->uiBlocked = 0;
    map->leftMouseDown(mx, my);
    EXPECT_EQ(Money(), before + int(2.0f * left));
    EXPECT_TRUE(map->waveHints->markers.empty());
    EXPECT_FLOAT_EQ(map->waveSet->waveTime, map->waveHints->nextWaveTime);
    ASSERT_FALSE(map->popups->popupList.empty());
    EXPECT_EQ(map->popups->popupList.back()->text, L"+ " + std::to_wstring(int(2.0f * left)));
    map->leftMouseUp(mx, my);

    // Sell the tower on spot 1: half its price back, the spot shown again.
    TDTower* tower = map->towers.back();
    Release(tower->towerPos);
    Settle();
    ASSERT_NE(map->towerMenu, nullptr);
    EXPECT_EQ(map->towerMenu->tower, tower);
    const int beforeSale = Money();
    Press(Button(TDTowerMenu::kSellValue));
    EXPECT_EQ(map->towers.size(), towers);
    EXPECT_EQ(Money(), beforeSale + price / 2);
    EXPECT_TRUE(Spot(1)->visible);
    Settle();

    // The bar's speed buttons.
    Click(int(BarButton(L"pause_btn").x), int(BarButton(L"pause_btn").y));
    EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
    Click(int(BarButton(L"speed_btn").x), int(BarButton(L"speed_btn").y));
    EXPECT_FLOAT_EQ(map->gameSpeed, 2.0f);
    map->hud->uiBlocked = 2;
    Click(int(BarButton(L"play_btn").x), int(BarButton(L"play_btn").y));
    EXPECT_FLOAT_EQ(map->gameSpeed, 2.0f);
    map->hud->uiBlocked = 0;
    Click(int(BarButton(L"play_btn").x), int(BarButton(L"play_btn").y));
    EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);
}

TEST_F(TDMapInputTest, ShortMoneyOffersCrystalsAndEitherAnswerClearsTheOffer)
{
    struct Case
    {
        const char* what;
        bool ok;
        int crystals;
        // Crystals paid and a tower built.
        bool built;
    };
    const Case cases[] = {
        {"ok with the crystals", true, 10, true},
        {"cancel", false, 10, false},
        {"ok after the crystals were spent elsewhere", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->scoreCounter->reals = 10;
        map->scoreCounter->money = 10;
        Release(Centre(Spot(2)));
        Settle();
        ASSERT_NE(map->towerMenu, nullptr);
        const TDContextButton* first = map->towerMenu->buttons.front();
        const float cost = first->cost;
        const int crystals = int(std::ceil(cost / 50.0f));
        const size_t towers = map->towers.size();
        Press(Button(first->value));
        // The ring stays; the game waits for the answer.
        EXPECT_EQ(map->screenState, TDMap::kScreenCrystalsForMoney);
        EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
        EXPECT_NE(map->pendingBuild.prototype, nullptr);
        game->Frames(1);
        EXPECT_EQ(map->towerMenu, nullptr);
        ASSERT_NE(Modal(), nullptr);
        map->scoreCounter->reals = c.crystals;
        const math::Point2<float> answer = DialogButton(c.ok);
        Click(int(answer.x), int(answer.y));
        EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
        EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
        EXPECT_EQ(map->pendingBuild.prototype, nullptr);
        EXPECT_EQ(map->pendingUpgrade.tower, nullptr);
        EXPECT_EQ(Modal(), nullptr);
        EXPECT_EQ(map->towers.size(), towers + (c.built ? 1 : 0));
        EXPECT_EQ(map->scoreCounter->reals, c.built ? c.crystals - crystals : c.crystals);
        // Money only for crystals paid.
        EXPECT_EQ(Money(), c.built ? 10 + 50 * crystals - int(cost) : 10);
        if (c.built) {
            map->sellTower(map->towers.back());
            Spot(2)->visible = true;
        }
        game->Frames(1);
    }
}

TEST_F(TDMapInputTest, AModalMessageReturnsToItsStateAndTheClickStopsThere)
{
    struct Case
    {
        int returnState;
        int after;
    };
    const Case cases[] = {{TDMap::kScreenProfiles, TDMap::kScreenProfiles}, {-1, TDMap::kScreenModal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnState);
        map->hud->doModalMessage(L"Caption", L"Message", c.returnState);
        EXPECT_EQ(map->screenState, TDMap::kScreenModal);
        EXPECT_EQ(map->modalReturnState, c.returnState);
        game->Frames(1);
        ASSERT_NE(Modal(), nullptr);
        // Where the cancel button would be nothing answers.
        const HUDButtonOver* cancel = Modal()->cancelButton();
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->visible);
        const math::Point2<float> ok = DialogButton(true);
        EXPECT_EQ(Modal()->buttonClickStr(int(ok.x) - 120, int(ok.y)), L"");
        Click(int(ok.x), int(ok.y));
        EXPECT_EQ(Modal(), nullptr);
        EXPECT_EQ(map->screenState, c.after);
        map->screenState = TDMap::kScreenPlaying;
    }
}

TEST_F(TDMapInputTest, ADialogAnswersTheReleaseOnItsOwnButtons)
{
    struct CountingDialog : HUDModalDialog
    {
        CountingDialog() : HUDModalDialog(L"Caption", L"Message") {}
        void onOk() override
        {
            ++oks;
            HUDModalDialog::onOk();
        }
        void onCancel() override
        {
            ++cancels;
            HUDModalDialog::onCancel();
        }
        int oks = 0;
        int cancels = 0;
    };
    CountingDialog dialog;
    ASSERT_NE(dialog.okButton(), nullptr);
    ASSERT_NE(dialog.cancelButton(), nullptr);
    EXPECT_EQ(dialog.drawGroup, 1);
    const math::Rect<float> ok = dialog.okButton()->normalFrame->rect;
    const math::Rect<float> cancel = dialog.cancelButton()->normalFrame->rect;
    EXPECT_GT(ok.x, cancel.x);
    dialog.mouseUp(int(ok.x + ok.width + 10), int(ok.y - 10));
    EXPECT_EQ(dialog.oks + dialog.cancels, 0);
    EXPECT_TRUE(dialog.alive);
    dialog.mouseUp(int(ok.x + 5), int(ok.y + 5));
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(dialog.cancels, 0);
    EXPECT_FALSE(dialog.alive);
    dialog.mouseUp(int(cancel.x + 5), int(cancel.y + 5));
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.buttonClickStr(int(ok.x + 5), int(ok.y + 5)), L"ok");
    EXPECT_EQ(dialog.buttonClickStr(int(cancel.x + 5), int(cancel.y + 5)), L"cancel");
    EXPECT_EQ(dialog.okButton()->label, L"OK");
    EXPECT_EQ(dialog.cancelButton()->label, L"Cancel");

    // A message shows its ok button alone, 120 pixels to the right.
    HUDModalMessage message(L"Caption", L"Message", -1);
    EXPECT_FALSE(message.cancelButton()->visible);
    EXPECT_EQ(message.buttonClickStr(int(cancel.x + 5), int(cancel.y + 5)), L"");
    EXPECT_EQ(message.buttonClickStr(int(ok.x + 5), int(ok.y + 5)), L"");
    EXPECT_EQ(message.buttonClickStr(int(ok.x + 125), int(ok.y + 5)), L"ok");
}

// An upgrade from the tower's ring, end to end: short of money, it waits for
// the crystals offer; "ok" carries it out with the money the crystals
// bought, "cancel" leaves the tower at its level, and either clears both
// waiting records.
TEST_F(TDMapInputTest, AnUpgradeShortOfMoneyWaitsForTheCrystalsOfferAndItsAnswer)
{
    map->scoreCounter->money = 1000;
    Release(Centre(Spot(2)));
    Settle();
    ASSERT_NE(map->towerMenu, nullptr);
    const int built = map->towerMenu->buttons.front()->value;
    Press(Button(built));
    ASSERT_FALSE(map->towers.empty());
    TDTower* tower = map->towers.back();
    Settle();

    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        Release(tower->towerPos);
        Settle();
        ASSERT_NE(map->towerMenu, nullptr);
        ASSERT_EQ(map->towerMenu->mode, TDTowerMenu::kUpgrade);
        // The angles a drawing gives a full ring (this ring is drawn without
        // a context, which leaves them).
        std::vector<TDContextButton*>& buttons = map->towerMenu->buttons;
        const TDContextButton* next = nullptr;
        for (size_t k = 0; k < buttons.size(); ++k) {
            buttons[k]->angle = 360.0f * float(k) / float(buttons.size());
            if (buttons[k]->value == 1)
                next = buttons[k];
        }
        ASSERT_NE(next, nullptr);
        const float cost = next->cost;
        const int crystals = int(std::ceil(cost / 50.0f));
        map->scoreCounter->money = 10;
        map->scoreCounter->reals = crystals + 2;
        Press(Button(1));
        EXPECT_EQ(map->screenState, TDMap::kScreenCrystalsForMoney);
        EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
        EXPECT_EQ(map->pendingUpgrade.tower, tower);
        EXPECT_EQ(map->pendingUpgrade.upgradeId, 1);
        EXPECT_EQ(map->pendingBuild.prototype, nullptr);
        EXPECT_EQ(tower->upgradeLevel, 0);
        EXPECT_EQ(tower->tierCount, 0);
        game->Frames(1);
        ASSERT_NE(Modal(), nullptr);
        const math::Point2<float> answer = DialogButton(ok);
        Click(int(answer.x), int(answer.y));
        EXPECT_EQ(Modal(), nullptr);
        EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
        EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
        EXPECT_EQ(map->pendingUpgrade.tower, nullptr);
        EXPECT_EQ(map->pendingBuild.prototype, nullptr);
        EXPECT_EQ(tower->upgradeLevel, ok ? 1 : 0);
        EXPECT_EQ(tower->tierCount, 0);
        EXPECT_EQ(map->scoreCounter->reals, ok ? 2 : crystals + 2);
        EXPECT_EQ(Money(), ok ? 10 + 50 * crystals - int(std::floor(cost)) : 10);
        game->Frames(1);
    }
}

// A press on an enemy selects the first living one whose drawn box holds
// the point; a press on empty ground keeps the selection.
TEST_F(TDMapInputTest, APressOnAnEnemySelectsItAndOneOnEmptyGroundKeepsIt)
{
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_EQ(r.BeginScene(), 0);
    render::Graphics graphics(&r);
    TDEnemy* first = game->Spawn(1);
    TDEnemy* second = game->Spawn(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both stand on the same point, the second also 200 pixels away.
    first->drawPos = math::Point2<float>(500.0f, 420.0f);
    second->drawPos = first->drawPos;
    first->render(&graphics);
    second->render(&graphics);
    const TDEnemy::Box box = first->calcAABBox();
    ASSERT_GT(box.width, 0.0f);
    const math::Point2<float> onBoth(box.centreX, box.centreY);
    const math::Point2<float> ground(box.centreX + 200.0f, box.centreY);
    ASSERT_EQ(map->waveSet->mouseOver(int(ground.x), int(ground.y)), nullptr);

    Press(onBoth);
    EXPECT_EQ(map->selectedEnemy, first);
    map->leftMouseUp(int(onBoth.x), int(onBoth.y));
    Press(ground);
    EXPECT_EQ(map->selectedEnemy, first);
    map->leftMouseUp(int(ground.x), int(ground.y));
    // A dying enemy is no longer picked: the one behind it is.
    first->enemyState = TDEnemy::kDying;
    Press(onBoth);
    EXPECT_EQ(map->selectedEnemy, second);
    map->leftMouseUp(int(onBoth.x), int(onBoth.y));
    // The box's edges hold, one pixel beyond them does not.
    const math::Point2<float> edge(second->calcAABBox().centreX + second->calcAABBox().width / 2.0f,
                                   second->calcAABBox().centreY);
    EXPECT_EQ(map->waveSet->mouseOver(int(std::floor(edge.x)), int(edge.y)), second);
    EXPECT_EQ(map->waveSet->mouseOver(int(std::floor(edge.x)) + 1, int(edge.y)), nullptr);

    for (TDFrameEntry* e : map->drawQueue)
        delete e;
    map->drawQueue.clear();
    for (TDFrameEntry* e : map->topDrawQueue)
        delete e;
    map->topDrawQueue.clear();
    r.EndScene();
}

// An armed spell: the next release on the map casts the spell of its
// record there and starts its cooldown. (Without a renderer the bar's spell
// pictures, which a release must hit to arm one, are missing: it is armed
// here as that release would.)
TEST_F(TDMapInputTest, AnArmedSpellIsCastWhereTheMapIsReleased)
{
    ASSERT_FALSE(map->hud->spellButtons.empty());
    HUDSpellButton* button = static_cast<HUDSpellButton*>(map->hud->spellButtons.front());
    ASSERT_NE(button->spell(), nullptr);
    map->armedSpell = button;
    const size_t bullets = map->bulletSet->bullets.size();
    const size_t modifiers = map->mapModifiers.size();
    const math::Point2<float> at(520.0f, 330.0f);
    Release(at);
    EXPECT_EQ(map->armedSpell, nullptr);
    ASSERT_EQ(map->bulletSet->bullets.size(), bullets + 1);
    const TDSpell* spell = dynamic_cast<const TDSpell*>(map->bulletSet->bullets.back());
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->spellId, button->spell()->protoId);
    EXPECT_EQ(spell->position, at);
    EXPECT_GT(map->mapModifiers.size(), modifiers);
    // Its cooldown runs: the spell's own, 20 s for the bundled fire rain.
    EXPECT_EQ(button->state, 1);
    EXPECT_EQ(button->timer, 20.0f);
}

// Every bundled spell armed from its button on the bar and cast, in
// hardcore play, which has them all: the aimed ones where the map is then
// released (a second release on the armed button disarms it), the towers'
// boost (spell 4, in the tray's last place) as soon as it is chosen.
TEST_F(TDMapInputTest, EachBundledSpellIsArmedFromTheBarAndCast)
{
    // The tray's pictures, which a release must hit, have their sizes only
    // with a renderer.
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    game->game.mRender = &r;
    delete map->spellSet;
    map->spellSet = new TDSpells;
    ASSERT_TRUE(game->PlayFirstLevel(true));
    game->Frames(1);
    ASSERT_EQ(map->hud->spellButtons.size(), 5u);
    const math::Point2<float> target(520.0f, 330.0f);

    std::vector<int> cast;
    for (HUDButton* slot : map->hud->spellButtons) {
        HUDSpellButton* button = static_cast<HUDSpellButton*>(slot);
        const TDSpellProto* record = button->spell();
        ASSERT_NE(record, nullptr);
        SCOPED_TRACE(record->protoId);
        const bool instant = button->spellIndex == 4;
        const size_t bullets = map->bulletSet->bullets.size();
        const int x = int(button->position.x), y = int(button->position.y);
        Click(x, y);
        if (!instant) {
            EXPECT_EQ(map->armedSpell, button);
            EXPECT_EQ(map->bulletSet->bullets.size(), bullets);
            Click(x, y);
            EXPECT_EQ(map->armedSpell, nullptr);
            Click(x, y);
            ASSERT_EQ(map->armedSpell, button);
            Release(target);
        }
        EXPECT_EQ(map->armedSpell, nullptr);
        ASSERT_EQ(map->bulletSet->bullets.size(), bullets + 1);
        const TDSpell* spell = dynamic_cast<const TDSpell*>(map->bulletSet->bullets.back());
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(spell->spellId, record->protoId);
        if (!instant) {
            EXPECT_EQ(spell->position, target);
        }
        // Cooling down, it can be neither armed nor cast again.
        EXPECT_EQ(button->state, 1);
        Click(x, y);
        EXPECT_EQ(map->armedSpell, nullptr);
        EXPECT_EQ(map->bulletSet->bullets.size(), bullets + 1);
        cast.push_back(record->protoId);
    }
    EXPECT_EQ(cast, (std::vector<int>{3001, 3002, 3003, 3005, 3004}));
    // The spells' pictures go with the renderer they were made on.
    delete map->spellSet;
    map->spellSet = nullptr;
    map->hud->clearSpells();
    game->game.mRender = nullptr;
}
