// The map's services for towers: building on a spot with the price the
// permanent upgrades give, the crystals offer when money is short, selling
// with its refund and everything a sold tower leaves behind, blocking and
// debuffing enemies, and the towers a level file puts on its spots.
#include "TowerTestSupport.h"

#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDTowerSerials.h"
#include "td/units/TDUnitProto.h"

#include "base/Owned.h"
#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>

using td_test::kFrameStep;
using td_test::TowerGame;

namespace {

// Upgrade 1 changes the price of towers 10000 and 20000 by its percentage.
std::string PriceUpgrade(float percent)
{
    return "<upgrades><upgrade id=\"1\" section=\"0\"><targets><target id=\"10000\"/><target id=\"20000\"/>"
           "</targets><steps><step><attributes><a name=\"cost\" value=\"" +
           std::to_string(percent) + "\"/></attributes></step></steps></upgrade></upgrades>";
}

// The player owns the price upgrade, in play from the first level.
void OwnPriceUpgrade(TowerGame& g, float percent)
{
    g.map->unlocks->parse("0;0;-1\n");
    g.map->upgrades->parse(PriceUpgrade(percent));
    g.map->profile->setUpgradeLevel(1, 0);
}

bool InLayer(const TDMap& map, const TDSprite* sprite)
{
    const std::vector<TDSprite*>& sprites = map.spritesLayer->sprites;
    return std::find(sprites.begin(), sprites.end(), sprite) != sprites.end();
}

} // namespace

TEST(TDMapTowers, BuildingPaysThePriceOrParksTheBuildForTheCrystalsOffer)
{
    struct Row
    {
        const char* what;
        int money;
        int crystals;
        float upgrade; // percent on the price, 0 none
        bool built;
        bool offered;
        int moneyAfter;
    };
    // The cannon costs 120; a crystal buys 50, so 3 cover the price.
    const Row rows[] = {
        {"money enough", 500, 0, 0.0f, true, false, 380},
        {"exactly the price", 120, 0, 0.0f, true, false, 0},
        {"short, with crystals enough", 100, 3, 0.0f, false, true, 100},
        {"short, with too few crystals", 100, 2, 0.0f, false, false, 100},
        {"a cheaper price through the upgrades", 108, 0, -10.0f, true, false, 0},
        {"a dearer price through the upgrades", 120, 0, 10.0f, false, false, 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TowerGame g;
        g.LoadRoad();
        if (row.upgrade != 0.0f)
            OwnPriceUpgrade(g, row.upgrade);
        g.map->scoreCounter->money = row.money;
        g.map->scoreCounter->reals = row.crystals;
        // Cleared, so that a refresh of the money shown can be seen.
        g.map->hud->setText(HUD::kMoneyText, L"");
        TDFrameEntry* spot = g.Spot(300.0f, 400.0f);
        TDUnitProto* cannon = g.map->dataLib->getProto(td_test::kCannon);
        TDTower* tower = g.map->spawnTower2(cannon, spot);
        EXPECT_EQ(tower != nullptr, row.built);
        EXPECT_EQ(g.map->scoreCounter->money, row.moneyAfter);
        EXPECT_EQ(g.map->scoreCounter->reals, row.crystals);
        EXPECT_EQ(spot->visible, !row.built);
        if (row.built) {
            ASSERT_EQ(g.map->towers, std::vector<TDTower*>{tower});
            // Built from the prototype itself; the upgrades reach it every
            // frame through its bonus.
            EXPECT_EQ(tower->baseProto, cannon);
            EXPECT_EQ(tower->spotEntry, spot);
            EXPECT_EQ(tower->towerPos, math::Point2<float>(300.0f, 400.0f));
            EXPECT_EQ(g.map->scoreCounter->spent, row.money - row.moneyAfter);
            EXPECT_EQ(td_test::HudText(*g.map, HUD::kMoneyText), std::to_wstring(g.map->scoreCounter->shownMoney));
            ASSERT_EQ(g.map->buildEffects.size(), 1u);
            EXPECT_EQ(g.map->buildEffects[0]->GetPosition(), tower->drawPos);
        } else {
            EXPECT_TRUE(g.map->towers.empty());
            EXPECT_TRUE(g.map->buildEffects.empty());
        }
        EXPECT_EQ(g.map->pendingBuild.prototype, row.offered ? cannon : nullptr);
        EXPECT_EQ(g.map->pendingBuild.spot, row.offered ? spot : nullptr);
        EXPECT_EQ(g.map->pendingBuild.cost, row.offered ? 120.0f : 0.0f);
        EXPECT_EQ(g.map->screenState, row.offered ? TDMap::kScreenCrystalsForMoney : TDMap::kScreenPlaying);
        EXPECT_EQ(g.map->gameSpeed, row.offered ? 0.0f : 1.0f);
    }
}

TEST(TDMapTowers, SellingRefundsHalfTheValueOfTheLevelAndItsParent)
{
    struct Row
    {
        const char* what;
        int upgradeLevel;
        bool parentMissing;
        int refund;
    };
    const Row rows[] = {
        {"the first level costing 70", 0, false, 35},
        {"a level costing 50 over its parent's 70", 1, false, 60},
        {"a level whose parent the library lacks", 1, true, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(td_test::kArcher, 300.0f, 400.0f);
        ASSERT_NE(tower, nullptr);
        tower->upgradeLevel = row.upgradeLevel;
        if (row.parentMissing)
            tower->getCurrentUpgrade(-1)->parent = 0;
        g.map->scoreCounter->money = 0;
        base::DeleteAll(g.map->buildEffects);
        g.map->sellTower(tower);
        EXPECT_EQ(g.map->scoreCounter->money, row.refund);
        EXPECT_TRUE(g.map->towers.empty());
        ASSERT_EQ(g.map->buildEffects.size(), 1u);
        EXPECT_EQ(g.map->buildEffects[0]->GetPosition(), math::Point2<float>(300.0f, 400.0f));
    }
}

TEST(TDMapTowers, ATowerTheListDoesNotHoldIsPaidForAndLeftAlone)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* listed = g.Build(td_test::kArcher, 300.0f, 400.0f);
    TDTower stray;
    stray.setupTower(g.map->dataLib->getProto(td_test::kCannon));
    g.map->scoreCounter->money = 0;
    g.map->sellTower(&stray);
    EXPECT_EQ(g.map->scoreCounter->money, 60);
    EXPECT_EQ(g.map->towers, std::vector<TDTower*>{listed});
}

TEST(TDMapTowers, ASoldTowerLeavesNoBulletSpriteSerialNorOwnerBehind)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 400.0f);
    TDTower* other = g.Build(td_test::kStunTower, 500.0f, 400.0f);
    // A debuffer first, then a blocker: the tower shows both marks.
    TDEnemy* debuffer = g.Put(td_test::kDebuffer, 300.0f, 250.0f);
    g.StepTower(tower);
    TDEnemy* blocker = g.Put(td_test::kBlocker, 300.0f, 350.0f);
    g.StepTower(tower);
    TDSprite* block = tower->blockSprite;
    TDSprite* debuff = tower->debuffSprite;
    ASSERT_TRUE(block != nullptr && InLayer(*g.map, block));
    ASSERT_TRUE(debuff != nullptr && InLayer(*g.map, debuff));

    g.map->bulletSet->addBullet(new TDBullet(tower, debuffer));
    g.map->bulletSet->addBullet(new TDBullet(other, debuffer));
    // A hold of the tower on one enemy, a stun of the other tower on it.
    blocker->modifiers.push_back(new HoldModifier("speed", 0.5f, 3.0f, tower));
    blocker->modifiers.push_back(new StunModifier("speed", 0.5f, 3.0f, other));
    const unsigned long serial = td::TowerSerial(tower);
    ASSERT_NE(serial, 0u);
    const TDTower* address = tower;

    g.map->sellTower(tower);
    EXPECT_EQ(g.map->towers, std::vector<TDTower*>{other});
    EXPECT_EQ(g.map->bulletSet->bullets.size(), 1u);
    EXPECT_EQ(g.map->bulletSet->bullets[0]->tower, other);
    EXPECT_FALSE(InLayer(*g.map, block));
    EXPECT_FALSE(InLayer(*g.map, debuff));
    EXPECT_EQ(td::TowerSerial(address), 0u);

    // The tower's hold goes with it; the other tower's stun keeps its owner.
    ASSERT_EQ(blocker->modifiers.size(), 1u);
    EXPECT_TRUE(blocker->modifiers[0]->isFrom(other));
    // A later tower at the sold one's address is not the stun's maker.
    const unsigned long later = td::RegisterTowerSerial(address);
    EXPECT_NE(later, serial);
    EXPECT_FALSE(blocker->modifiers[0]->isFrom(address));
    td::ForgetTowerSerial(address);
    // Nothing left of the sold tower keeps a spell's stun off the enemy.
    StunModifier spellStun("", 0.0f, 1.0f, nullptr);
    EXPECT_TRUE(blocker->canApplyModifier(&spellStun));
}

TEST(TDMapTowers, BlockingAndDebuffingEnemiesTable)
{
    struct Row
    {
        const char* what;
        int unit;
        float distance;
        bool fullStop;
        bool boosted;
        bool blocked;
        bool debuffed;
    };
    // Both enemies have r 200: blocking reaches half of it, debuffing all.
    const Row rows[] = {
        {"a blocker at 100", td_test::kBlocker, 100.0f, false, false, true, false},
        {"a blocker at 101", td_test::kBlocker, 101.0f, false, false, false, false},
        {"a debuffer at 200", td_test::kDebuffer, 200.0f, false, false, false, true},
        {"a debuffer at 201", td_test::kDebuffer, 201.0f, false, false, false, false},
        {"a blocker brought to a full stop", td_test::kBlocker, 50.0f, true, false, false, false},
        {"a debuffer brought to a full stop", td_test::kDebuffer, 50.0f, true, false, false, false},
        {"a blocker near a tower the boost spell holds", td_test::kBlocker, 50.0f, false, true, false, false},
        {"a plain enemy", td_test::kPlainFoe, 10.0f, false, false, false, false},
    };
    // Over the enemy list, and over the copy the map takes for its towers'
    // walk.
    for (const bool scanned : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(scanned ? "on the map's copy" : "on the list");
            TowerGame g;
            g.LoadRoad();
            TDTower* tower = g.Build(td_test::kArcher, 300.0f, 400.0f);
            TDEnemy* enemy = g.Put(row.unit, 300.0f, 400.0f - row.distance);
            TDWaves& waves = *g.map->waveSet;
            if (scanned)
                waves.scan.take(waves.enemies, g.map->dataLib);
            if (row.fullStop)
                enemy->speedPenalty = 40.0f;
            tower->spellBoosted = row.boosted;
            EXPECT_EQ(g.map->isShamanBlocking(tower), row.blocked);
            EXPECT_EQ(g.map->isTowerDebuffed(tower), row.debuffed);
            waves.scan.drop();
        }
}

namespace {

// The one-link road with a spot 60 pixels below it carrying the tower, and
// one wave.
std::string PrebuiltLevel(const std::string& towerId, const std::string& waves = "<waves><wave spawn=\"0\">"
                                                                                 "<m id=\"1\" upgrade=\"1\" x=\"0\" "
                                                                                 "y=\"-65\"/></wave></waves>")
{
    return td_test::LevelXml(td_test::kOneLinkRoad,
                             "<spots><spot x=\"300\" y=\"360\"><a name=\"tower_id\" value=\"" + towerId +
                                 "\"/><a name=\"radius_mult\" value=\"1\"/></spot></spots>" + waves);
}

} // namespace

TEST(TDMapTowers, ALevelFilesTowerStandsOnItsSpotFromTheStartAndCostsNothing)
{
    TowerGame g;
    ASSERT_TRUE(g.Play(PrebuiltLevel("10000.7")));
    ASSERT_EQ(g.map->towers.size(), 1u);
    TDTower* tower = g.map->towers[0];
    EXPECT_EQ(tower->baseProto->id, td_test::kArcher);
    ASSERT_EQ(g.map->mapImage->spots.size(), 1u);
    TDFrameEntry* frame = g.map->mapImage->spots[0];
    EXPECT_EQ(tower->spotEntry, frame);
    EXPECT_FALSE(frame->visible);
    EXPECT_EQ(tower->towerPos,
              math::Point2<float>(frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f));
    // The budget of 100 is left whole: the price was credited, then paid.
    EXPECT_EQ(g.map->scoreCounter->money, 100);
    EXPECT_EQ(g.map->scoreCounter->spent, 70);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPlaying);

    // A restart builds it again, once; a bullet in flight goes with the
    // old tower.
    g.map->bulletSet->addBullet(new TDBullet(tower, nullptr));
    ASSERT_TRUE(g.map->gameRestart());
    EXPECT_TRUE(g.map->bulletSet->bullets.empty());
    EXPECT_EQ(g.map->towers.size(), 1u);
    EXPECT_EQ(g.map->scoreCounter->money, 100);
}

TEST(TDMapTowers, ALevelFilesTowerNeverOffersCrystalsAndTakesOnlyTheMoneyThereIs)
{
    TowerGame g;
    // The price triples: 210 against the 100 of the budget and the 70
    // credited.
    OwnPriceUpgrade(g, 200.0f);
    g.map->scoreCounter->reals = 50;
    ASSERT_TRUE(g.Play(PrebuiltLevel("10000")));
    EXPECT_EQ(g.map->towers.size(), 1u);
    EXPECT_EQ(g.map->scoreCounter->money, 0);
    EXPECT_EQ(g.map->scoreCounter->reals, 50);
    EXPECT_EQ(g.map->pendingBuild.prototype, nullptr);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPlaying);
    EXPECT_EQ(g.map->gameSpeed, 1.0f);
}

TEST(TDMapTowers, ALevelFilesTowerOfAnUnknownIdLeavesTheSpotFree)
{
    TowerGame g;
    ASSERT_TRUE(g.Play(PrebuiltLevel("12345")));
    EXPECT_TRUE(g.map->towers.empty());
    EXPECT_TRUE(g.map->mapImage->spots[0]->visible);
    EXPECT_EQ(g.map->scoreCounter->money, 100);
}
