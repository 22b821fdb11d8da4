/*
 * Builds towers on a loaded road map, steps them and checks what the modifiers in each tower's
 * list do to the rest of the game. A modifier's effect is read where it lands: money and popups
 * for the gold mine, `bonusProto` and `buffMarked` for boosted neighbours, `invisibleTime` for
 * revealed enemies. Spot values handed to `Build` scale income or reach. Tests that loop over rows
 * sell their towers at the end of each pass, so one row's effects do not leak into the next.
 */
#include "CombatTestSupport.h"

#include "td/map/HUDPopups.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDTowerModifiers.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using td_test::CombatGame;

namespace {

std::vector<std::string> Kinds(const TDTower* tower)
{
    std::vector<std::string> out;
    for (const TDModifier* modifier : tower->towerModifiers) {
        // The dereference makes `typeid` report the object's dynamic type. The match is exact, so
        // a class derived from one of the three would read as "other".
        const std::type_info& kind = typeid(*modifier);
        out.push_back(kind == typeid(GoldIncomerModifier) ? "gold"
                      : kind == typeid(MagicTowerBoost)   ? "boost"
                      : kind == typeid(ShowInvisible)     ? "sight"
                                                          : "other");
    }
    return out;
}

class TDTowerModifiersTest : public testing::Test
{
protected:
    void SetUp() override { g.LoadRoad(); }
    CombatGame g;
};

} // namespace

TEST_F(TDTowerModifiersTest, EachLevelBringsItsOwnModifiersAndBoostersGoFirst)
{
    struct Row
    {
        int tower;
        std::vector<std::string> kinds;
    };
    const Row rows[] = {
        {td_test::kPlainArcher, {}},
        {td_test::kMine, {"gold"}},
        {td_test::kMagicBooster, {"boost"}},
        {td_test::kSeer, {"sight"}},
    };
    float x = 100.0f;
    // Keeps the towers in row order, because the map's own list is reordered when boosters move to
    // its front.
    std::vector<TDTower*> built;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tower);
        TDTower* tower = g.Build(row.tower, x, 200.0f);
        x += 100.0f;
        ASSERT_NE(tower, nullptr);
        built.push_back(tower);
        EXPECT_EQ(Kinds(tower), row.kinds);
        for (const TDModifier* modifier : tower->towerModifiers) {
            EXPECT_EQ(modifier->duration, TDModifier::kEndless);
            EXPECT_TRUE(modifier->isFrom(tower));
        }
    }
    // The mine pays every cooldown of its level.
    ASSERT_EQ(built[1]->towerModifiers.size(), 1u);
    EXPECT_EQ(built[1]->towerModifiers[0]->period, 10.0f);
    // A tower built later sorts the list: boosters first.
    g.Build(td_test::kPlainArcher, 600.0f, 200.0f);
    ASSERT_EQ(g.map->towers.size(), 5u);
    EXPECT_EQ(g.map->towers[0]->baseProto->id, td_test::kMagicBooster);
}

TEST_F(TDTowerModifiersTest, AGoldMinePaysItsIncomeEveryTenSecondsAsItsSpotMultiplies)
{
    struct Row
    {
        float incomeMult;
        int income;
    };
    const Row rows[] = {{1.0f, 5}, {2.0f, 10}, {0.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.incomeMult);
        std::vector<std::pair<std::string, float>> values;
        // At 0 the spot gets no `income_mult` at all. The mine then pays 0, not its plain 5.
        if (row.incomeMult != 0.0f)
            values.push_back({"income_mult", row.incomeMult});
        TDTower* mine = g.Build(td_test::kMine, 300.0f, 200.0f, values);
        ASSERT_NE(mine, nullptr);
        const int start = g.map->scoreCounter->money;
        const size_t popups = g.map->popups->popupList.size();
        std::vector<int> paidAt;
        // 1300 steps are about 21.7 s: room for two payments, with the third not due until about
        // step 1800.
        for (int update = 1; update <= 1300; ++update) {
            const int before = g.map->scoreCounter->money;
            g.StepTowers();
            // Payments are counted by popups, not by money, since the row with income 0 still
            // shows "+0" while the money stands still. This relies on popups staying in the list
            // for the whole run.
            if (g.map->popups->popupList.size() > popups + paidAt.size()) {
                paidAt.push_back(update);
                EXPECT_EQ(g.map->scoreCounter->money - before, row.income);
            }
        }
        // Ten seconds of 1/60 s steps in float exceed 10 at the 600th.
        EXPECT_EQ(paidAt, (std::vector<int>{600, 1200}));
        EXPECT_EQ(g.map->scoreCounter->money - start, 2 * row.income);
        const HUDPopup* popup = g.map->popups->popupList.back();
        EXPECT_EQ(popup->kind, HUDPopups::kMoneyKind);
        EXPECT_EQ(popup->text, L"+" + std::to_wstring(row.income));
        g.map->sellTower(mine);
    }
}

TEST_F(TDTowerModifiersTest, ABoosterLendsItsShareToTheTowersNearItButNotToBoosters)
{
    struct Row
    {
        float radiusMult; // of the booster's spot; 0: none
        bool farOneBoosted;
    };
    // The booster stands 100 from `near` and 200 from `far`, so only the doubled reach takes in
    // `far`. Without `radius_mult` the reach is the plain one, unlike a missing `income_mult`,
    // which pays nothing.
    const Row rows[] = {{0.0f, false}, {1.0f, false}, {2.0f, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radiusMult);
        std::vector<std::pair<std::string, float>> values;
        if (row.radiusMult != 0.0f)
            values.push_back({"radius_mult", row.radiusMult});
        TDTower* near = g.Build(td_test::kPlainArcher, 300.0f, 300.0f);
        TDTower* far = g.Build(td_test::kPlainArcher, 300.0f, 400.0f);
        TDTower* other = g.Build(td_test::kMagicBooster, 300.0f, 150.0f);
        TDTower* booster = g.Build(td_test::kMagicBooster, 300.0f, 200.0f, values);
        ASSERT_NE(booster, nullptr);
        g.StepTowers();
        // 20 % of strength 10 and of r 200, within half the booster's r.
        EXPECT_FLOAT_EQ(near->bonusProto->strength, 2.0f);
        EXPECT_FLOAT_EQ(near->bonusProto->r, 40.0f);
        EXPECT_TRUE(near->buffMarked);
        // Half of 200 + 40: the lent range counts in the tower's real reach at once.
        EXPECT_FLOAT_EQ(near->towerRadius(), 120.0f);
        EXPECT_EQ(far->buffMarked, row.farOneBoosted);
        EXPECT_EQ(far->bonusProto->strength, row.farOneBoosted ? 2.0f : 0.0f);
        // `other` is only 50 from `booster`, well within its reach, so it is left out for being a
        // booster and not for its distance.
        EXPECT_FALSE(other->buffMarked);
        EXPECT_EQ(other->bonusProto->r, 0.0f);
        EXPECT_FALSE(booster->buffMarked);
        for (TDTower* tower : {near, far, other, booster})
            g.map->sellTower(tower);
    }
}

TEST_F(TDTowerModifiersTest, ASeerRevealsInvisibleEnemiesStrictlyWithinHalfItsRange)
{
    TDTower* seer = g.Build(td_test::kSeer, 300.0f, 200.0f);
    TDTower* archer = g.Build(td_test::kPlainArcher, 300.0f, 260.0f);
    ASSERT_NE(seer, nullptr);
    // The two shades stand 99 and 100 from the seer, on either side of its limit. They are 39 and
    // 40 from the archer, so range cannot explain which one it may target.
    TDEnemy* seen = g.Put(td_test::kShade, 300.0f, 299.0f);
    TDEnemy* unseen = g.Put(td_test::kShade, 300.0f, 300.0f);
    // Makes the shades invisible first; without this the check for 0 after the step would prove
    // nothing.
    g.map->waveSet->applyEnemyModifiers(td_test::kFrameStep);
    ASSERT_GT(seen->invisibleTime, 0.0f);
    g.StepTowers();
    EXPECT_EQ(seen->invisibleTime, 0.0f);
    EXPECT_EQ(seen->visibilityTarget, 1.0f);
    EXPECT_GT(unseen->invisibleTime, 0.0f);
    // Seen, it can be shot at; the other one cannot.
    std::vector<TDEnemy*> targets;
    archer->getTargetsInRange(targets, 0);
    EXPECT_EQ(targets, (std::vector<TDEnemy*>{seen}));
}
