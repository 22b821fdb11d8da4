#pragma once
// The level's waves of enemies, read from the level file's "waves" element:
// each wave holds the records of the mobs it sends, and the waves are
// started group by group (a wave that opens a group, and every wave linked
// to it). This holds the waves as data, the enemies on the map and the
// scheduler's clock; the scheduler's step that spawns and removes enemies
// drives them.
//
// File: "waves" has a float "timeout" whose floor is added to every wave's.
// The first child named "wave" is the first wave; every sibling element
// after it is a wave too, whatever its name. Wave attributes (ints unless
// said): "timeout", "spawn" (the id of the point its mobs start from),
// "wipeAward", "scale" (float, 0 read as 1) and "linked" (absent: the wave
// opens a group; else the index of the wave whose group it joins). Every
// child element of a wave is a mob: "id", "upgrade" (ints), "x", "y"
// (floats). A wave without mobs is dropped and does not count for indices.
#include "td/units/TDEnemyScan.h"

#include "math/Point2.h"

#include <vector>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDEnemy;
class TDPoint;
class TDWaveProto;

// One enemy a wave sends.
class TDMobRec
{
public:
    // States of a record.
    static constexpr int kWaiting = -1;
    static constexpr int kSummoned = 1;
    static constexpr int kKilled = 2;
    static constexpr int kAtGoal = 3;
    static constexpr int kOnMap = 7;
    static constexpr int kBeingRemoved = 9;
    // The x of a record made during play (raised, dropped or summoned).
    static constexpr float kMadeInPlay = -1.0f;

    explicit TDMobRec(TDWaveProto* owner) : wave(owner) {}

    int mobState = kWaiting;
    int unitId = 0;
    // 1 sends the unit's own prototype, n its upgrade level n - 1.
    int level = 1;
    // Spawn time offset in 1/45 s after the wave's timeout, times its scale.
    float x = 0.0f;
    // Lane value; the sideways offset of the enemy's lane follows from it.
    float y = 0.0f;
    bool spawned = false;
    // Not owned.
    TDWaveProto* wave = nullptr;
};

// One wave of the level file.
class TDWaveProto
{
public:
    // A spawn that names the level's first spawn point.
    static constexpr int kFirstSpawner = -1;
    // The linked value of a wave that opens a group.
    static constexpr int kOpensGroup = -1;

    TDWaveProto() = default;
    // Deletes the records. Virtual: waves made in play derive from it.
    virtual ~TDWaveProto();
    TDWaveProto(const TDWaveProto&) = delete;
    TDWaveProto& operator=(const TDWaveProto&) = delete;

    // elapsed grows by dt; a started wave then sends every record whose
    // time has come (elapsed at least timeout + x / 45 x scale), in list
    // order, from its spawn point (kFirstSpawner: the level's first spawn
    // point).
    virtual void update(float dt);
    // Every record killed or at the goal, records made in play included.
    virtual bool isExhausted() const;
    // Told of every enemy of the wave that leaves play: the unit id of its
    // current prototype, its time on the current link and its record. A
    // wave of the level file does nothing.
    virtual void OnKill(int unitId, float linkTime, TDMobRec* mob);

    // Seconds since the wave started or since the last time shift.
    float elapsed = 0.0f;
    // 1 while the wave belongs to the running group.
    int started = 0;
    int spawn = 0;
    // Seconds after the start of the group at which offset 0 falls; the
    // common timeout is included.
    int timeout = 0;
    int wipeAward = 0;
    int linked = kOpensGroup;
    // Multiplies the mobs' offsets; never 0.
    float scale = 1.0f;
    int spawnedCount = 0;
    // Owned, file order, records made in play appended.
    std::vector<TDMobRec*> mobs;
};

class TDWaves
{
public:
    TDWaves() = default;
    // Every enemy, then every wave with its records.
    ~TDWaves();
    TDWaves(const TDWaves&) = delete;
    TDWaves& operator=(const TDWaves&) = delete;

    // Replaces the waves by those of the element, logging each wave read;
    // empties activeWaves and sets waveIndex and waveTime to 0. A null
    // element (a level without "waves") leaves no waves. completedWaves is
    // left as it is.
    void parseData(const tinyxml2::XMLElement* wavesElement);
    // One scheduler step of dt game seconds: the clock, the removal of
    // finished enemies (with the wipe award of a wave whose every record was
    // killed), then the start of the next group or the running group's
    // waves; the level is won by the first step that finds no wave left,
    // or refused when none of its enemies was ever made.
    void update(float dt);
    // Every enemy's modifiers, in list order.
    void applyEnemyModifiers(float dt);
    // A new enemy for the record at the point, its record marked spawned,
    // appended to the list. Only the map's spawnEnemy calls it.
    TDEnemy* spawnEnemy(TDMobRec* mob, TDPoint* point);
    // Appends every enemy, alive or dying, whose drawPos lies within half
    // the diameter of centre, in list order.
    void getInRadius(const math::Point2<float>& centre, float diameter, std::vector<TDEnemy*>& out) const;
    // Deletes every enemy and every wave, emptying the lists.
    void clear();
    // Deletes every enemy, emptying the list.
    void deleteEnemies();
    // Rewinds every wave for a new attempt: no group running, nothing
    // completed, every wave idle, the records made in play deleted and
    // every other record waiting again. The caller sets waveTime before and
    // waveIndex after.
    void restartWaves();
    // The clock and every running wave's elapsed time become t.
    void shiftTime(float t);
    // The first living enemy, in list order, whose box as last drawn holds
    // the map point (edges included); null for none. One never drawn has
    // no box and is never under the pointer.
    TDEnemy* mouseOver(int x, int y) const;
    // The groups the level announces: waves that open one.
    int totalWaves() const;

    // The running group, in start order; not owned.
    std::vector<TDWaveProto*> activeWaves;
    // Every wave with at least one mob, in file order; owned. Indices of
    // "linked" refer to this list.
    std::vector<TDWaveProto*> waves;
    // Every enemy on the map, alive or dying, in creation order; owned.
    std::vector<TDEnemy*> enemies;
    // Taken of enemies while the map walks its towers.
    TDEnemyScan scan;
    // The wave whose group runs or starts next.
    int waveIndex = 0;
    // Groups finished since the level started.
    int completedWaves = 0;
    // Enemies made since the level started; with none when the waves run
    // out, the level is refused rather than won.
    int enemiesMade = 0;
    // The element's common timeout.
    float wavesTimeout = 0.0f;
    // Seconds since the current group started.
    float waveTime = 0.0f;

    // Mob offsets are in these units of a second.
    static constexpr float kOffsetsPerSecond = 45.0f;

private:
    void deleteWaves();
    void removeFinishedEnemies();
    // False when no wave is left to start (the level is won).
    bool startGroup();
};
