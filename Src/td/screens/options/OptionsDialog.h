#pragma once
// The options dialog: the sound and music volumes (a slider and two step
// buttons each), window or full screen (a pair of switches that always
// shows the mode the window really has), two buttons that close it, and a
// small one that switches on the developer keys. It is a modal frame of the
// application's frame manager above the main board: the screen below keeps
// its state and gets no mouse input while the dialog is open.
//
// Opening applies the profile's volumes to the sound system and changes
// nothing stored; a volume is stored when it is set (a step button, the
// release of a slider), the screen mode when it switches.
//
// TMessageBox is the one-button box that says the screen cannot hold the
// window, opened above the dialog when window mode is refused.
#include "Resource/ResPtr.h"
#include "td/screens/options/OstrelDialog.h"
#include "widget/Button.h"
#include "widget/Slider.h"

class OstrelButton;
class OstrelSlider;
class OstrelSwitchButton;
class TDMap;

namespace render {
class Font;
}

class OptionsDialog : public OstrelDialog, public widget::ButtonListener, public widget::SliderListener
{
public:
    static const wchar_t* const kLayout;
    // The dialog's name, under which "data/game.xml" gives its effects.
    static const char* const kName;
    // One press of a step button, in volume.
    static constexpr float kVolumeStep = 0.25f;

    // Builds a dialog and shows it at the frame manager's next update. A
    // dialog whose set-up fails is logged and deleted, never shown: a
    // half-built modal frame could lack its close buttons and swallow the
    // mouse for good. Null when nothing is shown.
    static OptionsDialog* open();

    OptionsDialog();
    ~OptionsDialog() override;

    // 0 or the first failing step's code; the steps after it are not done.
    ZUResultEnum Init() override;
    ZUResultEnum OnButtonClick(widget::Button* button) override;
    // Sets the sound system's volume and stores it in the profile.
    ZUResultEnum OnSliderSetValue(widget::Slider* slider, float value) override;
    // Nothing: a volume changes only when the drag or glide ends.
    ZUResultEnum OnSliderDragValue(widget::Slider* slider, float value) override;

    // Selects the switch of the mode the window has now.
    void selectScreenModeSwitches();

    OstrelButton* mMenuButton = nullptr;
    OstrelButton* mOkButton = nullptr;
    OstrelButton* mCheatButton = nullptr;
    OstrelSlider* mSoundSlider = nullptr;
    OstrelSlider* mMusicSlider = nullptr;
    OstrelButton* mMusicDecButton = nullptr;
    OstrelButton* mMusicIncButton = nullptr;
    OstrelButton* mSoundDecButton = nullptr;
    OstrelButton* mSoundIncButton = nullptr;
    OstrelSwitchButton* mWindowButton = nullptr;
    OstrelSwitchButton* mFullScreenButton = nullptr;

private:
    void switchScreenMode();
    int addButton(OstrelButton*& button, const wchar_t* normal, const wchar_t* active);
    int addSlider(OstrelSlider*& slider, const wchar_t* bar, const wchar_t* thumb, const wchar_t* back);

    resource::ResPtr<render::Font> mFont80;
    resource::ResPtr<render::Font> mFont32_2;
};

class TMessageBox : public OstrelDialog, public widget::ButtonListener
{
public:
    static const wchar_t* const kLayout;
    static const wchar_t* const kMessageKey;

    // As OptionsDialog::open, for the box.
    static TMessageBox* open();

    TMessageBox();
    ~TMessageBox() override;

    ZUResultEnum Init() override;
    ZUResultEnum OnButtonClick(widget::Button* button) override;

    OstrelButton* mOkButton = nullptr;

private:
    resource::ResPtr<render::Font> mFont80;
    resource::ResPtr<render::Font> mFont32_2;
};
