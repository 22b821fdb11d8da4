#pragma once
// The level map: the one object that holds the running game. Game code reads
// and writes its members directly; there are no accessors. This holds the
// configuration, the episode table, the economy, the unlock table, the road
// graph and the path cache; the rest of the level joins it as it is built.
#include "td/map/LaneCurves.h"

#include <map>
#include <memory>
#include <vector>

class TDDataLib;
class TDEnemy;
class TDFrameEntry;
class TDLink;
class TDLinks;
class TDMapHooks;
class TDPoint;
class TDPoints;
class TDPrecalcPath;
class TDScoreCounter;
class TDUnlocks;
class TDUpgrades;

class TDMap
{
public:
    // One record of the episode table.
    struct TEpisodeInfo
    {
        int levelCount = 0;
        int hardcoreLevelCount = 0;
        // Stars over all episodes that open this one.
        int unlockStars = 0;
    };

    // Builds the owned objects and runs loadConfig.
    TDMap();
    ~TDMap();
    TDMap(const TDMap&) = delete;
    TDMap& operator=(const TDMap&) = delete;

    // Rebuilds the prototype library from the three unit sheets (prototypes
    // held from before are gone), reads the episode table from kSetupSheet (again at every level start)
    // and sets sellRatio and startGems. The table is overwritten by the ids
    // the sheet names and never emptied.
    void loadConfig();

    int getEpisodeCount() const;
    // Normal plus hardcore levels over the episodes 0, 1, 2, ... up to the
    // first id the table lacks; an episode without normal levels adds none.
    int getTotalLevelsCount() const;
    // -1 for an id the table lacks.
    int getEpisodeLevelsCount(int episode) const;
    int getEpisodeHardcoreLevelsCount(int episode) const;
    int getEpisodeUnlockStarsCount(int episode) const;
    // In the table, with levels, and the stars over all episodes reach its
    // unlock stars.
    bool isEpisodeUnlocked(int episode) const;
    // The stars of the episode reach three per normal level; an id the table
    // lacks counts as -1 levels.
    bool isHardcoreLevelsUnlockedForEpisode(int episode) const;

    // Every point joined to p by a link, in link order, each id once; a link
    // from p to p gives p itself. Empty for null.
    std::vector<TDPoint*> getNeighbours(const TDPoint* p) const;
    // The ids of the shortest chain of points from a to b, both included;
    // empty when b cannot be reached, a point is null, or a and b are one.
    std::vector<int> findPath(TDPoint* from, TDPoint* to);
    // The parameter reached by walking distance along the link's curve
    // shifted by offset, in steps of 0.001; 1.0 past the end, and for a link
    // whose points the level lacks.
    float findT2(const TDLink* link, float t0, float distance, float offset) const;
    // The parameter on a lane polyline after moving distance from t: the
    // lane's points lie one first-segment length apart. Can pass 1, the end
    // of the link; a lane of fewer than two points or a first segment of no
    // length is finished at once (1.0).
    float findT3(const std::vector<TDPathPoint*>& lane, float t, float distance) const;
    // Position at t on a polyline of n points: segment floor((n - 1) t) at
    // the fraction n t - i, so that t from 0 to 1 covers the lane up to one
    // spacing past its last point. (0, 0) for an empty polyline.
    point2f calcLinearPath(const std::vector<TDPathPoint*>& path, float t, TDEnemy* unused) const;

    // Members in the map's declaration order.
    TDPrecalcPath* pathCache = nullptr;
    std::map<int, TEpisodeInfo> episodes;
    // 0 easy, 1 normal, 2 hard, 3 hardcore.
    int gameMode = 0;
    int levelIndex = 0;
    int episodeIndex = 0;
    TDUnlocks* unlocks = nullptr;
    // Share of a tower's cost paid back on selling.
    float sellRatio = 0.5f;
    // Crystals of a profile without a crystal record.
    int startGems = 0;
    TDPoints* pointSet = nullptr;
    TDLinks* linkSet = nullptr;
    TDScoreCounter* scoreCounter = nullptr;
    // Lives left in the level.
    float lives = 0.0f;
    // Factor of the coordinates read from a level's points and links.
    float mapScale = 1.0f;
    // The common permanent upgrades, set at every level start: lives added,
    // and the fractions added to kill rewards and to the start money.
    int extraLives = 0;
    float killRewardBonus = 0.0f;
    float startBudgetBonus = 0.0f;

    // Not owned; null until the profile, the head-up display and the waves
    // are joined to the map.
    TDMapHooks* hooks = nullptr;

    // The prototype library, built by loadConfig; the map deletes the one it
    // built (a library put in its place stays its maker's).
    TDDataLib* dataLib = nullptr;
    // The permanent upgrades; not owned until the map builds them.
    TDUpgrades* upgrades = nullptr;
    // Ground entries queued for this frame's level drawing; the map deletes
    // whatever is still queued when it goes.
    std::vector<TDFrameEntry*> drawQueue;

    static const wchar_t* const kSetupSheet;
    static const char* const kTowersSheet;
    static const char* const kUnitsSheet;
    static const char* const kAmmoSheet;
    // The game mode in which every level is hardcore.
    static constexpr int kHardcoreMode = 3;

private:
    void loadPrototypes();

    std::unique_ptr<TDDataLib> builtDataLib;
};
