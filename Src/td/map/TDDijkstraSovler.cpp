/*
 * Finds the route of least total straight-line distance between two map points. The constructor
 * has the extractor turn the map into nodes; find then settles the node getClosest picks, lowers
 * the distances of its unsettled neighbours using nodeCost, and at the end walks the predecessors
 * back from the goal. Distances, flags and predecessors live in the nodes and are not reset, so a
 * second find on one solver would start from used nodes.
 */
#include "td/map/TDDijkstraSovler.h"

#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"

#include "base/Owned.h"

#include <algorithm>

DijkstraDataExtractor::~DijkstraDataExtractor()
{
    base::DeleteAll(nodes);
}

void MapExtractor::readData(void* source)
{
    // The source arrives untyped, so the caller must pass a TDMap or null.
    const TDMap* map = static_cast<const TDMap*>(source);
    if (map == nullptr || map->pointSet == nullptr)
        return;
    for (TDPoint* point : map->pointSet->points) {
        DijkstraNode* node = new DijkstraNode;
        node->point = point;
        node->distance = TDDijkstraSovler::kUnreached;
        for (const TDPoint* neighbour : map->getNeighbours(point))
            node->neighbours.push_back(neighbour->id);
        nodes.push_back(node);
    }
}

TDDijkstraSovler::TDDijkstraSovler(TDMap* searched) : extractor(new MapExtractor), map(searched)
{
    extractor->readData(map);
}

TDDijkstraSovler::~TDDijkstraSovler() = default;

DijkstraNode* TDDijkstraSovler::getNode(int id) const
{
    for (DijkstraNode* node : extractor->nodes)
        if (node->point->id == id)
            return node;
    return nullptr;
}

bool TDDijkstraSovler::isVisited(int id) const
{
    const DijkstraNode* node = getNode(id);
    return node != nullptr && node->visited;
}

float TDDijkstraSovler::nodeCost(const DijkstraNode* a, const DijkstraNode* b) const
{
    if (map == nullptr || map->linkSet == nullptr || a == nullptr || b == nullptr)
        return kNoLinkCost;
    const int ida = a->point->id;
    const int idb = b->point->id;
    for (const TDLink* link : map->linkSet->links) {
        // A link from 3 to 7 matches a step from 7 to 3 as well, at the same cost.
        const bool touchesA = link->sid == ida || link->eid == ida;
        const bool touchesB = link->sid == idb || link->eid == idb;
        if (touchesA && touchesB)
            return dist2f(a->point->position(), b->point->position());
    }
    return kNoLinkCost;
}

DijkstraNode* TDDijkstraSovler::getClosest() const
{
    DijkstraNode* best = nullptr;
    for (DijkstraNode* node : extractor->nodes) {
        // The negated test also skips a NaN distance, which a plain >= would let through.
        if (node->visited || !(node->distance < kClosestBound))
            continue;
        if (best == nullptr || node->distance < best->distance)
            best = node;
    }
    return best;
}

std::vector<int> TDDijkstraSovler::find(TDPoint* from, TDPoint* to)
{
    std::vector<int> route;
    DijkstraNode* start = from ? getNode(from->id) : nullptr;
    DijkstraNode* goal = to ? getNode(to->id) : nullptr;
    if (start == nullptr || goal == nullptr || start == goal)
        return route;

    start->distance = 0.0f;
    for (DijkstraNode* current = start; current != nullptr; current = getClosest()) {
        current->visited = true;
        for (int id : current->neighbours) {
            DijkstraNode* next = getNode(id);
            // A settled distance is final, because steps with a negative cost are not taken.
            if (next == nullptr || next->visited)
                continue;
            const float cost = nodeCost(current, next);
            if (cost < 0.0f)
                continue;
            const float through = current->distance + cost;
            // Nothing improves from an unreached node: 10000000 + 50 is not below a neighbour's
            // 10000000. Such nodes are visited but hand on no predecessor.
            if (next->distance > through) {
                next->distance = through;
                next->previous = current;
            }
        }
    }

    // Predecessors form a tree rooted at the start; the walk is capped all
    // the same, since duplicate point ids can join nodes in odd ways.
    const size_t limit = extractor->nodes.size();
    for (DijkstraNode* node = goal; node != nullptr && route.size() <= limit; node = node->previous) {
        route.push_back(node->point->id);
        // Ids are gathered from the goal backwards: for the route 1, 2, 3 the walk pushes 3, 2, 1,
        // and the reversal puts the start first.
        if (node == start) {
            std::reverse(route.begin(), route.end());
            return route;
        }
    }
    // The walk ended without meeting the start, so the ids gathered, at least the goal's, are
    // dropped.
    route.clear();
    return route;
}
