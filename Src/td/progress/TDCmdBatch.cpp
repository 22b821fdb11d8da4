#include "td/progress/TDCmdBatch.h"

#include "td/CurrentGame.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"

#include "base/Owned.h"
#include "base/StringConvert.h"

#include <tinyxml2.h>

namespace {

const char* const kCmd = "cmd";
const char* const kParam = "param";
const char* const kValue = "value";

const wchar_t* const kDropChanceParam = L"dropChanceOverride";
// Step state the completeStep command writes.
constexpr int kStepDone = 2;

} // namespace

TDCmd::TDCmd(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return;
    if (const char* param = element->Attribute(kParam))
        name = base::StringToWString(param, base::SE_UTF8);
    value = element->IntAttribute(kValue, 0);
}

void TDCmd::execute() const
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    if (name == L"pause") {
        if (value == 0)
            map->gameSpeed = 1.0f;
        else if (value == 1)
            map->gameSpeed = 0.0f;
        map->markUISelected();
    } else if (name == kDropChanceParam) {
        if (map->profile != nullptr)
            map->profile->setTutorialParam(kDropChanceParam, value);
        map->dropChanceOverride = static_cast<float>(value);
    } else if (name == L"blockShop") {
        if (map->hud != nullptr)
            map->hud->shopBlocked = value;
    } else if (name == L"blockUI") {
        if (map->hud != nullptr)
            map->hud->uiBlocked = value;
    } else if (name == L"addGems") {
        if (map->scoreCounter != nullptr)
            map->scoreCounter->addReals(value);
    } else if (name == L"addMoney") {
        if (map->scoreCounter != nullptr)
            map->scoreCounter->addScore(value);
    } else if (name == L"spot") {
        map->highlightedSpot = value;
    } else if (name == L"resetSpell") {
        if (map->hud != nullptr)
            map->hud->reset();
    } else if (name == L"completeStep") {
        // The step object sees the new state at its next message.
        if (map->profile != nullptr)
            map->profile->setTutorialState(value, kStepDone);
    }
}

TDCmdBatch::~TDCmdBatch()
{
    base::DeleteAll(cmds);
}

void TDCmdBatch::parseXML(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return;
    for (const tinyxml2::XMLElement* e = element->FirstChildElement(kCmd); e != nullptr;
         e = e->NextSiblingElement(kCmd))
        cmds.push_back(new TDCmd(e));
}

void TDCmdBatch::execute() const
{
    for (const TDCmd* cmd : cmds)
        cmd->execute();
}
