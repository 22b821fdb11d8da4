#include "../../../Core/render/DrawTestSupport.h"
#include "CombatTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDParticle.h"
#include "td/map/TDPoints.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDHoldAndTeleport.h"
#include "td/units/TDTower.h"
#include "td/units/TDWaves.h"

#include "render/Graphics.h"
#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>

using td_test::CombatGame;
using td_test::kFrameStep;

namespace {

class TDBeamTowerTest : public testing::Test
{
protected:
    // Updates of the tower alone until it holds an enemy, at most limit.
    int UntilHolding(TDTower* tower, int limit = 300)
    {
        for (int i = 1; i <= limit; ++i) {
            g.StepTower(tower);
            if (tower->towerState == TDTower::kHolding)
                return i;
        }
        return -1;
    }
    // The enemies' own modifiers and their steps, as the level frame runs
    // them.
    void StepEnemies(int count)
    {
        for (int i = 0; i < count; ++i) {
            g.map->waveSet->applyEnemyModifiers(kFrameStep);
            g.StepEnemies();
            for (TDEnemy* enemy : g.Enemies())
                enemy->speedPenalty = 0.0f;
        }
    }
    HoldAndTeleport* HoldOf(TDEnemy* enemy)
    {
        for (TDModifier* modifier : enemy->modifiers)
            if (HoldAndTeleport* hold = dynamic_cast<HoldAndTeleport*>(modifier))
                return hold;
        return nullptr;
    }
    bool Queued(const TDEmitterWrapper* wrapper) const
    {
        return std::find(g.map->queuedEffects.begin(), g.map->queuedEffects.end(), wrapper) !=
               g.map->queuedEffects.end();
    }

    CombatGame g;
};

} // namespace

TEST_F(TDBeamTowerTest, ABeamHoldsItsEnemyAndHitsItAtOnceFromTheMuzzle)
{
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kBeamTower, 300.0f, 200.0f);
    TDEnemy* enemy = g.Put(td_test::kStillFoe, 300.0f, 280.0f);
    ASSERT_GT(UntilHolding(tower), 0);
    ASSERT_EQ(g.map->particles.size(), 1u);
    TDBeamParticle* beam = dynamic_cast<TDBeamParticle*>(g.map->particles[0]);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(tower->beam, beam);
    EXPECT_EQ(beam->effectName, "t_line");
    EXPECT_EQ(beam->target, enemy);
    // The shot anchor's offset from the base anchor, from the tower's foot.
    EXPECT_EQ(beam->origin, math::Point2<float>(310.0f, 170.0f));
    EXPECT_EQ(enemy->enemyState, TDEnemy::kHeld);
    EXPECT_FLOAT_EQ(enemy->hp, 25.0f);
    HoldAndTeleport* hold = HoldOf(enemy);
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(hold->isFrom(tower));
    EXPECT_EQ(hold->duration, 3.0f);
    // The beam ends 0.2 s after it struck; the tower holds on.
    int updates = 0;
    while (tower->beam != nullptr && updates < 100) {
        g.StepTower(tower);
        ++updates;
    }
    EXPECT_EQ(updates, 13);
    EXPECT_FALSE(beam->isAlive());
    EXPECT_EQ(tower->towerState, TDTower::kHolding);
    // The map deletes the stopped beam at its next step.
    td::UpdateParticles(*g.map, kFrameStep);
    EXPECT_TRUE(g.map->particles.empty());
}

TEST_F(TDBeamTowerTest, AnEnemyAnotherBeamHoldsIsNotBeamedTwice)
{
    g.LoadRoad();
    TDTower* first = g.Build(td_test::kBeamTower, 300.0f, 200.0f);
    TDTower* second = g.Build(td_test::kBeamTower, 360.0f, 200.0f);
    TDEnemy* enemy = g.Put(td_test::kStillFoe, 330.0f, 280.0f);
    ASSERT_GT(UntilHolding(first), 0);
    ASSERT_GT(UntilHolding(second), 0);
    EXPECT_EQ(g.map->particles.size(), 1u);
    EXPECT_EQ(second->beam, nullptr);
    EXPECT_FLOAT_EQ(enemy->hp, 25.0f);
}

// The timeline of a hold of 3 s, in updates of 1/60 s: the portal over the
// enemy opens when 2 s are left, the one at the start of its route when 1 s
// is left; the update after the 3 s sends it back and lets the tower go;
// half a second later the hold is gone and its portals close.
TEST_F(TDBeamTowerTest, AHeldEnemyGoesBackToTheStartOfItsRouteAfterThreeSeconds)
{
    g.LoadRoad(td_test::kTwoLinkRoad);
    TDTower* tower = g.Build(td_test::kBeamTower, 400.0f, 220.0f);
    TDEnemy* enemy = g.Put(td_test::kFoe, 400.0f, 300.0f);
    enemy->pathIndex = 1;
    enemy->linkT = 0.5f;
    enemy->linkTime = 2.5f;
    ASSERT_GT(UntilHolding(tower), 0);
    HoldAndTeleport* hold = HoldOf(enemy);
    ASSERT_NE(hold, nullptr);
    StepEnemies(1);
    // Held: it stays where its first step put it on its lane.
    const math::Point2<float> heldAt = enemy->pos;
    int enemyPortalAt = 0;
    int startPortalAt = 0;
    int sentBackAt = 0;
    TDEmitterWrapper* firstEnemyPortal = nullptr;
    TDEmitterWrapper* startPortal = nullptr;
    for (int update = 2; update <= 181; ++update) {
        StepEnemies(1);
        EXPECT_EQ(enemy->pos, heldAt) << update;
        if (hold->enemyPortal != nullptr && enemyPortalAt == 0) {
            enemyPortalAt = update;
            firstEnemyPortal = hold->enemyPortal;
        }
        if (hold->startPortal != nullptr && startPortalAt == 0) {
            startPortalAt = update;
            startPortal = hold->startPortal;
        }
    }
    EXPECT_EQ(enemyPortalAt, 61);
    EXPECT_EQ(startPortalAt, 121);
    ASSERT_NE(startPortal, nullptr);
    EXPECT_EQ(startPortal->emitter->GetPosition(), g.map->pointSet->getPoint(0)->position());
    EXPECT_EQ(tower->towerState, TDTower::kHolding);
    const size_t effects = g.map->queuedEffects.size();
    StepEnemies(1);
    sentBackAt = enemy->pathIndex == 0 ? 182 : 0;
    EXPECT_EQ(sentBackAt, 182);
    // Its first step on the first link has begun.
    EXPECT_EQ(enemy->linkTime, kFrameStep);
    EXPECT_EQ(enemy->enemyState, TDEnemy::kWalking);
    EXPECT_EQ(enemy->spawnPoint, g.map->pointSet->getPoint(0));
    EXPECT_EQ(tower->towerState, TDTower::kIdle);
    EXPECT_EQ(tower->targetEnemy, nullptr);
    // The pop where it vanished; the portal over its old place closes.
    EXPECT_EQ(g.map->queuedEffects.size(), effects + 1);
    EXPECT_EQ(firstEnemyPortal->emitter->GetState(), render::ParticleEmitter::STATE_INTERRUPTED);
    EXPECT_EQ(hold->modifierState, HoldAndTeleport::kDone);
    // A new portal over it for the last half second, then both close.
    int goneAt = 0;
    for (int update = 183; update <= 260 && goneAt == 0; ++update) {
        StepEnemies(1);
        if (HoldOf(enemy) == nullptr)
            goneAt = update;
    }
    EXPECT_EQ(goneAt, 212);
    EXPECT_EQ(startPortal->emitter->GetState(), render::ParticleEmitter::STATE_INTERRUPTED);
}

// A tower sold while its beam's hold runs: its held enemy walks again, the
// beam ends, and the hold, which no longer knows the tower, still sends the
// enemy back without touching the sold tower.
TEST_F(TDBeamTowerTest, SellingTheTowerFreesItsEnemyWhichIsStillSentBack)
{
    g.LoadRoad(td_test::kTwoLinkRoad);
    TDTower* tower = g.Build(td_test::kBeamTower, 400.0f, 220.0f);
    TDEnemy* enemy = g.Put(td_test::kFoe, 400.0f, 300.0f);
    enemy->pathIndex = 1;
    ASSERT_GT(UntilHolding(tower), 0);
    TDBeamParticle* beam = dynamic_cast<TDBeamParticle*>(tower->beam);
    ASSERT_NE(beam, nullptr);
    HoldAndTeleport* hold = HoldOf(enemy);
    ASSERT_NE(hold, nullptr);
    g.map->sellTower(tower);
    EXPECT_EQ(enemy->enemyState, TDEnemy::kWalking);
    EXPECT_FALSE(beam->isAlive());
    EXPECT_EQ(beam->target, nullptr);
    EXPECT_EQ(hold->owner, nullptr);
    EXPECT_EQ(HoldOf(enemy), hold);
    StepEnemies(182);
    EXPECT_EQ(enemy->pathIndex, 0);
    EXPECT_EQ(hold->modifierState, HoldAndTeleport::kDone);
}

// An enemy killed while held stays where it fell: sending a corpse back
// would make it walk again and die, and pay, a second time.
TEST_F(TDBeamTowerTest, AnEnemyThatDiesWhileHeldIsNotSentBack)
{
    g.LoadRoad(td_test::kTwoLinkRoad);
    TDTower* tower = g.Build(td_test::kBeamTower, 400.0f, 220.0f);
    TDEnemy* enemy = g.Put(td_test::kFoe, 400.0f, 300.0f);
    enemy->pathIndex = 1;
    ASSERT_GT(UntilHolding(tower), 0);
    HoldAndTeleport* hold = HoldOf(enemy);
    ASSERT_NE(hold, nullptr);
    StepEnemies(100);
    const int money = g.map->scoreCounter->money;
    enemy->hp = 0.0f;
    StepEnemies(1);
    ASSERT_TRUE(enemy->isDying());
    const int paid = g.map->scoreCounter->money - money;
    EXPECT_GT(paid, 0);
    StepEnemies(81);
    EXPECT_EQ(hold->modifierState, HoldAndTeleport::kDone);
    EXPECT_EQ(enemy->pathIndex, 1);
    EXPECT_TRUE(enemy->isDying());
    StepEnemies(100);
    EXPECT_EQ(g.map->scoreCounter->money - money, paid);
}

// In one frame of the level: the beam strikes a frail enemy, which dies and
// is removed while the beam still holds it, and the frame is then drawn.
// The beam keeps where the enemy was and never reads it again (the address
// sanitizer checks).
TEST_F(TDBeamTowerTest, ABeamWhoseEnemyGoesInTheSameFrameIsDrawnWithoutIt)
{
    g.LoadWaiting();
    // Near the spawn point, where the frail enemy stands.
    g.Build(td_test::kBeamTower, 100.0f, 220.0f);
    TDEnemy* frail = g.Put(td_test::kFrail, 100.0f, 300.0f);
    const math::Point2<float> at = frail->drawPos;
    TDBeamParticle* beam = nullptr;
    bool gone = false;
    for (int frame = 0; frame < 300 && !gone; ++frame) {
        const bool wasThere = !g.Enemies().empty();
        g.Frames(1);
        if (beam == nullptr && !g.map->particles.empty())
            beam = dynamic_cast<TDBeamParticle*>(g.map->particles[0]);
        gone = wasThere && g.Enemies().empty();
    }
    ASSERT_TRUE(gone);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(g.map->particles.size(), 1u);
    EXPECT_EQ(beam->target, nullptr);
    EXPECT_NEAR(beam->endPoint.x, at.x, 0.01f);
    EXPECT_NEAR(beam->endPoint.y, at.y, 0.01f);
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginScene(), 0);
    {
        render::Graphics graphics(&r);
        for (TDParticle* particle : g.map->particles)
            particle->render(&graphics);
    }
    r.EndScene();
    g.Frames(1);
    EXPECT_TRUE(g.map->particles.empty());
}
