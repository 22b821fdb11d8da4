#pragma once
// The map modifiers the spells leave: a zone enemies cannot cross, a zone
// of damage over time, and the boost of every tower. They live in the
// map's mapModifiers for the spell's duration and get no enemy. The zones
// act on the enemies in them: every enemy of the waves' list, alive or
// dying, whose drawing point is at most half the diameter from the centre.
#include "td/units/TDModifier.h"

#include <vector>

class TDEmitterWrapper;

// Every enemy in the zone stands still this update.
class MapImpassableArea : public TDModifier
{
public:
    MapImpassableArea(float duration, const math::Point2<float>& center, float diameter);
    void apply(TDEnemy* enemy, float dt) override;
};

// Every enemy in the zone takes a damage over time of the zone's value
// once a second for the zone's duration; ownerless like every spell's
// modifier, so an enemy holds one at a time, and a spell's stun keeps it
// off.
class DotModifierArea : public TDModifier
{
public:
    static constexpr float kDotPeriod = 1.0f;

    DotModifierArea(const math::Point2<float>& center, float diameter, float value, float duration);
    void apply(TDEnemy* enemy, float dt) override;
};

// Adds value times each tower's own strength and range to its bonus in
// every update (the map clears the bonuses first), shows a hammer over each
// tower it boosts and marks it as held by the boost spell, which neither
// blocks nor weakens it. Boosts that overlap add up and end one by one.
class TowersBoost : public TDModifier
{
public:
    // The boost spell, whose duration the hammers stretch to.
    static constexpr int kBoostSpell = 3004;
    // The hammer floats this far over the tower's foot.
    static constexpr float kHammerRise = 50.0f;

    TowersBoost(float duration, float factor);
    // The hammers go; a tower no other boost holds is no longer held.
    ~TowersBoost() override;

    void apply(TDEnemy* enemy, float dt) override;
    // Whether this boost has given the tower its hammer; a later tower at a
    // boosted tower's address has not been boosted.
    bool holds(const TDTower* tower) const;

    // Not owned; the towers that got their hammer, with their serials.
    std::vector<TDTower*> boostedTowers;
    std::vector<unsigned long> boostedSerials;
    // Held by the map's top effects until the boost ends.
    std::vector<TDEmitterWrapper*> hammerEffects;
};
