#pragma once
// Small hierarchical type numbers for widget classes. Byte k of an id (k = 0
// the lowest) is the number of the type among its siblings at depth k + 1,
// so an id carries its whole ancestry in its low bytes. Numbers are handed
// out in the order in which the classes first ask for their ids.
#include <cstdint>

namespace widget {

// Ids are four bytes wide; types derived deeper than this get id 0.
constexpr unsigned kWidgetTypeMaxDepth = 4;

class WidgetTypeId
{
public:
    // The root: id 0, depth 0.
    WidgetTypeId() = default;
    // The next child type of parent (whose child counter goes up by one).
    // The second argument is not used.
    WidgetTypeId(WidgetTypeId& parent, unsigned unused);

    bool operator==(const WidgetTypeId& other) const { return mId == other.mId; }
    bool operator!=(const WidgetTypeId& other) const { return mId != other.mId; }
    bool IsDerivedFrom(const WidgetTypeId& base) const;

    uint32_t mId = 0;
    uint8_t mDepth = 0;
    uint8_t mChildCounter = 0;
};

} // namespace widget
