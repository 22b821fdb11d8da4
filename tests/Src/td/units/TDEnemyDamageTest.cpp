// How enemies take hits: the damage of a tower's level with its bonus and
// its spot, splash falloff, immunities, the effects a hit leaves (damage
// over time, stun, hold, burning ground, the splash on neighbours) and the
// rule that one tower's effects never stack on one enemy.
#include "TowerTestSupport.h"

#include "td/data/TDSpritesLayer.h"
#include "td/map/HUDPopups.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>

#include <cmath>

using td_test::kFrameStep;
using td_test::TowerGame;

namespace {

// One hit of the tower's level on the enemy by a bullet that is at the
// point.
void Hit(TDTower* tower, TDEnemy* enemy, bool direct, const math::Point2<float>& at)
{
    // The bullet stays on the stack and never joins the map's bullet list, so it does not fly: one
    // call of takeDamage is the whole hit. The constructor places it at the tower's launch point,
    // so its position must be overwritten before the hit, because splash falloff is measured from
    // there.
    TDBullet bullet(tower, enemy);
    bullet.position = at;
    enemy->takeDamage(&bullet, direct);
}

// A direct hit with the bullet exactly on the enemy, so distance plays no part in the enemy's own
// damage and falloff on neighbours is measured from the enemy's place.
void Hit(TDTower* tower, TDEnemy* enemy)
{
    Hit(tower, enemy, true, enemy->drawPos);
}

// The enemy modifiers' step of the level frame, then the slow-downs cleared
// after the enemies' own step deleted the finished ones.
void StepModifiers(TowerGame& g, TDEnemy* enemy)
{
    // The finished modifiers go right after the step that ended them, so a test sees the list
    // shrink in that same step. The slow-downs are left for the caller to clear.
    g.map->waveSet->applyEnemyModifiers(kFrameStep);
    td::DeleteInactiveModifiers(enemy->modifiers);
}

} // namespace

TEST(TDEnemyDamage, DamageOfTheLevelTheBonusAndTheSpotWithSplashFalloff)
{
    struct Row
    {
        const char* what;
        int tower;
        float bonus;
        float damageMult; // -1: the spot has no such value
        bool direct;
        float distance; // from the bullet to the enemy
        float damage;
    };
    const Row rows[] = {
        {"level, bonus and damage_mult added", td_test::kArcher, 2.0f, 1.5f, true, 0.0f, 13.5f},
        {"a neutral damage_mult of 1 still adds 1", td_test::kArcher, 0.0f, 1.0f, true, 0.0f, 11.0f},
        {"no damage_mult adds nothing", td_test::kArcher, 0.0f, -1.0f, true, 0.0f, 10.0f},
        {"a direct hit ignores where the bullet is", td_test::kArcher, 0.0f, -1.0f, true, 50.0f, 10.0f},
        {"splash at half the ammunition's r: half", td_test::kCannon, 0.0f, -1.0f, false, 30.0f, 6.0f},
        {"splash at the ammunition's r: nothing", td_test::kCannon, 0.0f, -1.0f, false, 60.0f, 0.0f},
        {"splash beyond it: nothing", td_test::kCannon, 0.0f, -1.0f, false, 90.0f, 0.0f},
        {"splash of ammunition without r: nothing", td_test::kNoSplashAmmo, 0.0f, -1.0f, false, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new game for each row, so no damage, bonus or effect carries over into the next one.
        TowerGame g;
        g.LoadRoad();
        std::vector<std::pair<std::string, float>> spot;
        // A row with -1 leaves the list empty, so the spot lacks the value altogether. That
        // differs from a value of 1, which still adds a point.
        if (row.damageMult >= 0.0f)
            spot.push_back({"damage_mult", row.damageMult});
        TDTower* tower = g.Build(row.tower, 300.0f, 400.0f, spot);
        ASSERT_NE(tower, nullptr);
        tower->bonusProto->strength = row.bonus;
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
        // Only the bullet is moved aside; the enemy stays at its place, within the tower's reach
        // in every row.
        Hit(tower, foe, row.direct, foe->drawPos + math::Point2<float>(row.distance, 0.0f));
        EXPECT_FLOAT_EQ(100.0f - foe->hp, row.damage);
        // Every hit shows the health bar, even one of no damage.
        EXPECT_EQ(foe->hpBarTime, 2.5f);
    }
}

// Immunity depends on the pair of hit and unit, so the same unit appears in rows of both outcomes.
// An immune enemy refuses the whole hit: no damage, nothing on the enemy and nothing on the
// ground.
TEST(TDEnemyDamage, ImmuneEnemiesShowThePopupAndTakeNeitherDamageNorEffects)
{
    struct Row
    {
        const char* what;
        int tower;
        int unit;
        bool immune;
    };
    const Row rows[] = {
        {"ice against damage over time", td_test::kDotTower, td_test::kIce, true},
        {"ice against a plain hit", td_test::kInstantTower, td_test::kIce, false},
        {"stone against stun", td_test::kStunTower, td_test::kStone, true},
        {"ice against hold", td_test::kHoldTower, td_test::kIce, false},
        {"poison immunity against hold", td_test::kHoldTower, td_test::kPoisonImmune, true},
        {"poison immunity against damage over time", td_test::kDotTower, td_test::kPoisonImmune, false},
        {"fire only against ammunition 2001", td_test::kInstantTower, td_test::kFireOnly, false},
        {"fire only against ammunition 2004", td_test::kFireTower, td_test::kFireOnly, true},
        {"a plain enemy against burning ground", td_test::kFireTower, td_test::kPlainFoe, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(row.tower, 300.0f, 400.0f);
        TDEnemy* foe = g.Put(row.unit, 300.0f, 320.0f);
        // Read before the hit, because the rows use different units and need not start with the
        // same hit points.
        const float hp = foe->hp;
        Hit(tower, foe);
        const std::vector<HUDPopup*>& popups = g.map->popups->popupList;
        if (row.immune) {
            EXPECT_EQ(foe->hp, hp);
            EXPECT_TRUE(foe->modifiers.empty());
            EXPECT_TRUE(g.map->mapModifiers.empty());
            // Must be an ASSERT, since the lines below index the first popup. It appears 20 pixels
            // above the enemy, at 300 for an enemy at 320.
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0]->kind, HUDPopups::kImmuneKind);
            EXPECT_EQ(popups[0]->position, math::Point2<float>(300.0f, 300.0f));
        } else {
            EXPECT_EQ(hp - foe->hp, 5.0f);
            EXPECT_TRUE(popups.empty());
            const TDUnitProto* level = tower->getCurrentUpgrade(-1);
            // Each of the three flags set on the level adds one modifier to the enemy, so a plain
            // tower expects none. Burning ground belongs to the map instead and is counted there.
            EXPECT_EQ(foe->modifiers.size(), size_t(level->dot) + size_t(level->stun) + size_t(level->hold));
            EXPECT_EQ(g.map->mapModifiers.size(), size_t(level->firesplash));
        }
    }
}

// The hit returns before anything happens: even the health bar stays off, unlike a hit of no
// damage. The neighbour is 10 pixels away, close enough for this tower's splash to reach it had
// the hit counted.
TEST(TDEnemyDamage, AnEnemyWhoseHitPointsAreSpentIgnoresTheHitAndItsSplash)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kSplashInstant, 300.0f, 400.0f);
    TDEnemy* spent = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    TDEnemy* neighbour = g.Put(td_test::kPlainFoe, 310.0f, 320.0f);
    spent->hp = 0.0f;
    Hit(tower, spent);
    EXPECT_EQ(spent->hp, 0.0f);
    EXPECT_EQ(spent->hpBarTime, 0.0f);
    EXPECT_EQ(neighbour->hp, 100.0f);
    EXPECT_TRUE(g.map->mapModifiers.empty());
}

TEST(TDEnemyDamage, AHitOfNoDamageShowsTheBarButLeavesAnInvisibleEnemyHidden)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 400.0f);
    // Cancels the archer's level damage of 10, so the hit lands with exactly 0.
    tower->bonusProto->strength = -10.0f;
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    foe->invisibleTime = 1.0f;
    foe->visibilityTarget = 0.4f;
    Hit(tower, foe);
    EXPECT_EQ(foe->hp, 100.0f);
    EXPECT_EQ(foe->hpBarTime, 2.5f);
    EXPECT_EQ(foe->invisibleTime, 1.0f);
    // With the bonus back at 0 the same tower deals 10 again, and a hit that really hurts ends the
    // invisibility at once and makes the enemy fully visible.
    tower->bonusProto->strength = 0.0f;
    Hit(tower, foe);
    EXPECT_EQ(foe->invisibleTime, 0.0f);
    EXPECT_EQ(foe->visibilityTarget, 1.0f);
}

TEST(TDEnemyDamage, DamageOverTimeTakesHalfAPointEveryPeriodForTwoSeconds)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kDotTower, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    Hit(tower, foe);
    ASSERT_EQ(foe->modifiers.size(), 1u);
    // Valid only while the enemy's list holds it: the loop below deletes it, so it is examined
    // before the first step.
    const TDModifier* dot = foe->modifiers[0];
    EXPECT_NE(dynamic_cast<const DotModifier*>(dot), nullptr);
    EXPECT_EQ(dot->label, "health");
    EXPECT_EQ(dot->period, 0.9f);
    EXPECT_TRUE(dot->isFrom(tower));
    // Taken after the hit, so the hit's own 5 points stay out of the sum for the damage over time.
    const float hp = foe->hp;
    std::vector<int> applies;
    int gone = -1;
    float last = foe->hp;
    for (int step = 1; step <= 200 && gone < 0; ++step) {
        StepModifiers(g, foe);
        if (foe->hp != last) {
            applies.push_back(step);
            EXPECT_EQ(last - foe->hp, 0.5f);
            last = foe->hp;
        }
        if (foe->modifiers.empty())
            gone = step;
    }
    // 0.9 s is passed by the 55th step; 2 s by the 121st, which ends it.
    EXPECT_EQ(applies, (std::vector<int>{55, 110}));
    // The period starts from zero after each apply, so the second comes 55 steps after the first,
    // at 110. A third would be due at 165, after the end, which leaves 2 * 0.5 = 1 point in total.
    EXPECT_EQ(gone, 121);
    EXPECT_EQ(hp - foe->hp, 1.0f);
    // Each apply leaves a poison bubble where the enemy was.
    EXPECT_EQ(g.map->spritesLayer->sprites.size(), 2u);
}

// The unit's speed is 40, so the penalty is 20 for a stun and 40 for a hold. Both run for 3 s, and
// the 400 steps go well past that to show that nothing slows the enemy afterwards.
TEST(TDEnemyDamage, StunHalvesTheUnitsSpeedAndHoldStopsItForThreeSeconds)
{
    for (int kind : {td_test::kStunTower, td_test::kHoldTower}) {
        SCOPED_TRACE(kind);
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(kind, 300.0f, 400.0f);
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
        Hit(tower, foe);
        ASSERT_EQ(foe->modifiers.size(), 1u);
        EXPECT_EQ(foe->modifiers[0]->label, "speed");
        int slowed = 0;
        for (int step = 1; step <= 400; ++step) {
            StepModifiers(g, foe);
            if (foe->speedPenalty != 0.0f) {
                ++slowed;
                EXPECT_EQ(foe->speedPenalty, kind == td_test::kStunTower ? 20.0f : 40.0f);
            }
            // Cleared by hand, as the enemies' own step does not run here. A penalty left standing
            // would be counted as slowing in every later step.
            foe->speedPenalty = 0.0f;
        }
        // Every step until the one in which 3 s have passed, that one
        // included.
        EXPECT_EQ(slowed, 181);
        EXPECT_TRUE(foe->modifiers.empty());
    }
}

// The rule looks at the owner of a modifier, not at its kind. Hits are still taken when their
// effect is refused; only the list of modifiers stays as it was.
TEST(TDEnemyDamage, OneTowersEffectsNeverStackOnOneEnemyButAnotherTowersDo)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* stun = g.Build(td_test::kStunTower, 300.0f, 400.0f);
    TDTower* otherStun = g.Build(td_test::kStunTower, 400.0f, 400.0f);
    TDTower* dotStun = g.Build(td_test::kDotStunTower, 200.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    Hit(stun, foe);
    Hit(stun, foe);
    EXPECT_EQ(foe->modifiers.size(), 1u);
    Hit(otherStun, foe);
    EXPECT_EQ(foe->modifiers.size(), 2u);
    // Damage over time and stun of one tower: the stun is refused, since the
    // tower's damage over time is already on the enemy.
    Hit(dotStun, foe);
    ASSERT_EQ(foe->modifiers.size(), 3u);
    EXPECT_NE(dynamic_cast<DotModifier*>(foe->modifiers[2]), nullptr);
    // Even finished, a modifier blocks its tower until the enemy deletes it.
    foe->modifiers[0]->active = false;
    Hit(stun, foe);
    EXPECT_EQ(foe->modifiers.size(), 3u);
    // Removes the finished stun, which leaves two modifiers, so the next hit brings the count back
    // to three. The check of the last entry tells this new stun from an unchanged list.
    td::DeleteInactiveModifiers(foe->modifiers);
    Hit(stun, foe);
    EXPECT_EQ(foe->modifiers.size(), 3u);
    EXPECT_TRUE(foe->modifiers.back()->isFrom(stun));
}

TEST(TDEnemyDamage, CanApplyModifierFollowsTheSameOwnerRule)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kStunTower, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    // These two are only asked about and never enter the enemy's list, so they can live on the
    // stack. The ones pushed below are made with new, because modifiers in the list are deleted
    // from it.
    StunModifier mine("", 0.0f, 1.0f, tower);
    StunModifier spell("", 0.0f, 1.0f, nullptr);
    EXPECT_TRUE(foe->canApplyModifier(&mine));
    TDModifier* innate = new StunModifier("", 0.0f, 1.0f, tower);
    // An innate modifier does not block, even with the same owner as the one asked about.
    innate->innate = true;
    foe->modifiers.push_back(innate);
    EXPECT_TRUE(foe->canApplyModifier(&mine));
    // A hold blocks a stun of the same tower, while a modifier without an owner is still accepted.
    foe->modifiers.push_back(new HoldModifier("", 0.0f, 1.0f, tower));
    EXPECT_FALSE(foe->canApplyModifier(&mine));
    EXPECT_TRUE(foe->canApplyModifier(&spell));
    foe->modifiers.push_back(new HoldModifier("", 0.0f, 1.0f, nullptr));
    // No owner counts as an owner of its own: one ownerless modifier on the enemy blocks the next.
    EXPECT_FALSE(foe->canApplyModifier(&spell));
}

TEST(TDEnemyDamage, AFiresplashHitLeavesBurningGroundForTenSecondsWithinThirtyTwoPixels)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kFireTower, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    // Exactly 32 pixels away, half the area's diameter of 64, and still burned, so the border
    // belongs to the area. The enemy at 32.5 pixels is spared.
    TDEnemy* edge = g.Put(td_test::kPlainFoe, 332.0f, 320.0f);
    TDEnemy* outside = g.Put(td_test::kPlainFoe, 300.0f, 352.5f);
    Hit(tower, foe);
    ASSERT_EQ(g.map->mapModifiers.size(), 1u);
    TDModifier* ground = g.map->mapModifiers[0];
    ASSERT_NE(dynamic_cast<FireSplashModifier*>(ground), nullptr);
    EXPECT_EQ(ground->center, foe->pos);
    EXPECT_EQ(ground->areaDiameter, 64.0f);
    EXPECT_EQ(ground->period, 1.0f);
    EXPECT_EQ(ground->duration, 10.0f);
    EXPECT_TRUE(ground->isFrom(tower));
    // The tower may go; the ground burns on.
    g.map->sellTower(tower);
    int steps = 0;
    while (ground->active && steps < 1000) {
        // The ground lies on no single enemy, so it gets null and still burns those within its
        // area.
        ground->update(nullptr, kFrameStep);
        ++steps;
    }
    // Once every 61 steps, 9 times in the 600 steps of 10 s.
    EXPECT_EQ(steps, 600);
    // The direct hit of 5 and nine burns of 1. The ninth comes at step 9 * 61 = 549; a tenth would
    // need step 610, after the end. The enemy at the edge took the burns alone.
    EXPECT_EQ(foe->hp, 100.0f - 5.0f - 9.0f);
    EXPECT_EQ(edge->hp, 91.0f);
    EXPECT_EQ(outside->hp, 100.0f);
}

TEST(TDEnemyDamage, ADirectSplashHitMarksTheGroundAndHurtsTheNeighboursByFalloff)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kSplashInstant, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    TDEnemy* close = g.Put(td_test::kPlainFoe, 320.0f, 320.0f);
    // At 31 pixels the falloff alone would still give 10 * 29 / 60, about 4.8 points. It takes
    // nothing because neighbours are first collected within 30 pixels.
    TDEnemy* beyondHalf = g.Put(td_test::kPlainFoe, 331.0f, 320.0f);
    Hit(tower, foe);
    // The enemy hit directly loses the full 10 once; the splash around it does not strike it
    // again.
    EXPECT_EQ(foe->hp, 90.0f);
    // Collected within half the shell's r of 60, hurt by the falloff from
    // the bullet.
    EXPECT_FLOAT_EQ(close->hp, 100.0f - 10.0f * (60.0f - 20.0f) / 60.0f);
    EXPECT_EQ(beyondHalf->hp, 100.0f);
    ASSERT_EQ(g.map->mapModifiers.size(), 1u);
    const TDModifier* marker = g.map->mapModifiers[0];
    ASSERT_NE(dynamic_cast<const AreaDamageModifier*>(marker), nullptr);
    EXPECT_EQ(marker->modifierState, AreaDamageModifier::kSplashMarker);
    EXPECT_EQ(marker->duration, 1.5f);
    EXPECT_EQ(marker->areaDiameter, 100.0f);
    EXPECT_EQ(marker->center, foe->pos);
}
