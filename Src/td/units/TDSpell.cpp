#include "td/units/TDSpell.h"

#include "td/CurrentGame.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/units/TDAreaModifiers.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <algorithm>
#include <memory>

namespace {

// Seconds between the burns of a spell's burning ground.
constexpr float kBurnPeriod = 1.0f;
// Of a boost spell's strength: the percentage it adds.
constexpr float kPercent = 100.0f;
// The ring the second and third sprites land in, around the point.
constexpr float kSpriteRingOuter = 50.0f;
constexpr float kSpriteRingInner = 25.0f;

std::vector<TDEnemy*> EnemiesWithin(const TDMap* map, const math::Point2<float>& centre, float diameter)
{
    std::vector<TDEnemy*> out;
    if (map->waveSet != nullptr)
        map->waveSet->getInRadius(centre, diameter, out);
    return out;
}

void AddSprite(TDMap* map, const std::wstring& folder, const math::Point2<float>& at, float delay)
{
    TDAnimatedSprite* sprite = new TDAnimatedSprite(folder);
    sprite->pos = at;
    sprite->delay = delay;
    map->spritesLayer->addSprite(sprite);
}

} // namespace

TDSpell::TDSpell(int id) : TDBullet(nullptr, nullptr), spellId(id) {}

void TDSpell::cast()
{
    TDMap* map = td::CurrentMap();
    const std::unique_ptr<TDUnitProto> upgraded(TDUnitProto::getUpgraded(spellId));
    if (map == nullptr || upgraded == nullptr)
        return;
    const TDUnitProto& u = *upgraded;
    if (u.firesplash) {
        FireSplashModifier* burn = new FireSplashModifier(std::string(), u.strength, u.speed, nullptr, position, u.r);
        burn->period = kBurnPeriod;
        map->mapModifiers.push_back(burn);
    }
    if (u.splash) {
        for (TDEnemy* enemy : EnemiesWithin(map, position, u.r)) {
            enemy->takeDamageAmount(u.strength);
            // The spell's own strikes pass over it.
            struckEnemies.push_back(enemy);
        }
    }
    if (u.hold)
        map->mapModifiers.push_back(new MapImpassableArea(u.speed, position, u.r));
    if (u.dot)
        map->mapModifiers.push_back(new DotModifierArea(position, u.r, u.strength, u.speed));
    if (u.boostTower)
        map->mapModifiers.push_back(new TowersBoost(u.speed, u.strength / kPercent));
    if (!u.onAmmo.empty()) {
        if (TDEmitterWrapper* effect = td::StartEffect(map->queuedEffects, u.onAmmo, position, false, false)) {
            // Stretched to the upgraded spell's duration; as it is when
            // that lasts no time.
            const TDUnitProto* own = map->dataLib != nullptr ? map->dataLib->getProto(spellId) : nullptr;
            if (own != nullptr && u.speed != 0.0f)
                effect->speed = own->speed / u.speed;
        }
    }
    // The prototype's own sprite folder, "td/" and its psd, as every
    // prototype finds it (the psd alone names no folder of an atlas).
    if (u.resource != nullptr && u.resource->hasFolder && map->spritesLayer != nullptr) {
        const std::wstring& folder = u.resource->name;
        AddSprite(map, folder, position, 0.0f);
        AddSprite(map, folder, generatePoint(position, kSpriteRingOuter, kSpriteRingInner), kSecondSpriteDelay);
        AddSprite(map, folder, generatePoint(position, kSpriteRingOuter, kSpriteRingInner), kThirdSpriteDelay);
    }
    map->postTutorial(L"spell_casted");
}

void TDSpell::update(float dt)
{
    TDMap* map = td::CurrentMap();
    const TDUnitProto* proto = map != nullptr && map->dataLib != nullptr ? map->dataLib->getProto(spellId) : nullptr;
    if (proto == nullptr) {
        alive = false;
        return;
    }
    animTime += dt;
    alive = animTime < proto->speed;
    if (!alive)
        return;
    for (TDEnemy* enemy : EnemiesWithin(map, position, proto->r)) {
        if (std::find(struckEnemies.begin(), struckEnemies.end(), enemy) != struckEnemies.end())
            continue;
        // Raw: no immunity, no health bar, no sound.
        enemy->hp -= proto->strength;
        if (proto->stun)
            enemy->modifiers.push_back(new StunModifier(std::string(), 0.0f, proto->speed, nullptr));
        struckEnemies.push_back(enemy);
    }
}
