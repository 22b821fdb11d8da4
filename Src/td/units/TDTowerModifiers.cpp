/*
 * Carries out what a tower does through its own modifiers: paying gold, strengthening the towers
 * around it and revealing enemies. Every apply ignores its arguments and works from the owner; the
 * two auras read the owner's current level anew on each call. A boost is only added to the
 * receiver's bonusProto, which the map clears every game step, so it must be applied again after
 * each clearing.
 */
#include "td/units/TDTowerModifiers.h"

#include "td/CurrentGame.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/map/TDSpots.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

namespace {

// Of a booster's level speed: the percentage it adds.
constexpr float kPercent = 100.0f;

// The spot's "radius_mult"; a spot without one counts as 1, as for the
// tower's own range.
float RadiusFactor(const TDTower* tower)
{
    const TDFrameEntry* entry = tower->spotEntry;
    const float m = entry != nullptr && entry->spot != nullptr ? entry->spot->radiusMult : 0.0f;
    return m == 0.0f ? 1.0f : m;
}

} // namespace

GoldIncomerModifier::GoldIncomerModifier(int amount, float seconds, TDTower* maker)
    : TDModifier(std::string(), 0.0f, kEndless, maker),
      income(amount)
{
    // The base constructor is given no period, so it is set here.
    period = seconds;
}

void GoldIncomerModifier::apply(TDEnemy*, float)
{
    if (owner != nullptr)
        owner->doSpecial();
}

MagicTowerBoost::MagicTowerBoost(TDTower* maker) : TDModifier(std::string(), 0.0f, kEndless, maker) {}

void MagicTowerBoost::apply(TDEnemy*, float)
{
    TDMap* map = td::CurrentMap();
    const TDUnitProto* level = owner != nullptr ? owner->getCurrentUpgrade(-1) : nullptr;
    if (map == nullptr || level == nullptr)
        return;
    const float share = level->speed / kPercent;
    // The level's r is a diameter: 200 on a spot of factor 1 reaches 100. A tower exactly at that
    // distance is still boosted.
    const float reach = RadiusFactor(owner) * level->r * 0.5f;
    for (TDTower* tower : map->towers) {
        if (tower == owner || tower->bonusProto == nullptr)
            continue;
        const TDUnitProto* boosted = tower->getCurrentUpgrade(-1);
        // Boosters never boost boosters.
        if (boosted == nullptr || boosted->boostTower)
            continue;
        if (dist2f(owner->towerPos, tower->towerPos) <= reach) {
            // The share is taken from the receiver's level, not from its bonus, so boosters add up
            // without compounding: two of 25 percent give a strength of 40 another 20, in whatever
            // order they run.
            tower->bonusProto->strength += boosted->strength * share;
            tower->bonusProto->r += boosted->r * share;
            tower->buffMarked = true;
        }
    }
}

ShowInvisible::ShowInvisible(TDTower* maker) : TDModifier(std::string(), 0.0f, kEndless, maker) {}

void ShowInvisible::apply(TDEnemy*, float)
{
    TDMap* map = td::CurrentMap();
    const TDUnitProto* level = owner != nullptr ? owner->getCurrentUpgrade(-1) : nullptr;
    if (map == nullptr || level == nullptr || map->waveSet == nullptr)
        return;
    const float reach = level->r * 0.5f * RadiusFactor(owner);
    for (TDEnemy* enemy : map->waveSet->enemies) {
        // Strict, unlike the booster's test: an enemy exactly at the reach is not revealed.
        if (dist2f(owner->towerPos, enemy->pos) < reach) {
            enemy->invisibleTime = 0.0f;
            enemy->visibilityTarget = 1.0f;
        }
    }
}
