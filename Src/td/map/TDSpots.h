#pragma once
// The build spots of a level, read from the level file's "spots" element. A
// spot's index is its place in TDSpots, from 0; the level's scenery names the
// spot's frame after that index, and the profile remembers bought spots by
// that name.
#include "math/Point2.h"

#include <vector>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDAttributes;
class TDFrameEntry;

class TDMapSpot
{
public:
    // A null element reads as a spot without attributes or children.
    explicit TDMapSpot(const tinyxml2::XMLElement* spot);
    ~TDMapSpot();
    TDMapSpot(const TDMapSpot&) = delete;
    TDMapSpot& operator=(const TDMapSpot&) = delete;

    // Prices and look, truncated towards 0 from "cost_gold", "cost_real" and
    // "type"; an absent name reads 0.
    int costGold = 0;
    int costReal = 0;
    // 0, 1 or 2 for the unbought pictures; other values are kept as read.
    int spotType = 0;
    // "radius_mult" as read (0 when absent): a tower's range is read every
    // time it is asked, and the list never changes.
    float radiusMult = 0.0f;
    // Owned and never null: the spot's whole name/value list ("radius_mult",
    // "damage_mult", "income_mult", "tower_id", ...).
    TDAttributes* spotAttributes = nullptr;
    // The spot's badge frames; they belong to the level's scenery.
    std::vector<TDFrameEntry*> badges;
    // Centre in map coordinates.
    math::Point2<float> spotPos;
    // Needs no buying: both prices 0, or bought. Never turns back to false.
    bool isFree = false;
};

class TDSpots
{
public:
    TDSpots() = default;
    ~TDSpots();
    TDSpots(const TDSpots&) = delete;
    TDSpots& operator=(const TDSpots&) = delete;

    // Appends a spot for the first child named "spot" and for every sibling
    // element after it, whatever its name. Elements before the first "spot"
    // are not spots. A null element appends nothing.
    void loadFromXML(const tinyxml2::XMLElement* spots);
    // Deletes every spot; the level load empties the list before reading the
    // next level.
    void clear();

    // Owned, in file order.
    std::vector<TDMapSpot*> spots;
};
