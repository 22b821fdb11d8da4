// The map's services for enemies: putting one on the map for a mob record,
// a carrier's troops, and forgetting an enemy that leaves play.
#include "td/map/TDMap.h"

#include "td/data/TDSpritesLayer.h"
#include "td/map/TDParticle.h"
#include "td/map/TDPoints.h"
#include "td/units/TDBullets.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDInnateModifiers.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/Log.h"

#include <algorithm>

namespace {

// The unit every carrier drops.
constexpr int kTroopUnit = 11;
// Troops stand this far apart on the carrier's link, the first this far
// behind it, and none further along than kLastTroopStart before the spread.
constexpr float kTroopSpacing = 0.1f;
constexpr float kLastTroopStart = 0.85f;

void RefuseSpawn(TDMobRec* mob, const wchar_t* why)
{
    LOG_LINE(L"Enemy of unit %d not sent: %s") % mob->unitId % why;
    // Its record ends as if killed, so that its wave can still finish.
    mob->mobState = TDMobRec::kKilled;
}

} // namespace

TDEnemy* TDMap::spawnEnemy(TDMobRec* mob, TDPoint* point)
{
    if (mob == nullptr || waveSet == nullptr)
        return nullptr;
    // An enemy that could not walk is never made: no leak, no reward.
    if (point == nullptr) {
        RefuseSpawn(mob, L"no point to start from");
        return nullptr;
    }
    const TDUnitProto* proto = TDEnemy::findUpgrade(dataLib, mob->unitId, mob->level - 1);
    if (proto == nullptr) {
        RefuseSpawn(mob, L"no such unit");
        return nullptr;
    }
    TDPoint* goal = pointSet != nullptr ? pointSet->getGoal() : nullptr;
    std::vector<int> path;
    if (proto->straight) {
        if (goal != nullptr)
            path = {point->id, goal->id};
    } else {
        path = findPath(point, goal);
    }
    if (path.size() < 2) {
        RefuseSpawn(mob, L"no route to the goal");
        return nullptr;
    }

    TDEnemy* enemy = waveSet->spawnEnemy(mob, point);
    td::AddInnateModifiers(enemy);
    enemy->path = path;
    // Lane walkers take their place with their first step; until then they
    // stand on the point, never at the map's origin.
    enemy->pos = point->position();
    enemy->drawPos = enemy->pos;
    if (!proto->straight)
        enemy->checkPathModifiers();
    return enemy;
}

void TDMap::dropTroops(TDEnemy* carrier, int count)
{
    if (carrier == nullptr || carrier->mob == nullptr || carrier->mob->wave == nullptr || count < 1)
        return;
    const size_t at = static_cast<size_t>(carrier->pathIndex);
    TDPoint* dropPoint =
        pointSet != nullptr && at < carrier->path.size() ? pointSet->getPoint(carrier->path[at]) : nullptr;
    // Nowhere to stand: no troops.
    if (dropPoint == nullptr)
        return;
    const float t0 = std::min(kLastTroopStart, std::max(0.0f, carrier->linkT - kTroopSpacing));
    TDWaveProto* wave = carrier->mob->wave;
    for (int i = 0; i < count; ++i) {
        TDMobRec* record = new TDMobRec(wave);
        record->unitId = kTroopUnit;
        record->level = carrier->level + 1;
        record->x = TDMobRec::kMadeInPlay;
        record->y = carrier->mob->y;
        record->spawned = true;
        wave->mobs.push_back(record);
        TDEnemy* troop = spawnEnemy(record, dropPoint);
        if (troop == nullptr)
            continue;
        troop->path = carrier->path;
        troop->pathIndex = carrier->pathIndex;
        troop->spawnPoint = carrier->spawnPoint;
        troop->linkTime = carrier->linkTime;
        troop->pos = carrier->pos;
        troop->drawPos = carrier->pos;
        troop->linkT = kTroopSpacing * static_cast<float>(i) + t0;
    }
}

void TDMap::informEnemyKill(TDEnemy* enemy)
{
    if (enemy == nullptr)
        return;
    if (selectedEnemy == enemy)
        selectedEnemy = nullptr;
    if (bulletSet != nullptr)
        bulletSet->informBullets(enemy);
    for (TDTower* tower : towers)
        if (tower->targetEnemy == enemy)
            tower->disengage();
    // Sprites that followed it stay where it was last drawn.
    if (spritesLayer != nullptr)
        spritesLayer->unlinkEnemy(enemy);
    // A beam that held it keeps where it was.
    for (TDParticle* particle : particles)
        particle->forgetEnemy(enemy);
    if (enemy->mob != nullptr && enemy->mob->wave != nullptr) {
        const TDUnitProto* proto = enemy->getCurrentUpgrade();
        enemy->mob->wave->OnKill(proto != nullptr ? proto->id : enemy->mob->unitId, enemy->linkTime, enemy->mob);
    }
}
