#pragma once
// The level's path cache: for each link the enemies walk, the polyline of
// every lane offset they walk it at. Built at every level start, from the
// level's cache file when it has a readable one, else computed along the
// shortest route from each spawn point to the goal for the lanes of the
// waves that start there. Enemies read it every frame; the polylines they
// are handed share the cache's points, valid until the cache is cleared.
#include "td/map/LaneCurves.h"

#include <map>
#include <string>
#include <vector>

class TDLink;
class TDMap;
class TDWaves;

// What the cache needs of one wave of the level: the id of the point its
// mobs start from and the "y" of each mob, in wave order.
struct TDWaveLanes
{
    int spawn = 0;
    std::vector<float> mobY;
};

// The lanes of one link.
struct TDPathCacheEntry
{
    // Lane length by lane offset, as a cache file gives them (the computed
    // cache adds none).
    std::map<int, float> lengths;
    // Polyline by lane offset; the points are the cache's.
    std::map<int, std::vector<TDPathPoint*>> routes;
    // Not owned.
    TDLink* link = nullptr;
};

class TDPrecalcPath
{
public:
    explicit TDPrecalcPath(TDMap* map);
    ~TDPrecalcPath();
    TDPrecalcPath(const TDPrecalcPath&) = delete;
    TDPrecalcPath& operator=(const TDPrecalcPath&) = delete;

    // Empties the cache, then loads the level's file or, when that fails,
    // computes the lanes for the map's waves. Returns 0.
    int build();
    // The start point and mob lanes of every wave, in wave order.
    static std::vector<TDWaveLanes> wavesLanes(const TDWaves& waves);
    // Reads the level's cache file; 0 on success. A file that cannot be
    // opened, or whose content does not hold together (counts beyond the
    // bytes left, a link index outside the level's links), leaves the cache
    // empty and returns non-zero.
    int load();
    // Reads a cache file's bytes; as load.
    int loadBytes(const std::string& bytes);
    // The cache as a cache file's bytes, for the tool that makes the bundled
    // levels' files (the game itself never writes one). Entries whose link
    // is not one of the map's are left out.
    std::string saveBytes() const;
    // Cuts the lanes of the waves along the route from each spawn point to
    // the last goal point; each link and lane once.
    void compute(const std::vector<TDWaveLanes>& waves);

    // "td/levels_<normal|hardcore>/level_EE_LL.cache", from the map's game
    // mode and its one-based episode and level.
    std::wstring getCacheFilename() const;

    // Replaces out by the polyline of the link's lane; leaves it unchanged
    // when the cache holds none.
    void getRoute(const TDLink* link, int lane, std::vector<TDPathPoint*>& out) const;
    // Stores a copy of the list as the link's lane (the cache takes the
    // points), replacing and freeing an earlier polyline of that lane.
    void setPoints(TDLink* link, int lane, const std::vector<TDPathPoint*>& points);
    // getRoute, but a lane the cache lacks is cut at once and kept, so that
    // no walker is ever left without one (levels whose waves start nowhere
    // the cache was built for, raised or dropped units on other links).
    void getRouteOrCut(TDLink* link, int lane, std::vector<TDPathPoint*>& out);
    // The cache's own polyline of that lane, cut as getRouteOrCut does; null
    // when there is none. It stays valid and unchanged while generation()
    // does.
    const std::vector<TDPathPoint*>* routeOrCut(TDLink* link, int lane);

    // Deletes every entry with its points.
    void clearVector();

    // Changes with every change of the lanes, counted across every cache, so
    // that a walker may keep the lane it was handed while this stays the
    // same. Never 0.
    unsigned generation() const { return mGeneration; }

    // The lane offset of a mob, in map pixels: int((-65 - y) / 65 x 20),
    // truncated towards zero. Enemies ask for their lane by the same number.
    static int laneOffset(float mobY);

    // In order of creation, owned. One per link, unless a cache file repeats
    // a link: lookups then take the first. Read only from outside.
    std::vector<TDPathCacheEntry*> entries;

    // Points per cut lane.
    static constexpr int kLanePoints = 20;
    // Bytes; a larger cache file is not read.
    static constexpr unsigned kMaxCacheFileSize = 4u << 20;

private:
    TDPathCacheEntry* findEntry(const TDLink* link) const;
    // Cuts the lane from the link's start point to its end point; false when
    // the level lacks one of them.
    bool cutLane(const TDLink* link, int lane, std::vector<TDPathPoint*>& out) const;
    // A new generation: the lanes changed.
    void changed();

    TDMap* map;
    unsigned mGeneration = 0;
};
