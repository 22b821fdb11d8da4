/*
 * Builds the prototypes from the data sheets' rows, owns them and answers lookups by id from a
 * hash table filled as the list grows. Every change of the list draws a fresh generation number
 * from a counter shared by all libraries. A caller that keeps a prototype, as TDEnemy does,
 * compares that number before using its pointer again.
 */
#include "td/units/TDDataLib.h"

#include "base/Owned.h"
#include "td/units/TDUnitProto.h"

#include <tinyxml2.h>

namespace {

// The sheets in the order their prototypes are listed.
const char* const kSheetElements[] = {"units", "towers", "ammo"};

// The last generation handed out, counted across every library.
unsigned gLastGeneration = 0;

} // namespace

TDDataLib::TDDataLib(const tinyxml2::XMLElement* dataElement)
{
    changed();
    reloadData(dataElement);
}

void TDDataLib::changed()
{
    // Skips 0 when the counter wraps round, because holders use generation 0 to mean that nothing
    // was looked up yet.
    if (++gLastGeneration == 0)
        ++gLastGeneration;
    mGeneration = gLastGeneration;
}

TDDataLib::~TDDataLib()
{
    base::DeleteAll(protos);
}

void TDDataLib::reloadData(const tinyxml2::XMLElement* dataElement)
{
    if (dataElement == nullptr)
        return;
    for (const char* sheet : kSheetElements) {
        const tinyxml2::XMLElement* sheetElement = dataElement->FirstChildElement(sheet);
        if (sheetElement == nullptr)
            continue;
        for (const tinyxml2::XMLElement* row = sheetElement->FirstChildElement(); row != nullptr;
             row = row->NextSiblingElement())
        {
            protos.push_back(new TDUnitProto(row, true));
            index(protos.back());
        }
    }
    changed();
}

void TDDataLib::clear()
{
    base::DeleteAll(protos);
    // The table points into the prototypes just deleted, so it must not outlive them.
    byId.clear();
    changed();
}

void TDDataLib::index(TDUnitProto* proto)
{
    // emplace keeps an id already there: the earlier one wins.
    byId.emplace(proto->id, proto);
    for (TDUnitProto* level : proto->levels)
        byId.emplace(level->id, level);
}

TDUnitProto* TDDataLib::getProto(int id) const
{
    const auto found = byId.find(id);
    return found != byId.end() ? found->second : nullptr;
}
