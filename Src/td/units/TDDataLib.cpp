#include "td/units/TDDataLib.h"

#include "base/Owned.h"
#include "td/units/TDUnitProto.h"

#include <tinyxml2.h>

namespace {

// The sheets in the order their prototypes are listed.
const char* const kSheetElements[] = {"units", "towers", "ammo"};

} // namespace

TDDataLib::TDDataLib(const tinyxml2::XMLElement* dataElement)
{
    reloadData(dataElement);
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
            protos.push_back(new TDUnitProto(row, true));
    }
}

TDUnitProto* TDDataLib::getProto(int id) const
{
    for (TDUnitProto* proto : protos) {
        if (proto->id == id)
            return proto;
        for (TDUnitProto* level : proto->levels) {
            if (level->id == id)
                return level;
        }
    }
    return nullptr;
}
