/*
 * Deals damage at a place on the map, in two ways: burning ground strikes again at each apply
 * until its time is up, while a blast does all its work in its constructor. Both ask the current
 * map's wave set for the enemies in a circle given by its diameter, and do nothing without a map.
 * The remaining kind only carries a place, a size and a marker.
 */
#include "td/units/TDMapModifiers.h"

#include "td/CurrentGame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDMap.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/ParticleEmitter.h"

namespace {

} // namespace

FireSplashModifier::FireSplashModifier(const std::string& text, float strength, float seconds, TDTower* maker,
                                       const math::Point2<float>& at, float diameter)
    : TDModifier(text, strength, seconds, maker)
{
    center = at;
    areaDiameter = diameter;
}

void FireSplashModifier::apply(TDEnemy*, float)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->waveSet == nullptr)
        return;
    std::vector<TDEnemy*> burnt;
    map->waveSet->getInRadius(center, areaDiameter, burnt);
    // The amount is per apply and not scaled by dt. With a value of 4 and a period of 0.5, an
    // enemy that stays inside takes a little under 8 a second.
    for (TDEnemy* enemy : burnt)
        enemy->takeDamageAmount(value);
}

AreaDamageModifier::AreaDamageModifier(const std::string& text, float strength, float seconds, TDTower* maker,
                                       const math::Point2<float>& at, float diameter)
    : TDModifier(text, strength, seconds, maker)
{
    modifierState = kSplashMarker;
    center = at;
    areaDiameter = diameter;
}

// The duration of 0 is not kEndless, which is -1, so the first update with a positive step ends
// it. The owner is null, so nothing ties the blast to the tower once the constructor returns.
BlastModifier::BlastModifier(TDBullet* bullet) : TDModifier("", 0.0f, 0.0f, nullptr)
{
    TDMap* map = td::CurrentMap();
    if (bullet == nullptr || bullet->tower == nullptr || map == nullptr || map->dataLib == nullptr)
        return;
    const TDUnitProto* level = bullet->tower->getCurrentUpgrade(-1);
    const TDUnitProto* ammo = level != nullptr ? map->dataLib->getProto(level->ammoid) : nullptr;
    if (ammo == nullptr)
        return;
    if (map->waveSet != nullptr) {
        std::vector<TDEnemy*> hurt;
        map->waveSet->getInRadius(bullet->position, ammo->r, hurt);
        for (TDEnemy* enemy : hurt)
            enemy->takeDamageAmount(level->strength);
    }
    // The damage is already done at this point; an empty name only means that nothing is shown.
    if (ammo->onHit.empty())
        return;
    TDEmitterWrapper* effect = new TDEmitterWrapper(ammo->onHit);
    if (effect->emitter != nullptr) {
        effect->emitter->SetPosition(bullet->position, true);
        effect->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    }
    map->queuedEffects.push_back(effect);
}
