#pragma once
// Reads the "DialogEffects" element of "data/game.xml", keeps its effect
// descriptions by name and which dialog uses which, and makes a dialog's
// effect when the dialog is shown. Reading is strict: the first bad
// element fails the whole read (and is named in the log); descriptions
// read before it stay.
#include <map>
#include <string>

#include "base/Singletone.h"
#include "base/ZUResultEnum.h"
#include "widget/DialogEffectsData.h"

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsManager : public base::Singletone<DialogEffectsManager>
{
public:
    // Registers "Anim".
    DialogEffectsManager();
    ~DialogEffectsManager() override;

    static DialogEffectsManager* Create();

    // 1 when the type name is taken already.
    template <class TData>
    ZUResultEnum RegisterEffectsDataCreator(const std::string& typeName)
    {
        if (mCreators.count(typeName) != 0)
            return 1;
        mCreators[typeName] = new DialogEffectsDataCreator<TData>;
        return 0;
    }

    // element is "DialogEffects": every child of "Data", then every child
    // of "Dialogs", in document order.
    ZUResultEnum InitFromXml(tinyxml2::XMLElement* element);
    // Null and 0 for a dialog that is not listed; 1 when its description
    // does not exist.
    ZUResultEnum CreateEffects(Dialog* dialog, DialogEffects*& effects);

    const DialogEffectsData* FindEffectsData(const std::string& name) const;

    std::map<std::string, DialogEffectsDataCreatorBase*> mCreators;
    std::map<std::string, DialogEffectsData*> mEffectsData;
    // Dialog name to description name.
    std::map<std::string, std::string> mDialogEffects;
};

} // namespace widget
