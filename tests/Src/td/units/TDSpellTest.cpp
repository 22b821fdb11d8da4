#include "CombatTestSupport.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/LaneCurves.h"
#include "td/units/TDAreaModifiers.h"
#include "td/units/TDBullets.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDSpell.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"

#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using td_test::CombatGame;
using td_test::kFrameStep;

namespace {

const math::Point2<float> kPoint(300.0f, 300.0f);

class TDSpellTest : public testing::Test
{
protected:
    void SetUp() override { g.LoadWaiting(); }

    // A spell cast at the point as the map's input casts one.
    TDSpell* Cast(int id, const math::Point2<float>& at = kPoint)
    {
        TDSpell* spell = new TDSpell(id);
        spell->position = at;
        g.map->bulletSet->addBullet(spell);
        spell->cast();
        return spell;
    }
    bool Listed(const TDSpell* spell) const
    {
        const std::vector<TDBullet*>& bullets = g.map->bulletSet->bullets;
        return std::find(bullets.begin(), bullets.end(), spell) != bullets.end();
    }
    // Steps of the bullet list alone, so that the enemies stay where the
    // test put them.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            g.map->bulletSet->update(kFrameStep);
    }
    // Steps until the spell has left the bullet list, at most limit.
    int StepsUntilGone(const TDSpell* spell, int limit = 600)
    {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (!Listed(spell))
                return step;
        }
        return -1;
    }
    template <typename Kind>
    std::vector<Kind*> MapModifiers() const
    {
        std::vector<Kind*> out;
        for (TDModifier* modifier : g.map->mapModifiers)
            if (Kind* kind = dynamic_cast<Kind*>(modifier))
                out.push_back(kind);
        return out;
    }

    CombatGame g;
};

} // namespace

TEST_F(TDSpellTest, FireRainBurnsTheGroundStrikesWhoIsThereAndShowsItself)
{
    TDEnemy* inside = g.Put(td_test::kStillFoe, 300.0f, 350.0f);
    TDEnemy* outside = g.Put(td_test::kStillFoe, 300.0f, 351.0f);
    const size_t sprites = g.map->spritesLayer->sprites.size();
    TDSpell* spell = Cast(td_test::kFireSpell);
    // Burning ground of the spell's diameter and duration, once a second.
    const std::vector<FireSplashModifier*> burns = MapModifiers<FireSplashModifier>();
    ASSERT_EQ(burns.size(), 1u);
    EXPECT_EQ(burns[0]->center, kPoint);
    EXPECT_EQ(burns[0]->areaDiameter, 100.0f);
    EXPECT_EQ(burns[0]->duration, 4.0f);
    EXPECT_EQ(burns[0]->value, 5.0f);
    EXPECT_EQ(burns[0]->period, 1.0f);
    EXPECT_EQ(burns[0]->owner, nullptr);
    // The blow of the cast on who is within half the diameter.
    EXPECT_FLOAT_EQ(inside->hp, 25.0f);
    EXPECT_EQ(outside->hp, 30.0f);
    EXPECT_EQ(spell->struckEnemies, (std::vector<TDEnemy*>{inside}));
    // Its effect where it was cast, as long as the spell.
    ASSERT_FALSE(g.map->queuedEffects.empty());
    const TDEmitterWrapper* effect = g.map->queuedEffects.back();
    EXPECT_EQ(effect->emitter->GetPosition(), kPoint);
    EXPECT_EQ(effect->speed, 1.0f);
    // Three sprites of its folder: at the point, then two around it later.
    ASSERT_EQ(g.map->spritesLayer->sprites.size(), sprites + 3);
    const float delays[] = {0.0f, 0.5f, 0.75f};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TDAnimatedSprite* sprite =
            dynamic_cast<const TDAnimatedSprite*>(g.map->spritesLayer->sprites[sprites + k]);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->delay, delays[k]);
        ASSERT_NE(sprite->frame, nullptr);
        ASSERT_NE(sprite->frame->playedGroup(), nullptr);
        EXPECT_EQ(sprite->frame->playedGroup()->size(), 6u);
        const float d = dist2f(sprite->pos, kPoint);
        if (k == 0)
            EXPECT_EQ(d, 0.0f);
        else {
            EXPECT_GE(d, 25.0f - 0.01f);
            EXPECT_LE(d, 50.0f + 0.01f);
        }
    }
    EXPECT_TRUE(g.Told(L"spell_casted"));
}

// The spell lives its prototype's duration and strikes every enemy once
// that is within its circle at some update of its life, with its raw
// strength; the one its cast struck is passed over.
TEST_F(TDSpellTest, EveryEnemyInTheCircleIsStruckOnceWhileTheSpellLives)
{
    TDEnemy* struckByCast = g.Put(td_test::kStillFoe, 300.0f, 340.0f);
    TDSpell* spell = Cast(td_test::kFireSpell);
    TDEnemy* later = g.Put(td_test::kStillFoe, 300.0f, 345.0f);
    Step(1);
    EXPECT_FLOAT_EQ(struckByCast->hp, 25.0f);
    EXPECT_FLOAT_EQ(later->hp, 25.0f);
    // No health bar for the spell's own strike, unlike the cast's blow.
    EXPECT_EQ(later->hpBarTime, 0.0f);
    EXPECT_GT(struckByCast->hpBarTime, 0.0f);
    Step(100);
    EXPECT_FLOAT_EQ(later->hp, 25.0f);
    // Out of the circle and back in: still struck once.
    later->drawPos = math::Point2<float>(600.0f, 300.0f);
    Step(1);
    later->drawPos = math::Point2<float>(300.0f, 330.0f);
    Step(1);
    EXPECT_FLOAT_EQ(later->hp, 25.0f);
    // A second spell at the point keeps its own list.
    Cast(td_test::kDudSpell);
    Step(1);
    EXPECT_FLOAT_EQ(later->hp, 25.0f);
    // Four seconds of float steps: not alive from the 241st update on,
    // and gone from the list in that update.
    EXPECT_EQ(StepsUntilGone(spell), 241 - 104);
}

TEST_F(TDSpellTest, FrostHoldsTheGroundAndStunsEachEnemyOnceWithoutAnOwner)
{
    TDEnemy* first = g.Put(td_test::kStillFoe, 300.0f, 330.0f);
    Cast(td_test::kFrostSpell);
    const std::vector<MapImpassableArea*> zones = MapModifiers<MapImpassableArea>();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->duration, 3.0f);
    EXPECT_EQ(zones[0]->areaDiameter, 80.0f);
    EXPECT_EQ(zones[0]->center, kPoint);
    Step(1);
    ASSERT_EQ(first->modifiers.size(), 1u);
    const StunModifier* stun = dynamic_cast<const StunModifier*>(first->modifiers[0]);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->owner, nullptr);
    EXPECT_EQ(stun->duration, 3.0f);
    EXPECT_EQ(stun->period, TDModifier::kEvery);
    EXPECT_FLOAT_EQ(first->hp, 28.0f);
    Step(30);
    EXPECT_EQ(first->modifiers.size(), 1u);
}

// What a sold tower left on an enemy goes with the tower: kept without an
// owner, it would count as the same owner as the spell's poison and keep it
// off the enemy.
TEST_F(TDSpellTest, ASoldTowersDotStunAndHoldGoWithItAndTheSpellsPoisonTakes)
{
    TDEnemy* foe = g.Put(td_test::kStillFoe, 300.0f, 330.0f);
    TDEnemy* other = g.Put(td_test::kStillFoe, 310.0f, 330.0f);
    TDTower* archer = g.Build(td_test::kPlainArcher, 300.0f, 200.0f);
    TDTower* kept = g.Build(td_test::kPlainArcher, 500.0f, 200.0f);
    foe->modifiers.push_back(new DotModifier("", 1.0f, 2.0f, archer));
    foe->modifiers.push_back(new StunModifier("", 1.0f, 2.0f, archer));
    other->modifiers.push_back(new HoldModifier("", 1.0f, 2.0f, archer));
    other->modifiers.push_back(new DotModifier("", 1.0f, 2.0f, kept));
    g.map->sellTower(archer);
    EXPECT_TRUE(foe->modifiers.empty());
    ASSERT_EQ(other->modifiers.size(), 1u);
    EXPECT_TRUE(other->modifiers[0]->isFrom(kept));

    Cast(td_test::kAcidSpell);
    g.Frames(1);
    ASSERT_EQ(foe->modifiers.size(), 1u);
    const DotModifier* poison = dynamic_cast<const DotModifier*>(foe->modifiers[0]);
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->owner, nullptr);
    EXPECT_EQ(other->modifiers.size(), 2u);
}

TEST_F(TDSpellTest, AcidLeavesAZoneOfPoisonAndTheBoostSpellBoostsEveryTower)
{
    Cast(td_test::kAcidSpell);
    const std::vector<DotModifierArea*> zones = MapModifiers<DotModifierArea>();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->value, 2.0f);
    EXPECT_EQ(zones[0]->duration, 3.0f);
    EXPECT_EQ(zones[0]->areaDiameter, 100.0f);

    TDTower* archer = g.Build(td_test::kPlainArcher, 300.0f, 200.0f);
    // The boost spell needs no target: cast where the button was pressed.
    Cast(td_test::kBoostSpell, math::Point2<float>(900.0f, 700.0f));
    const std::vector<TowersBoost*> boosts = MapModifiers<TowersBoost>();
    ASSERT_EQ(boosts.size(), 1u);
    EXPECT_EQ(boosts[0]->duration, 8.0f);
    EXPECT_EQ(boosts[0]->value, 0.5f);
    g.Frames(1);
    // Strength 50: half again of strength 10 and of r 200.
    EXPECT_FLOAT_EQ(archer->bonusProto->strength, 5.0f);
    EXPECT_FLOAT_EQ(archer->towerRadius(), 150.0f);
    EXPECT_TRUE(archer->spellBoosted);
}

// The cast takes the upgraded spell: its burning ground outlasts the spell
// itself, whose life and strikes are the prototype's own; its effect runs
// slower to last as long. A spell the library lacks does nothing and ends.
TEST_F(TDSpellTest, UpgradesLengthenWhatTheCastLeavesButNotTheSpell)
{
    g.Upgrades("<upgrades><upgrade id=\"9\" section=\"0\"><targets><target id=\"3001\"/></targets>"
               "<steps><step cost_r=\"1\"><attributes><a name=\"speed\" value=\"50\"/></attributes></step></steps>"
               "</upgrade></upgrades>",
               {{9, 0}});
    TDSpell* spell = Cast(td_test::kFireSpell);
    const std::vector<FireSplashModifier*> burns = MapModifiers<FireSplashModifier>();
    ASSERT_EQ(burns.size(), 1u);
    EXPECT_EQ(burns[0]->duration, 6.0f);
    EXPECT_FLOAT_EQ(g.map->queuedEffects.back()->speed, 4.0f / 6.0f);
    EXPECT_EQ(StepsUntilGone(spell), 241);
    EXPECT_EQ(MapModifiers<FireSplashModifier>().size(), 1u);

    const size_t modifiers = g.map->mapModifiers.size();
    const size_t sprites = g.map->spritesLayer->sprites.size();
    TDSpell* unknown = Cast(3999);
    EXPECT_EQ(g.map->mapModifiers.size(), modifiers);
    EXPECT_EQ(g.map->spritesLayer->sprites.size(), sprites);
    EXPECT_EQ(StepsUntilGone(unknown), 1);
}

// A fire rain on an enemy that stays in it: the cast's blow, then its
// burning ground once a second for its four seconds, at its updates 61, 122
// and 183; the spell's own strike passes over an enemy the blow struck.
TEST_F(TDSpellTest, FireRainOnAStandingEnemyHurtsItByItsBlowAndThreeBurns)
{
    // Still enemies stand on the road's first point.
    TDEnemy* enemy = g.Put(td_test::kStillFoe, 100.0f, 300.0f);
    g.Frames(1);
    const math::Point2<float> at = enemy->drawPos;
    enemy->hp = 100.0f;
    Cast(td_test::kFireSpell, at);
    EXPECT_FLOAT_EQ(enemy->hp, 95.0f);
    g.Frames(300);
    EXPECT_FLOAT_EQ(enemy->hp, 80.0f);
    EXPECT_TRUE(MapModifiers<FireSplashModifier>().empty());
}

// An upgrade that leaves the spell no duration at all: what it leaves lasts
// no time, and its effect is not stretched by a division by nothing.
TEST_F(TDSpellTest, ASpellUpgradedToNoDurationLeavesItsEffectAsItIs)
{
    g.Upgrades("<upgrades><upgrade id=\"9\" section=\"0\"><targets><target id=\"3001\"/></targets>"
               "<steps><step cost_r=\"1\"><attributes><a name=\"speed\" value=\"-100\"/></attributes></step></steps>"
               "</upgrade></upgrades>",
               {{9, 0}});
    Cast(td_test::kFireSpell);
    const std::vector<FireSplashModifier*> burns = MapModifiers<FireSplashModifier>();
    ASSERT_EQ(burns.size(), 1u);
    EXPECT_EQ(burns[0]->duration, 0.0f);
    EXPECT_EQ(g.map->queuedEffects.back()->speed, 1.0f);
}
