#pragma once
// The edges of a level's road graph, read from the children of the level
// file's "links" element. A link joins its two points in both directions for
// the route search, but its curve always runs from sid to eid.
#include <vector>

class TDPoint;

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDLink
{
public:
    // Attributes "sid", "eid" (ints) and "anchor_x", "anchor_y" (floats,
    // multiplied by mapScale), each 0 when missing. A link may name points
    // the level lacks; lookups of them find nothing.
    explicit TDLink(const tinyxml2::XMLElement* element, float mapScale = 1.0f);

    int sid = 0;
    int eid = 0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

class TDLinks
{
public:
    TDLinks() = default;
    ~TDLinks();
    TDLinks(const TDLinks&) = delete;
    TDLinks& operator=(const TDLinks&) = delete;

    // Replaces the links by one per child element, whatever its name, in
    // document order; a null element leaves the list empty.
    void loadFromXML(const tinyxml2::XMLElement* linksElement, float mapScale = 1.0f);
    void clear();

    // The first link whose ends are the ids of a and b, in either direction;
    // null when none or when a point is null.
    TDLink* linkBetween(const TDPoint* a, const TDPoint* b) const;

    // In file order, owned.
    std::vector<TDLink*> links;
};
