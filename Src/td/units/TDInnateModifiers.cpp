/*
 * Gives a new enemy endless modifiers picked by the flags of its level and carries out what each
 * does when its period fires. The neighbour abilities share one path: the level's r is the reach,
 * the current map's wave set supplies the enemies, and the effect is written straight into each
 * neighbour found. Summoning goes one step further: the summoner's modifier places a portal among
 * the map's modifiers, and the portal adds wave records and enemies on its own. The portal copies
 * the route state it needs when it opens, so it never goes back to the summoner.
 */
#include "td/units/TDInnateModifiers.h"

#include "td/CurrentGame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "math/Random.h"

#include <algorithm>

namespace {

const wchar_t* const kHealFolder = L"td/mob_heal";
// Of the enemy's health, per heal.
constexpr float kHealShare = 0.1f;
constexpr float kInvisibleSeconds = 2.0f;
// The first update of an own invisibility applies at once.
constexpr float kAppliesAtOnce = 100.0f;

const std::vector<TDEnemy*>* Enemies()
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->waveSet != nullptr ? &map->waveSet->enemies : nullptr;
}

// Dying or fading: its abilities and its neighbours' leave it alone.
bool OutOfPlay(const TDEnemy* enemy)
{
    return enemy->enemyState == TDEnemy::kDying || enemy->enemyState == TDEnemy::kFading;
}

// Slowed or stopped this update: the abilities that need the enemy's
// attention wait.
bool Busy(const TDEnemy* enemy)
{
    // A turn skipped because of this is lost, not postponed: TDModifier::update has already set
    // sinceApply back to 0, so the next chance comes a full period later. HoldAndTeleport writes
    // speedPenalty too, so an enemy it holds counts as busy.
    return enemy->speedPenalty != 0.0f || OutOfPlay(enemy);
}

float Reach(const TDEnemy* enemy)
{
    const TDUnitProto* level = enemy->getCurrentUpgrade();
    // A reach of 0 finds nobody, because the distance test in ForNeighbours is strict.
    return level != nullptr ? level->r : 0.0f;
}

// Heals the enemy by a tenth of its health, never beyond it; false when it
// was not hurt.
bool Heal(TDEnemy* enemy)
{
    const float most = enemy->getMaxHP();
    if (!(enemy->hp < most))
        return false;
    // Negative damage gives health back. With a maximum of 200 and 190 left, 20 is added, and the
    // next line cuts 210 down to 200.
    enemy->takeDamageAmount(-most * kHealShare);
    enemy->hp = std::min(enemy->hp, most);
    return true;
}

void StartSpecial(TDEnemy* enemy)
{
    // The state and the clock change together, so the special animation runs from its beginning
    // and not from wherever the previous one had got to.
    enemy->enemyState = TDEnemy::kSpecial;
    enemy->animTime = 0.0f;
}

// Every other enemy strictly within reach of the enemy's walking position.
template <typename Visit>
void ForNeighbours(TDEnemy* enemy, float reach, Visit visit)
{
    const std::vector<TDEnemy*>* enemies = Enemies();
    if (enemies == nullptr)
        return;
    // By index: a visit never adds enemies, but the list is the map's.
    for (size_t i = 0; i < enemies->size(); ++i) {
        TDEnemy* other = (*enemies)[i];
        // Dying and fading neighbours are visited too. A visitor that must spare them tests
        // OutOfPlay itself, as healing does; haste and hiding do not.
        if (other != enemy && dist2f(other->pos, enemy->pos) < reach)
            visit(other);
    }
}

} // namespace

HealerModifier::HealerModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void HealerModifier::apply(TDEnemy* enemy, float)
{
    if (enemy == nullptr || Busy(enemy))
        return;
    TDMap* map = td::CurrentMap();
    bool healed = false;
    ForNeighbours(enemy, Reach(enemy), [&](TDEnemy* other) {
        // The order matters: Heal changes the enemy as it tests it, so a neighbour out of play has
        // to be ruled out first.
        if (OutOfPlay(other) || !Heal(other))
            return;
        healed = true;
        // Without a sprites layer the healing still counts and only the picture is left out.
        if (map != nullptr && map->spritesLayer != nullptr) {
            TDAnimatedSprite* sprite = new TDAnimatedSprite(kHealFolder);
            sprite->pos = other->drawPos;
            sprite->setLinkPos(other);
            map->spritesLayer->addSprite(sprite);
        }
    });
    // Played once however many were healed, and not at all when no neighbour was hurt.
    if (healed)
        StartSpecial(enemy);
}

RegenModifier::RegenModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void RegenModifier::apply(TDEnemy* enemy, float)
{
    if (enemy != nullptr && !Busy(enemy))
        Heal(enemy);
}

HasteAreaModifier::HasteAreaModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void HasteAreaModifier::apply(TDEnemy* enemy, float)
{
    if (enemy == nullptr || OutOfPlay(enemy))
        return;
    ForNeighbours(enemy, Reach(enemy), [](TDEnemy* other) {
        // Set, not multiplied: two hasteners near one enemy still give a factor of 2, and a
        // further apply only starts the 5 seconds again.
        other->hasteTarget = kHasteFactor;
        other->hasteTime = kHasteSeconds;
    });
}

InvisibleAreaModifier::InvisibleAreaModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

void InvisibleAreaModifier::apply(TDEnemy* enemy, float)
{
    if (enemy == nullptr || OutOfPlay(enemy))
        return;
    ForNeighbours(enemy, Reach(enemy), [](TDEnemy* other) {
        other->invisibleTime = kInvisibleSeconds;
        other->visibilityTarget = TDEnemy::kInvisibleVisibility;
    });
}

InvisibleModifier::InvisibleModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
    // The first update brings sinceApply above 100, which passes any period of up to 100 seconds;
    // from then on the normal period counts.
    sinceApply = kAppliesAtOnce;
}

void InvisibleModifier::apply(TDEnemy* enemy, float)
{
    // Tests OutOfPlay and not Busy, so a slowed or held enemy still hides itself.
    if (enemy == nullptr || OutOfPlay(enemy))
        return;
    enemy->invisibleTime = kInvisibleSeconds;
    enemy->visibilityTarget = TDEnemy::kInvisibleVisibility;
}

ShamanModifier::ShamanModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : TDModifier(text, strength, seconds, maker)
{
}

namespace {

// The portal prototype of the summoner's level, or null.
const TDUnitProto* PortalOf(const TDEnemy* summoner)
{
    // Used both when the portal is made and inside its constructor, so its timing and its effect
    // come from the same prototype.
    const TDMap* map = td::CurrentMap();
    const TDUnitProto* level = summoner != nullptr ? summoner->getCurrentUpgrade() : nullptr;
    if (level == nullptr || map == nullptr || map->dataLib == nullptr)
        return nullptr;
    return map->dataLib->getProto(level->ammoid);
}

} // namespace

void ShamanModifier::apply(TDEnemy* enemy, float)
{
    if (enemy == nullptr || Busy(enemy))
        return;
    TDMap* map = td::CurrentMap();
    const TDUnitProto* portal = PortalOf(enemy);
    // Checked before the special animation starts, so an enemy whose portal cannot open just walks
    // on.
    if (portal == nullptr || map == nullptr)
        return;
    StartSpecial(enemy);
    // The prototype's cooldown is the portal's life and its speed the seconds between releases.
    // With a cooldown of 10, a speed of 3 and short steps, enemies come out shortly after 3, 6 and
    // 9 seconds, three in all.
    ShamanPortal* opened = new ShamanPortal(enemy, portal->cooldown);
    opened->period = portal->speed;
    map->mapModifiers.push_back(opened);
}

ShamanPortal::ShamanPortal(TDEnemy* summoner, float seconds) : TDModifier(std::string(), 0.0f, seconds, nullptr)
{
    if (summoner == nullptr)
        return;
    // Without a mob record savedWave stays null, and apply then releases nothing for as long as
    // the portal lasts.
    if (summoner->mob != nullptr) {
        savedWave = summoner->mob->wave;
        savedLaneY = summoner->mob->y;
    }
    // Copies, because the portal lives in the map's list and can outlast the summoner.
    savedPathIndex = summoner->pathIndex;
    savedLinkT = summoner->linkT;
    savedLinkTime = summoner->linkTime;
    savedSpawnPoint = summoner->spawnPoint;
    savedPath = summoner->path;
    portalPos = summoner->pos;
    TDMap* map = td::CurrentMap();
    const TDUnitProto* portal = PortalOf(summoner);
    if (map != nullptr && portal != nullptr)
        portalEffect = td::StartEffect(map->queuedEffects, portal->onFire, portalPos, true);
}

ShamanPortal::~ShamanPortal()
{
    td::InterruptEffect(portalEffect);
}

void ShamanPortal::update(TDEnemy* enemy, float dt)
{
    // The map advances its queued effects too: the portal's runs at twice
    // the game's pace.
    if (portalEffect != nullptr)
        portalEffect->update(dt);
    TDModifier::update(enemy, dt);
}

void ShamanPortal::apply(TDEnemy*, float)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr || savedWave == nullptr || map->pointSet == nullptr)
        return;
    // A negative index turns into a huge unsigned number here, so the size test below rejects it
    // along with one past the end, and the point is null.
    const size_t at = static_cast<size_t>(savedPathIndex);
    TDPoint* point = at < savedPath.size() ? map->pointSet->getPoint(savedPath[at]) : nullptr;
    TDMobRec* record = new TDMobRec(savedWave);
    record->mobState = TDMobRec::kSummoned;
    record->unitId = kSummonedUnit;
    record->level = 1;
    record->x = TDMobRec::kMadeInPlay;
    record->y = savedLaneY;
    record->spawned = true;
    // The record joins the wave before the enemy is made, so it stays there even when spawnEnemy
    // returns null.
    savedWave->mobs.push_back(record);
    TDEnemy* summoned = map->spawnEnemy(record, point);
    if (summoned == nullptr)
        return;
    // It goes on from where its summoner stood.
    summoned->level = 0;
    // Written after spawnEnemy so that the summoner's saved route replaces whatever start the call
    // gave the enemy.
    summoned->pathIndex = savedPathIndex;
    summoned->linkT = savedLinkT;
    summoned->spawnPoint = savedSpawnPoint;
    summoned->path = savedPath;
    summoned->linkTime = savedLinkTime;
    // Both positions are needed: the neighbour abilities measure from pos, while the area
    // modifiers go by drawPos.
    summoned->pos = portalPos;
    summoned->drawPos = portalPos;
}

namespace td {

namespace {

template <typename Kind>
void Attach(TDEnemy* enemy, float period)
{
    TDModifier* modifier = new Kind(std::string(), 0.0f, TDModifier::kEndless, nullptr);
    // Must be set before AddModifier. These modifiers all have a null owner, so without the flag
    // the second one attached would count as a repeat of the first and be deleted.
    modifier->innate = true;
    modifier->period = period;
    AddModifier(enemy->modifiers, modifier);
}

} // namespace

void AddInnateModifiers(TDEnemy* enemy)
{
    // Flags and cooldown are read only here, so modifiers already attached keep their period if
    // the enemy's level changes later.
    const TDUnitProto* level = enemy != nullptr ? enemy->getCurrentUpgrade() : nullptr;
    if (level == nullptr)
        return;
    const float cooldown = level->cooldown;
    if (level->haste_buff)
        Attach<HasteAreaModifier>(enemy, cooldown);
    if (level->invisibleArea)
        Attach<InvisibleAreaModifier>(enemy, cooldown);
    if (level->invisible)
        Attach<InvisibleModifier>(enemy, cooldown);
    if (level->regen)
        Attach<RegenModifier>(enemy, cooldown);
    if (level->healer)
        Attach<HealerModifier>(enemy, cooldown);
    // With a cooldown of 8 and a draw of 0.25 the period is 10 seconds. Each summoner draws its
    // own, so those made together need not open their portals together.
    if (level->summon)
        Attach<ShamanModifier>(enemy, cooldown * (1.0f + math::RandomUnit()));
}

} // namespace td
