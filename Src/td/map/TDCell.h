#pragma once
// A build cell record of the map's data model. No level file makes cells, so
// the map's list of them stays empty; the record is read like a spot.
#include <cstdint>
#include <memory>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDAttributes;

class TDCell
{
public:
    // "x" and "y" attributes truncated to whole numbers; the state is the
    // floor of the list's "state" value. A null element gives zeros.
    explicit TDCell(const tinyxml2::XMLElement* cell);
    ~TDCell();
    TDCell(const TDCell&) = delete;
    TDCell& operator=(const TDCell&) = delete;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t state = 0;
    // Owned and never null.
    std::unique_ptr<TDAttributes> cellAttributes;
};
