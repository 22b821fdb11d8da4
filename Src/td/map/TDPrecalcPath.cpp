/*
 * Stores, for each road link and lane, the polyline that enemies walk, taken from a binary cache
 * file or cut from the link's curve. build() tries the file first and otherwise computes the lanes
 * the waves use; routeOrCut adds a lane that is still absent when it is asked for. The entries own
 * the points, while the lookups hand out bare pointers to them, so each change takes a new
 * generation number. The map's points and links must be in place first, because the file names
 * links by their index.
 */
#include "td/map/TDPrecalcPath.h"

#include "td/map/TDDijkstraSovler.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/units/TDWaves.h"

#include "base/ByteReader.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "file/FileHandleOSX.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

// The mob "y" of the centre lane, and the lane distance per 65 of "y".
constexpr float kCentreLaneY = -65.0f;
constexpr float kLaneYUnit = 65.0f;
constexpr float kLaneWidth = 20.0f;

// Sizes in the cache file: every field is 4 bytes, a point 5 fields.
constexpr size_t kFieldBytes = 4;
constexpr size_t kPointBytes = 5 * kFieldBytes;
constexpr size_t kLengthRecordBytes = 2 * kFieldBytes;
constexpr size_t kPolylineHeadBytes = 2 * kFieldBytes;
// Link index, L and R.
constexpr size_t kEntryHeadBytes = 3 * kFieldBytes;

constexpr size_t kCacheNameSize = 64;

// Fills the entry from one record, in the order saveBytes writes it. On false the entry may be
// partly filled, and the caller must free it with DeleteEntry.
bool ReadEntry(base::ByteReader& in, const std::vector<TDLink*>& links, TDPathCacheEntry& entry)
{
    std::int32_t linkIndex;
    // The index is checked at both ends before it picks a pointer from the link list.
    if (!in.I32(linkIndex) || linkIndex < 0 || static_cast<size_t>(linkIndex) >= links.size())
        return false;
    entry.link = links[static_cast<size_t>(linkIndex)];

    std::uint32_t lengths;
    if (!in.Count(lengths, kLengthRecordBytes))
        return false;
    for (std::uint32_t i = 0; i < lengths; ++i) {
        std::int32_t lane;
        float length;
        if (!in.I32(lane) || !in.F32(length))
            return false;
        // A lane listed twice keeps the later length.
        entry.lengths[lane] = length;
    }

    std::uint32_t polylines;
    if (!in.Count(polylines, kPolylineHeadBytes))
        return false;
    for (std::uint32_t i = 0; i < polylines; ++i) {
        std::int32_t lane;
        std::uint32_t count;
        if (!in.I32(lane) || !in.Count(count, kPointBytes))
            return false;
        std::vector<TDPathPoint*> points;
        points.reserve(count);
        // Each point takes five fields of 4 bytes, 20 in all. This order, kPointBytes and the
        // writer in saveBytes must change together.
        for (std::uint32_t k = 0; k < count; ++k) {
            TDPathPoint* point = new TDPathPoint;
            std::int32_t reserved = 0;
            in.I32(reserved);
            point->reserved = reserved;
            in.F32(point->nx);
            in.F32(point->ny);
            in.F32(point->x);
            in.F32(point->y);
            points.push_back(point);
        }
        // A later polyline of the same lane replaces the earlier.
        std::vector<TDPathPoint*>& slot = entry.routes[lane];
        base::DeleteAll(slot);
        slot = std::move(points);
    }
    return true;
}

void PutI32(std::string& out, std::int32_t value)
{
    // Shifting an unsigned copy keeps the sign bit from mattering. The lowest byte goes first, as
    // the little-endian reader in loadBytes expects: 258 becomes the bytes 2, 1, 0, 0.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFFu));
}

void PutF32(std::string& out, float value)
{
    std::int32_t bits;
    static_assert(sizeof bits == sizeof value, "a float is 4 bytes");
    // Copies the float's bits unchanged, so the value survives a save and load exactly.
    std::memcpy(&bits, &value, sizeof bits);
    PutI32(out, bits);
}

void DeleteEntry(TDPathCacheEntry* entry)
{
    // The routes hold bare pointers, so deleting the entry alone would leak the points.
    for (auto& route : entry->routes)
        base::DeleteAll(route.second);
    delete entry;
}

// The last generation handed out, counted across every cache.
unsigned gLastGeneration = 0;

} // namespace

TDPrecalcPath::TDPrecalcPath(TDMap* owner) : map(owner)
{
    changed();
}

void TDPrecalcPath::changed()
{
    // The counter is shared, so two caches do not get the same number until it wraps around. 0 is
    // skipped on wrapping and is never handed out.
    if (++gLastGeneration == 0)
        ++gLastGeneration;
    mGeneration = gLastGeneration;
}

TDPrecalcPath::~TDPrecalcPath()
{
    clearVector();
}

void TDPrecalcPath::clearVector()
{
    for (TDPathCacheEntry* entry : entries)
        DeleteEntry(entry);
    entries.clear();
    // Pointers copied out earlier are dead now, so the generation moves even though nothing was
    // added.
    changed();
}

int TDPrecalcPath::build()
{
    clearVector();
    // Any failure to load leads to computing. A file that loads ends the work here, and a lane it
    // lacks is left to routeOrCut.
    if (load() != 0) {
        std::vector<TDWaveLanes> waves;
        if (map != nullptr && map->waveSet != nullptr)
            waves = wavesLanes(*map->waveSet);
        compute(waves);
    }
    return 0;
}

std::vector<TDWaveLanes> TDPrecalcPath::wavesLanes(const TDWaves& waves)
{
    std::vector<TDWaveLanes> out;
    for (const TDWaveProto* wave : waves.waves) {
        TDWaveLanes lanes;
        lanes.spawn = wave->spawn;
        // Heights may repeat; compute() passes over lanes it has already stored.
        for (const TDMobRec* mob : wave->mobs)
            lanes.mobY.push_back(mob->y);
        out.push_back(lanes);
    }
    return out;
}

int TDPrecalcPath::load()
{
    file::FileHandleOSX handle;
    const int opened = handle.Open(getCacheFilename(), file::FILE_ACCESS_READ, file::FILE_DISPOSITION_READ);
    if (opened != 0)
        return opened;
    const unsigned size = handle.GetSize();
    std::string bytes;
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    bool complete = size <= kMaxCacheFileSize;
    if (complete) {
        bytes.resize(size);
        unsigned got = 0;
        // A read that returns fewer bytes than the file's size counts as a failure, so a truncated
        // buffer is not parsed.
        complete = size == 0 || (handle.Read(&bytes[0], size, &got) == 0 && got == size);
    }
    handle.Close();
    if (!complete) {
        LOG_LINE(L"path cache file %s cannot be read; the lanes are computed") % getCacheFilename();
        return 1;
    }
    return loadBytes(bytes);
}

int TDPrecalcPath::loadBytes(const std::string& bytes)
{
    clearVector();
    static const std::vector<TDLink*> kNoLinks;
    // Without a link set the list is empty, so any entry in the file fails its index check.
    const std::vector<TDLink*>& links = map && map->linkSet ? map->linkSet->links : kNoLinks;
    base::ByteReader in(bytes.data(), bytes.size(), base::ByteReader::kLittleEndian);
    std::uint32_t count = 0;
    bool good = in.Count(count, kEntryHeadBytes);
    for (std::uint32_t i = 0; good && i < count; ++i) {
        TDPathCacheEntry* entry = new TDPathCacheEntry;
        good = ReadEntry(in, links, *entry);
        // Only a complete entry joins the list. A failed one is not yet owned by it and has to be
        // freed here.
        if (good)
            entries.push_back(entry);
        else
            DeleteEntry(entry);
    }
    changed();
    if (!good) {
        // One bad entry discards the good ones too, so compute() starts from an empty cache and
        // not from a mixture.
        clearVector();
        LOG_LINE(L"path cache file %s is damaged; the lanes are computed") % getCacheFilename();
        return 1;
    }
    return 0;
}

std::string TDPrecalcPath::saveBytes() const
{
    static const std::vector<TDLink*> kNoLinks;
    const std::vector<TDLink*>& links = map && map->linkSet ? map->linkSet->links : kNoLinks;
    std::string body;
    std::int32_t count = 0;
    for (const TDPathCacheEntry* entry : entries) {
        const auto link = std::find(links.begin(), links.end(), entry->link);
        // A link that is no longer in the map's list has no index to write, so its entry is left
        // out and not counted.
        if (link == links.end())
            continue;
        ++count;
        PutI32(body, static_cast<std::int32_t>(link - links.begin()));
        PutI32(body, static_cast<std::int32_t>(entry->lengths.size()));
        for (const auto& length : entry->lengths) {
            PutI32(body, length.first);
            PutF32(body, length.second);
        }
        PutI32(body, static_cast<std::int32_t>(entry->routes.size()));
        for (const auto& route : entry->routes) {
            PutI32(body, route.first);
            PutI32(body, static_cast<std::int32_t>(route.second.size()));
            for (const TDPathPoint* point : route.second) {
                PutI32(body, point->reserved);
                PutF32(body, point->nx);
                PutF32(body, point->ny);
                PutF32(body, point->x);
                PutF32(body, point->y);
            }
        }
    }
    std::string bytes;
    // The count is known only after the skipping above, which is why the body is built first and
    // the head put in front of it.
    PutI32(bytes, count);
    return bytes + body;
}

void TDPrecalcPath::compute(const std::vector<TDWaveLanes>& waves)
{
    if (map == nullptr || map->pointSet == nullptr || map->linkSet == nullptr)
        return;
    std::vector<TDPoint*> spawns;
    TDPoint* goal = nullptr;
    for (TDPoint* point : map->pointSet->points) {
        if (point->isSpawn())
            spawns.push_back(point);
        if (point->isGoal())
            goal = point;
    }

    std::vector<std::vector<TDLink*>> routeLinks;
    for (TDPoint* spawn : spawns) {
        std::vector<int> route;
        {
            TDDijkstraSovler solver(map);
            route = solver.find(spawn, goal);
        }
        std::vector<TDLink*> links;
        // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an
        // empty route.
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const int a = route[i];
            const int b = route[i + 1];
            for (TDLink* link : map->linkSet->links) {
                // A link matches in either direction: the step from 3 to 7 accepts 3-7 as well as
                // 7-3. When several links join the same two points, the first in the list is
                // taken.
                if ((link->sid == a || link->eid == a) && (link->sid == b || link->eid == b)) {
                    // Lanes run from sid to eid: walked the other way, an
                    // enemy would jump to the far end and walk back.
                    if (link->sid == b && link->eid == a && a != b)
                        LOG_LINE(L"route walks a link backwards: sid %d, eid %d; its lanes still run from sid to "
                                 L"eid") %
                            link->sid % link->eid;
                    links.push_back(link);
                    break;
                }
            }
        }
        // Added even when empty, so that routeLinks[s] always belongs to spawns[s].
        routeLinks.push_back(links);
    }

    for (size_t s = 0; s < spawns.size(); ++s) {
        for (const TDWaveLanes& wave : waves) {
            if (wave.spawn != spawns[s]->id)
                continue;
            for (float y : wave.mobY) {
                const int lane = laneOffset(y);
                for (TDLink* link : routeLinks[s]) {
                    const TDPathCacheEntry* entry = findEntry(link);
                    // Many mobs share a lane. Cutting it again would only replace equal points and
                    // change the generation for nothing.
                    if (entry != nullptr && entry->routes.count(lane) != 0)
                        continue;
                    std::vector<TDPathPoint*> points;
                    // A lane that cannot be cut is not stored, so a later routeOrCut tries it
                    // again.
                    if (cutLane(link, lane, points))
                        setPoints(link, lane, points);
                }
            }
        }
    }
}

std::wstring TDPrecalcPath::getCacheFilename() const
{
    const bool hardcore = map != nullptr && map->gameMode == TDMap::kHardcoreMode;
    // The indices count from 0 and the file names from 1: episode index 0 and level index 4 in
    // normal mode give td/levels_normal/level_01_05.cache. Without a map both numbers are 1.
    const int episode = map ? map->episodeIndex + 1 : 1;
    const int level = map ? map->levelIndex + 1 : 1;
    wchar_t name[kCacheNameSize];
    std::swprintf(name, kCacheNameSize, L"td/levels_%ls/level_%02d_%02d.cache", hardcore ? L"hardcore" : L"normal",
                  episode, level);
    return name;
}

TDPathCacheEntry* TDPrecalcPath::findEntry(const TDLink* link) const
{
    // Links are compared by address. setPoints keeps one entry per link; if a loaded file holds
    // two for the same link, the first answers.
    for (TDPathCacheEntry* entry : entries)
        if (entry->link == link)
            return entry;
    return nullptr;
}

void TDPrecalcPath::getRoute(const TDLink* link, int lane, std::vector<TDPathPoint*>& out) const
{
    // When the link or lane is absent, out keeps what it held, so the caller should pass it in
    // empty. The copied pointers still belong to the cache.
    const TDPathCacheEntry* entry = findEntry(link);
    if (entry == nullptr)
        return;
    const auto found = entry->routes.find(lane);
    if (found != entry->routes.end())
        out = found->second;
}

// Takes over ownership of the points passed in; the caller must not delete them afterwards.
void TDPrecalcPath::setPoints(TDLink* link, int lane, const std::vector<TDPathPoint*>& points)
{
    TDPathCacheEntry* entry = findEntry(link);
    if (entry == nullptr) {
        entry = new TDPathCacheEntry;
        entry->link = link;
        entries.push_back(entry);
    }
    std::vector<TDPathPoint*>& slot = entry->routes[lane];
    // The new list may reuse old points, and deleting those would leave the slot with dangling
    // pointers. Replacing A, B, C by B, D deletes only A and C.
    for (TDPathPoint* old : slot)
        if (std::find(points.begin(), points.end(), old) == points.end())
            delete old;
    slot = points;
    changed();
}

void TDPrecalcPath::getRouteOrCut(TDLink* link, int lane, std::vector<TDPathPoint*>& out)
{
    if (const std::vector<TDPathPoint*>* route = routeOrCut(link, lane))
        out = *route;
}

// Returns the stored vector itself, not a copy, so a later setPoints for the lane changes it and
// clearVector ends it. Null means that the lane is absent and could not be cut.
const std::vector<TDPathPoint*>* TDPrecalcPath::routeOrCut(TDLink* link, int lane)
{
    if (link == nullptr)
        return nullptr;
    const TDPathCacheEntry* entry = findEntry(link);
    if (entry == nullptr || entry->routes.count(lane) == 0) {
        std::vector<TDPathPoint*> points;
        if (!cutLane(link, lane, points))
            return nullptr;
        setPoints(link, lane, points);
        // Looked up again because setPoints may just have created the entry. The find below cannot
        // miss: the lane was either there already or has been stored now.
        entry = findEntry(link);
    }
    return &entry->routes.find(lane)->second;
}

bool TDPrecalcPath::cutLane(const TDLink* link, int lane, std::vector<TDPathPoint*>& out) const
{
    if (map == nullptr || map->pointSet == nullptr || link == nullptr)
        return false;
    const TDPoint* start = map->pointSet->getPoint(link->sid);
    const TDPoint* end = map->pointSet->getPoint(link->eid);
    // Both ends must exist, since the curve runs from one to the other with the link's anchor as
    // its control point. On success the new points belong to the caller until setPoints takes
    // them.
    if (start == nullptr || end == nullptr)
        return false;
    splitBezierCurve(start->position(), point2f(link->anchorX, link->anchorY), end->position(),
                     static_cast<float>(lane), kLanePoints, out);
    return true;
}

int TDPrecalcPath::laneOffset(float mobY)
{
    // A "y" of -65 gives 0, 0 gives -20 and -130 gives 20. The cast below drops the fraction
    // towards zero, so -100, which comes to about 10.77, walks lane 10.
    const float offset = (kCentreLaneY - mobY) / kLaneYUnit * kLaneWidth;
    // A "y" no int lane can stand for walks the centre.
    if (!(std::fabs(offset) < static_cast<float>(INT_MAX)))
        return 0;
    return static_cast<int>(offset);
}
