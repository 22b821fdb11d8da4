#include "td/units/TDAreaModifiers.h"

#include "td/CurrentGame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDEnemyModifiers.h"
#include "td/units/TDTower.h"
#include "td/units/TDTowerSerials.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <algorithm>
#include <memory>

namespace {

const char* const kHammerEffect = "hammer";

std::vector<TDEnemy*> EnemiesIn(const TDModifier& area)
{
    std::vector<TDEnemy*> out;
    const TDMap* map = td::CurrentMap();
    if (map != nullptr && map->waveSet != nullptr)
        map->waveSet->getInRadius(area.center, area.areaDiameter, out);
    return out;
}

// How much faster than its own the hammer effect runs: the boost spell's
// duration over the upgraded spell's, so that it lasts as long as the
// boost; 1 when either is missing or the upgraded one lasts no time.
float HammerSpeed(const TDMap* map)
{
    const TDUnitProto* spell = map->dataLib != nullptr ? map->dataLib->getProto(TowersBoost::kBoostSpell) : nullptr;
    const std::unique_ptr<TDUnitProto> upgraded(TDUnitProto::getUpgraded(TowersBoost::kBoostSpell));
    if (spell == nullptr || upgraded == nullptr || upgraded->speed == 0.0f)
        return 1.0f;
    return spell->speed / upgraded->speed;
}

} // namespace

MapImpassableArea::MapImpassableArea(float seconds, const math::Point2<float>& point, float diameter)
    : TDModifier(std::string(), 0.0f, seconds, nullptr)
{
    center = point;
    areaDiameter = diameter;
}

void MapImpassableArea::apply(TDEnemy*, float)
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->dataLib == nullptr)
        return;
    for (TDEnemy* enemy : EnemiesIn(*this))
        if (const TDUnitProto* unit = enemy->mob != nullptr ? map->dataLib->getProto(enemy->mob->unitId) : nullptr)
            enemy->speedPenalty = unit->speed;
}

DotModifierArea::DotModifierArea(const math::Point2<float>& point, float diameter, float strength, float seconds)
    : TDModifier(std::string(), strength, seconds, nullptr)
{
    center = point;
    areaDiameter = diameter;
}

void DotModifierArea::apply(TDEnemy*, float)
{
    for (TDEnemy* enemy : EnemiesIn(*this)) {
        DotModifier* dot = new DotModifier(std::string(), value, duration, nullptr);
        dot->period = kDotPeriod;
        // Under the same-owner rule; one not taken is deleted.
        td::AddModifier(enemy->modifiers, dot);
    }
}

namespace {

// Every boost alive, whatever list holds it: an ending boost asks the others
// without reaching into a list that may be being emptied.
std::vector<const TowersBoost*>& LiveBoosts()
{
    static std::vector<const TowersBoost*> live;
    return live;
}

} // namespace

TowersBoost::TowersBoost(float seconds, float factor) : TDModifier(std::string(), factor, seconds, nullptr)
{
    LiveBoosts().push_back(this);
}

bool TowersBoost::holds(const TDTower* tower) const
{
    for (size_t i = 0; i < boostedTowers.size(); ++i)
        if (boostedTowers[i] == tower && boostedSerials[i] == td::TowerSerial(tower))
            return true;
    return false;
}

void TowersBoost::apply(TDEnemy*, float)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    for (TDTower* tower : map->towers) {
        const TDUnitProto* level = tower->getCurrentUpgrade(-1);
        if (level == nullptr || tower->bonusProto == nullptr)
            continue;
        tower->bonusProto->strength += level->strength * value;
        tower->bonusProto->r += level->r * value;
        if (holds(tower))
            continue;
        const math::Point2<float> above(tower->drawPos.x, tower->drawPos.y - kHammerRise);
        if (TDEmitterWrapper* hammer = td::StartEffect(map->topEffects, kHammerEffect, above, true)) {
            hammer->speed = HammerSpeed(map);
            hammerEffects.push_back(hammer);
        }
        boostedTowers.push_back(tower);
        boostedSerials.push_back(td::TowerSerial(tower));
        tower->spellBoosted = true;
    }
}

TowersBoost::~TowersBoost()
{
    std::vector<const TowersBoost*>& live = LiveBoosts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    for (TDEmitterWrapper* hammer : hammerEffects) {
        auto found = std::find(map->topEffects.begin(), map->topEffects.end(), hammer);
        // One the list no longer holds is gone already.
        if (found == map->topEffects.end())
            continue;
        map->topEffects.erase(found);
        delete hammer;
    }
    // Another boost still running keeps its towers held.
    for (TDTower* tower : map->towers) {
        bool held = false;
        for (const TowersBoost* other : live)
            held = held || (other->active && other->holds(tower));
        if (!held)
            tower->spellBoosted = false;
    }
}
