#include "td/units/TDTower.h"

#include "td/CurrentGame.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/map/TDParticle.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDEnemyScan.h"
#include "td/units/TDModifier.h"
#include "td/units/TDSpecials.h"
#include "td/units/TDTowerModifiers.h"
#include "td/units/TDTowerSerials.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/Format.h"
#include "math/MathLib.h"
#include "math/Random.h"
#include "math/Truncate.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

const wchar_t* const kBlockFolder = L"td/disabletower";
const wchar_t* const kDebuffFolder = L"td/tower_debuff";
// Frames per second of the debuff mark.
constexpr float kDebuffFps = 10.0f;
// An enemy this far away (squared) or further is never chosen.
constexpr float kNeverNearer = 1e9f;

void PlayTag(const wchar_t* format, int id)
{
    r7::SoundTags::Instance()->playTag(format, id);
}

// The angle of to seen from from: degrees in 0 up to 360, 0 along +y.
float AngleTo(const math::Point2<float>& from, const math::Point2<float>& to)
{
    float a = math::ATan2(to.x - from.x, to.y - from.y) * 180.0f / math::PI;
    if (a < 0.0f)
        a += 360.0f;
    return a;
}

int FrameCount(const TDUnitProto* proto, UnitResource::GroupIndex group)
{
    if (proto == nullptr || proto->resource == nullptr)
        return 0;
    const std::vector<TDFrameEntry*>* frames = proto->resource->getGroup(group);
    return frames != nullptr ? int(frames->size()) : 0;
}

// Seconds n frames play at fps. A level without a frame rate plays nothing,
// so its animations end at once instead of never.
float PlayTime(int frames, float fps)
{
    return fps > 0.0f ? float(frames) / fps : 0.0f;
}

// The sector an angle rounds to (truncated, so a sector is centred on its
// multiple of 11.25 degrees); an angle that is no number counts as 0.
int Sector(float degrees)
{
    const float sector = degrees / TDTower::kSectorDegrees + 0.5f;
    return std::isfinite(sector) ? int(sector) : 0;
}

float SquaredDistance(const math::Point2<float>& a, const math::Point2<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool Contains(const std::vector<TDEnemy*>& list, const TDEnemy* enemy)
{
    return enemy != nullptr && std::find(list.begin(), list.end(), enemy) != list.end();
}

// The candidate nearest to point by squared distance; the first wins ties.
TDEnemy* Nearest(const std::vector<TDEnemy*>& candidates, const math::Point2<float>& point)
{
    TDEnemy* best = nullptr;
    float bestDistance = kNeverNearer;
    for (TDEnemy* enemy : candidates) {
        const float d = SquaredDistance(enemy->drawPos, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = enemy;
        }
    }
    return best;
}

// The effect of a beam tower's shot, and the upgrade's.
const char* const kBeamEffect = "t_line";
const char* const kUpgradeEffect = "upgrade";
// The upgrade's popup shows this far above the tower and lives this long;
// its effect starts this far below.
constexpr float kUpgradePopupRise = 30.0f;
constexpr float kUpgradePopupSeconds = 2.5f;
constexpr float kUpgradeEffectDrop = 15.0f;

// The largest right and bottom edges over every entry of every group.
std::pair<float, float> Canvas(const UnitResource* resource)
{
    std::pair<float, float> size(0.0f, 0.0f);
    if (resource == nullptr)
        return size;
    for (const auto& group : resource->groups) {
        const std::pair<float, float> bounds = getBounds(group.second);
        size.first = std::max(size.first, bounds.first);
        size.second = std::max(size.second, bounds.second);
    }
    return size;
}

// The first entry of a group of the level's sprite, or null.
const TDFrameEntry* Anchor(const TDUnitProto* level, UnitResource::GroupIndex group)
{
    const std::vector<TDFrameEntry*>* entries =
        level != nullptr && level->resource != nullptr ? level->resource->getGroup(group) : nullptr;
    return entries != nullptr && !entries->empty() ? entries->front() : nullptr;
}

// One line of the upgrade popup: the text of the key with the percentage
// the value grew by, when the value it is measured against is above 0 and
// the two differ.
std::wstring GainLine(const wchar_t* key, float before, float after, bool inverse)
{
    if (before == after)
        return std::wstring();
    const float base = inverse ? after : before;
    if (!(base > 0.0f))
        return std::wstring();
    const float ratio = inverse ? before / after : after / before;
    const int percent = math::TruncToIntClamped((ratio - 1.0f) * 100.0f);
    const std::wstring format = LocalStrings::Instance()->getString(key);
    return base::str_format<wchar_t>(format.c_str()) % percent;
}

// A value of the spot's name/value list; 0 without a spot.
float SpotValue(const TDFrameEntry* spotEntry, const char* name)
{
    if (spotEntry == nullptr || spotEntry->spot == nullptr || spotEntry->spot->spotAttributes == nullptr)
        return 0.0f;
    return spotEntry->spot->spotAttributes->getFloat(name);
}

} // namespace

TDTower::TDTower() : towerPickups(new TDSpecials)
{
    td::RegisterTowerSerial(this);
}

TDTower::~TDTower()
{
    delete bonusProto;
    delete towerPickups;
    td::DeleteModifiers(towerModifiers);
    td::ForgetTowerSerial(this);
}

TDMap* TDTower::map()
{
    return td::CurrentMap();
}

void TDTower::setupTower(TDUnitProto* proto)
{
    upgradeLevel = 0;
    baseProto = proto;
    baseId = proto != nullptr ? proto->id : 0;
    delete bonusProto;
    bonusProto = new TDUnitProto;
    const std::pair<float, float> canvas = Canvas(proto != nullptr ? proto->resource : nullptr);
    spriteWidth = canvas.first;
    spriteHeight = canvas.second;
    checkModifiers();
}

TDUnitProto* TDTower::getCurrentUpgrade(int levelId)
{
    const TDMap* m = map();
    if (m == nullptr || m->dataLib == nullptr)
        return nullptr;
    // The current level is asked for many times a frame: the answer is kept
    // while the library, the base and the level stay what they were.
    const unsigned generation = m->dataLib->generation();
    if (levelId == -1 && generation == keptGeneration && baseId == keptBase && upgradeLevel == keptUpgrade)
        return keptLevel;
    TDUnitProto* found = findLevel(m->dataLib->getProto(baseId), levelId);
    if (levelId == -1) {
        keptLevel = found;
        keptGeneration = generation;
        keptBase = baseId;
        keptUpgrade = upgradeLevel;
    }
    return found;
}

TDUnitProto* TDTower::findLevel(TDUnitProto* base, int levelId) const
{
    if (base == nullptr)
        return nullptr;
    const int wanted = levelId == -1 ? upgradeLevel : levelId;
    if (levelId == -1 && upgradeLevel == 0)
        return base;
    for (TDUnitProto* level : base->levels)
        if (level->levelid == wanted)
            return level;
    if (levelId != -1)
        return nullptr;
    // A current level the prototype lacks: its last level, or the prototype
    // itself when it has none.
    return base->levels.empty() ? base : base->levels.back();
}

float TDTower::towerRadius()
{
    const TDUnitProto* level = getCurrentUpgrade(-1);
    const float r = (level != nullptr ? level->r : 0.0f) + (bonusProto != nullptr ? bonusProto->r : 0.0f);
    float m = spotEntry != nullptr && spotEntry->spot != nullptr ? spotEntry->spot->radiusMult : 0.0f;
    if (m == 0.0f)
        m = 1.0f;
    return r * m * 0.5f;
}

void TDTower::checkModifiers()
{
    td::DeleteModifiers(towerModifiers);
    if (const TDUnitProto* level = getCurrentUpgrade(-1)) {
        if (level->goldIncome > 0)
            towerModifiers.push_back(new GoldIncomerModifier(level->goldIncome, level->cooldown, this));
        if (level->boostTower)
            towerModifiers.push_back(new MagicTowerBoost(this));
        if (level->showInvisible)
            towerModifiers.push_back(new ShowInvisible(this));
    }
    TDMap* m = map();
    if (m != nullptr)
        std::stable_sort(m->towers.begin(), m->towers.end(), buffTowersSort);
}

void TDTower::getTargetsInRange(std::vector<TDEnemy*>& out, int margin)
{
    out.clear();
    TDMap* m = map();
    if (m == nullptr || m->waveSet == nullptr)
        return;
    const float range = towerRadius();
    const TDUnitProto* level = getCurrentUpgrade(-1);
    const bool hitsAir = level != nullptr && level->air;
    const std::vector<TDEnemy*>& enemies = m->waveSet->enemies;
    TDEnemyScan& scan = m->waveSet->scan;
    if (scan.covers(enemies)) {
        // The range test on the map's copy first, over the cells around the
        // tower; only what passes it reads the enemy.
        for (const uint32_t i : scan.placesWithin(towerPos, float(margin) + range)) {
            if (!hitsAir && scan.flying[i] != 0)
                continue;
            TDEnemy* enemy = enemies[i];
            if (enemy->invisibleTime > 0.0f || enemy->isDying())
                continue;
            out.push_back(enemy);
        }
        return;
    }
    for (TDEnemy* enemy : enemies) {
        if (enemy->invisibleTime > 0.0f || enemy->isDying())
            continue;
        if (!(float(margin) + range > dist2f(towerPos, enemy->pos)))
            continue;
        if (!hitsAir && enemy->mob != nullptr) {
            // An enemy whose unit the library lacks counts as walking.
            const TDUnitProto* unit = m->dataLib != nullptr ? m->dataLib->getProto(enemy->mob->unitId) : nullptr;
            if (unit != nullptr && unit->air)
                continue;
        }
        out.push_back(enemy);
    }
}

TDEnemy* TDTower::getTarget(const std::vector<TDEnemy*>& candidates, TDEnemy* current, bool inRange)
{
    if (!Contains(candidates, targetEnemy))
        current = nullptr;
    const TDMap* m = map();
    if (inRange && m != nullptr && Contains(candidates, m->selectedEnemy))
        return m->selectedEnemy;
    if (current != nullptr)
        return current;
    if (!inRange)
        return Nearest(candidates, towerPos);

    std::vector<TDEnemy*> pool;
    for (TDEnemy* enemy : candidates) {
        const TDUnitProto* level = enemy->getCurrentUpgrade();
        if (level != nullptr && level->air)
            pool.push_back(enemy);
    }
    if (pool.empty())
        pool = candidates;
    std::stable_sort(pool.begin(), pool.end(), minHealth);
    if (!pool.empty()) {
        const float weakest = pool.front()->hp;
        pool.erase(std::remove_if(pool.begin(), pool.end(), [weakest](TDEnemy* e) { return e->hp != weakest; }),
                   pool.end());
    }
    return Nearest(pool, towerPos);
}

void TDTower::update(float dt)
{
    TDMap* m = map();
    TDUnitProto* level = getCurrentUpgrade(-1);

    if (fadeSpeed != 0.0f) {
        fadeAlpha += fadeSpeed * (m != nullptr ? m->frameTime : 0.0f);
        if (fadeAlpha > 1.0f) {
            fadeAlpha = 1.0f;
            fadeSpeed = 0.0f;
        } else if (fadeAlpha < 0.0f) {
            fadeAlpha = 0.0f;
            fadeSpeed = 0.0f;
        }
    }
    // Without its prototype a tower only stands there.
    if (m == nullptr || level == nullptr)
        return;

    // A blocked tower stands still: no timers, pick-ups, aiming or
    // modifiers until the blocking enemy has gone.
    if (m->isShamanBlocking(this)) {
        updateStateSprites(m, true);
        return;
    }
    updateStateSprites(m, false);

    waitTime = std::max(0.0f, waitTime - dt);
    cooldownTime = std::max(0.0f, cooldownTime - dt);
    towerPickups->update(dt);

    getTargetsInRange(nearTargets, 0);
    updateTarget(level, nearTargets);

    if (targetEnemy != nullptr && towerState != kHolding && towerState != kWaitingForShell) {
        const float a = AngleTo(towerPos, targetEnemy->drawPos);
        // The wanted angle moves only when the target crosses into another
        // sector.
        if (std::isfinite(a) && std::floor(a / kSectorDegrees) != std::floor(wantedAngle / kSectorDegrees))
            wantedAngle = a;
        wantedAngle = std::floor(wantedAngle);
    }

    int wanted = 0;
    int current = 0;
    turn(dt, wanted, current);

    if (wanted == current && !nearTargets.empty() && towerState == kAiming) {
        currentAngle = wantedAngle;
        if (cooldownTime <= 0.0f) {
            towerState = kFiring;
            animTime = 0.0f;
        }
    }

    step(level, dt);

    if (currentAngle < 0.0f)
        currentAngle += 360.0f;
    if (currentAngle > 360.0f)
        currentAngle -= 360.0f;

    // By index: an inactive modifier goes without an update.
    for (size_t i = 0; i < towerModifiers.size();) {
        TDModifier* modifier = towerModifiers[i];
        if (!modifier->active) {
            delete modifier;
            towerModifiers.erase(towerModifiers.begin() + long(i));
            continue;
        }
        modifier->update(nullptr, dt);
        ++i;
    }
    if (beam != nullptr && !beam->isAlive())
        beam = nullptr;
}

void TDTower::updateStateSprites(TDMap* m, bool blocked)
{
    if (blocked) {
        if (!isBlocked) {
            isBlocked = true;
            blockSprite = new TDAnimatedSprite(kBlockFolder);
            blockSprite->loop = 1;
            blockSprite->pos = towerPos;
            m->spritesLayer->addSprite(blockSprite);
        }
        return;
    }
    // The pointers are cleared with the sprites, so that no later removal
    // can reach a sprite that took the same address.
    if (blockSprite != nullptr) {
        m->spritesLayer->deleteSprite(blockSprite);
        blockSprite = nullptr;
    }
    isBlocked = false;

    if (m->isTowerDebuffed(this)) {
        if (!isDebuffed) {
            isDebuffed = true;
            debuffSprite = new TDAnimatedSprite(kDebuffFolder);
            debuffSprite->loop = 1;
            debuffSprite->frame->fps = kDebuffFps;
            debuffSprite->pos = towerPos;
            m->spritesLayer->addSprite(debuffSprite);
        }
    } else {
        if (debuffSprite != nullptr) {
            m->spritesLayer->deleteSprite(debuffSprite);
            debuffSprite = nullptr;
        }
        isDebuffed = false;
    }
}

void TDTower::updateTarget(TDUnitProto* level, const std::vector<TDEnemy*>& near)
{
    if (level->strength == kNeverAims) {
        targetEnemy = nullptr;
        return;
    }
    if (!near.empty()) {
        targetEnemy = getTarget(near, targetEnemy, true);
        if (towerState == kIdle)
            towerState = kAiming;
        return;
    }
    getTargetsInRange(approachTargets, kApproachMargin);
    if (approachTargets.empty()) {
        if (targetEnemy != nullptr) {
            targetEnemy = nullptr;
            towerState = kIdle;
            stopBeam();
        }
        if (towerState == kIdle) {
            towerState = kLookAround;
            wantedAngle = math::RandomUnit() * 360.0f;
        }
        return;
    }
    targetEnemy = getTarget(approachTargets, Contains(approachTargets, targetEnemy) ? targetEnemy : nullptr, false);
    towerState = kAiming;
}

void TDTower::turn(float dt, int& wanted, int& current)
{
    wanted = Sector(wantedAngle);
    current = Sector(currentAngle);
    if (wanted == current)
        return;
    // The shorter way; when both are 180 degrees, towards larger angles from
    // below the wanted angle and towards smaller ones from above it.
    float speed;
    if (currentAngle > wantedAngle)
        speed = 360.0f - currentAngle + wantedAngle < 180.0f ? kTurnSpeed : -kTurnSpeed;
    else
        speed = 360.0f - wantedAngle + currentAngle < 180.0f ? -kTurnSpeed : kTurnSpeed;
    const float move = speed * dt;
    float next = currentAngle + move;
    if (move > 0.0f && wantedAngle > currentAngle && wantedAngle < next)
        next = wantedAngle;
    if (move <= 0.0f && wantedAngle > next && wantedAngle < currentAngle)
        next = wantedAngle;
    currentAngle = next;
    current = Sector(currentAngle);
}

void TDTower::step(TDUnitProto* level, float dt)
{
    switch (towerState) {
    case kIdle:
        if (!level->rotating) {
            animTime += dt;
            if (animTime > PlayTime(FrameCount(level, UnitResource::kIdleGroup), level->fps))
                animTime = 0.0f;
        }
        break;
    case kLookAround:
        if (Sector(wantedAngle) == Sector(currentAngle)) {
            towerState = kPause;
            waitTime = kLookAroundPause;
        }
        break;
    case kFiring:
        animTime += dt;
        if (!level->rotating) {
            if (animTime > PlayTime(FrameCount(level, UnitResource::kBlastGroup), level->fps)) {
                fire();
                shotDone(level);
                if (level->ammoid == kLobbedAmmo) {
                    towerState = kWaitingForShell;
                    animTime = PlayTime(FrameCount(level, UnitResource::kBlastGroup), level->fps);
                    targetEnemy = nullptr;
                } else if (level->teleportEnemy) {
                    towerState = kHolding;
                    animTime = 0.0f;
                } else {
                    animTime = 0.0f;
                    towerState = kIdle;
                }
            }
        } else if (animTime > PlayTime(kRotatingShotFrames, level->fps)) {
            towerState = kIdle;
            animTime = 0.0f;
            fire();
            shotDone(level);
        }
        break;
    case kAiming:
        if (!level->rotating) {
            animTime += dt;
            // The idle loop while aiming ends after frames times the rate:
            // slower than the idle state's, and counted in the base
            // prototype's frames whatever the level.
            const int n = FrameCount(baseProto, UnitResource::kIdleGroup);
            if (n > 0 && animTime > float(n) * level->fps)
                animTime = 0.0f;
        }
        break;
    case kHolding:
        animTime += dt;
        // The beam ends 0.2 s after it struck; the tower holds until it is
        // disengaged.
        if (animTime > kBeamSeconds && beam != nullptr) {
            beam->stop();
            beam = nullptr;
        }
        break;
    case kPause:
        waitTime -= dt;
        if (waitTime <= 0.0f) {
            towerState = kIdle;
            waitTime = 0.0f;
        }
        break;
    default:
        // Waiting for the lobbed shot: the bullet list ends the wait.
        break;
    }
}

void TDTower::shotDone(TDUnitProto* level)
{
    const float cooldown = level->cooldown - (bonusProto != nullptr ? bonusProto->cooldown : 0.0f);
    cooldownTime = cooldown * (isDebuffed ? kDebuffedCooldown : 1.0f);
}

void TDTower::fire()
{
    if (targetEnemy == nullptr)
        return;
    TDUnitProto* level = getCurrentUpgrade(-1);
    TDMap* m = map();
    if (level == nullptr || m == nullptr)
        return;
    PlayTag(L"tower%dshot", level->id);
    if (level->speed != -1.0f || !level->teleportEnemy) {
        if (m->bulletSet != nullptr)
            m->bulletSet->addBullet(new TDBullet(this, targetEnemy));
        return;
    }
    // A beam tower holds its target with a beam and hits it at once; a
    // target another beam holds is left alone.
    if (beam != nullptr || targetEnemy->enemyState == TDEnemy::kHeld)
        return;
    math::Point2<float> start = towerPos;
    const TDFrameEntry* shot = Anchor(level, UnitResource::kShotAnchorGroup);
    const TDFrameEntry* base = Anchor(level, UnitResource::kBaseAnchorGroup);
    // Without both anchors the beam leaves from the tower's position.
    if (shot != nullptr && base != nullptr) {
        const float width = Canvas(level->resource).first;
        start.x -= (width * 0.5f - shot->rect.x) + (width * 0.5f - base->rect.x);
        start.y += shot->rect.y - base->rect.y;
    }
    beam = new TDBeamParticle(start, targetEnemy, kBeamEffect);
    m->particles.push_back(beam);
    targetEnemy->enemyState = TDEnemy::kHeld;
    targetEnemy->animTime = 0.0f;
    TDBullet hit(this, targetEnemy);
    targetEnemy->takeDamage(&hit, true);
}

void TDTower::disengage()
{
    targetEnemy = nullptr;
    towerState = kIdle;
    stopBeam();
}

void TDTower::stopBeam()
{
    // The map's particle list keeps the stopped beam until it deletes it;
    // the tower lets go of it at once.
    if (beam != nullptr && beam->isAlive())
        beam->stop();
    beam = nullptr;
}

void TDTower::nextUpgrade(int levelId, float cost)
{
    TDUnitProto* next = getCurrentUpgrade(levelId);
    TDMap* m = map();
    if (next == nullptr || m == nullptr || m->scoreCounter == nullptr)
        return;
    TDScoreCounter* counter = m->scoreCounter;
    if (cost > float(counter->money)) {
        const int crystals = math::TruncToIntClamped(std::ceil(cost / TDMap::kMoneyPerCrystal));
        if (counter->reals >= crystals) {
            // The upgrade waits for the answer to the crystals offer, and
            // the game with it.
            m->pendingUpgrade.tower = this;
            m->pendingUpgrade.upgradeId = levelId;
            m->pendingUpgrade.cost = cost;
            m->offerCrystals(crystals);
        }
        return;
    }
    counter->spend(math::TruncToIntClamped(std::floor(cost)));

    const TDUnitProto* before = upgradeLevel != 0 ? getCurrentUpgrade(upgradeLevel)
                                                  : (m->dataLib != nullptr ? m->dataLib->getProto(baseId) : nullptr);
    if (before != nullptr && m->popups != nullptr) {
        std::wstring info = GainLine(L"towerUpgradeInfoRange", before->r, next->r, false);
        info += GainLine(L"towerUpgradeInfoDamage", before->strength, next->strength, false);
        info += GainLine(L"towerUpgradeInfoRof", before->cooldown, next->cooldown, true);
        info += GainLine(L"towerUpgradeInfoIncome", float(before->goldIncome), float(next->goldIncome), false);
        HUDPopup* popup =
            m->popups->addPopup(math::Point2<float>(drawPos.x, drawPos.y - kUpgradePopupRise), HUDPopups::kNoteKind);
        popup->text = info;
        popup->lifetime = kUpgradePopupSeconds;
    }

    upgradeLevel = levelId;
    animTime = 0.0f;
    towerState = kIdle;
    targetEnemy = nullptr;
    checkModifiers();
    const std::pair<float, float> canvas = Canvas(next->resource);
    spriteWidth = canvas.first;
    spriteHeight = canvas.second;

    if (render::ParticleEmitter* effect = render::ParticleSystem::Instance()->CreateEmitter(kUpgradeEffect)) {
        effect->SetPosition(math::Point2<float>(drawPos.x, drawPos.y + kUpgradeEffectDrop), false);
        effect->SetState(render::ParticleEmitter::STATE_PLAYING);
        m->buildEffects.push_back(effect);
    }
    r7::SoundTags::Instance()->playTag(L"upgradeTower");
    m->postTutorial(L"tower_upgraded");
}

void TDTower::tierUpgrade()
{
    TDMap* m = map();
    const TDUnitProto* level = getCurrentUpgrade(-1);
    const TDUnitProto* base = m != nullptr && m->dataLib != nullptr ? m->dataLib->getProto(baseId) : nullptr;
    if (level == nullptr || base == nullptr || bonusProto == nullptr)
        return;
    if (float(m->tierPoints) < level->tierCost)
        return;
    m->tierPoints -= math::TruncToIntClamped(level->tierCost);
    tierCount += 1;
    if (tierCount > base->tierUpdates) {
        tierCount = 0;
        return;
    }
    animTime = 0.0f;
    towerState = kIdle;
    bonusProto->r += float(tierCount) * base->tierK * base->r;
    bonusProto->strength = base->strength * (1.0f + float(tierCount) * base->tierK);
}

void TDTower::doSpecial()
{
    TDUnitProto* level = getCurrentUpgrade(-1);
    TDMap* m = map();
    if (level == nullptr || m == nullptr || level->goldIncome <= 0)
        return;
    PlayTag(L"tower%dshot", level->id);
    TDUnitProto* upgraded = TDUnitProto::getUpgraded(level->id);
    if (upgraded != nullptr) {
        // "income_mult" as read: a spot without it earns nothing.
        const int income = math::TruncToIntClamped(float(upgraded->goldIncome) * SpotValue(spotEntry, "income_mult"));
        if (m->popups != nullptr)
            m->popups->addPopup(towerPos, HUDPopups::kMoneyKind)->text = L"+" + std::to_wstring(income);
        if (m->scoreCounter != nullptr)
            m->scoreCounter->addScore(income);
        delete upgraded;
    }
    towerState = kFiring;
}

bool minHealth(TDEnemy* a, TDEnemy* b)
{
    return a->hp < b->hp;
}

bool buffTowersSort(TDTower* a, TDTower* b)
{
    const TDUnitProto* la = a->getCurrentUpgrade(-1);
    const TDUnitProto* lb = b->getCurrentUpgrade(-1);
    return la != nullptr && la->boostTower && !(lb != nullptr && lb->boostTower);
}
