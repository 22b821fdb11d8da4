#include "CombatTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDTower.h"
#include "td/units/TDTowerModifiers.h"
#include "td/units/TDUnitProto.h"

#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using td_test::CombatGame;

namespace {

const char* const kStrings = "towerUpgradeInfoRange;Range +%d%%\\n\n"
                             "towerUpgradeInfoDamage;Damage +%d%%\\n\n"
                             "towerUpgradeInfoRof;Rate of fire +%d%%\\n\n"
                             "towerUpgradeInfoIncome;Income +%d%%\\n\n";

class TDTowerUpgradeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g.wd.Write("td/strings.csv", kStrings));
        delete LocalStrings::sm_pInstance;
        g.LoadRoad();
    }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    TDTower* Built(int id)
    {
        TDTower* tower = g.Build(id, 300.0f, 200.0f);
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    int Money() const { return g.map->scoreCounter->money; }
    const HUDPopup* LastPopup() const
    {
        return g.map->popups->popupList.empty() ? nullptr : g.map->popups->popupList.back();
    }

    CombatGame g;
};

} // namespace

// The price comes from the money; when that is short but the crystals cover
// it all at 50 money a crystal, the upgrade waits for the offer with the
// game paused. The crystals dialog's answer is the map's; its "ok" is
// played here as the router does it.
TEST_F(TDTowerUpgradeTest, MoneyPaysTheUpgradeOrCrystalsAreOfferedForAllOfIt)
{
    struct Row
    {
        float cost;
        int money;
        int crystals;
        int moneyAfter;
        bool upgraded;
        bool offered;
    };
    const Row rows[] = {
        {100.0f, 100, 0, 0, true, false},  {75.6f, 100, 0, 25, true, false},    {120.0f, 100, 3, 100, false, true},
        {100.0f, 99, 1, 99, false, false}, {120.0f, 100, 2, 100, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cost) + " with " + std::to_string(row.money));
        TDTower* tower = Built(td_test::kPlainArcher);
        g.map->scoreCounter->money = row.money;
        g.map->scoreCounter->reals = row.crystals;
        g.map->screenState = TDMap::kScreenPlaying;
        g.map->gameSpeed = 1.0f;
        g.map->pendingUpgrade = TDMap::TPendingUpgrade();
        tower->nextUpgrade(1, row.cost);
        EXPECT_EQ(Money(), row.moneyAfter);
        EXPECT_EQ(g.map->scoreCounter->reals, row.crystals);
        EXPECT_EQ(tower->upgradeLevel, row.upgraded ? 1 : 0);
        EXPECT_EQ(g.map->pendingUpgrade.tower, row.offered ? tower : nullptr);
        EXPECT_EQ(g.map->screenState, row.offered ? TDMap::kScreenCrystalsForMoney : TDMap::kScreenPlaying);
        EXPECT_EQ(g.map->gameSpeed, row.offered ? 0.0f : 1.0f);
        if (row.offered) {
            EXPECT_EQ(g.map->pendingUpgrade.upgradeId, 1);
            EXPECT_EQ(g.map->pendingUpgrade.cost, row.cost);
            // "ok": three crystals for 150 money, then the parked upgrade.
            g.map->scoreCounter->reals -= 3;
            g.map->scoreCounter->money += 150;
            tower->nextUpgrade(g.map->pendingUpgrade.upgradeId, g.map->pendingUpgrade.cost);
            EXPECT_EQ(Money(), 130);
            EXPECT_EQ(g.map->scoreCounter->reals, 0);
            EXPECT_EQ(tower->upgradeLevel, 1);
        }
        g.map->sellTower(tower);
    }
}

TEST_F(TDTowerUpgradeTest, APaidUpgradeShowsWhatItGainedAndStartsTheLevelAfresh)
{
    TDTower* archer = Built(td_test::kPlainArcher);
    TDEnemy* enemy = g.Put(td_test::kStillFoe, 300.0f, 260.0f);
    g.StepTower(archer, 40);
    ASSERT_EQ(archer->targetEnemy, enemy);
    const size_t effects = g.map->buildEffects.size();
    archer->nextUpgrade(1, 120.0f);
    EXPECT_EQ(archer->upgradeLevel, 1);
    EXPECT_EQ(archer->getCurrentUpgrade(-1)->id, td_test::kPlainArcher1);
    EXPECT_EQ(archer->targetEnemy, nullptr);
    EXPECT_EQ(archer->towerState, TDTower::kIdle);
    EXPECT_EQ(archer->animTime, 0.0f);
    // r 200 to 240, cooldown 1 to 0.8, the same strength: no damage line.
    const HUDPopup* popup = LastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kind, HUDPopups::kNoteKind);
    EXPECT_EQ(popup->text, L"Range +20%\nRate of fire +25%\n");
    EXPECT_EQ(popup->lifetime, 2.5f);
    EXPECT_EQ(popup->position, math::Point2<float>(archer->drawPos.x, archer->drawPos.y - 30.0f));
    ASSERT_EQ(g.map->buildEffects.size(), effects + 1);
    EXPECT_EQ(g.map->buildEffects.back()->GetPosition(),
              math::Point2<float>(archer->drawPos.x, archer->drawPos.y + 15.0f));
    EXPECT_TRUE(g.Told(L"tower_upgraded"));
    // On to the level with levelid 2: strength 10 to 15.
    archer->nextUpgrade(2, 75.6f);
    EXPECT_EQ(LastPopup()->text, L"Damage +50%\n");
    // It takes its target again on its next updates.
    g.StepTower(archer, 40);
    EXPECT_EQ(archer->targetEnemy, enemy);
}

TEST_F(TDTowerUpgradeTest, LinesThatWouldDivideByNothingAreLeftOutAndModifiersFollowTheLevel)
{
    TDTower* weakling = Built(td_test::kWeakling);
    weakling->nextUpgrade(1, 40.0f);
    // Strength 0 to 5: nothing to measure against.
    EXPECT_EQ(LastPopup()->text, L"");
    g.map->sellTower(weakling);

    TDTower* mine = Built(td_test::kMine);
    ASSERT_EQ(mine->towerModifiers.size(), 1u);
    mine->nextUpgrade(1, 100.0f);
    EXPECT_EQ(LastPopup()->text, L"Income +60%\n");
    ASSERT_EQ(mine->towerModifiers.size(), 1u);
    const GoldIncomerModifier* income = dynamic_cast<const GoldIncomerModifier*>(mine->towerModifiers[0]);
    ASSERT_NE(income, nullptr);
    // Made anew for the level: its income, where the old one had 5.
    EXPECT_EQ(income->income, 8);
    // An id that is no level of the tower does nothing.
    const int money = Money();
    mine->nextUpgrade(7, 10.0f);
    EXPECT_EQ(mine->upgradeLevel, 1);
    EXPECT_EQ(Money(), money);
}

// Tiers are paid from the map's tier points, which start at none.
TEST_F(TDTowerUpgradeTest, TiersArePaidFromTierPointsAndStartAgainPastTheLast)
{
    TDTower* tower = Built(td_test::kTiered);
    EXPECT_EQ(g.map->tierPoints, 0);
    tower->tierUpgrade();
    EXPECT_EQ(tower->tierCount, 0);
    g.map->tierPoints = 25;
    tower->tierUpgrade();
    EXPECT_EQ(tower->tierCount, 1);
    EXPECT_EQ(g.map->tierPoints, 15);
    EXPECT_FLOAT_EQ(tower->bonusProto->r, 100.0f);
    EXPECT_FLOAT_EQ(tower->bonusProto->strength, 15.0f);
    tower->tierUpgrade();
    EXPECT_EQ(tower->tierCount, 2);
    EXPECT_FLOAT_EQ(tower->bonusProto->r, 300.0f);
    EXPECT_FLOAT_EQ(tower->bonusProto->strength, 20.0f);
    tower->tierUpgrade();
    EXPECT_EQ(tower->tierCount, 2);
    EXPECT_EQ(g.map->tierPoints, 5);
    g.map->tierPoints = 100;
    tower->tierUpgrade();
    EXPECT_EQ(tower->tierCount, 0);
}

// The frame takes the upgrades in play once for its walk over the towers;
// what each tower owns is still read at every frame, so a step bought, the
// tower's next level, a profile switch and hardcore play all reach the
// tower's bonus at the next frame.
TEST_F(TDTowerUpgradeTest, WhatChangesTheOwnedUpgradesReachesTheTowersBonusAtTheNextFrame)
{
    g.Upgrades("<upgrades><upgrade id=\"7\" section=\"0\"><targets><target id=\"10000\"/></targets><steps>"
               "<step cost_r=\"5\"><attributes><a name=\"radius\" value=\"10\"/></attributes></step>"
               "<step cost_r=\"9\"><attributes><a name=\"radius\" value=\"50\"/></attributes></step>"
               "</steps></upgrade></upgrades>",
               {});
    // A level that goes on playing.
    g.LoadWaiting();
    TDTower* archer = Built(td_test::kPlainArcher);
    TDProfile* profile = g.map->profile;
    struct Row
    {
        const char* change;
        std::function<void()> apply;
        float bonusRange;
    };
    const Row rows[] = {
        {"nothing owned", [] {}, 0.0f},
        {"the first step bought", [&] { profile->setUpgradeLevel(7, 0); }, 20.0f},
        {"the second step bought", [&] { profile->setUpgradeLevel(7, 1); }, 100.0f},
        {"hardcore play", [&] { g.map->gameMode = TDMap::kHardcoreMode; }, 0.0f},
        {"normal play again", [&] { g.map->gameMode = 1; }, 100.0f},
        {"a profile that owns nothing", [&] { profile->createProfile(L"Other"); }, 0.0f},
        {"the step bought there", [&] { profile->setUpgradeLevel(7, 0); }, 20.0f},
        // The upgrade lists the archer's first prototype, not its next level.
        {"the tower's next level", [&] { archer->nextUpgrade(1, 120.0f); }, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.apply();
        g.Frames(1);
        EXPECT_FLOAT_EQ(archer->bonusProto->r, row.bonusRange);
        EXPECT_FLOAT_EQ(archer->towerRadius(), (archer->getCurrentUpgrade(-1)->r + row.bonusRange) * 0.5f);
    }
}
