/*
 * Runs an enemy's life on the map: creation from a mob record, walking, damage, death, reward and
 * being raised again. Each update first advances the timers and fades, then starts a death if the
 * hit points are spent, and only an enemy neither dying, fading nor in its special action reaches
 * the walking code. Damage merely lowers hp; the enemy's own update turns that into a death, which
 * keeps the reward to one payment. The prototype and the lane are borrowed from the library and
 * the path cache, and both are looked up again when a generation number or the key changes.
 */
#include "td/units/TDEnemy.h"

#include "td/CurrentGame.h"
#include "td/data/GameImage.h"
#include "td/data/SoundTags.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDModifier.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/Invariant.h"
#include "math/MathLib.h"
#include "math/Random.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"

#include <cmath>

namespace {

constexpr wchar_t kWywernShadow[] = L"td/data/ui_parts/shadows/wywern_shadow";
constexpr wchar_t kDragonShadow[] = L"td/data/ui_parts/shadows/dragon_shadow";
constexpr char kExplosionEffect[] = "mg_00";
// A lane point's normal pointing up by more than this turns the sprite left.
constexpr float kFacingLeftNormalY = -0.05f;
// The lane of an enemy whose link has none.
const std::vector<TDPathPoint*> kNoLane;

TDPoint* PointOf(const TDMap* map, int id)
{
    return map != nullptr && map->pointSet != nullptr ? map->pointSet->getPoint(id) : nullptr;
}

void PlayTag(const wchar_t* format, int id)
{
    r7::SoundTags::Instance()->playTag(format, id);
}

// Whether an animation of n frames at fps has been played once by time t.
// A group without frames, or a prototype without a frame rate, has nothing
// to play: it counts as played at once, so that no enemy waits on it for ever.
bool Played(int n, float fps, float t)
{
    // Twelve frames at 24 per second have played once t reaches 0.5. The negated comparison also
    // catches a frame rate that is not a number.
    return n <= 0 || !(fps > 0.0f) || t >= static_cast<float>(n) / fps;
}

// The number of frames of the group of the prototype's sprite.
int FrameCount(const TDUnitProto* proto, UnitResource::GroupIndex group)
{
    if (proto == nullptr || proto->resource == nullptr)
        return 0;
    const std::vector<TDFrameEntry*>* frames = proto->resource->getGroup(group);
    return frames != nullptr ? static_cast<int>(frames->size()) : 0;
}

} // namespace

// Record levels count from 1 and the enemy's from 0, so a level 1 record becomes level 0, which
// findUpgrade answers with the unit's own prototype. Both members must be set before the body
// runs, since getCurrentUpgrade reads them.
TDEnemy::TDEnemy(TDMobRec* mob_) : level(mob_ != nullptr ? mob_->level - 1 : 0), mob(mob_)
{
    const TDUnitProto* proto = getCurrentUpgrade();
    if (proto == nullptr)
        return;
    const int walkFrames = FrameCount(proto, UnitResource::kWalkGroup);
    // A random start within one walk cycle keeps enemies made together from stepping in unison.
    if (proto->fps > 0.0f)
        animTime = static_cast<float>(walkFrames) / proto->fps * math::RandomUnit(0);
    hp = getMaxHP();
    if (proto->resource != nullptr) {
        for (const auto& group : proto->resource->groups) {
            const std::pair<float, float> bounds = getBounds(group.second);
            spriteWidth = std::max(spriteWidth, bounds.first);
            spriteHeight = std::max(spriteHeight, bounds.second);
        }
    }
    if (proto->air) {
        const int id = proto->id;
        if (id == 3 || id == 30 || id == 31 || id == 38)
            shadow = td::GetImage(kWywernShadow, nullptr);
        else if (id == 10 || id == 32 || id == 33)
            shadow = td::GetImage(kDragonShadow, nullptr);
    }
}

TDEnemy::~TDEnemy()
{
    delete shadow;
    td::DeleteModifiers(modifiers);
}

// If a unit's levels carry levelid 1 and 2, level 2 finds the second, and level 5 matches none and
// falls back to the last in the list.
TDUnitProto* TDEnemy::findUpgrade(const TDDataLib* library, int unitId, int level)
{
    if (library == nullptr)
        return nullptr;
    TDUnitProto* unit = library->getProto(unitId);
    if (unit == nullptr || level == 0 || unit->levels.empty())
        return unit;
    for (TDUnitProto* candidate : unit->levels)
        if (candidate->levelid == level)
            return candidate;
    return unit->levels.back();
}

TDUnitProto* TDEnemy::getCurrentUpgrade() const
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || mob == nullptr || map->dataLib == nullptr)
        return nullptr;
    // Asked for by every tower about every enemy each frame.
    const unsigned generation = map->dataLib->generation();
    // The library's generation is never 0, so a new enemy always misses here the first time. A
    // null answer is kept like any other until the key changes.
    if (generation != keptGeneration || mob->unitId != keptUnit || level != keptLevel) {
        keptProto = findUpgrade(map->dataLib, mob->unitId, level);
        keptGeneration = generation;
        keptUnit = mob->unitId;
        keptLevel = level;
    }
    return keptProto;
}

float TDEnemy::getMaxHP() const
{
    const TDUnitProto* proto = getCurrentUpgrade();
    const TDMap* map = td::CurrentMap();
    if (proto == nullptr || map == nullptr)
        return 0.0f;
    // The difficulty is a fraction added to 1: health 200 with a modifier of 0.5 gives 300.
    return proto->health * (1.0f + map->gameModeModifier());
}

void TDEnemy::update(float dt)
{
    // A finished enemy waits for the waves to remove it; it never dies,
    // leaks or raises anyone again.
    if (!alive)
        return;
    // Dying may only go on to fading, and fading may only stay; any other change since the last
    // step would let a corpse walk or be paid for twice.
    TD_INVARIANT(!(stateSeen == kDying || stateSeen == kFading) || enemyState == kFading || enemyState == stateSeen);
    stateSeen = enemyState;
    invisibleTime -= dt;
    visibilityTarget = invisibleTime > 0.0f ? kInvisibleVisibility : 1.0f;
    math::MoveToVal(visibility, dt, visibilityTarget);
    hasteTime -= dt;
    // The end of haste resets only the target; speedFactor then glides back to 1 instead of
    // jumping.
    if (hasteTime <= 0.0f) {
        hasteTarget = 1.0f;
        hasteTime = 0.0f;
    }
    math::MoveToVal(speedFactor, dt, hasteTarget);
    hpBarTime = std::max(0.0f, hpBarTime - dt);
    if (fadeSpeed != 0.0f) {
        // The same code runs the fade in and the fade out. At 1.5 per second a full fade takes
        // about 0.67 seconds, then the value is clamped and the speed set to 0.
        fadeAlpha += fadeSpeed * dt;
        if (fadeAlpha > 1.0f || fadeAlpha < 0.0f) {
            fadeAlpha = fadeAlpha > 1.0f ? 1.0f : 0.0f;
            fadeSpeed = 0.0f;
        }
    }

    TDUnitProto* proto = getCurrentUpgrade();
    TDMap* map = td::CurrentMap();
    // Without a prototype there is nothing to pay or drop: finished as it is.
    if (proto == nullptr || map == nullptr) {
        alive = false;
        return;
    }
    // isDying keeps die to a single call, as hp stays at or below 0 throughout the death.
    if (hp <= 0.0f && !isDying()) {
        die(proto, map);
        return;
    }
    // An enemy whose speed is wholly taken away freezes in its frame, but a death animation must
    // run on or the corpse would never be finished.
    if (proto->speed - speedPenalty > 0.0f || isDying())
        animTime += dt;

    if (enemyState == kFading) {
        if (fadeAlpha <= 0.0f) {
            // Cleared before the raising, so this enemy is already finished when the skeleton
            // takes its place.
            alive = false;
            checkRaiseDead();
            animTime = 0.0f;
        }
        return;
    }
    if (enemyState == kDying) {
        if (proto->air) {
            deathSpin += kDeathSpinSpeed * dt;
            deathFall += kDeathFallSpeed * dt;
        }
        const int n = FrameCount(proto, UnitResource::kDeathGroup);
        // Without death frames there is no corpse to fade: the enemy is finished and offered for
        // raising in this very step.
        if (n == 0) {
            alive = false;
            checkRaiseDead();
        } else if (Played(n, proto->fps, animTime)) {
            // The last frame stays while the corpse fades.
            animTime = proto->fps > 0.0f ? static_cast<float>(n - 1) / proto->fps : 0.0f;
            // With 8 frames at 10 per second the time was just set to 0.7, where the last frame
            // starts.
            enemyState = kFading;
            fadeSpeed = -kFadeSpeed;
        }
        return;
    }

    if (enemyState == kSpecial) {
        // When the action has played, the enemy is walking again and already moves in this same
        // step. A sprite without special frames therefore stands no longer than until this check.
        if (Played(FrameCount(proto, UnitResource::kSpecialGroup), proto->fps, animTime)) {
            animTime = 0.0f;
            enemyState = kWalking;
        }
    } else {
        // A held enemy takes this branch too: its state alone stops neither the walk cycle nor the
        // walking below.
        const int n = FrameCount(proto, UnitResource::kWalkGroup);
        if (n > 0 && Played(n, proto->fps, animTime))
            animTime = 0.0f;
    }
    td::DeleteInactiveModifiers(modifiers);
    // It stands while it performs its special action.
    if (enemyState == kSpecial)
        return;

    linkTime += dt;
    // A link needs two points: with 4 points in path the last valid pathIndex is 2. The functions
    // called below index path[pathIndex + 1] without checking again.
    if (pathIndex < 0 || static_cast<size_t>(pathIndex) + 1 >= path.size()) {
        // No link ahead (a route that was never whole): nothing to walk.
        alive = false;
        return;
    }
    // mob is not null here, because getCurrentUpgrade returns no prototype without one.
    findLane(map, TDPrecalcPath::laneOffset(mob->y));
    if (proto->straight)
        walkStraight(proto, map, dt);
    else
        walkLane(proto, map, dt);
}

// Leaves route pointing at a polyline that belongs to the cache, so this has to run before each
// walking step: after a change of the cache the old pointer may no longer hold.
void TDEnemy::findLane(TDMap* map, int lane)
{
    const int from = path[pathIndex];
    const int to = path[pathIndex + 1];
    TDPrecalcPath* cache = map->pathCache;
    // The cache hands out the same lane for a link until it changes.
    if (cache != nullptr && cache->generation() == keptLaneGeneration && from == keptLaneFrom && to == keptLaneTo &&
        lane == keptLane)
        return;
    TDLink* link = map->linkSet != nullptr ? map->linkSet->linkBetween(PointOf(map, from), PointOf(map, to)) : nullptr;
    // A link the level lacks leaves no lane, which ends the link.
    route = cache != nullptr ? cache->routeOrCut(link, lane) : nullptr;
    // After the lookup: a lane cut for it changed the cache.
    keptLaneGeneration = cache != nullptr ? cache->generation() : 0;
    keptLaneFrom = from;
    keptLaneTo = to;
    keptLane = lane;
}

void TDEnemy::walkStraight(TDUnitProto* proto, TDMap* map, float dt)
{
    const TDPoint* goal = map->pointSet != nullptr ? map->pointSet->getGoal() : nullptr;
    if (goal != nullptr && dist2f(drawPos, goal->position()) < kStraightArrival)
        map->hitGoal(this);
    linkTime = dt;
    // pathIndex does not advance in this function, so the flyer steers for the same point on every
    // step.
    const TDPoint* target = PointOf(map, path[pathIndex + 1]);
    if (target == nullptr)
        return;
    const math::Point2<float> d = target->position() - pos;
    facingLeft = d.x < 0.0f;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // On the point itself there is no way to go this step.
    if (length > 0.0f)
        pos += d * (proto->speed * dt / length);
    drawPos = pos;
}

// Returns a reference in either case, with one shared empty list standing in for a missing lane.
const std::vector<TDPathPoint*>& TDEnemy::lanePoints() const
{
    return route != nullptr ? *route : kNoLane;
}

void TDEnemy::walkLane(TDUnitProto* proto, TDMap* map, float dt)
{
    const std::vector<TDPathPoint*>& lanePoints = this->lanePoints();
    // In pixels: speed 60, penalty 20, factor 1 and a step of 0.05 seconds give 2.
    const float distance = (proto->speed - speedPenalty) * dt * speedFactor;
    linkT = map->findT3(lanePoints, linkT, distance);
    // A parameter outside 0 to 1, or not a number, ends the link. The position stays as it is for
    // this step and any distance left over is dropped; the next link starts at 0.
    if (linkT >= 1.0f || linkT < 0.0f || std::isnan(linkT)) {
        linkT = 0.0f;
        linkTime = 0.0f;
        pathIndex += 1;
        // With 4 points, moving from index 2 to 3 leaves no link ahead, so the enemy has reached
        // the goal.
        if (static_cast<size_t>(pathIndex) + 1 < path.size()) {
            checkPathModifiers();
        } else {
            map->hitGoal(this);
            alive = false;
        }
        return;
    }
    const size_t n = lanePoints.size();
    // Picks the lane point at or before the enemy: 11 points and linkT 0.57 give 5.7, hence index
    // 5. An empty lane must have ended the link above, as n - 1 would wrap.
    size_t k = static_cast<size_t>(static_cast<float>(n - 1) * linkT);
    if (k > n - 1)
        k = n - 1;
    facingLeft = lanePoints[k]->ny <= kFacingLeftNormalY;
    const point2f next = map->calcLinearPath(lanePoints, linkT, this);
    prevPos = pos;
    pos = next;
    const math::Point2<float> d = pos - prevPos;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A step that does not move keeps the last direction.
    if (length > 0.0f)
        direction = d * (1.0f / length);
    drawPos = pos;
}

// Called once per enemy, from update. The state changes before the explosion, so that the blast
// passes over the enemy that caused it.
void TDEnemy::die(TDUnitProto* proto, TDMap* map)
{
    if (proto->carrier)
        map->dropTroops(this, kCarrierTroops);
    enemyState = kDying;
    PlayTag(L"enemy%ddie", proto->id);
    const float c = proto->cost;
    const float f = inRadius();
    const float b = map->killRewardBonus;
    // The gold towers' share is rounded to the nearest whole number and the kill bonus is rounded
    // up. Cost 10, share 0.5 and bonus 0.25 give 5 + 10 + 3 = 18.
    const int reward = static_cast<int>(std::trunc(f * c + 0.5f) + c + std::ceil(b * c));
    if (map->scoreCounter != nullptr)
        map->scoreCounter->killScore(reward, point2f(drawPos.x, drawPos.y - kRewardRise));
    if (map->popups != nullptr)
        map->popups->addPopup(drawPos, HUDPopups::kMoneyKind)->text = L"+ " + std::to_wstring(reward);
    // The death animation is timed from 0, not from where the walk cycle stood.
    animTime = 0.0f;
    if (proto->explodeStr > 0.0f)
        explode(proto, map);
}

void TDEnemy::explode(TDUnitProto* proto, TDMap* map)
{
    TDEmitterWrapper* blast = new TDEmitterWrapper(kExplosionEffect);
    if (blast->emitter != nullptr) {
        blast->emitter->SetPosition(pos, true);
        blast->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    }
    // The wrapper is handed to the map's effects even when it has no emitter.
    map->topEffects.push_back(blast);
    if (map->waveSet == nullptr)
        return;
    // By index: an enemy that dies of the blast drops its troops only in its
    // own next step, but the list is walked as it stands.
    std::vector<TDEnemy*>& enemies = map->waveSet->enemies;
    for (size_t i = 0; i < enemies.size(); ++i) {
        TDEnemy* other = enemies[i];
        // Enemies exactly on the radius are hit. One that is killed explodes in turn only from its
        // own update, so a chain of explosions does not recurse through this loop.
        if (other->alive && other->enemyState != kDying && dist2f(other->pos, pos) <= proto->explodeRadius)
            other->takeDamageAmount(proto->explodeStr);
    }
}

float TDEnemy::inRadius() const
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return 0.0f;
    float share = 0.0f;
    for (TDTower* tower : map->towers) {
        // Shares of several towers add up: levels with health 20 and 30 in range give 0.5, half
        // the cost on top.
        const TDUnitProto* level = tower->getCurrentUpgrade(-1);
        // A gold tower's "health" is its share of the reward, in percent.
        if (level != nullptr && level->goldIncome > 0 && tower->towerRadius() >= dist2f(drawPos, tower->towerPos))
            share += level->health / 100.0f;
    }
    return share;
}

// hp may drop below 0 here; nothing is paid or animated until update sees it. An amount of 0 still
// shows the bar and plays the hit sound, but does not reveal an invisible enemy.
void TDEnemy::takeDamageAmount(float amount)
{
    if (isDying())
        return;
    hpBarTime = 2.5f;
    hp -= amount;
    if (amount > 0.0f) {
        invisibleTime = 0.0f;
        visibilityTarget = 1.0f;
    }
    if (mob != nullptr)
        PlayTag(L"enemy%dhit", mob->unitId);
}

void TDEnemy::checkRaiseDead()
{
    // A skeleton is not raised again, which keeps a necromancer from reviving the same corpse
    // without end. The new record needs a wave to join, so a mob without one is left alone.
    if (mob == nullptr || mob->unitId == kSkeletonUnit || mob->wave == nullptr)
        return;
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->waveSet == nullptr)
        return;
    std::vector<TDEnemy*>& enemies = map->waveSet->enemies;
    TDEnemy* raiser = nullptr;
    for (TDEnemy* candidate : enemies) {
        // A dying or fading necromancer raises nobody.
        if (candidate == this || candidate->isDying())
            continue;
        const TDUnitProto* p = candidate->getCurrentUpgrade();
        if (p == nullptr || !p->raiseDead || candidate->speedPenalty == -p->speed)
            continue;
        // The first match in list order raises the corpse, even if another necromancer stands
        // nearer.
        if (dist2f(pos, candidate->pos) < p->r) {
            raiser = candidate;
            break;
        }
    }
    if (raiser == nullptr)
        return;
    // The record joins the corpse's wave, marked as already spawned. It copies y because the
    // walking code derives the lane from it, so the skeleton keeps to the corpse's lane.
    TDMobRec* record = new TDMobRec(mob->wave);
    record->unitId = kSkeletonUnit;
    record->level = 1;
    record->x = TDMobRec::kMadeInPlay;
    record->y = mob->y;
    record->spawned = true;
    record->mobState = TDMobRec::kWaiting;
    mob->wave->mobs.push_back(record);
    const TDPoint* at = static_cast<size_t>(pathIndex) < path.size() ? PointOf(map, path[pathIndex]) : nullptr;
    // The search over the enemies is finished by now, and raiser points to the enemy itself rather
    // than into the list, so it stays valid if the list grows.
    TDEnemy* skeleton = map->spawnEnemy(record, const_cast<TDPoint*>(at));
    if (skeleton != nullptr) {
        // The skeleton resumes the route exactly where the corpse lay, but takes neither hp nor
        // the lane pointer from it; its lane is looked up on its first walking step. The special
        // state holds it in place while it rises.
        skeleton->pathIndex = pathIndex;
        skeleton->linkT = linkT;
        skeleton->spawnPoint = spawnPoint;
        skeleton->path = path;
        skeleton->linkTime = linkTime;
        skeleton->pos = pos;
        skeleton->drawPos = pos;
        skeleton->enemyState = kSpecial;
        skeleton->animTime = 0.0f;
    }
    // A necromancer already performing its action is not restarted, so several corpses in quick
    // succession share one animation.
    if (raiser->enemyState != kSpecial) {
        raiser->enemyState = kSpecial;
        raiser->animTime = 0.0f;
    }
}

// walkLane calls this after moving to a new link, so the value comes from the point just reached
// and holds until the next one. A missing point counts as 0, the lower layer.
void TDEnemy::checkPathModifiers()
{
    const TDPoint* point =
        static_cast<size_t>(pathIndex) < path.size() ? PointOf(td::CurrentMap(), path[pathIndex]) : nullptr;
    upperLayer = point != nullptr ? point->attributes->getFloat("upper") : 0.0f;
}

void TDEnemy::clearModifiers(TDTower* tower)
{
    // The survivors are gathered in order and swapped in, so no deleted modifier stays in the list
    // and nothing is erased while it is walked.
    std::vector<TDModifier*> kept;
    for (TDModifier* modifier : modifiers) {
        if (modifier->isFrom(tower))
            delete modifier;
        else
            kept.push_back(modifier);
    }
    modifiers.swap(kept);
}
