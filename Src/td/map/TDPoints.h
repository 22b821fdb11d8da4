#pragma once
// The nodes of a level's road graph, read from the children of the level
// file's "points" element. Lookups are linear and take the first match: ids
// need not be unique.
#include "td/map/LaneCurves.h"

#include <vector>

class TDAttributes;

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDPoint
{
public:
    // Attributes "id" (int), "x", "y" (floats), each 0 when missing; x and y
    // are multiplied by mapScale after they are logged. The children are the
    // point's name/value list: "spawn" 1 marks a spawn point, "goal" 1 the
    // goal, "upper" non-zero the upper draw layer.
    explicit TDPoint(const tinyxml2::XMLElement* element, float mapScale = 1.0f);
    ~TDPoint();
    TDPoint(const TDPoint&) = delete;
    TDPoint& operator=(const TDPoint&) = delete;

    point2f position() const { return point2f(x, y); }
    // The named attribute compared as a float, read once: the attributes
    // never change, and a flyer asks for the goal every step.
    bool isSpawn() const { return spawn; }
    bool isGoal() const { return goal; }

    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Owned; never null.
    TDAttributes* attributes = nullptr;

private:
    bool spawn = false;
    bool goal = false;
};

class TDPoints
{
public:
    TDPoints() = default;
    ~TDPoints();
    TDPoints(const TDPoints&) = delete;
    TDPoints& operator=(const TDPoints&) = delete;

    // Replaces the points by one per child element, whatever its name, in
    // document order; a null element leaves the list empty.
    void loadFromXML(const tinyxml2::XMLElement* pointsElement, float mapScale = 1.0f);
    void clear();

    TDPoint* getPoint(int id) const;
    // The first goal point; null when none.
    TDPoint* getGoal() const;
    // The first spawn point; null when none. The argument is not used: a
    // level has one spawn point for the waves that name none.
    TDPoint* getSpawner(int unused) const;

    // In file order, owned.
    std::vector<TDPoint*> points;
};
