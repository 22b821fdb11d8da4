// How an enemy takes a bullet's hit: the damage of the tower's level with
// its bonuses and its spot, less for splash hits, the enemy's immunities,
// and the effects the tower's level leaves on it and on the ground.
#include "td/units/TDEnemy.h"

#include "td/CurrentGame.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/HUDPopups.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/map/TDSpots.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDHoldAndTeleport.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDModifier.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <algorithm>

namespace {

// The immunity popup shows this far above the enemy.
constexpr float kImmunePopupRise = 20.0f;
// The ammunition that enemies hurt only by fire still feel.
constexpr int kFirstFireAmmo = 2001;
constexpr int kLastFireAmmo = 2003;

// What a hit leaves on its enemy: label, value, seconds and period.
constexpr float kHitEffectValue = 0.5f;
constexpr float kDotSeconds = 2.0f;
constexpr float kDotPeriod = 0.9f;
constexpr float kStunSeconds = 3.0f;
constexpr float kHoldSeconds = 3.0f;
constexpr float kTeleportHoldSeconds = 3.0f;
// Burning ground: damage per period, seconds, diameter, period.
constexpr float kBurnDamage = 1.0f;
constexpr float kBurnSeconds = 10.0f;
constexpr float kBurnDiameter = 64.0f;
constexpr float kBurnPeriod = 1.0f;
// The splash marker: seconds and diameter.
constexpr float kSplashMarkSeconds = 1.5f;
constexpr float kSplashMarkDiameter = 100.0f;

float SpotValue(const TDTower* tower, const char* name)
{
    const TDFrameEntry* entry = tower != nullptr ? tower->spotEntry : nullptr;
    if (entry == nullptr || entry->spot == nullptr || entry->spot->spotAttributes == nullptr)
        return 0.0f;
    return entry->spot->spotAttributes->getFloat(name);
}

bool Immune(const TDUnitProto& unit, const TDUnitProto& level)
{
    if ((unit.ice || unit.stone) && (level.dot || level.stun))
        return true;
    if (unit.poisonImmun && level.hold)
        return true;
    return unit.fire_dmg_only && (level.ammoid < kFirstFireAmmo || level.ammoid > kLastFireAmmo);
}

} // namespace

bool TDEnemy::canApplyModifier(const TDModifier* modifier) const
{
    for (const TDModifier* held : modifiers)
        if (!held->innate && held->sameOwner(*modifier))
            return false;
    return true;
}

void TDEnemy::takeDamage(TDBullet* bullet, bool direct)
{
    if (hp <= 0.0f || bullet == nullptr || bullet->levelProto == nullptr)
        return;
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    const TDUnitProto& level = *bullet->levelProto;
    TDTower* tower = bullet->tower;
    const TDUnitProto* ammo = map->dataLib != nullptr ? map->dataLib->getProto(level.ammoid) : nullptr;

    // The spot's "damage_mult" is added to every hit.
    const float bonus = tower != nullptr && tower->bonusProto != nullptr ? tower->bonusProto->strength : 0.0f;
    float damage = level.strength + bonus + SpotValue(tower, "damage_mult");
    if (!direct) {
        // Less the further from where the shot exploded; ammunition without
        // a splash diameter reaches nobody beside its own target.
        const float r = ammo != nullptr ? ammo->r : 0.0f;
        const float share = r > 0.0f ? std::max(0.0f, (r - dist2f(drawPos, bullet->position)) / r) : 0.0f;
        damage *= share;
    }

    const TDUnitProto* unit = map->dataLib != nullptr && mob != nullptr ? map->dataLib->getProto(mob->unitId) : nullptr;
    if (unit != nullptr && Immune(*unit, level)) {
        if (map->popups != nullptr)
            map->popups->addPopup(math::Point2<float>(drawPos.x, drawPos.y - kImmunePopupRise), HUDPopups::kImmuneKind);
        return;
    }

    // One tower's effects never stack on one enemy.
    if (level.teleportEnemy)
        td::AddModifier(modifiers, new HoldAndTeleport("", 0.0f, kTeleportHoldSeconds, tower));
    if (level.dot) {
        DotModifier* dot = new DotModifier("health", kHitEffectValue, kDotSeconds, tower);
        dot->period = kDotPeriod;
        td::AddModifier(modifiers, dot);
    }
    if (level.stun)
        td::AddModifier(modifiers, new StunModifier("speed", kHitEffectValue, kStunSeconds, tower));
    if (level.hold)
        td::AddModifier(modifiers, new HoldModifier("speed", kHitEffectValue, kHoldSeconds, tower));
    if (level.firesplash) {
        FireSplashModifier* burn = new FireSplashModifier("", kBurnDamage, kBurnSeconds, tower, pos, kBurnDiameter);
        burn->period = kBurnPeriod;
        map->mapModifiers.push_back(burn);
    }
    if (level.splash && direct) {
        map->mapModifiers.push_back(
            new AreaDamageModifier("", 0.0f, kSplashMarkSeconds, tower, pos, kSplashMarkDiameter));
        std::vector<TDEnemy*> neighbours;
        if (map->waveSet != nullptr)
            map->waveSet->getInRadius(pos, ammo != nullptr ? ammo->r : 0.0f, neighbours);
        for (TDEnemy* other : neighbours)
            if (other != this)
                other->takeDamage(bullet, false);
    }
    takeDamageAmount(damage);
}
