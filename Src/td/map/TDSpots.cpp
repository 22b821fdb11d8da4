/*
 * Reads a level's build spots from XML into owned TDMapSpot objects, each keeping its whole
 * attribute list beside the few values copied out of it.
 */
#include "td/map/TDSpots.h"

#include "base/Owned.h"
#include "math/Truncate.h"
#include "td/data/ScanNumber.h"
#include "td/data/TDAttributes.h"

#include <tinyxml2.h>

namespace {

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    float value = 0.0f;
    if (element != nullptr) {
        if (const char* text = element->Attribute(name))
            td::ScanFloat(text, value);
    }
    return value;
}

} // namespace

// The list is created in the initializer because the body reads the prices and the type from it.
TDMapSpot::TDMapSpot(const tinyxml2::XMLElement* spot) : spotAttributes(new TDAttributes(spot))
{
    costGold = math::TruncToIntClamped(spotAttributes->getFloat("cost_gold"));
    costReal = math::TruncToIntClamped(spotAttributes->getFloat("cost_real"));
    spotType = math::TruncToIntClamped(spotAttributes->getFloat("type"));
    radiusMult = spotAttributes->getFloat("radius_mult");
    spotPos = math::Point2<float>(FloatAttribute(spot, "x"), FloatAttribute(spot, "y"));
    // Judged by the truncated prices, so a price of 0.5 counts as none.
    isFree = costGold == 0 && costReal == 0;
}

TDMapSpot::~TDMapSpot()
{
    delete spotAttributes;
}

TDSpots::~TDSpots()
{
    clear();
}

void TDSpots::loadFromXML(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return;
    // Spots are appended to those already held, so without a clear before it a second load would
    // continue the indices of the first.
    for (const tinyxml2::XMLElement* spot = element->FirstChildElement("spot"); spot != nullptr;
         spot = spot->NextSiblingElement())
        spots.push_back(new TDMapSpot(spot));
}

void TDSpots::clear()
{
    base::DeleteAll(spots);
}
