/*
 * Builds a cell record from one XML element: the position from its own attributes, the state
 * through the attribute list.
 */
#include "td/map/TDCell.h"

#include "td/data/ScanNumber.h"
#include "td/data/TDAttributes.h"

#include <climits>
#include <cmath>
#include <tinyxml2.h>

namespace {

// Clamped to the int range; NaN reads as 0.
std::int32_t ToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<std::int32_t>(value);
}

} // namespace

TDCell::TDCell(const tinyxml2::XMLElement* cell) : cellAttributes(new TDAttributes(cell))
{
    int value = 0;
    if (cell != nullptr && cell->Attribute("x") != nullptr && td::ScanInt(cell->Attribute("x"), value))
        x = value;
    value = 0;
    if (cell != nullptr && cell->Attribute("y") != nullptr && td::ScanInt(cell->Attribute("y"), value))
        y = value;
    // Floor rounds down where a bare cast would cut towards zero: -0.5 gives -1, not 0.
    state = ToInt(std::floor(static_cast<double>(cellAttributes->getFloat("state"))));
}

TDCell::~TDCell() = default;
