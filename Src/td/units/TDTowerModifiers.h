#pragma once
// A tower's own modifiers, rebuilt from its current level whenever the
// level changes: its gold income, the aura a booster gives the towers near
// it, and the sight that reveals invisible enemies. They are endless, get
// no enemy, and stand still while the tower is blocked.
#include "td/units/TDModifier.h"

// Pays the tower's gold income once per period (the level's cooldown).
class GoldIncomerModifier : public TDModifier
{
public:
    GoldIncomerModifier(int income, float period, TDTower* owner);

    void apply(TDEnemy* enemy, float dt) override;

    // Kept as given; the payment reads the tower's level.
    int income = 0;
};

// Every tower near the booster, boosters excepted, gets the booster's
// percentage (its level's speed) of its own strength and range this update,
// and is marked as boosted. Near: within half the booster's range times
// the spot's "radius_mult" (0 counting as 1).
class MagicTowerBoost : public TDModifier
{
public:
    explicit MagicTowerBoost(TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Every enemy strictly within half the tower's range times the spot's
// "radius_mult" (0 counting as 1) is visible this update.
class ShowInvisible : public TDModifier
{
public:
    explicit ShowInvisible(TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};
