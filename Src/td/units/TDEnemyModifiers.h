#pragma once
// Modifiers that act on the enemy whose list holds them: what a tower's hit
// leaves on its enemy. Each one's apply runs on that enemy once per period,
// by the timing every modifier shares (TDModifier).
#include "td/units/TDModifier.h"

// Damage over time: each apply takes value hit points and shows a poison
// bubble where the enemy is.
class DotModifier : public TDModifier
{
public:
    DotModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Half a stop: the enemy loses half its unit's speed. Applies every update,
// since the map clears every slow-down after each game step.
class StunModifier : public TDModifier
{
public:
    StunModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// A full stop: the enemy loses its unit's whole speed, every update.
class HoldModifier : public TDModifier
{
public:
    HoldModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};
