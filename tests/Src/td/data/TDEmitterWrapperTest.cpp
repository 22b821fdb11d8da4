#include "td/data/TDEmitterWrapper.h"

#include "App/OSX/TickSchedule.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

// One effect without particles whose emission lasts 400 ms, so that it
// stops by itself once that much time has passed.
const char kEffects[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="towers">
    <emitter name="build" duration="400" loop="0">
      <particles rate="0"/>
    </emitter>
  </folder>
</effects>
)";

class TDEmitterWrapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kEffects, nullptr);
        ASSERT_EQ(render::ParticleSystem::Instance()->mEmitters.count("build"), 1u);
    }
    void TearDown() override { delete render::ParticleSystem::sm_pInstance; }
};

// Updates of 1/60 s until the wrapper finishes.
int UpdatesUntilFinished(TDEmitterWrapper& wrapper)
{
    int updates = 0;
    while (!wrapper.isFinished() && updates < 1000) {
        wrapper.update(app::kFrameStep);
        ++updates;
    }
    return updates;
}

} // namespace

TEST_F(TDEmitterWrapperTest, SpeedScalesTheEmittersTime)
{
    TDEmitterWrapper normal("build");
    TDEmitterWrapper fast("build");
    ASSERT_NE(normal.emitter, nullptr);
    EXPECT_EQ(normal.speed, 1.0f);
    fast.speed = 2.0f;
    normal.emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    fast.emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    EXPECT_FALSE(normal.isFinished());
    const int normalUpdates = UpdatesUntilFinished(normal);
    const int fastUpdates = UpdatesUntilFinished(fast);
    EXPECT_NEAR(normalUpdates, 24, 1);
    EXPECT_NEAR(fastUpdates, 12, 1);
    EXPECT_NEAR(fast.elapsed, 2.0f * float(fastUpdates) / 60.0f, 1e-4f);
}

TEST_F(TDEmitterWrapperTest, PlayingOrStoppedEmittersGoWithTheWrapper)
{
    // Deleting a playing emitter interrupts it first; a stopped one is
    // deleted as it is. Neither may leave the runtime holding a copy, which
    // the sanitized build would report.
    {
        TDEmitterWrapper playing("build");
        playing.emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    }
    {
        TDEmitterWrapper stopped("build");
        EXPECT_EQ(stopped.emitter->GetState(), render::ParticleEmitter::STATE_STOPPED);
    }
}

TEST_F(TDEmitterWrapperTest, UnknownEffectHasNoEmitterAndCountsAsFinished)
{
    TDEmitterWrapper unknown("no such effect");
    EXPECT_EQ(unknown.emitter, nullptr);
    EXPECT_TRUE(unknown.isFinished());
    unknown.update(0.5f);
    EXPECT_EQ(unknown.elapsed, 0.5f);
}

TEST_F(TDEmitterWrapperTest, StartedEffectsJoinTheirListPlayingAndUnknownOnesNever)
{
    std::vector<TDEmitterWrapper*> list;
    TDEmitterWrapper* once = td::StartEffect(list, "build", math::Point2<float>(10.0f, 20.0f), false);
    TDEmitterWrapper* looping = td::StartEffect(list, "build", math::Point2<float>(30.0f, 40.0f), true);
    // Kept by no one: an effect the file lacks would be deleted by the list
    // under the one that kept it.
    EXPECT_EQ(td::StartEffect(list, "no such effect", math::Point2<float>(0.0f, 0.0f), true), nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], once);
    EXPECT_EQ(once->emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(looping->emitter->GetPosition().x, 30.0f);
    // The 400 ms effect ends by itself once, and goes on when looping.
    UpdatesUntilFinished(*once);
    EXPECT_TRUE(once->isFinished());
    for (int i = 0; i < 100; ++i)
        looping->update(app::kFrameStep);
    EXPECT_FALSE(looping->isFinished());
    td::InterruptEffect(looping);
    td::InterruptEffect(nullptr);
    EXPECT_EQ(looping->emitter->GetState(), render::ParticleEmitter::STATE_INTERRUPTED);
    for (TDEmitterWrapper* wrapper : list)
        delete wrapper;
}
