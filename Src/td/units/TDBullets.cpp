/*
 * Flies the towers' shots and settles what they hit. A TDBullet takes its level and start point
 * from its tower; each update moves it as a lobbed shell, an instant, a homing or a straight shot,
 * and clears alive when it is done. TDBullets owns the shots: addBullet adds launch and trail
 * effects, update flies the whole list before it deletes the dead, and render draws what is left.
 * Shots hold plain pointers, so killBulletsFrom and informBullets must run before a tower or an
 * enemy is deleted.
 */
#include "td/units/TDBullets.h"

#include "td/CurrentGame.h"
#include "td/data/SoundTags.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDMapModifiers.h"
#include "td/units/TDModifier.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/Owned.h"
#include "math/MathLib.h"
#include "render/Graphics.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <algorithm>

namespace {

const wchar_t* const kShellFolder = L"td/tower3_1b";
const wchar_t* const kShellGroup = L"fire";
// Entries of a rotating turret's shot anchor: one per direction.
constexpr int kDirections = 32;

TDUnitProto* Prototype(int id)
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->dataLib != nullptr ? map->dataLib->getProto(id) : nullptr;
}

float Degrees(float radians)
{
    return radians * 180.0f / math::PI;
}

// Reads ammo->resource without a test; the caller has to check it.
int ShotFrames(const TDUnitProto* ammo)
{
    const std::vector<TDFrameEntry*>* shot = ammo->resource->getGroup(UnitResource::kShotGroup);
    return shot != nullptr ? int(shot->size()) : 0;
}

// The entry at index of an anchor group, the index held inside the group;
// null for a missing or empty group.
const TDFrameEntry* Anchor(const UnitResource* resource, UnitResource::GroupIndex group, int index)
{
    const std::vector<TDFrameEntry*>* entries = resource != nullptr ? resource->getGroup(group) : nullptr;
    if (entries == nullptr || entries->empty())
        return nullptr;
    const int last = int(entries->size()) - 1;
    return (*entries)[size_t(std::max(0, std::min(index, last)))];
}

} // namespace

TDBullet::TDBullet(TDTower* shooter, TDEnemy* aimedAt) : tower(shooter), target(aimedAt)
{
    if (tower == nullptr)
        return;
    // Speed and way of flying stay those of this level, even if the tower is upgraded while the
    // shot is in the air.
    levelProto = tower->getCurrentUpgrade(-1);
    if (target != nullptr)
        aimPoint = target->drawPos;
    if (tower->directionIndex < 0 || tower->directionIndex >= kDirections)
        tower->directionIndex = 0;
    position = tower->towerPos;
    if (levelProto == nullptr)
        return;

    const UnitResource* resource = levelProto->resource;
    float width = 0.0f;
    float height = 0.0f;
    if (resource != nullptr) {
        // The largest width and height over the groups make one common frame, and the anchors
        // below are measured from its centre.
        for (const auto& group : resource->groups) {
            const std::pair<float, float> bounds = getBounds(group.second);
            width = std::max(width, bounds.first);
            height = std::max(height, bounds.second);
        }
    }
    if (levelProto->rotating) {
        // The anchors run the opposite way round to directionIndex: direction 8 reads entry 24.
        // Direction 0 gives 32, one past the end, and has to become 0, or Anchor would clamp it to
        // 31.
        const int index = kDirections - tower->directionIndex;
        const TDFrameEntry* shot = Anchor(resource, UnitResource::kShotAnchorGroup, index == kDirections ? 0 : index);
        const TDFrameEntry* base = Anchor(resource, UnitResource::kBaseAnchorGroup, 0);
        // Without both anchors the shot leaves from the tower's position.
        if (shot != nullptr && base != nullptr) {
            // In a frame of 100 by 80, with the shot anchor at 30, 20 and the base anchor at 45,
            // 35, the shot starts 20 + 5 = 25 to the right and 20 - 5 = 15 up.
            position.x += (width * 0.5f - shot->rect.x) + (width * 0.5f - base->rect.x);
            position.y -= (height * 0.5f - shot->rect.y) - (height * 0.5f - base->rect.y);
        }
    }
    const float d = dist2f(position, aimPoint);
    // Launched on its target the shot has no way to go: it has arrived.
    if (d > 0.0f)
        direction = (aimPoint - position) * (1.0f / d);
    flightSpeed = levelProto->speed;
    if (levelProto->ammoid == TDTower::kLobbedAmmo) {
        position.y -= kShellLift;
        shellFrame = new TDAnimatedFrame(kShellFolder, kShellGroup);
    }
}

TDBullet::~TDBullet()
{
    // The shot owns these two; its launch and hit effects are put in the map's lists instead.
    delete shellFrame;
    delete trailEmitter;
}

TDUnitProto* TDBullet::ammunition() const
{
    // Looked up afresh on each call; null without a level, a map or a data library, so each caller
    // tests the result.
    return levelProto != nullptr ? Prototype(levelProto->ammoid) : nullptr;
}

void TDBullet::update(float dt)
{
    TDUnitProto* ammo = ammunition();
    // Nothing to fly with: the shot ends without a hit.
    if (ammo == nullptr || tower == nullptr) {
        alive = false;
        return;
    }
    animTime += dt;
    phaseTime += dt;
    if (shellFrame != nullptr)
        shellFrame->update(dt);

    const bool lobbed = levelProto->ammoid == TDTower::kLobbedAmmo;
    // The arc is handled before the rise, so a shell that finishes rising takes its first step
    // along the curve in the next update, with phaseTime counted from 0.
    if (lobbed) {
        if (phase == kOnArc) {
            if (phaseTime <= kArcSeconds) {
                // phaseTime itself is the curve parameter, so changing kArcSeconds changes how
                // much of the curve is flown. After that time the shell is put exactly on arcEnd.
                const math::Point2<float> p =
                    calcBezier(arcStart.x, arcStart.y, arcControl.x, arcControl.y, arcEnd.x, arcEnd.y, phaseTime);
                // Must come before position changes, since the step from the old place gives the
                // direction. ATan2 gets x first: a step straight to the right is 90 degrees, and
                // less 90 that is 0.
                angle = convertAngle2(Degrees(math::ATan2(p.x - position.x, p.y - position.y)) - 90.0f);
                position = p;
            } else {
                phaseTime = 0.0f;
                phase = kLanded;
                position = arcEnd;
            }
        }
        if (phase == kRising) {
            // informBullets clears the target when its enemy goes, and without one there is no
            // place to end the arc.
            if (target == nullptr) {
                alive = false;
                return;
            }
            if (phaseTime < kRiseSeconds) {
                position.y -= flightSpeed * dt;
            } else {
                // The arc does not follow the target after this.
                phase = kOnArc;
                phaseTime = 0.0f;
                arcStart = position;
                arcEnd = target->drawPos;
                // Halfway along in x, and in y above the start by half the drop plus kArcLift:
                // from 100, 200 to 300, 260 it is 200, 170 - kArcLift.
                arcControl = math::Point2<float>(arcStart.x + 0.5f * (arcEnd.x - arcStart.x),
                                                 arcStart.y - 0.5f * (arcEnd.y - arcStart.y) - kArcLift);
            }
        }
    }

    const int frames = ammo->resource != nullptr ? ShotFrames(ammo) : 0;
    // A shell that landed in this update does not return here but goes on to the hit code below at
    // once.
    if (ammo->resource != nullptr && lobbed && phase != kLanded) {
        // A shell in the air neither hits nor leaves the range.
        moveTrail(dt);
        if (animTime > float(frames) / ammo->fps)
            animTime = 0.0f;
        return;
    }
    // kInstant marks a shot without flight: it strikes a target that is still there and ends, with
    // no call to doHit.
    if (levelProto->speed == kInstant) {
        if (target != nullptr)
            target->takeDamage(this, true);
        alive = false;
        return;
    }
    if (frames > 0) {
        // The shot animation of a flying shot runs at twice the game speed.
        animTime += dt;
        if (animTime > float(frames) / ammo->fps)
            animTime = 0.0f;
    }
    if (levelProto->aimed)
        flyHoming(dt);
    else
        flyStraight(ammo, dt);
    if (alive)
        moveTrail(dt);
}

void TDBullet::flyHoming(float dt)
{
    // A target gone or out of reach leaves a blast where the shot is.
    if (target == nullptr || dist2f(target->drawPos, tower->towerPos) > tower->towerRadius()) {
        blast();
        return;
    }
    const float d = dist2f(position, target->pos);
    // Tested before the step; with kArrival above 0 it also keeps a zero distance out of the
    // division below. After takeDamage nothing here reads the target again.
    if (d < kArrival) {
        target->takeDamage(this, true);
        doHit(position);
        alive = false;
        return;
    }
    direction = (target->pos - position) * (1.0f / d);
    position += direction * (dt * flightSpeed);
    angle = convertAngle2(Degrees(math::ATan2(direction.x, direction.y)) - 90.0f);
}

void TDBullet::flyStraight(TDUnitProto* ammo, float dt)
{
    // The direction was fixed at launch, so a target that moves or disappears does not bend the
    // flight.
    position += direction * (dt * flightSpeed);
    // Out of the range the shot vanishes without a hit.
    if (dist2f(position, tower->towerPos) > tower->towerRadius()) {
        alive = false;
        return;
    }
    if (dist2f(position, aimPoint) >= kArrival)
        return;
    // It explodes on the point it was aimed at: everyone within the
    // ammunition's r of it takes a splash hit, its own target included.
    std::vector<TDEnemy*> struck;
    // The enemies are collected first and damaged afterwards, so that whatever takeDamage does to
    // the waves' list cannot upset the search.
    TDMap* map = td::CurrentMap();
    if (map != nullptr && map->waveSet != nullptr) {
        const std::vector<TDEnemy*>& enemies = map->waveSet->enemies;
        const TDEnemyScan& scan = map->waveSet->scan;
        // The scan's places are matched to the list by index, so they are used just when it covers
        // this list; otherwise the enemy's own drawPos is read.
        const bool scanned = scan.covers(enemies);
        for (size_t i = 0; i < enemies.size(); ++i)
            if (dist2f(scanned ? scan.drawPlaces[i] : enemies[i]->drawPos, position) <= ammo->r)
                struck.push_back(enemies[i]);
    }
    for (TDEnemy* enemy : struck) {
        // The effect goes first because it reads the enemy's place. With 3 enemies struck, doHit
        // runs 4 times, the last time for the point of the explosion.
        doHit(enemy->drawPos);
        enemy->takeDamage(this, false);
    }
    doHit(position);
    alive = false;
}

void TDBullet::blast()
{
    TDMap* map = td::CurrentMap();
    // The shot is deleted later in the same TDBullets::update, so the modifier cannot rely on the
    // pointer beyond that.
    if (map != nullptr)
        map->mapModifiers.push_back(new BlastModifier(this));
    alive = false;
}

void TDBullet::moveTrail(float dt)
{
    if (trailEmitter == nullptr)
        return;
    trailEmitter->Update(dt);
    trailEmitter->SetPosition(position, false);
}

void TDBullet::doHit(const math::Point2<float>& point)
{
    if (tower == nullptr)
        return;
    // This is the tower's level now, not levelProto: after an upgrade during the flight, the hit
    // shows the new level's effect.
    const TDUnitProto* level = tower->getCurrentUpgrade(-1);
    const TDUnitProto* ammo = level != nullptr ? Prototype(level->ammoid) : nullptr;
    TDMap* map = td::CurrentMap();
    // The sound hangs on the effect's name too: ammunition without onHit plays nothing here. With
    // id 12 the tag is "ammo12hit".
    if (ammo == nullptr || ammo->onHit.empty() || map == nullptr)
        return;
    r7::SoundTags::Instance()->playTag(L"ammo%dhit", ammo->id);
    TDEmitterWrapper* effect = new TDEmitterWrapper(ammo->onHit);
    if (effect->emitter != nullptr)
        effect->emitter->SetPosition(point, false);
    map->queuedEffects.push_back(effect);
    if (effect->emitter != nullptr)
        effect->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
}

TDBullets::~TDBullets()
{
    clear();
}

void TDBullets::clear()
{
    base::DeleteAll(bullets);
}

void TDBullets::addBullet(TDBullet* bullet)
{
    if (bullet == nullptr)
        return;
    TDMap* map = td::CurrentMap();
    // A shot without a tower or a map still joins the list, with no effects, and its first update
    // ends it.
    if (bullet->tower != nullptr && map != nullptr) {
        const TDUnitProto* level = bullet->tower->getCurrentUpgrade(-1);
        TDUnitProto* ammo = level != nullptr ? Prototype(level->ammoid) : nullptr;
        if (ammo != nullptr && !ammo->onFire.empty()) {
            TDEmitterWrapper* launch = new TDEmitterWrapper(ammo->onFire);
            if (launch->emitter != nullptr) {
                launch->emitter->SetPosition(bullet->position, false);
                launch->emitter->SetRotate(bullet->tower->currentAngle - 180.0f);
                launch->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
            }
            map->topEffects.push_back(launch);
        }
        if (ammo != nullptr && !ammo->onAmmo.empty()) {
            // A carriage return at the end would be taken as part of the effect's name, so
            // "trail\r" is cut to "trail". The prototype itself changes, so later shots of this
            // ammunition find the name already cut.
            if (ammo->onAmmo.back() == '\r')
                ammo->onAmmo.pop_back();
            bullet->trailEmitter = render::ParticleSystem::Instance()->CreateEmitter(ammo->onAmmo);
            if (bullet->trailEmitter != nullptr) {
                bullet->trailEmitter->SetPosition(bullet->position, false);
                bullet->trailEmitter->SetState(render::ParticleEmitter::STATE_PLAYING);
            }
        }
    }
    bullets.push_back(bullet);
}

void TDBullets::update(float dt)
{
    // By index: bullets added during the pass fly in it too.
    for (size_t i = 0; i < bullets.size(); ++i)
        bullets[i]->update(dt);
    // Living shots move down over dead ones and keep their order: dead A with living B and C
    // leaves B, C, C, which resize cuts to B, C. Writing in place works because kept does not pass
    // the shot being read.
    size_t kept = 0;
    for (TDBullet* bullet : bullets) {
        if (bullet->alive) {
            bullets[kept++] = bullet;
            continue;
        }
        // However the shot ended, a tower waiting for it goes back to idle. The tower is reached
        // through the bullet, so this comes before the delete.
        if (bullet->tower != nullptr && bullet->tower->towerState == TDTower::kWaitingForShell) {
            bullet->tower->towerState = TDTower::kIdle;
            bullet->tower->animTime = 0.0f;
        }
        delete bullet;
    }
    bullets.resize(kept);
}

void TDBullets::killBulletsFrom(TDTower* tower)
{
    size_t kept = 0;
    for (TDBullet* bullet : bullets) {
        if (bullet->tower == tower)
            delete bullet;
        else
            bullets[kept++] = bullet;
    }
    bullets.resize(kept);
    // The shots are gone by now; what is left is to let the modifiers on enemies check this tower
    // as their owner. checkOwner must not add to or remove from the list walked here.
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->waveSet == nullptr)
        return;
    for (TDEnemy* enemy : map->waveSet->enemies)
        for (TDModifier* modifier : enemy->modifiers)
            modifier->checkOwner(tower);
}

void TDBullets::informBullets(TDEnemy* enemy)
{
    for (TDBullet* bullet : bullets) {
        // What follows depends on the shot: a homing one blasts where it is, a rising shell ends,
        // and a shell on its arc or a straight shot flies on to its fixed point.
        if (bullet->target == enemy)
            bullet->target = nullptr;
        std::vector<TDEnemy*>& struck = bullet->struckEnemies;
        struck.erase(std::remove(struck.begin(), struck.end(), enemy), struck.end());
    }
}

void TDBullets::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (TDBullet* bullet : bullets) {
        // Drawn before the shot, so the trail lies beneath it; a shot without ammunition still
        // shows its trail.
        if (bullet->trailEmitter != nullptr)
            graphics->DrawParticles(bullet->trailEmitter);
        const TDUnitProto* ammo = bullet->tower != nullptr ? bullet->ammunition() : nullptr;
        if (ammo == nullptr)
            continue;
        // Set for each shot, since the particles drawn just before may have used another blend.
        graphics->SetBlend(render::BLEND_ALPHA);
        const UnitResource* resource = ammo->resource;
        if (resource == nullptr)
            continue;
        // A resource with a folder is shown through shellFrame, turned by angle; without that
        // frame nothing but the trail appears. A single image is drawn unturned.
        if (resource->hasFolder) {
            if (bullet->shellFrame != nullptr)
                bullet->shellFrame->render(graphics, bullet->position, bullet->angle);
        } else if (resource->image != nullptr) {
            graphics->DrawImage(resource->image).Translate2D(bullet->position.x, bullet->position.y);
        }
    }
}
