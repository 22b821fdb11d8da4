#include "td/units/TDHoldAndTeleport.h"

#include "td/CurrentGame.h"
#include "td/data/SoundTags.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

namespace {

const char* const kPortalEffect = "portal_1";
const char* const kSentBackEffect = "blow_bub";
const wchar_t* const kSentBackSound = L"teleportEnemy";
// Seconds before the end that each portal opens.
constexpr float kStartPortalLead = 1.0f;
constexpr float kEnemyPortalLead = 2.0f;
// The portal over the enemy floats above its feet.
constexpr float kEnemyPortalRise = 15.0f;

// The first point of the enemy's route, or null.
TDPoint* RouteStart(const TDMap* map, const TDEnemy* enemy)
{
    if (map == nullptr || map->pointSet == nullptr || enemy->path.empty())
        return nullptr;
    return map->pointSet->getPoint(enemy->path.front());
}

} // namespace

HoldAndTeleport::HoldAndTeleport(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
    modifierState = kHolding;
}

HoldAndTeleport::~HoldAndTeleport()
{
    td::InterruptEffect(startPortal);
    td::InterruptEffect(enemyPortal);
}

void HoldAndTeleport::update(TDEnemy* enemy, float dt)
{
    TDModifier::update(enemy, dt);
    if (!active && modifierState == kHolding) {
        active = true;
        modifierState = kTeleporting;
    }
}

void HoldAndTeleport::checkOwner(TDTower* tower)
{
    if (!isFrom(tower))
        return;
    owner = nullptr;
    ownerSerial = 0;
}

void HoldAndTeleport::finish()
{
    // The portal over the enemy's old place goes; a new one opens over it
    // for the last half second.
    td::InterruptEffect(enemyPortal);
    enemyPortal = nullptr;
    modifierState = kDone;
    totalTime = 0.0f;
    duration = kAfterSeconds;
}

void HoldAndTeleport::apply(TDEnemy* enemy, float)
{
    TDMap* map = td::CurrentMap();
    if (enemy == nullptr || map == nullptr)
        return;
    const float left = duration - totalTime;
    if (left < kStartPortalLead && startPortal == nullptr)
        if (const TDPoint* start = RouteStart(map, enemy))
            startPortal = td::StartEffect(map->queuedEffects, kPortalEffect, start->position(), true);
    if (left < kEnemyPortalLead && enemyPortal == nullptr)
        enemyPortal = td::StartEffect(map->queuedEffects, kPortalEffect,
                                      math::Point2<float>(enemy->drawPos.x, enemy->drawPos.y - kEnemyPortalRise), true);
    switch (modifierState) {
    case kHolding:
        if (const TDUnitProto* unit =
                map->dataLib != nullptr && enemy->mob != nullptr ? map->dataLib->getProto(enemy->mob->unitId) : nullptr)
            enemy->speedPenalty = unit->speed;
        break;
    case kTeleporting: {
        // A corpse stays where it fell: sending it back would make it walk
        // again and die a second time.
        if (enemy->isDying()) {
            finish();
            break;
        }
        enemy->pathIndex = 0;
        enemy->linkTime = 0.0f;
        enemy->linkT = 0.0f;
        r7::SoundTags::Instance()->playTag(kSentBackSound);
        // A sold tower has been forgotten (checkOwner) and is not touched.
        if (owner != nullptr) {
            owner->towerState = TDTower::kIdle;
            owner->targetEnemy = nullptr;
            owner->disengage();
        }
        if (TDPoint* start = RouteStart(map, enemy))
            enemy->spawnPoint = start;
        td::StartEffect(map->queuedEffects, kSentBackEffect, enemy->drawPos, false);
        const TDUnitProto* level = enemy->getCurrentUpgrade();
        if (level == nullptr || !level->straight)
            enemy->enemyState = TDEnemy::kWalking;
        finish();
        break;
    }
    default: break;
    }
}
