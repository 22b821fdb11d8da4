#include "LevelTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/TDPoints.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDInnateModifiers.h"
#include "td/units/TDWaves.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using td_test::kFrameStep;
using td_test::LevelGame;

namespace {

// The test units with abilities; every one walks at 20 (0 for the still
// ones) and looks like the walker.
enum Unit
{
    kSummoned = 0,     // what portals release; health 10, speed 50
    kWalker = 1,       // health 30, speed 40
    kHealer = 20,      // cooldown 1, r 100, health 50
    kRegenerator = 21, // cooldown 0.5, health 100
    kHastener = 22,    // cooldown 1, r 100
    kGhost = 23,       // invisible, cooldown 1
    kVeiler = 24,      // invisibleArea, cooldown 1, r 100
    kSummoner = 25,    // cooldown 2, ammoid 2100
    kEverything = 26,  // every ability but summoning, in the sheet's order
    kNoPortal = 27,    // summon, ammoid 2199 (no such prototype)
    kPortal = 2100,    // life 3 s, one enemy a second, effect "summon_fx"
};

const char* const kUnits =
    "id;parent;levelid;health;speed;strength;cost;fps;psd;r;cooldown;healer;regen;haste_buff;invisible;"
    "invisibleArea;summon;ammoid;onFire\n"
    "0;-1;0;10;50;1;1;10;walker;0;0;0;0;0;0;0;0;0;\n"
    "1;-1;0;30;40;1;5;10;walker;0;0;0;0;0;0;0;0;0;\n"
    "20;-1;0;50;20;1;5;10;walker;100;1;1;0;0;0;0;0;0;\n"
    "21;-1;0;100;20;1;5;10;walker;0;0,5;0;1;0;0;0;0;0;\n"
    "22;-1;0;30;20;1;5;10;walker;100;1;0;0;1;0;0;0;0;\n"
    "23;-1;0;30;20;1;5;10;walker;0;1;0;0;0;1;0;0;0;\n"
    "24;-1;0;30;20;1;5;10;walker;100;1;0;0;0;0;1;0;0;\n"
    "25;-1;0;30;0;1;5;10;walker;0;2;0;0;0;0;0;1;2100;\n"
    "26;-1;0;30;20;1;5;10;walker;100;1;1;1;1;1;1;0;0;\n"
    "27;-1;0;30;0;1;5;10;walker;0;1;0;0;0;0;0;1;2199;\n"
    "2100;-1;0;0;1;0;0;10;;0;3;0;0;0;0;0;0;0;summon_fx\n";

const char* const kEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="units">
    <emitter name="summon_fx" duration="1000" loop="1"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

// A level that plays on: its only wave waits far longer than any test.
const char* const kWaitingWaves =
    R"(<waves timeout="0"><wave timeout="1000" spawn="0"><mob id="1" upgrade="1" x="0" y="-65"/></wave></waves>)";

class TDInnateModifiersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g.wd.Write("td/units_sheet.csv", kUnits));
        g.map->loadConfig();
        // Normal play: the enemies have their units' health.
        g.map->gameMode = 1;
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kEffects, nullptr);
        g.Load(td_test::LevelXml(td_test::kOneLinkRoad, kWaitingWaves));
    }
    void TearDown() override { delete render::ParticleSystem::sm_pInstance; }

    // An enemy of the unit standing at x on the road.
    TDEnemy* At(int unit, float x)
    {
        TDEnemy* enemy = g.Spawn(unit);
        EXPECT_NE(enemy, nullptr);
        enemy->pos = math::Point2<float>(x, 300.0f);
        enemy->drawPos = enemy->pos;
        return enemy;
    }
    // The enemies' own modifiers, as the level frame runs them.
    void ApplyModifiers(int updates)
    {
        for (int i = 0; i < updates; ++i)
            g.map->waveSet->applyEnemyModifiers(kFrameStep);
    }
    // Updates until the enemy's hit points change, at most limit.
    int UpdatesUntilHealed(TDEnemy* enemy, int limit)
    {
        const float before = enemy->hp;
        for (int i = 1; i <= limit; ++i) {
            ApplyModifiers(1);
            if (enemy->hp != before)
                return i;
        }
        return -1;
    }

    LevelGame g;
};

std::vector<std::string> Kinds(const TDEnemy* enemy)
{
    std::vector<std::string> out;
    for (const TDModifier* modifier : enemy->modifiers) {
        const std::type_info& kind = typeid(*modifier);
        out.push_back(kind == typeid(HasteAreaModifier)       ? "haste"
                      : kind == typeid(InvisibleAreaModifier) ? "veil"
                      : kind == typeid(InvisibleModifier)     ? "invisible"
                      : kind == typeid(RegenModifier)         ? "regen"
                      : kind == typeid(HealerModifier)        ? "healer"
                      : kind == typeid(ShamanModifier)        ? "summon"
                                                              : "other");
    }
    return out;
}

} // namespace

TEST_F(TDInnateModifiersTest, EnemiesAreBornWithTheirAbilitiesInAFixedOrder)
{
    struct Row
    {
        int unit;
        std::vector<std::string> kinds;
    };
    const Row rows[] = {
        {kWalker, {}},
        {kHealer, {"healer"}},
        {kSummoner, {"summon"}},
        {kEverything, {"haste", "veil", "invisible", "regen", "healer"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        TDEnemy* enemy = g.Spawn(row.unit);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(Kinds(enemy), row.kinds);
        for (const TDModifier* modifier : enemy->modifiers) {
            EXPECT_TRUE(modifier->innate);
            EXPECT_EQ(modifier->owner, nullptr);
            EXPECT_EQ(modifier->duration, TDModifier::kEndless);
        }
    }
}

// Float sums of the 1/60 s step: a period fires in the first update whose
// sum exceeds it, and the count starts again from 0.
TEST_F(TDInnateModifiersTest, AbilitiesApplyOncePerPeriodOfTheirCooldown)
{
    struct Row
    {
        int unit;
        float period;
        std::vector<int> applies;
    };
    const Row rows[] = {
        {kRegenerator, 0.5f, {30, 60, 90}},
        {kHealer, 1.0f, {61, 122, 183}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        TDEnemy* enemy = At(row.unit, 200.0f);
        ASSERT_EQ(enemy->modifiers.size(), 1u);
        EXPECT_EQ(enemy->modifiers[0]->period, row.period);
        // Hurt, and a hurt neighbour for the healer.
        TDEnemy* hurt = row.unit == kHealer ? At(kWalker, 250.0f) : enemy;
        hurt->hp = 1.0f;
        int updates = 0;
        for (int expected : row.applies) {
            const int more = UpdatesUntilHealed(hurt, 400);
            ASSERT_GT(more, 0);
            updates += more;
            EXPECT_EQ(updates, expected);
        }
        g.map->waveSet->deleteEnemies();
    }
    // Own invisibility applies in the first update.
    TDEnemy* ghost = At(kGhost, 200.0f);
    EXPECT_EQ(ghost->invisibleTime, 0.0f);
    ApplyModifiers(1);
    EXPECT_EQ(ghost->invisibleTime, 2.0f);
    EXPECT_EQ(ghost->visibilityTarget, TDEnemy::kInvisibleVisibility);
}

TEST_F(TDInnateModifiersTest, AHealerHealsEveryHurtNeighbourByATenthUpToFullHealth)
{
    TDEnemy* healer = At(kHealer, 200.0f);
    TDEnemy* hurt = At(kWalker, 250.0f);       // 30 hp at most
    TDEnemy* nearlyWhole = At(kWalker, 150.0f);
    TDEnemy* whole = At(kWalker, 210.0f);
    TDEnemy* tooFar = At(kWalker, 300.0f);     // exactly r away
    TDEnemy* dying = At(kWalker, 220.0f);
    hurt->hp = 10.0f;
    nearlyWhole->hp = 29.0f;
    tooFar->hp = 10.0f;
    healer->hp = 10.0f;
    dying->hp = 0.0f;
    dying->enemyState = TDEnemy::kDying;
    const size_t spritesBefore = g.map->spritesLayer->sprites.size();
    ApplyModifiers(61);
    EXPECT_FLOAT_EQ(hurt->hp, 13.0f);
    EXPECT_FLOAT_EQ(nearlyWhole->hp, 30.0f);
    EXPECT_EQ(whole->hp, 30.0f);
    EXPECT_EQ(tooFar->hp, 10.0f);
    EXPECT_EQ(dying->hp, 0.0f);
    // Never itself.
    EXPECT_EQ(healer->hp, 10.0f);
    EXPECT_EQ(healer->enemyState, TDEnemy::kSpecial);
    EXPECT_EQ(healer->animTime, 0.0f);
    // One heal sprite on each healed enemy, following it.
    ASSERT_EQ(g.map->spritesLayer->sprites.size(), spritesBefore + 2);
    const TDAnimatedSprite* sprite = dynamic_cast<const TDAnimatedSprite*>(g.map->spritesLayer->sprites.back());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->linkedEnemy, nearlyWhole);
}

TEST_F(TDInnateModifiersTest, NobodyToHealLeavesTheHealerWalking)
{
    TDEnemy* healer = At(kHealer, 200.0f);
    At(kWalker, 250.0f);
    ApplyModifiers(61);
    EXPECT_EQ(healer->enemyState, TDEnemy::kWalking);
}

// A corpse is never brought back into play: a dying or fading healer,
// summoner or regenerator does nothing, so it is never killed twice.
TEST_F(TDInnateModifiersTest, DyingAndFadingEnemiesUseNoAbility)
{
    for (int state : {TDEnemy::kDying, TDEnemy::kFading}) {
        SCOPED_TRACE(state);
        TDEnemy* healer = At(kHealer, 200.0f);
        TDEnemy* summoner = At(kSummoner, 300.0f);
        TDEnemy* regenerator = At(kRegenerator, 400.0f);
        TDEnemy* hurt = At(kWalker, 250.0f);
        hurt->hp = 5.0f;
        for (TDEnemy* enemy : {healer, summoner, regenerator}) {
            enemy->hp = 0.0f;
            enemy->enemyState = state;
        }
        const size_t portals = g.map->mapModifiers.size();
        ApplyModifiers(250);
        EXPECT_EQ(healer->enemyState, state);
        EXPECT_EQ(summoner->enemyState, state);
        EXPECT_EQ(regenerator->hp, 0.0f);
        EXPECT_EQ(hurt->hp, 5.0f);
        EXPECT_EQ(g.map->mapModifiers.size(), portals);
        g.map->waveSet->deleteEnemies();
    }
}

TEST_F(TDInnateModifiersTest, ASlowedEnemyWaitsAndItsPeriodStartsAgain)
{
    TDEnemy* regenerator = At(kRegenerator, 200.0f);
    regenerator->hp = 50.0f;
    ApplyModifiers(29);
    // Held this update: the apply is lost, the period restarts.
    regenerator->speedPenalty = 20.0f;
    ApplyModifiers(1);
    EXPECT_EQ(regenerator->hp, 50.0f);
    regenerator->speedPenalty = 0.0f;
    EXPECT_EQ(UpdatesUntilHealed(regenerator, 100), 30);
    EXPECT_FLOAT_EQ(regenerator->hp, 60.0f);
}

TEST_F(TDInnateModifiersTest, HasteAndVeilReachOtherEnemiesStrictlyWithinRange)
{
    TDEnemy* hastener = At(kHastener, 200.0f);
    TDEnemy* veiler = At(kVeiler, 500.0f);
    TDEnemy* nearHaste = At(kWalker, 299.0f);
    TDEnemy* edge = At(kWalker, 300.0f);  // r from the hastener, 200 from the veiler
    TDEnemy* nearVeil = At(kWalker, 420.0f);
    ApplyModifiers(61);
    EXPECT_EQ(nearHaste->hasteTarget, HasteAreaModifier::kHasteFactor);
    EXPECT_EQ(nearHaste->hasteTime, HasteAreaModifier::kHasteSeconds);
    EXPECT_EQ(edge->hasteTarget, 1.0f);
    EXPECT_EQ(hastener->hasteTarget, 1.0f);
    EXPECT_EQ(nearVeil->invisibleTime, 2.0f);
    EXPECT_EQ(nearVeil->visibilityTarget, TDEnemy::kInvisibleVisibility);
    EXPECT_EQ(edge->invisibleTime, 0.0f);
    EXPECT_EQ(veiler->invisibleTime, 0.0f);
    // The hastened enemy speeds up at 1 a second and slows down after.
    for (int i = 0; i < 30; ++i)
        nearHaste->update(kFrameStep);
    EXPECT_NEAR(nearHaste->speedFactor, 1.5f, 0.02f);
}

TEST_F(TDInnateModifiersTest, ADamagingHitShowsAGhostUntilItsNextApply)
{
    TDEnemy* ghost = At(kGhost, 200.0f);
    ApplyModifiers(1);
    EXPECT_GT(ghost->invisibleTime, 0.0f);
    ghost->takeDamageAmount(1.0f);
    EXPECT_EQ(ghost->invisibleTime, 0.0f);
    ApplyModifiers(60);
    EXPECT_EQ(ghost->invisibleTime, 0.0f);
    ApplyModifiers(1);
    EXPECT_EQ(ghost->invisibleTime, 2.0f);
}

TEST_F(TDInnateModifiersTest, ASummonersPortalReleasesOneEnemyAPeriodFromWhereItStood)
{
    TDEnemy* summoner = At(kSummoner, 260.0f);
    summoner->linkT = 0.4f;
    summoner->linkTime = 3.0f;
    ASSERT_EQ(summoner->modifiers.size(), 1u);
    // The first portal opens within one to two cooldowns.
    const float period = summoner->modifiers[0]->period;
    EXPECT_GE(period, 2.0f);
    EXPECT_LT(period, 4.0f);
    int updates = 0;
    while (g.map->mapModifiers.empty() && updates < 300) {
        g.Frames(1);
        ++updates;
    }
    ASSERT_EQ(g.map->mapModifiers.size(), 1u);
    ShamanPortal* portal = dynamic_cast<ShamanPortal*>(g.map->mapModifiers[0]);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->duration, 3.0f);
    EXPECT_EQ(portal->period, 1.0f);
    EXPECT_EQ(portal->portalPos, summoner->pos);
    EXPECT_EQ(portal->savedLinkT, summoner->linkT);
    ASSERT_NE(portal->portalEffect, nullptr);
    EXPECT_EQ(portal->portalEffect->emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    TDEmitterWrapper* effect = portal->portalEffect;
    // The summoner walks on (it does not, speed 0); what the portal
    // releases starts where the summoner stood when it opened the portal.
    summoner->pos.x = 900.0f;
    std::vector<TDEnemy*> released;
    for (int i = 0; i < 240; ++i) {
        const size_t before = g.Enemies().size();
        g.Frames(1);
        for (size_t k = before; k < g.Enemies().size(); ++k)
            released.push_back(g.Enemies()[k]);
        // The summoner opens no second portal within this time.
        summoner->modifiers[0]->sinceApply = 0.0f;
    }
    // One a second while it lives: at its updates 61 and 122; its three
    // seconds are over after update 181, before a third.
    ASSERT_EQ(released.size(), 2u);
    for (const TDEnemy* enemy : released) {
        EXPECT_EQ(enemy->mob->unitId, kSummoned);
        EXPECT_EQ(enemy->mob->x, TDMobRec::kMadeInPlay);
        EXPECT_EQ(enemy->mob->wave, summoner->mob->wave);
        EXPECT_EQ(enemy->level, 0);
        EXPECT_EQ(enemy->path, summoner->path);
    }
    EXPECT_TRUE(g.map->mapModifiers.empty());
    // Its effect was let go and has ended, or ends its particles.
    bool effectHeld = false;
    for (TDEmitterWrapper* wrapper : g.map->queuedEffects)
        effectHeld = effectHeld || wrapper == effect;
    if (effectHeld) {
        EXPECT_NE(effect->emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    }
}

TEST_F(TDInnateModifiersTest, ASummonerWithoutAPortalPrototypeOpensNone)
{
    TDEnemy* summoner = At(kNoPortal, 260.0f);
    g.Frames(150);
    EXPECT_TRUE(g.map->mapModifiers.empty());
    EXPECT_EQ(summoner->enemyState, TDEnemy::kWalking);
}
