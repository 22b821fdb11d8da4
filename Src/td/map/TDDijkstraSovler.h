#pragma once
// Shortest routes through a level's road graph: a search of the Dijkstra
// kind over one node per map point. The cost of a step is the straight
// distance between the two points, not the length of the curve between
// them. A new solver is made for every search, so that each starts from
// fresh nodes.
#include <memory>
#include <vector>

class TDMap;
class TDPoint;

struct DijkstraNode
{
    // Not owned.
    TDPoint* point = nullptr;
    DijkstraNode* previous = nullptr;
    float distance = 0.0f;
    bool visited = false;
    // Ids of the points joined to this one by a link.
    std::vector<int> neighbours;
};

// A source of search nodes; owns the nodes it reads.
class DijkstraDataExtractor
{
public:
    DijkstraDataExtractor() = default;
    virtual ~DijkstraDataExtractor();
    DijkstraDataExtractor(const DijkstraDataExtractor&) = delete;
    DijkstraDataExtractor& operator=(const DijkstraDataExtractor&) = delete;

    virtual void readData(void* source) = 0;

    // In the source's order.
    std::vector<DijkstraNode*> nodes;
};

// Reads the nodes of a TDMap: one per point, in point order.
class MapExtractor : public DijkstraDataExtractor
{
public:
    void readData(void* map) override;
};

class TDDijkstraSovler
{
public:
    explicit TDDijkstraSovler(TDMap* map);
    ~TDDijkstraSovler();
    TDDijkstraSovler(const TDDijkstraSovler&) = delete;
    TDDijkstraSovler& operator=(const TDDijkstraSovler&) = delete;

    // The ids of the points from `from` to `to`, both included. Every node is
    // visited, also those the start cannot reach; on equal distances the
    // node earlier in point order is settled first and keeps the predecessor
    // it got first. Empty when `to` cannot be reached, when either point is
    // null or has no node, and when the two are one point.
    std::vector<int> find(TDPoint* from, TDPoint* to);

    // The first node of the point id; null when none.
    DijkstraNode* getNode(int id) const;
    // False when no node has the id.
    bool isVisited(int id) const;
    // The straight distance between the points when a link joins them (the
    // first such link); kNoLinkCost when none does.
    float nodeCost(const DijkstraNode* a, const DijkstraNode* b) const;
    // The unvisited node of smallest distance below kClosestBound, the first
    // in node order on equal distances; null when all are visited.
    DijkstraNode* getClosest() const;

    // The distance of a node without a route so far; below kClosestBound,
    // so that such nodes are still visited.
    static constexpr float kUnreached = 10000000.0f;
    static constexpr float kClosestBound = 10000001.0f;
    static constexpr float kNoLinkCost = -1.0f;

private:
    std::unique_ptr<MapExtractor> extractor;
    TDMap* map;
};
