/*
 * Links dialog names to effects in two steps: a dialog name leads to a description name, and that
 * to the description which builds the effect. InitFromXml fills both maps, using the registered
 * creators to turn element names into description objects. CreateEffects then follows the maps for
 * one dialog. The manager owns creators and descriptions, while the effects it makes pass to the
 * caller.
 */
#include "widget/DialogEffectsManager.h"

#include <memory>
#include <tinyxml2.h>

#include "base/Log.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "widget/Dialog.h"

namespace widget {

namespace {

// Logs the reason and hands back the code, so that a caller can report and leave in one return
// statement.
ZUResultEnum Refuse(const tinyxml2::XMLElement* element, const wchar_t* why, ZUResultEnum code = 1)
{
    LOG_LINE(L"data/game.xml: element \"%s\" (line %d): %s; the dialog effects are not set up") %
        base::StringToWString(element->Name(), base::SE_UTF8) % element->GetLineNum() % why;
    return code;
}

} // namespace

DialogEffectsManager::DialogEffectsManager()
{
    RegisterEffectsDataCreator<DialogAnimEffectsData>("Anim");
}

DialogEffectsManager::~DialogEffectsManager()
{
    base::DeleteAllValues(mEffectsData);
    base::DeleteAllValues(mCreators);
}

DialogEffectsManager* DialogEffectsManager::Create()
{
    return new DialogEffectsManager;
}

// A missing element counts as success with nothing configured. The maps are not cleared first, so
// a second read refuses names that an earlier one stored.
ZUResultEnum DialogEffectsManager::InitFromXml(tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return 0;
    if (tinyxml2::XMLElement* data = element->FirstChildElement("Data")) {
        for (tinyxml2::XMLElement* child = data->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const auto creator = mCreators.find(child->Name());
            if (creator == mCreators.end())
                return Refuse(child, L"unknown effect type");
            const char* name = child->Attribute("name");
            if (name == nullptr)
                return Refuse(child, L"no \"name\"");
            // Held here until it is stored, so that a failed read or a duplicate name frees it.
            std::unique_ptr<DialogEffectsData> description(creator->second->CreateEffectsData());
            const ZUResultEnum r = description->InitFromXml(child);
            if (r != 0)
                return Refuse(child, L"missing animation attribute or animation that does not load", r);
            // Checked after the description was read: a duplicate whose animation also fails to
            // load is reported as the load failure.
            if (mEffectsData.count(name) != 0)
                return Refuse(child, L"a second effect of that name");
            mEffectsData[name] = description.release();
        }
    }
    if (tinyxml2::XMLElement* dialogs = element->FirstChildElement("Dialogs")) {
        for (tinyxml2::XMLElement* child = dialogs->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            // The description name is not looked up yet. An element Shop with effects="fade" is
            // accepted even if no "fade" was read; CreateEffects then returns 1 for the dialog
            // named Shop.
            const char* effects = child->Attribute("effects");
            if (effects == nullptr)
                return Refuse(child, L"no \"effects\"");
            if (mDialogEffects.count(child->Name()) != 0)
                return Refuse(child, L"the dialog is listed twice");
            mDialogEffects[child->Name()] = effects;
        }
    }
    return 0;
}

ZUResultEnum DialogEffectsManager::CreateEffects(Dialog* dialog, DialogEffects*& effects)
{
    effects = nullptr;
    if (dialog == nullptr)
        return 0;
    const auto listed = mDialogEffects.find(dialog->mName);
    if (listed == mDialogEffects.end())
        return 0;
    const auto description = mEffectsData.find(listed->second);
    if (description == mEffectsData.end())
        return 1;
    return description->second->CreateEffects(dialog, effects);
}

// The result stays owned by the manager and is null for an unknown name.
const DialogEffectsData* DialogEffectsManager::FindEffectsData(const std::string& name) const
{
    const auto found = mEffectsData.find(name);
    return found != mEffectsData.end() ? found->second : nullptr;
}

} // namespace widget
