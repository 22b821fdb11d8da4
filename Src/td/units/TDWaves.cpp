/*
 * Reads a level's waves and runs them one group at a time. Each scheduler step reaps finished
 * enemies, which writes the outcome into their mob records, and then either opens the next group
 * or lets the running waves send mobs. Reaping has to come first, because the same step judges
 * from those records whether the group is over. Once it is, a later step opens another group or
 * settles the level.
 */
#include "td/units/TDWaves.h"

#include "td/CurrentGame.h"
#include "td/data/ScanNumber.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDWaveHints.h"
#include "td/screens/HUD.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDModifier.h"

#include "base/Log.h"
#include "math/Truncate.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace {

// An attribute that is absent or holds no number keeps the value given.
int IntAttribute(const tinyxml2::XMLElement* element, const char* name, int value)
{
    td::ScanInt(element->Attribute(name), value);
    return value;
}

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name, float value)
{
    td::ScanFloat(element->Attribute(name), value);
    return value;
}

TDMobRec* ReadMob(const tinyxml2::XMLElement* element, TDWaveProto* wave)
{
    TDMobRec* mob = new TDMobRec(wave);
    mob->level = IntAttribute(element, "upgrade", 0);
    mob->unitId = IntAttribute(element, "id", 0);
    mob->x = FloatAttribute(element, "x", 0.0f);
    mob->y = FloatAttribute(element, "y", 0.0f);
    mob->mobState = TDMobRec::kWaiting;
    mob->spawned = false;
    return mob;
}

// Null for a wave without mobs.
TDWaveProto* ReadWave(const tinyxml2::XMLElement* element, int commonTimeout)
{
    TDWaveProto* wave = new TDWaveProto;
    const int ownTimeout = IntAttribute(element, "timeout", 0);
    wave->spawn = IntAttribute(element, "spawn", 0);
    wave->wipeAward = IntAttribute(element, "wipeAward", 0);
    wave->scale = FloatAttribute(element, "scale", 0.0f);
    if (wave->scale == 0.0f)
        wave->scale = 1.0f;
    // Present but no number joins the group of the first wave.
    if (element->Attribute("linked") != nullptr)
        wave->linked = IntAttribute(element, "linked", 0);
    // The sum is taken in double so that large timeouts clamp instead of overflowing. An own
    // timeout of 10 under a common one of 2.7 gives 12, as parseData has already floored the
    // common part to 2.
    wave->timeout = math::TruncToIntClamped(static_cast<double>(ownTimeout) + commonTimeout);
    LOG_DEBUG(L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)") % ownTimeout % wave->spawn;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        wave->mobs.push_back(ReadMob(child, wave));
    if (wave->mobs.empty()) {
        delete wave;
        return nullptr;
    }
    return wave;
}

} // namespace

TDWaveProto::~TDWaveProto()
{
    for (TDMobRec* mob : mobs)
        delete mob;
}

// Waiting, summoned and on-map records all keep the wave open; an empty list counts as exhausted.
bool TDWaveProto::isExhausted() const
{
    return std::all_of(mobs.begin(), mobs.end(), [](const TDMobRec* mob) {
        return mob->mobState == TDMobRec::kKilled || mob->mobState == TDMobRec::kAtGoal;
    });
}

void TDWaveProto::OnKill(int, float, TDMobRec*) {}

TDWaves::~TDWaves()
{
    clear();
}

void TDWaves::deleteWaves()
{
    // activeWaves borrows its pointers from waves, so it is emptied before they are deleted.
    activeWaves.clear();
    for (TDWaveProto* wave : waves)
        delete wave;
    waves.clear();
}

void TDWaves::deleteEnemies()
{
    for (TDEnemy* enemy : enemies)
        delete enemy;
    enemies.clear();
}

void TDWaves::clear()
{
    // Enemies point at records that the waves own, so they go first.
    deleteEnemies();
    deleteWaves();
}

void TDWaves::parseData(const tinyxml2::XMLElement* wavesElement)
{
    deleteWaves();
    enemiesMade = 0;
    waveIndex = 0;
    waveTime = 0.0f;
    wavesTimeout = 0.0f;
    if (wavesElement == nullptr)
        return;
    wavesTimeout = FloatAttribute(wavesElement, "timeout", 0.0f);
    const int commonTimeout = math::TruncToIntClamped(std::floor(static_cast<double>(wavesTimeout)));
    for (const tinyxml2::XMLElement* element = wavesElement->FirstChildElement("wave"); element != nullptr;
         element = element->NextSiblingElement()) {
        if (TDWaveProto* wave = ReadWave(element, commonTimeout))
            waves.push_back(wave);
    }
}

void TDWaves::restartWaves()
{
    activeWaves.clear();
    completedWaves = 0;
    enemiesMade = 0;
    for (TDWaveProto* wave : waves) {
        wave->elapsed = 0.0f;
        wave->started = 0;
        wave->spawnedCount = 0;
        std::vector<TDMobRec*> kept;
        for (TDMobRec* mob : wave->mobs) {
            // The marker is assigned as is, so exact comparison works. Such a record, if kept and
            // reset, would be sent by the schedule in the next attempt.
            if (mob->x == TDMobRec::kMadeInPlay) {
                delete mob;
                continue;
            }
            mob->spawned = false;
            mob->mobState = TDMobRec::kWaiting;
            kept.push_back(mob);
        }
        wave->mobs = kept;
    }
}

void TDWaves::shiftTime(float t)
{
    // Records already sent stay sent. A jump forward makes every skipped offset due at once on the
    // wave's next update.
    waveTime = t;
    for (TDWaveProto* wave : activeWaves)
        wave->elapsed = t;
}

TDEnemy* TDWaves::mouseOver(int x, int y) const
{
    for (TDEnemy* enemy : enemies)
        if (enemy->alive && !enemy->isDying() && enemy->calcAABBox().contains(float(x), float(y)))
            return enemy;
    return nullptr;
}

int TDWaves::totalWaves() const
{
    return static_cast<int>(std::count_if(
        waves.begin(), waves.end(), [](const TDWaveProto* wave) { return wave->linked == TDWaveProto::kOpensGroup; }));
}

namespace {

// The point a wave's mobs start from.
TDPoint* StartPoint(const TDMap* map, int spawn)
{
    if (map == nullptr || map->pointSet == nullptr)
        return nullptr;
    return spawn == TDWaveProto::kFirstSpawner ? map->pointSet->getSpawner(0) : map->pointSet->getPoint(spawn);
}

void PostTutorial(TDMap* map, const std::wstring& message)
{
    if (map != nullptr)
        map->postTutorial(message);
}

// The search for the earliest offset starts here.
constexpr float kNoOffset = 10000000.0f;
// Spawn counts that the tutorial hears of.
constexpr int kSecondSpawned = 2;
constexpr int kNinthSpawned = 9;

} // namespace

void TDWaveProto::update(float dt)
{
    // Only active waves are updated, so an idle wave's elapsed stays 0 until its group starts and
    // mob times count from there.
    elapsed += dt;
    if (started != 1)
        return;
    TDMap* map = td::CurrentMap();
    if (elapsed < 1.0f)
        PostTutorial(map, L"wave_1_spawned_0");
    // By index: nothing sent here adds records, but the list is the wave's.
    for (size_t i = 0; i < mobs.size(); ++i) {
        TDMobRec* mob = mobs[i];
        if (mob->spawned)
            continue;
        // With timeout 5, scale 2 and x 90 the mob is due at 5 + 90 / 45 x 2 = 9 seconds. A record
        // not yet due is skipped rather than ending the loop, so the list need not be sorted by x.
        if (elapsed < static_cast<float>(timeout) + (mob->x / TDWaves::kOffsetsPerSecond) * scale)
            continue;
        // Set before the attempt, so a record is tried once even if no enemy comes back.
        mob->spawned = true;
        // A record that cannot be sent ends as killed, so the wave can end.
        TDEnemy* enemy = map != nullptr ? map->spawnEnemy(mob, StartPoint(map, spawn)) : nullptr;
        if (enemy != nullptr)
            mob->mobState = TDMobRec::kOnMap;
        else
            mob->mobState = TDMobRec::kKilled;
        // Counts failed attempts too, and separately for each wave of a group.
        spawnedCount += 1;
        if (spawnedCount == kSecondSpawned)
            PostTutorial(map, L"wave_1_spawned_2");
        else if (spawnedCount == kNinthSpawned)
            PostTutorial(map, L"wave_1_spawned_10");
    }
}

// The enemies list takes ownership. mobState is left to the caller: TDWaveProto::update sets it
// once it has the enemy back.
TDEnemy* TDWaves::spawnEnemy(TDMobRec* mob, TDPoint* point)
{
    TDEnemy* enemy = new TDEnemy(mob);
    enemy->spawnPoint = point;
    mob->spawned = true;
    enemies.push_back(enemy);
    enemiesMade += 1;
    return enemy;
}

void TDWaves::applyEnemyModifiers(float dt)
{
    for (size_t i = 0; i < enemies.size(); ++i)
        td::UpdateModifiers(enemies[i]->modifiers, enemies[i], dt);
}

void TDWaves::getInRadius(const math::Point2<float>& centre, float diameter, std::vector<TDEnemy*>& out) const
{
    // drawPlaces runs parallel to enemies, so it is used only while the scan covers the list. Both
    // branches must keep the same test, edge included: a diameter of 100 takes in an enemy exactly
    // 50 away.
    if (scan.covers(enemies)) {
        for (size_t i = 0; i < enemies.size(); ++i)
            if (dist2f(scan.drawPlaces[i], centre) <= diameter * 0.5f)
                out.push_back(enemies[i]);
        return;
    }
    for (TDEnemy* enemy : enemies)
        if (dist2f(enemy->drawPos, centre) <= diameter * 0.5f)
            out.push_back(enemy);
}

void TDWaves::update(float dt)
{
    TDMap* map = td::CurrentMap();
    waveTime += dt;
    if (map != nullptr && map->waveHints != nullptr && !map->waveHints->markers.empty() &&
        waveTime >= map->waveHints->nextWaveTime)
        map->waveHints->clearHints();

    removeFinishedEnemies();

    // A group opened here sends its first mobs on the next step at the earliest, since this step
    // returns.
    if (activeWaves.empty()) {
        if (!startGroup() && map != nullptr) {
            if (enemiesMade == 0)
                map->refuseUnsentLevel();
            else
                map->winLevel();
        }
        return;
    }
    for (TDWaveProto* wave : activeWaves)
        wave->update(dt);
    for (const TDWaveProto* wave : activeWaves)
        if (!wave->isExhausted())
            return;
    waveTime = 0.0f;
    activeWaves.clear();
    // Posted before the increment, so the group at index 0 gives wave_vanish_1; the HUD is updated
    // after it and finds the new index.
    PostTutorial(map, L"wave_vanish_" + std::to_wstring(waveIndex + 1));
    waveIndex += 1;
    completedWaves += 1;
    if (map != nullptr && map->hud != nullptr)
        map->hud->doUpdateWaves();
}

void TDWaves::removeFinishedEnemies()
{
    TDMap* map = td::CurrentMap();
    // By index with the kept ones moved down: the map may be told of more
    // enemies while one is removed, and they are kept at the end.
    size_t kept = 0;
    // With A alive, B finished and C alive, A stays in slot 0, C moves to slot 1 and the resize
    // leaves two. The size is read afresh on each pass, so enemies appended meanwhile are visited
    // too.
    for (size_t i = 0; i < enemies.size(); ++i) {
        TDEnemy* enemy = enemies[i];
        if (enemy->alive) {
            enemies[kept++] = enemy;
            continue;
        }
        if (TDMobRec* mob = enemy->mob) {
            // Written before the award test, so the last kill finds its own record already killed.
            // In a wave of three the third kill pays; a single mob at the goal means no award.
            mob->mobState = enemy->reachedGoal ? TDMobRec::kAtGoal : TDMobRec::kKilled;
            TDWaveProto* wave = mob->wave;
            // Only a kill pays the wipe award: an enemy that was finished
            // without dying (its prototype gone) takes no part in it.
            if (!enemy->reachedGoal && enemy->isDying() && wave != nullptr && map != nullptr &&
                map->scoreCounter != nullptr &&
                std::all_of(wave->mobs.begin(), wave->mobs.end(),
                            [](const TDMobRec* m) { return m->mobState == TDMobRec::kKilled; }))
                map->scoreCounter->addScore(wave->wipeAward);
        }
        // The map is handed the enemy itself, so the delete has to stay after this call.
        if (map != nullptr)
            map->informEnemyKill(enemy);
        delete enemy;
    }
    enemies.resize(kept);
}

bool TDWaves::startGroup()
{
    if (waveIndex < 0 || static_cast<size_t>(waveIndex) >= waves.size())
        return false;
    TDMap* map = td::CurrentMap();
    // A wave linked to another opens no group of its own: passed over.
    while (waves[waveIndex]->linked != TDWaveProto::kOpensGroup) {
        waveIndex += 1;
        if (map != nullptr && map->hud != nullptr)
            map->hud->doUpdateWaves();
        // The next step finds no wave left and wins.
        if (static_cast<size_t>(waveIndex) >= waves.size())
            return true;
    }
    waves[waveIndex]->started = 1;
    activeWaves.push_back(waves[waveIndex]);
    // The whole list is searched, so a linked wave may stand before or after its opener. Linked
    // values -1, 0, -1 form the groups {0, 1} and {2}, and index 1 is passed over once the first
    // group ends.
    for (TDWaveProto* wave : waves) {
        if (wave->linked == waveIndex) {
            wave->started = 1;
            activeWaves.push_back(wave);
        }
    }
    if (map == nullptr || map->waveHints == nullptr)
        return true;
    float next = kNoOffset;
    for (const TDWaveProto* wave : activeWaves) {
        // The marker stands where the wave's mobs start.
        map->waveHints->addHint(StartPoint(map, wave->spawn));
        float earliest = kNoOffset;
        for (const TDMobRec* mob : wave->mobs)
            earliest = std::min(earliest, mob->x);
        // Only a negative offset moves the hint: timeout 10 with an earliest x of 90 gives 10,
        // with -90 it gives 8. TDWaves::update clears the markers once waveTime reaches the
        // smallest such value of the group.
        earliest = std::min(earliest, 0.0f);
        next = std::min(next, static_cast<float>(wave->timeout) + earliest / kOffsetsPerSecond);
    }
    map->waveHints->nextWaveTime = next;
    return true;
}
