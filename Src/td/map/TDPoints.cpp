/*
 * Builds the road graph's points from XML and answers lookups by id or by role. Each point reads
 * its position and id first, then its attribute list, from which the spawn and goal flags are
 * taken once. TDPoints owns the points, so pointers returned by its lookups are good only until
 * the next load or clear.
 */
#include "td/map/TDPoints.h"

#include "td/data/ScanNumber.h"
#include "td/data/TDAttributes.h"

#include "base/Log.h"
#include "base/Owned.h"

#include <tinyxml2.h>

namespace {

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    // Starts at 0, which is what remains when the scan stores nothing.
    float value = 0.0f;
    td::ScanFloat(element->Attribute(name), value);
    return value;
}

int IntAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    int value = 0;
    td::ScanInt(element->Attribute(name), value);
    return value;
}

} // namespace

TDPoint::TDPoint(const tinyxml2::XMLElement* element, float mapScale)
{
    if (element != nullptr) {
        x = FloatAttribute(element, "x");
        y = FloatAttribute(element, "y");
        id = IntAttribute(element, "id");
    }
    LOG_DEBUG(L"new td point (%g, %g)#%d!") % x % y % id;
    x *= mapScale;
    y *= mapScale;
    // Created even for a null element, so the two flag reads below and the destructor have an
    // object to work on.
    attributes = new TDAttributes(element);
    spawn = attributes->getFloat("spawn") == 1.0f;
    goal = attributes->getFloat("goal") == 1.0f;
}

TDPoint::~TDPoint()
{
    delete attributes;
}

TDPoints::~TDPoints()
{
    clear();
}

void TDPoints::clear()
{
    base::DeleteAll(points);
}

void TDPoints::loadFromXML(const tinyxml2::XMLElement* pointsElement, float mapScale)
{
    // Clearing comes before the null check, so loading from a null element still drops the old
    // points.
    clear();
    if (pointsElement == nullptr)
        return;
    for (const tinyxml2::XMLElement* child = pointsElement->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        points.push_back(new TDPoint(child, mapScale));
}

TDPoint* TDPoints::getPoint(int id) const
{
    for (TDPoint* point : points)
        if (point->id == id)
            return point;
    return nullptr;
}

TDPoint* TDPoints::getGoal() const
{
    for (TDPoint* point : points)
        if (point->isGoal())
            return point;
    return nullptr;
}

TDPoint* TDPoints::getSpawner(int) const
{
    for (TDPoint* point : points)
        if (point->isSpawn())
            return point;
    return nullptr;
}
