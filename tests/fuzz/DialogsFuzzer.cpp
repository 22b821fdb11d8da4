// Dialog effects of "data/game.xml": the input parsed as the game file and
// its "DialogEffects" element read by a fresh effects manager (preloaded
// animations are looked up as resources), then every listed dialog's effect
// description found.
#include "FuzzSupport.h"

#include "widget/DialogEffectsManager.h"

#include <tinyxml2.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
        return 0;
    tinyxml2::XMLElement* game = document.FirstChildElement("Game");
    widget::DialogEffectsManager manager;
    manager.InitFromXml(game ? game->FirstChildElement("DialogEffects") : nullptr);
    unsigned found = 0;
    for (const auto& dialog : manager.mDialogEffects)
        found += manager.FindEffectsData(dialog.second) != nullptr;
    fuzz_support::Keep(found);
    return 0;
}
