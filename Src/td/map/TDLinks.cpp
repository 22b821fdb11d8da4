/*
 * Loads the road graph's edges from XML and finds the edge joining two points. The list creates
 * and owns the links; they refer to points by id alone, so they can be loaded without the points.
 */
#include "td/map/TDLinks.h"

#include "td/data/ScanNumber.h"
#include "td/map/TDPoints.h"

#include "base/Log.h"
#include "base/Owned.h"

#include <tinyxml2.h>

TDLink::TDLink(const tinyxml2::XMLElement* element, float mapScale)
{
    if (element != nullptr) {
        td::ScanFloat(element->Attribute("anchor_x"), anchorX);
        td::ScanFloat(element->Attribute("anchor_y"), anchorY);
        // Only the anchor is scaled, as the ids are not coordinates: 120 at a scale of 0.5 becomes
        // 60.
        anchorX *= mapScale;
        anchorY *= mapScale;
        td::ScanInt(element->Attribute("sid"), sid);
        td::ScanInt(element->Attribute("eid"), eid);
    }
    LOG_DEBUG(L"link loaded!");
}

TDLinks::~TDLinks()
{
    clear();
}

void TDLinks::clear()
{
    base::DeleteAll(links);
}

void TDLinks::loadFromXML(const tinyxml2::XMLElement* linksElement, float mapScale)
{
    // Clearing comes before the null check, so link pointers taken earlier are invalid after any
    // load.
    clear();
    if (linksElement == nullptr)
        return;
    for (const tinyxml2::XMLElement* child = linksElement->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        links.push_back(new TDLink(child, mapScale));
}

TDLink* TDLinks::linkBetween(const TDPoint* a, const TDPoint* b) const
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    for (TDLink* link : links)
        if ((link->sid == a->id && link->eid == b->id) || (link->sid == b->id && link->eid == a->id))
            return link;
    return nullptr;
}
