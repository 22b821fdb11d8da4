#pragma once
// A name/value list of numbers: the child elements of one XML element (of any
// element name), each with the attributes "name" and "value".
#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDAttributes
{
public:
    TDAttributes() = default;
    // Every child in document order; a later child of the same name replaces
    // the earlier value. A child without "name" or "value" is skipped. A null
    // element gives an empty list.
    explicit TDAttributes(const tinyxml2::XMLElement* element);

    // 0 when the name is absent.
    float getFloat(const std::string& name) const;

private:
    // Names compare bytewise; a value text that is no number is held as 0.
    std::map<std::string, float> values;
};
