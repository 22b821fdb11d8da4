/*
 * Damage over time takes hit points straight from the enemy and adds a sprite to the map, while
 * the two slowing effects only write the enemy's speedPenalty. Both slowing effects get their
 * speed from the unit's prototype through UnitOf, and leave the penalty untouched when that lookup
 * fails. Nothing here counts time or removes a modifier.
 */
#include "td/units/TDEnemyModifiers.h"

#include "td/CurrentGame.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

namespace {

const wchar_t* const kDotFolder = L"td/mob_dot";
// A unit of speed 40 gets a penalty of 20; the modifier's own value plays no part.
constexpr float kStunShare = 0.5f;

// The prototype of the enemy's unit, whatever its level; null when the
// library lacks it.
const TDUnitProto* UnitOf(const TDEnemy* enemy)
{
    const TDMap* map = td::CurrentMap();
    if (enemy == nullptr || enemy->mob == nullptr || map == nullptr || map->dataLib == nullptr)
        return nullptr;
    return map->dataLib->getProto(enemy->mob->unitId);
}

} // namespace

DotModifier::DotModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void DotModifier::apply(TDEnemy* enemy, float)
{
    if (enemy == nullptr)
        return;
    enemy->takeDamageAmount(value);
    TDMap* map = td::CurrentMap();
    // The damage is already done here, so lacking a layer costs only the bubble.
    if (map == nullptr || map->spritesLayer == nullptr)
        return;
    // Where the enemy is now; it does not follow the enemy.
    TDAnimatedSprite* bubble = new TDAnimatedSprite(kDotFolder);
    bubble->pos = enemy->drawPos;
    map->spritesLayer->addSprite(bubble);
}

StunModifier::StunModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void StunModifier::apply(TDEnemy* enemy, float)
{
    if (const TDUnitProto* unit = UnitOf(enemy))
        enemy->speedPenalty = kStunShare * unit->speed;
}

HoldModifier::HoldModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void HoldModifier::apply(TDEnemy* enemy, float)
{
    // Assigned, not added: if a stun sits on the same enemy, whichever applies last sets the
    // penalty.
    if (const TDUnitProto* unit = UnitOf(enemy))
        enemy->speedPenalty = unit->speed;
}
