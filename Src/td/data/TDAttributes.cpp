/*
 * Reads an XML element's children once into a map of numbers, which getFloat then serves without
 * touching the XML again.
 */
#include "td/data/TDAttributes.h"

#include "td/data/ScanNumber.h"

#include <tinyxml2.h>

TDAttributes::TDAttributes(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("name");
        const char* text = child->Attribute("value");
        if (name == nullptr || text == nullptr)
            continue;
        // Set anew for each child, because ScanFloat leaves it unchanged on failure: "abc" is
        // stored as 0, "12abc" as 12.
        float value = 0.0f;
        td::ScanFloat(text, value);
        values[name] = value;
    }
}

float TDAttributes::getFloat(const std::string& name) const
{
    const auto found = values.find(name);
    return found == values.end() ? 0.0f : found->second;
}
