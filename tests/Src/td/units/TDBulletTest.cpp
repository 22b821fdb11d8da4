// Bullets: the launch from the tower (anchors, effects, trail), every kind's
// flight and hit (homing, straight with its splash, lobbed on its arc,
// instant), what a shot does when its target leaves play or its range, and
// the list's passes for sold towers and leaving enemies.
#include "TowerTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDUnitProto.h"

#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>

using td_test::kFrameStep;
using td_test::TowerGame;

namespace {

// Fires one bullet of the tower at the target through the list, as the
// tower's shot does.
TDBullet* Fire(TowerGame& g, TDTower* tower, TDEnemy* target)
{
    TDBullet* bullet = new TDBullet(tower, target);
    g.map->bulletSet->addBullet(bullet);
    return bullet;
}

// List updates until the bullets are gone; the number of updates, or -1.
// scanned: each step over the copy of the enemies the map takes for its
// bullets' walk.
int FlyOut(TowerGame& g, int limit = 600, bool scanned = false)
{
    TDWaves& waves = *g.map->waveSet;
    for (int step = 1; step <= limit; ++step) {
        if (scanned)
            waves.scan.take(waves.enemies, g.map->dataLib);
        g.map->bulletSet->update(kFrameStep);
        waves.scan.drop();
        if (g.map->bulletSet->bullets.empty())
            return step;
    }
    return -1;
}

} // namespace

TEST(TDBullet, AHomingShotFollowsItsTargetAndHitsWithinTenPixels)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 360.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
    TDBullet* bullet = Fire(g, tower, foe);
    EXPECT_EQ(bullet->position, tower->towerPos);
    EXPECT_EQ(bullet->aimPoint, foe->drawPos);
    EXPECT_EQ(bullet->flightSpeed, 300.0f);
    EXPECT_EQ(bullet->direction, math::Point2<float>(0.0f, -1.0f));
    EXPECT_EQ(bullet->trailEmitter, nullptr);
    // The target moves aside; the shot turns after it.
    g.map->bulletSet->update(kFrameStep);
    foe->pos = foe->drawPos = math::Point2<float>(320.0f, 300.0f);
    // 12 steps in all, as straight on: the turn costs less than a step.
    EXPECT_EQ(FlyOut(g), 11);
    EXPECT_EQ(foe->hp, 90.0f);
    EXPECT_EQ(g.map->queuedEffects.size(), 1u);
    EXPECT_TRUE(g.map->mapModifiers.empty());
}

TEST(TDBullet, AHomingShotWhoseTargetIsGoneOrOutOfRangeLeavesABlastOfTheTowersStrength)
{
    for (bool leavesPlay : {true, false}) {
        SCOPED_TRACE(leavesPlay ? "the target left play" : "the target left the range");
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(td_test::kArcher, 300.0f, 400.0f);
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
        TDBullet* bullet = Fire(g, tower, foe);
        g.map->bulletSet->update(kFrameStep);
        g.map->bulletSet->update(kFrameStep);
        // The shot is at (300, 390): the blast reaches 15 pixels (half the
        // arrow's r of 30), immunity or not.
        TDEnemy* near = g.Put(td_test::kIce, 300.0f, 376.0f);
        TDEnemy* beyond = g.Put(td_test::kPlainFoe, 300.0f, 374.0f);
        if (leavesPlay)
            g.map->bulletSet->informBullets(foe);
        else
            foe->pos = foe->drawPos = math::Point2<float>(300.0f, 200.0f);
        EXPECT_EQ(bullet->target, leavesPlay ? nullptr : foe);
        EXPECT_EQ(FlyOut(g), 1);
        ASSERT_EQ(g.map->mapModifiers.size(), 1u);
        EXPECT_NE(dynamic_cast<BlastModifier*>(g.map->mapModifiers[0]), nullptr);
        EXPECT_EQ(g.map->mapModifiers[0]->duration, 0.0f);
        EXPECT_EQ(near->hp, 30.0f);
        EXPECT_EQ(beyond->hp, 100.0f);
        EXPECT_EQ(foe->hp, 100.0f);
        ASSERT_EQ(g.map->queuedEffects.size(), 1u);
        ASSERT_NE(g.map->queuedEffects[0]->emitter, nullptr);
        EXPECT_EQ(g.map->queuedEffects[0]->emitter->GetPosition(), math::Point2<float>(300.0f, 390.0f));
        // Its first update ends it.
        g.map->mapModifiers[0]->update(nullptr, kFrameStep);
        EXPECT_FALSE(g.map->mapModifiers[0]->active);
    }
}

TEST(TDBullet, AStraightShotExplodesOnItsPointAndHurtsEveryoneThereOnlyBySplash)
{
    for (const bool scanned : {false, true}) {
        SCOPED_TRACE(scanned ? "over the map's copy of the enemies" : "over the enemy list");
        TowerGame g;
        g.LoadRoad();
        TDTower* cannon = g.Build(td_test::kCannon, 300.0f, 400.0f);
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
        TDEnemy* aside = g.Put(td_test::kPlainFoe, 340.0f, 300.0f);
        TDEnemy* far = g.Put(td_test::kPlainFoe, 380.0f, 300.0f);
        TDBullet* bullet = Fire(g, cannon, foe);
        // Launch effect turned with the turret, into the top effects; the trail
        // effect's name loses the carriage return its sheet cell held.
        ASSERT_EQ(g.map->topEffects.size(), 1u);
        ASSERT_NE(g.map->topEffects[0]->emitter, nullptr);
        EXPECT_EQ(g.map->topEffects[0]->emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
        EXPECT_EQ(g.map->dataLib->getProto(td_test::kShell)->onAmmo, "trail");
        ASSERT_NE(bullet->trailEmitter, nullptr);
        EXPECT_EQ(bullet->trailEmitter->GetState(), render::ParticleEmitter::STATE_PLAYING);

        // 250 pixels a second over 100 pixels: within 10 of the point after 22
        // steps, 8.33 pixels short of it.
        EXPECT_EQ(FlyOut(g, 600, scanned), 22);
        const float s = 100.0f - 22.0f * 250.0f * kFrameStep;
        EXPECT_NEAR(foe->hp, 100.0f - 12.0f * (60.0f - s) / 60.0f, 1e-3f);
        EXPECT_NEAR(aside->hp, 100.0f - 12.0f * (60.0f - std::sqrt(s * s + 1600.0f)) / 60.0f, 1e-3f);
        EXPECT_EQ(far->hp, 100.0f);
        // A hit effect at each enemy struck and one where it exploded.
        EXPECT_EQ(g.map->queuedEffects.size(), 3u);
        // A splash that is no direct hit leaves no splash marker.
        EXPECT_TRUE(g.map->mapModifiers.empty());
    }
}

TEST(TDBullet, AStraightShotGoesToItsPointNotToItsTarget)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* cannon = g.Build(td_test::kCannon, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
    Fire(g, cannon, foe);
    g.map->bulletSet->update(kFrameStep);
    // Beyond the shell's r of its point the target takes nothing, and a
    // target that leaves play changes nothing of the flight.
    foe->pos = foe->drawPos = math::Point2<float>(380.0f, 300.0f);
    g.map->bulletSet->informBullets(foe);
    EXPECT_EQ(FlyOut(g), 21);
    EXPECT_EQ(foe->hp, 100.0f);
    EXPECT_EQ(g.map->queuedEffects.size(), 1u);
}

TEST(TDBullet, AStraightShotLeavingTheRangeVanishesWithoutAHit)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* cannon = g.Build(td_test::kCannon, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
    Fire(g, cannon, foe);
    // The range shrinks to 40 pixels while the shot flies.
    cannon->bonusProto->r = -160.0f;
    EXPECT_EQ(FlyOut(g), 10);
    EXPECT_EQ(foe->hp, 100.0f);
    EXPECT_TRUE(g.map->queuedEffects.empty());
}

TEST(TDBullet, AStraightShotLaunchedOnItsTargetExplodesAtOnce)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* cannon = g.Build(td_test::kCannon, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 400.0f);
    TDBullet* bullet = Fire(g, cannon, foe);
    EXPECT_EQ(bullet->direction, math::Point2<float>(0.0f, 0.0f));
    EXPECT_EQ(FlyOut(g), 1);
    EXPECT_EQ(foe->hp, 88.0f);
}

TEST(TDBullet, AnInstantShotHitsInItsFirstUpdateWithoutAHitEffect)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kInstantTower, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 320.0f);
    Fire(g, tower, foe);
    EXPECT_EQ(FlyOut(g), 1);
    EXPECT_EQ(foe->hp, 95.0f);
    EXPECT_TRUE(g.map->queuedEffects.empty());
    // Without a target it ends all the same.
    Fire(g, tower, foe);
    g.map->bulletSet->informBullets(foe);
    EXPECT_EQ(FlyOut(g), 1);
    EXPECT_EQ(foe->hp, 95.0f);
}

TEST(TDBullet, AShotWhoseAmmunitionIsMissingEndsAtOnce)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kNoAmmo, 300.0f, 400.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 395.0f);
    TDBullet* bullet = Fire(g, tower, foe);
    EXPECT_EQ(bullet->trailEmitter, nullptr);
    EXPECT_TRUE(g.map->topEffects.empty());
    EXPECT_EQ(FlyOut(g), 1);
    EXPECT_EQ(foe->hp, 100.0f);
    EXPECT_TRUE(g.map->queuedEffects.empty());
    EXPECT_TRUE(g.map->mapModifiers.empty());
}

TEST(TDBullet, ALobbedShellRisesHalfASecondArcsOneSecondAndLandsWhereItsTargetStoodThen)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* artillery = g.Build(td_test::kArtillery, 300.0f, 500.0f);
    artillery->towerState = TDTower::kWaitingForShell;
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 400.0f);
    TDBullet* bullet = Fire(g, artillery, foe);
    ASSERT_NE(bullet->shellFrame, nullptr);
    EXPECT_EQ(bullet->position, math::Point2<float>(300.0f, 485.0f));
    // The target walks right at a pixel a step while the shell rises.
    int rising = 0;
    while (bullet->phase == TDBullet::kRising) {
        g.map->bulletSet->update(kFrameStep);
        foe->pos = foe->drawPos = foe->pos + math::Point2<float>(1.0f, 0.0f);
        ++rising;
        ASSERT_LT(rising, 100);
    }
    // Half a second: 30 steps, rising a pixel a step (60 a second) in the
    // first 29.
    EXPECT_EQ(rising, 30);
    EXPECT_EQ(bullet->arcStart, math::Point2<float>(300.0f, 456.0f));
    EXPECT_EQ(bullet->arcEnd, math::Point2<float>(329.0f, 400.0f));
    EXPECT_EQ(bullet->arcControl, math::Point2<float>(314.5f, 456.0f - 0.5f * (400.0f - 456.0f) - 35.0f));
    int arc = 0;
    while (!g.map->bulletSet->bullets.empty()) {
        EXPECT_EQ(artillery->towerState, TDTower::kWaitingForShell);
        g.map->bulletSet->update(kFrameStep);
        ++arc;
        ASSERT_LT(arc, 100);
    }
    // One second on the arc, whatever its length: it lands on the 61st step
    // and, homing, hits its target standing there at once.
    EXPECT_EQ(arc, 61);
    EXPECT_EQ(foe->hp, 80.0f);
    EXPECT_EQ(artillery->towerState, TDTower::kIdle);
    EXPECT_EQ(artillery->animTime, 0.0f);
}

TEST(TDBullet, ALobbedShellWhoseTargetGoesWhileRisingVanishesButOnTheArcStillLands)
{
    for (bool onArc : {false, true}) {
        SCOPED_TRACE(onArc ? "gone on the arc" : "gone while rising");
        TowerGame g;
        g.LoadRoad();
        TDTower* artillery = g.Build(td_test::kArtillery, 300.0f, 500.0f);
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 400.0f);
        TDEnemy* bystander = g.Put(td_test::kPlainFoe, 300.0f, 410.0f);
        TDBullet* bullet = Fire(g, artillery, foe);
        for (int i = 0; i < (onArc ? 40 : 10); ++i)
            g.map->bulletSet->update(kFrameStep);
        g.map->bulletSet->informBullets(foe);
        math::Point2<float> end = bullet->arcEnd;
        const int steps = FlyOut(g);
        if (onArc) {
            // It lands, and with no target the homing shell blasts there:
            // 20 to everyone within 40 pixels.
            EXPECT_EQ(steps, 51);
            EXPECT_EQ(end, math::Point2<float>(300.0f, 400.0f));
            EXPECT_EQ(foe->hp, 80.0f);
            EXPECT_EQ(bystander->hp, 80.0f);
            EXPECT_EQ(g.map->mapModifiers.size(), 1u);
        } else {
            EXPECT_EQ(steps, 1);
            EXPECT_EQ(foe->hp, 100.0f);
            EXPECT_TRUE(g.map->mapModifiers.empty());
            EXPECT_TRUE(g.map->queuedEffects.empty());
        }
    }
}

TEST(TDBullet, ARotatingTurretShootsFromTheAnchorOfItsDirection)
{
    struct Row
    {
        int direction;
        math::Point2<float> start;
        int directionAfter;
    };
    // Canvas 100 x 80, base anchor (50, 70), shot anchor k at (10 + k, 5):
    // direction d uses anchor 32 - d (0 for d = 0).
    const Row rows[] = {
        {0, {300.0f + 40.0f, 300.0f - 65.0f}, 0},
        {5, {300.0f + 13.0f, 300.0f - 65.0f}, 5},
        {31, {300.0f + 39.0f, 300.0f - 65.0f}, 31},
        {40, {300.0f + 40.0f, 300.0f - 65.0f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.direction);
        TowerGame g;
        g.LoadRoad();
        TDTower* turret = g.Build(td_test::kRotating, 300.0f, 300.0f);
        TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 150.0f);
        turret->directionIndex = row.direction;
        TDBullet bullet(turret, foe);
        EXPECT_EQ(bullet.position, row.start);
        EXPECT_EQ(turret->directionIndex, row.directionAfter);
    }
}

TEST(TDBullets, SellingATowerTakesItsBulletsAndLeavingEnemiesAreForgotten)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* artillery = g.Build(td_test::kArtillery, 300.0f, 500.0f);
    TDTower* archer = g.Build(td_test::kArcher, 300.0f, 360.0f);
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
    TDEnemy* other = g.Put(td_test::kPlainFoe, 320.0f, 300.0f);
    artillery->towerState = TDTower::kWaitingForShell;
    TDBullet* shell = Fire(g, artillery, foe);
    TDBullet* arrow = Fire(g, archer, foe);
    g.map->bulletSet->update(kFrameStep);
    arrow->struckEnemies = {foe, other, foe};

    g.map->bulletSet->informBullets(foe);
    EXPECT_EQ(arrow->target, nullptr);
    EXPECT_EQ(arrow->struckEnemies, (std::vector<TDEnemy*>{other}));
    EXPECT_EQ(shell->target, nullptr);

    g.map->bulletSet->killBulletsFrom(artillery);
    EXPECT_EQ(g.map->bulletSet->bullets, (std::vector<TDBullet*>{arrow}));
    // No hit, and the tower is left as it was.
    EXPECT_EQ(artillery->towerState, TDTower::kWaitingForShell);
    EXPECT_EQ(foe->hp, 100.0f);
}
