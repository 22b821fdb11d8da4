#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "App/OSX/TickSchedule.h"
#include "td/map/TDParticle.h"
#include "td/units/TDEnemy.h"

#include "render/Graphics.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float kStep = app::kFrameStep;

// A looping beam piece that draws nothing, and an effect that ends by itself.
const char kEffects[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="towers">
    <emitter name="t_line" duration="1000" loop="1"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

class TDBeamParticleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kEffects, nullptr);
        ASSERT_EQ(render::ParticleSystem::Instance()->mEmitters.count("t_line"), 1u);
    }
    void TearDown() override { delete render::ParticleSystem::sm_pInstance; }

    // Where emitter k is drawn: the translation of its transform.
    static math::Point2<float> Placed(const TDBeamParticle& beam, size_t k)
    {
        const math::Transform2D placed = beam.emitterTransform(k);
        const math::TransformMatrix2D& m = placed.GetMatrix();
        return math::Point2<float>(m.m[0][2], m.m[1][2]);
    }
    // Distance of emitter k from the origin along the beam (negative
    // behind it), for a beam pointing down +y.
    static float AlongDown(const TDBeamParticle& beam, size_t k) { return Placed(beam, k).y - beam.origin.y; }

    TDEnemy enemy;
};

} // namespace

TEST_F(TDBeamParticleTest, OneEmitterPerSpacingTheLastOneSpacingShortOfTheEnemy)
{
    struct Row
    {
        float distance;
        std::vector<float> along;
    };
    const Row rows[] = {
        {95.0f, {0.0f, 30.0f, 60.0f, 65.0f}},
        {20.0f, {-10.0f}},
        {30.0f, {0.0f}},
        {31.0f, {0.0f, 1.0f}},
        {0.0f, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        enemy.drawPos = math::Point2<float>(100.0f, 200.0f + row.distance);
        TDBeamParticle beam(math::Point2<float>(100.0f, 200.0f), &enemy, "t_line");
        ASSERT_EQ(beam.emitters.size(), row.along.size());
        EXPECT_EQ(beam.isAlive(), !row.along.empty());
        beam.grow = 1.0f;
        for (size_t k = 0; k < row.along.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(AlongDown(beam, k), row.along[k], 1e-4f);
            EXPECT_NEAR(Placed(beam, k).x, 100.0f, 1e-4f);
        }
    }
}

TEST_F(TDBeamParticleTest, DirectionIsMeasuredFromDownTowardsRight)
{
    struct Row
    {
        math::Point2<float> to;
        float degrees;
    };
    const Row rows[] = {
        {{0.0f, 50.0f}, 0.0f},   {{50.0f, 0.0f}, 90.0f},  {{0.0f, -50.0f}, 180.0f},
        {{-50.0f, 0.0f}, 270.0f}, {{50.0f, 50.0f}, 45.0f}, {{-50.0f, 50.0f}, 315.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        EXPECT_NEAR(TDBeamParticle::beamAngle(math::Point2<float>(0.0f, 0.0f), row.to), row.degrees, 1e-3f);
    }
    // A beam to the right lays its emitters along +x.
    enemy.drawPos = math::Point2<float>(95.0f, 0.0f);
    TDBeamParticle beam(math::Point2<float>(0.0f, 0.0f), &enemy, "t_line");
    beam.grow = 1.0f;
    EXPECT_NEAR(Placed(beam, 2).x, 60.0f, 1e-3f);
    EXPECT_NEAR(Placed(beam, 2).y, 0.0f, 1e-3f);
}

TEST_F(TDBeamParticleTest, GrowsOutOfTheMuzzleInATenthOfASecond)
{
    enemy.drawPos = math::Point2<float>(0.0f, 95.0f);
    TDBeamParticle beam(math::Point2<float>(0.0f, 0.0f), &enemy, "t_line");
    EXPECT_EQ(beam.grow, 0.0f);
    EXPECT_NEAR(AlongDown(beam, 3), 0.0f, 1e-4f);
    for (int i = 0; i < 3; ++i)
        beam.update(kStep);
    EXPECT_NEAR(beam.grow, 0.5f, 1e-5f);
    EXPECT_NEAR(AlongDown(beam, 1), 15.0f, 1e-3f);
    EXPECT_NEAR(AlongDown(beam, 3), 32.5f, 1e-3f);
    for (int i = 0; i < 3; ++i)
        beam.update(kStep);
    EXPECT_EQ(beam.grow, 1.0f);
    EXPECT_NEAR(AlongDown(beam, 3), 65.0f, 1e-3f);
}

TEST_F(TDBeamParticleTest, ShedsOneEmitterPerUpdateAndGainsAllAtOnce)
{
    enemy.drawPos = math::Point2<float>(0.0f, 95.0f);
    TDBeamParticle beam(math::Point2<float>(0.0f, 0.0f), &enemy, "t_line");
    enemy.drawPos.y = 35.0f;
    beam.update(kStep);
    EXPECT_EQ(beam.emitters.size(), 3u);
    beam.update(kStep);
    EXPECT_EQ(beam.emitters.size(), 2u);
    beam.update(kStep);
    EXPECT_EQ(beam.emitters.size(), 2u);
    enemy.drawPos.y = 125.0f;
    beam.update(kStep);
    EXPECT_EQ(beam.emitters.size(), 5u);
    EXPECT_TRUE(beam.isAlive());
    // The enemy walked round to the right: the beam turns with it.
    enemy.drawPos = math::Point2<float>(125.0f, 0.0f);
    beam.update(kStep);
    beam.update(kStep);
    EXPECT_EQ(beam.grow, 1.0f);
    EXPECT_NEAR(Placed(beam, 1).x, 30.0f, 1e-3f);
    EXPECT_NEAR(Placed(beam, 1).y, 0.0f, 1e-3f);
}

TEST_F(TDBeamParticleTest, AStoppedBeamIsDeadAndKeepsItsLastEndWithoutItsEnemy)
{
    enemy.drawPos = math::Point2<float>(0.0f, 95.0f);
    TDBeamParticle beam(math::Point2<float>(0.0f, 0.0f), &enemy, "t_line");
    beam.update(kStep);
    beam.stop();
    EXPECT_FALSE(beam.isAlive());
    EXPECT_EQ(beam.target, nullptr);
    enemy.drawPos.y = 300.0f;
    beam.update(kStep);
    EXPECT_EQ(beam.endPoint.y, 95.0f);
    EXPECT_EQ(beam.emitters.size(), 4u);
}

// The enemy leaves play and is deleted within the frame the beam still
// updates and draws in: nothing reaches the freed enemy (checked under the
// address sanitizer) and the beam stays where the enemy was.
TEST_F(TDBeamParticleTest, AnEnemyDeletedInTheFrameIsNeverReadAgain)
{
    auto going = std::make_unique<TDEnemy>();
    going->drawPos = math::Point2<float>(0.0f, 95.0f);
    TDBeamParticle held(math::Point2<float>(0.0f, 0.0f), going.get(), "t_line");
    TDBeamParticle other(math::Point2<float>(0.0f, 0.0f), &enemy, "t_line");
    held.update(kStep);
    held.forgetEnemy(going.get());
    other.forgetEnemy(going.get());
    going.reset();
    EXPECT_EQ(held.target, nullptr);
    EXPECT_EQ(other.target, &enemy);

    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_TRUE(r.CheckDevice());
    ASSERT_EQ(r.BeginScene(), 0);
    {
        render::Graphics g(&r);
        held.update(kStep);
        held.render(&g);
        other.render(&g);
    }
    r.EndScene();
    EXPECT_EQ(held.endPoint.y, 95.0f);
    EXPECT_EQ(held.emitters.size(), 4u);
}

TEST_F(TDBeamParticleTest, GroupsOfOneEffectOrNone)
{
    TDParticle none("");
    EXPECT_TRUE(none.emitters.empty());
    EXPECT_FALSE(none.isAlive());
    TDParticle unknown("no_such_effect");
    EXPECT_TRUE(unknown.emitters.empty());
    TDParticle one("t_line");
    ASSERT_EQ(one.emitters.size(), 1u);
    EXPECT_TRUE(one.isAlive());
    EXPECT_EQ(one.emitters[0]->GetState(), render::ParticleEmitter::STATE_PLAYING);
    one.update(kStep);
    EXPECT_TRUE(one.isAlive());
    one.stop();
    EXPECT_FALSE(one.isAlive());
    // A beam of an effect the file lacks has nothing to show and ends.
    enemy.drawPos = math::Point2<float>(0.0f, 95.0f);
    TDBeamParticle missing(math::Point2<float>(0.0f, 0.0f), &enemy, "no_such_effect");
    missing.update(kStep);
    EXPECT_FALSE(missing.isAlive());
}

// In the level frame: a beam on an enemy that leaves play lets go of it
// before the enemy is deleted, and the frame after a beam stopped it is
// gone from the map's list.
TEST(TDBeamParticleLevel, TheMapForgetsLeavingEnemiesAndDeletesStoppedBeams)
{
    td_test::LevelGame g;
    g.Load(td_test::LevelXml(
        td_test::kOneLinkRoad,
        R"(<waves timeout="0"><wave timeout="1000" spawn="0"><mob id="1" upgrade="1" x="0" y="-65"/></wave></waves>)"));
    render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kEffects, nullptr);
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    ASSERT_NE(enemy, nullptr);
    enemy->drawPos = math::Point2<float>(100.0f, 395.0f);
    auto* held = new TDBeamParticle(math::Point2<float>(100.0f, 300.0f), enemy, "t_line");
    auto* other = new TDBeamParticle(math::Point2<float>(100.0f, 300.0f), enemy, "t_line");
    g.map->particles = {held, other};
    g.Frames(1);
    const math::Point2<float> lastSeen = enemy->drawPos;
    // Killed: the waves remove it after its death and fade, telling the map.
    enemy->hp = 0.0f;
    for (int i = 0; i < 200 && !g.Enemies().empty(); ++i)
        g.Frames(1);
    ASSERT_TRUE(g.Enemies().empty());
    EXPECT_EQ(held->target, nullptr);
    EXPECT_EQ(other->target, nullptr);
    // Where the enemy was last drawn.
    EXPECT_EQ(held->endPoint, lastSeen);
    held->stop();
    g.Frames(1);
    ASSERT_EQ(g.map->particles.size(), 1u);
    EXPECT_EQ(g.map->particles[0], other);
}
