#include "CombatTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/map/LaneCurves.h"
#include "td/units/TDAreaModifiers.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using td_test::CombatGame;
using td_test::kFrameStep;

namespace {

int Count(const std::vector<TDEmitterWrapper*>& list, const std::vector<TDEmitterWrapper*>& of)
{
    int n = 0;
    for (const TDEmitterWrapper* wrapper : of)
        n += std::count(list.begin(), list.end(), wrapper) > 0 ? 1 : 0;
    return n;
}

} // namespace

// A walker comes to the zone, stands at its edge for as long as the zone
// lasts and walks on; one that is not in it walks all the while.
TEST(TDAreaModifiers, AnImpassableZoneHoldsTheEnemiesInItForItsDuration)
{
    CombatGame g;
    g.LoadWaiting();
    TDEnemy* walker = g.Spawn(td_test::kFoe);
    ASSERT_NE(walker, nullptr);
    g.Frames(1);
    // 4 s long, 100 across, 60 pixels ahead on the road.
    const math::Point2<float> centre(walker->pos.x + 110.0f, 300.0f);
    g.map->mapModifiers.push_back(new MapImpassableArea(4.0f, centre, 100.0f));
    int firstStill = 0;
    int lastStill = 0;
    int still = 0;
    float heldAt = 1e9f;
    float x = walker->pos.x;
    for (int frame = 1; frame <= 400; ++frame) {
        g.Frames(1);
        if (walker->pos.x == x) {
            ++still;
            if (firstStill == 0) {
                firstStill = frame;
                heldAt = dist2f(walker->drawPos, centre);
            }
            lastStill = frame;
        }
        x = walker->pos.x;
    }
    // It walked into the zone's circle, then stood, without a step, up to
    // the zone's last update (4 s of float steps end after the 241st), and
    // walked on.
    EXPECT_GT(firstStill, 1);
    EXPECT_EQ(lastStill, 241);
    EXPECT_EQ(still, lastStill - firstStill + 1);
    EXPECT_LE(heldAt, 50.0f);
    EXPECT_TRUE(g.map->mapModifiers.empty());
}

TEST(TDAreaModifiers, AZoneOfPoisonGivesEachEnemyInItOneOwnerlessDotAtATime)
{
    CombatGame g;
    g.LoadWaiting();
    TDEnemy* inside = g.Put(td_test::kStillFoe, 200.0f, 300.0f);
    TDEnemy* stunned = g.Put(td_test::kStillFoe, 230.0f, 300.0f);
    TDEnemy* outside = g.Put(td_test::kStillFoe, 260.0f, 300.0f);
    // A spell's stun, ownerless too, keeps the poison off while it lasts.
    stunned->modifiers.push_back(new StunModifier("", 0.0f, 10.0f, nullptr));
    // Value 2 for 3 s, 100 across.
    g.map->mapModifiers.push_back(new DotModifierArea(math::Point2<float>(200.0f, 300.0f), 100.0f, 2.0f, 3.0f));
    g.Frames(1);
    ASSERT_EQ(inside->modifiers.size(), 1u);
    const DotModifier* dot = dynamic_cast<const DotModifier*>(inside->modifiers[0]);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->owner, nullptr);
    EXPECT_EQ(dot->period, 1.0f);
    EXPECT_EQ(dot->duration, 3.0f);
    EXPECT_EQ(stunned->modifiers.size(), 1u);
    EXPECT_TRUE(outside->modifiers.empty());
    for (int i = 0; i < 400; ++i) {
        g.Frames(1);
        EXPECT_LE(inside->modifiers.size(), 1u);
    }
    // Its one dot of 3 s hurt it at its updates 61 and 122; the zone was
    // over when that dot ran out.
    EXPECT_FLOAT_EQ(inside->hp, 26.0f);
    EXPECT_EQ(stunned->hp, 30.0f);
    EXPECT_EQ(outside->hp, 30.0f);
    EXPECT_TRUE(g.map->mapModifiers.empty());
}

// The boost spell's numbers: half of each tower's own strength and range.
TEST(TDAreaModifiers, ABoostAddsItsShareToEveryTowerAndHammersEachOnce)
{
    CombatGame g;
    g.LoadRoad();
    TDTower* archer = g.Build(td_test::kPlainArcher, 300.0f, 200.0f);
    TDTower* booster = g.Build(td_test::kMagicBooster, 600.0f, 200.0f);
    TowersBoost* boost = new TowersBoost(1.0f, 0.5f);
    g.map->mapModifiers.push_back(boost);
    g.StepTowers();
    EXPECT_FLOAT_EQ(archer->bonusProto->strength, 5.0f);
    EXPECT_FLOAT_EQ(archer->bonusProto->r, 100.0f);
    EXPECT_FLOAT_EQ(archer->towerRadius(), 150.0f);
    EXPECT_TRUE(archer->spellBoosted);
    EXPECT_TRUE(booster->spellBoosted);
    ASSERT_EQ(boost->hammerEffects.size(), 2u);
    EXPECT_EQ(Count(g.map->topEffects, boost->hammerEffects), 2);
    // A hammer floats over each tower it boosts.
    EXPECT_EQ(boost->hammerEffects[0]->emitter->GetPosition().y, 150.0f);
    // Renewed every update, never piled up; one hammer a tower.
    g.StepTowers(10);
    EXPECT_FLOAT_EQ(archer->bonusProto->strength, 5.0f);
    EXPECT_EQ(boost->hammerEffects.size(), 2u);
    // A tower built meanwhile is boosted from its first update on.
    TDTower* late = g.Build(td_test::kPlainArcher, 300.0f, 400.0f);
    EXPECT_FALSE(late->spellBoosted);
    g.StepTowers();
    EXPECT_TRUE(late->spellBoosted);
    EXPECT_EQ(boost->hammerEffects.size(), 3u);
    // A tower sold meanwhile leaves its hammer until the boost ends.
    g.map->sellTower(archer);
    g.StepTowers(60);
    EXPECT_TRUE(g.map->mapModifiers.empty());
    EXPECT_FALSE(late->spellBoosted);
    EXPECT_FALSE(booster->spellBoosted);
    EXPECT_EQ(late->bonusProto->strength, 0.0f);
    for (TDEmitterWrapper* wrapper : g.map->topEffects)
        EXPECT_FALSE(wrapper->emitter != nullptr && wrapper->emitter->GetPosition().y == 150.0f);
}

// Two boosts at once add up; the first one to end leaves every tower the
// other still holds held by it.
TEST(TDAreaModifiers, OverlappingBoostsAddUpAndEndOneByOne)
{
    CombatGame g;
    g.LoadRoad();
    TDTower* archer = g.Build(td_test::kPlainArcher, 300.0f, 200.0f);
    g.map->mapModifiers.push_back(new TowersBoost(1.0f, 0.5f));
    g.map->mapModifiers.push_back(new TowersBoost(2.0f, 0.2f));
    g.StepTowers();
    EXPECT_FLOAT_EQ(archer->bonusProto->strength, 7.0f);
    g.StepTowers(70);
    ASSERT_EQ(g.map->mapModifiers.size(), 1u);
    EXPECT_TRUE(archer->spellBoosted);
    EXPECT_FLOAT_EQ(archer->bonusProto->strength, 2.0f);
    g.StepTowers(70);
    EXPECT_TRUE(g.map->mapModifiers.empty());
    EXPECT_FALSE(archer->spellBoosted);
}

// The hammers last as long as the boost spell with the player's upgrades:
// they run slower by its duration over the upgraded one. A spell whose
// upgraded duration is none, or no boost spell at all, leaves them as they
// are.
TEST(TDAreaModifiers, HammersStretchToTheUpgradedSpellAndNeverDivideByNothing)
{
    struct Row
    {
        const char* speedUpgrade; // percent added to the boost spell's duration; empty: none owned
        bool hasSpell;
        float hammerSpeed;
    };
    const Row rows[] = {
        {"", true, 1.0f},
        {"50", true, 8.0f / 12.0f},
        {"-100", true, 1.0f},
        {"", false, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.speedUpgrade) + (row.hasSpell ? "" : " without the spell"));
        CombatGame g;
        if (!row.hasSpell) {
            EXPECT_TRUE(g.wd.Write("td/ammo_sheet.csv", "id;parent;r;fps;psd;onHit\n2001;-1;30;10;arrow;hit_small\n"));
            g.map->loadConfig();
        }
        if (*row.speedUpgrade != '\0')
            g.Upgrades(std::string("<upgrades><upgrade id=\"7\" section=\"0\"><targets><target id=\"3004\"/></targets>"
                                   "<steps><step cost_r=\"1\"><attributes><a name=\"speed\" value=\"") +
                           row.speedUpgrade + "\"/></attributes></step></steps></upgrade></upgrades>",
                       {{7, 0}});
        g.LoadRoad();
        g.Build(td_test::kPlainArcher, 300.0f, 200.0f);
        TowersBoost* boost = new TowersBoost(1.0f, 0.5f);
        g.map->mapModifiers.push_back(boost);
        g.StepTowers();
        ASSERT_EQ(boost->hammerEffects.size(), 1u);
        EXPECT_FLOAT_EQ(boost->hammerEffects[0]->speed, row.hammerSpeed);
    }
}
