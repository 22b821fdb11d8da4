#pragma once
// The base of the game's dialogs on the engine's widget toolkit (the
// options dialog and its message box): an engine dialog, whose show and
// hide effects "data/game.xml" names, with an image layout bound to it.
// The dialog ignores input until its show effect has finished and again
// from the moment it is closed; once usable it refreshes the hover state
// at the cursor; captions are centred by name in rectangles of the layout.
#include <string>

#include "Resource/ResPtr.h"
#include "gui/GameControlHelper.h"
#include "widget/Dialog.h"

namespace layer {
class TextLayer;
}

namespace render {
class Font;
}

class OstrelDialog : public widget::Dialog, public gui::GameControlHelper
{
public:
    // Disabled: widgets added later see a disabled parent until the dialog
    // is shown.
    OstrelDialog();
    ~OstrelDialog() override;

    ZUResultEnum OnShowEffectDone() override;
    // Disables the dialog at once, then hides it.
    ZUResultEnum Close(bool deleteOnClose) override;

    // The text of key, centred on the layout rectangle rectName in the
    // dialog's coordinates and snapped to whole pixels; 1 with nothing
    // added when the layout has no such rectangle. The dialog keeps the
    // layer; out, when given, receives it. A caller that moves or scales
    // the text gives the scale it draws it at, for the text's fit.
    int AddDialogTitle(const std::wstring& rectName, const std::wstring& key, resource::ResPtr<render::Font>& font,
                       layer::TextLayer** out = nullptr, float drawnScale = 1.0f);
};
