#pragma once
// The library of every unit prototype, searched by id: one flat list of the
// top-level rows of the "units", "towers" and "ammo" sheets in that order,
// each sheet in the order of its elements.
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDUnitProto;

class TDDataLib
{
public:
    explicit TDDataLib(const tinyxml2::XMLElement* dataElement);
    ~TDDataLib();
    TDDataLib(const TDDataLib&) = delete;
    TDDataLib& operator=(const TDDataLib&) = delete;

    // Appends the prototypes of every child of "units", then "towers", then
    // "ammo"; the list is not emptied first. A null element adds nothing.
    void reloadData(const tinyxml2::XMLElement* dataElement);
    // The first top-level prototype with that id or, failing it, the first
    // of its levels with the id, walking the list in order; null when none.
    TDUnitProto* getProto(int id) const;

    // Owned.
    std::vector<TDUnitProto*> protos;
};
