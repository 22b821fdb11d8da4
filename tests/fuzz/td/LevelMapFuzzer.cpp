// The level map's own readers: the first byte picks the reader, the rest is
// the input. The episode table with every query on it, the unlock table with
// its lookups, a path cache file over a fixed graph whose lanes are then
// walked, a level's road graph searched and cut into lanes, or a whole level
// file loaded, its waves rewound and, when small enough, its lanes cut.
#include "FuzzSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDSpots.h"
#include "td/map/TDUnlocks.h"
#include "td/units/TDWaves.h"

#include <set>

#include <string>
#include <tinyxml2.h>
#include <vector>

namespace {

enum EReader
{
    kSetupSheet = 0,
    kUnlocks,
    kCacheFile,
    kGraph,
    kLevelFile,
    kReaderCount,
};

// Ids and levels asked about per input.
const int kQueriedIds = 24;
// Points searched from and links cut per graph: a lane costs some 20,000
// curve samples.
const size_t kMaxSearchedPoints = 12;
const size_t kMaxCutLinks = 24;
const int kLanes[] = {0, 20, -20};
// Steps of a walk along one lane.
const int kMaxLaneSteps = 4096;
// A level's lanes are cut only up to these many points (searched from each
// spawn point) and distinct lanes.
const size_t kMaxLevelPoints = 64;
const size_t kMaxLevelLanes = 4;

const wchar_t kLevelPath[] = L"td/levels_normal/level_01_01.xml";

const char kCacheGraph[] = R"(<map><points>
  <p id="0" x="-40" y="300"><a name="spawn" value="1"/></p><p id="1" x="300" y="300"/>
  <p id="2" x="700" y="300"><a name="goal" value="1"/></p></points><links>
  <l sid="0" eid="1" anchor_x="130" anchor_y="300"/><l sid="1" eid="2" anchor_x="500" anchor_y="200"/>
  <l sid="0" eid="0"/></links></map>)";

void LoadGraph(TDMap& map, const char* xml)
{
    tinyxml2::XMLDocument document;
    document.Parse(xml);
    const tinyxml2::XMLElement* root = document.RootElement();
    map.pointSet->loadFromXML(root ? root->FirstChildElement("points") : nullptr, map.mapScale);
    map.linkSet->loadFromXML(root ? root->FirstChildElement("links") : nullptr, map.mapScale);
}

// A float kept by its bits: converting one that is negative, huge or NaN to
// an unsigned is undefined.
unsigned FloatBits(float value)
{
    return fuzz_support::Checksum(&value, sizeof value);
}

// Walks every polyline of the cache as an enemy would.
unsigned WalkLanes(TDMap& map)
{
    unsigned sum = 0;
    for (const TDPathCacheEntry* entry : map.pathCache->entries) {
        for (const auto& route : entry->routes) {
            std::vector<TDPathPoint*> lane;
            map.pathCache->getRoute(entry->link, route.first, lane);
            // A lane of huge spacing advances by less than t can show.
            int steps = 0;
            for (float t = 0.0f; t < 1.0f && steps < kMaxLaneSteps; t = map.findT3(lane, t, 7.5f), ++steps) {
                const point2f p = map.calcLinearPath(lane, t, nullptr);
                sum += unsigned(p.x != p.x) + unsigned(lane.size());
            }
        }
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    unsigned sum = 0;
    switch (data[0] % kReaderCount) {
    case kSetupSheet: {
        if (!fuzz_support::WriteFile("td/setup_sheet.csv", data + 1, size - 1))
            return 0;
        TDMap map;
        sum += unsigned(map.getEpisodeCount()) + unsigned(map.getTotalLevelsCount());
        for (int id = -1; id < kQueriedIds; ++id)
            sum += unsigned(map.getEpisodeLevelsCount(id)) + unsigned(map.getEpisodeHardcoreLevelsCount(id)) +
                   unsigned(map.getEpisodeUnlockStarsCount(id)) + unsigned(map.isEpisodeUnlocked(id)) +
                   unsigned(map.isHardcoreLevelsUnlockedForEpisode(id));
        break;
    }
    case kUnlocks: {
        TDMap map;
        map.unlocks->parse(text);
        for (const auto& episode : map.unlocks->unlockedIds) {
            for (const auto& level : episode.second) {
                map.episodeIndex = episode.first;
                map.levelIndex = level.first;
                for (int id = -1; id < kQueriedIds; ++id)
                    sum += unsigned(map.unlocks->isUnlocked(id)) + unsigned(map.unlocks->isUnlockedShop(id));
                std::vector<int> announced;
                map.unlocks->justUnlocked(announced);
                sum += unsigned(announced.size());
            }
        }
        break;
    }
    case kCacheFile: {
        TDMap map;
        LoadGraph(map, kCacheGraph);
        sum += unsigned(map.pathCache->loadBytes(text));
        sum += WalkLanes(map);
        break;
    }
    case kGraph: {
        TDMap map;
        LoadGraph(map, text.c_str());
        const std::vector<TDPoint*>& points = map.pointSet->points;
        for (size_t a = 0; a < points.size() && a < kMaxSearchedPoints; ++a)
            for (size_t b = 0; b < points.size() && b < kMaxSearchedPoints; ++b)
                sum += unsigned(map.findPath(points[a], points[b]).size());
        const std::vector<TDLink*>& links = map.linkSet->links;
        if (links.size() <= kMaxCutLinks) {
            std::vector<TDWaveLanes> waves;
            for (const TDPoint* p : points)
                if (p->isSpawn())
                    waves.push_back(TDWaveLanes{p->id, {-65.0f, -130.0f}});
            map.pathCache->compute(waves);
            for (TDLink* link : links)
                for (int lane : kLanes) {
                    std::vector<TDPathPoint*> out;
                    map.pathCache->getRouteOrCut(link, lane, out);
                    sum += unsigned(out.size());
                    sum += FloatBits(map.findT2(link, 0.0f, 25.0f, 0.0f));
                }
            sum += WalkLanes(map);
        }
        break;
    }
    case kLevelFile: {
        if (!fuzz_support::WriteFile("td/levels_normal/level_01_01.xml", data + 1, size - 1))
            return 0;
        TDMap map;
        if (!map.loadMap(kLevelPath)) {
            sum += unsigned(map.mapImage == nullptr) + unsigned(map.waveSet->waves.size());
            break;
        }
        sum += unsigned(map.levelBudget) + unsigned(map.pointSet->points.size()) + unsigned(map.spotSet->spots.size()) +
               unsigned(map.waveSet->totalWaves());
        for (const TDFrameEntry* frame : map.mapImage->frames)
            sum += FloatBits(frame->rect.x) + unsigned(frame->order);
        map.waveSet->restartWaves();
        map.waveSet->shiftTime(1.5f);
        std::set<int> lanes;
        for (const TDWaveProto* wave : map.waveSet->waves)
            for (const TDMobRec* mob : wave->mobs)
                lanes.insert(TDPrecalcPath::laneOffset(mob->y));
        if (map.pointSet->points.size() <= kMaxLevelPoints && map.linkSet->links.size() <= kMaxCutLinks &&
            lanes.size() <= kMaxLevelLanes) {
            map.pathCache->build();
            sum += WalkLanes(map);
        }
        break;
    }
    }
    fuzz_support::Keep(sum);
    return 0;
}
