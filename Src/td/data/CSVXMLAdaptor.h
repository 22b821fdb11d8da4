#pragma once
// Turns a data sheet (a ";"-separated text table whose first non-blank line
// names the columns) into XML elements "unit", one per row, whose attributes
// are the row's fields. A row whose "parent" names the "id" of an earlier
// top-level row goes below that row; every other row goes in front of the
// sheet element's children, so top-level rows end up in reverse file order.
// The unit library is read from that order.
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class CSVXMLAdaptor
{
public:
    CSVXMLAdaptor() = default;

    // path is UTF-8, relative to the resources folder. A missing file adds
    // nothing; so does a null element or document.
    void loadFileElement(const std::string& path, tinyxml2::XMLElement* sheetElement,
                         tinyxml2::XMLDocument* document);
};
