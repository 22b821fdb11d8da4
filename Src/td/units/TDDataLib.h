#pragma once
// The library of every unit prototype, searched by id: one flat list of the
// top-level rows of the "units", "towers" and "ammo" sheets in that order,
// each sheet in the order of its elements.
#include <unordered_map>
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
    // Deletes every prototype.
    void clear();
    // The first prototype with that id, walking the list in order and each
    // prototype's levels right after it; null when none.
    TDUnitProto* getProto(int id) const;
    // Changes whenever prototypes are added or deleted, and differs between
    // libraries, so that a prototype kept from an earlier lookup can be
    // checked for being still the answer. Never 0.
    unsigned generation() const { return mGeneration; }

    // Owned. Read only from outside: reloadData and clear keep the id table
    // beside it.
    std::vector<TDUnitProto*> protos;

private:
    // Units look their prototype up many times a frame: the walk's first
    // match per id, filled as the list grows.
    void index(TDUnitProto* proto);
    std::unordered_map<int, TDUnitProto*> byId;
    void changed();
    unsigned mGeneration = 0;
};
