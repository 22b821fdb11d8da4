/*
 * Builds and runs two modal dialogs: the game's options and a message shown when window mode is
 * not available. Both open through Show, which creates the widgets in Init and hands the dialog to
 * the frame manager only if that succeeded. The volume buttons do not touch the sound themselves:
 * they move a slider, whose event sets the volume in SoundSystem and stores it in the profile. The
 * screen mode switches are set from the actual mode after each attempt, not from the click. Set-up
 * functions return 0 for success, and Init stops at the first other code and passes it up.
 */
#include "td/screens/options/OptionsDialog.h"

#include "App/OSX/WindowOSX.h"
#include "GameApplication.h"
#include "GameWindow.h"
#include "base/ImageInfo.h"
#include "base/Log.h"
#include "file/ImageContainer.h"
#include "layer/TextLayer.h"
#include "render/Font.h"
#include "sound/SoundSystem.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TextPlaces.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/options/OstrelButton.h"
#include "td/screens/options/OstrelSlider.h"
#include "widget/FrameManager.h"

#include <algorithm>

const wchar_t* const OptionsDialog::kLayout = L"td/options";
const char* const OptionsDialog::kName = "Options";
const wchar_t* const TMessageBox::kLayout = L"td/data/mm";
const wchar_t* const TMessageBox::kMessageKey = L"IllegalResolutionMessage";

namespace {

// Every press anywhere belongs to the dialog while it is open.
const math::Rect<float> kEverywhere(-10000.0f, -10000.0f, 20000.0f, 20000.0f);

// Given to each button made by addButton, so they share one shadow picture.
const wchar_t* const kShadow = L"buttons/menu/menu_sh";
const wchar_t* const kClickSound = L"simple";
constexpr float kSwitchLetterSpacing = 2.0f;
constexpr float kWindowNoteScale = 0.6f;
// Where the window switch's caption and note sit, in lines of their font
// from the switch's middle: the caption's top above it, the note's top below.
constexpr float kCaptionRise = 0.78f;
// These go together with the note's scale: 0.18 + 0.6 = 0.78, so the note's line ends as far below
// the middle as the caption's line starts above it. Changing one of the three moves the pair off
// centre.
constexpr float kNoteDrop = 0.18f;
// The box's OK caption on the layout's smaller button.
constexpr float kBoxCaptionScale = 0.6f;

// The box's OK button sits here when its layout has no place for it.
const math::Point3 kDefaultOkPlace(516.0f, 535.0f, 0.0f);

TDProfile* Profile()
{
    // Null without a map or without a profile. The dialog still works then, but volumes are not
    // stored.
    TDMap* map = td::CurrentMap();
    return map != nullptr ? map->profile : nullptr;
}

// The main board's fonts; empty handles without a board.
void BoardFonts(resource::ResPtr<render::Font>& font80, resource::ResPtr<render::Font>& font32_2)
{
    // Without a board the handles are left as they were, so callers pass empty ones.
    GameWindow* board = td::CurrentBoard();
    if (board == nullptr)
        return;
    font80 = board->mFont80;
    font32_2 = board->mFont32_2;
}

// The mode the window has; without a window, the mode the game asks for.
bool IsWindowed()
{
    framework::GameApplication* application = framework::GameApplication::mInstance;
    if (application == nullptr)
        return true;
    // The window is asked first because application->mWindowed is only the wish, and the two can
    // differ after a failed switch.
    if (application->mWindow != nullptr)
        return application->mWindow->IsWindowed();
    return application->mWindowed;
}

void PlayClick()
{
    r7::SoundTags::Instance()->playTag(kClickSound);
}

widget::FrameManager* Frames()
{
    framework::GameApplication* application = framework::GameApplication::mInstance;
    return application != nullptr ? application->mFrameManager : nullptr;
}

// Shows an initialised dialog, or logs and deletes one that is not.
template <class TDialog>
TDialog* Show(TDialog* dialog, const wchar_t* what)
{
    // Init runs before the frame manager sees the dialog, so a half-built dialog is not shown.
    const ZUResultEnum r = dialog->Init();
    widget::FrameManager* frames = Frames();
    if (r != 0 || frames == nullptr) {
        // A failed set-up is reported first, even if the frame manager is missing too.
        if (r != 0)
            LOG_LINE(L"%s: its set-up failed (code %d); it is not shown") % what % r;
        else
            LOG_LINE(L"%s: no frame manager to show it in; it is not shown") % what;
        // The frame manager has not been given the dialog at this point, so it is freed here; its
        // destructor removes the widgets that Init had already added.
        delete dialog;
        return nullptr;
    }
    // A refusal leaves the dialog with this function, which deletes it. Once it is accepted,
    // nothing here deletes it, and OnButtonClick even drops the pointer that TMessageBox::open
    // returns.
    if (frames->AddModalFrame(dialog, true) != 0) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

layer::TextLayer* SwitchText(resource::ResPtr<render::Font>& font, const wchar_t* key, int vAlign)
{
    // The layer is new and belongs to nobody until the caller adds it to a button.
    layer::TextLayer* text = new layer::TextLayer(font, LocalStrings::Instance()->getString(key));
    text->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    text->mVAlign = vAlign;
    text->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    // The fields above are set directly, so a content box worked out earlier must not be reused.
    // The callers clear this flag again after changing the letter spacing or the scale.
    text->mContentBBoxValid = false;
    return text;
}

// A switch's text is written on the switch's picture, at scale.
void RecordSwitchText(file::ImageContainer* container, const wchar_t* picture, const layer::TextLayer& text,
                      float scale)
{
    // Without a container or the picture there is no rectangle to record, and the call does
    // nothing.
    const base::ImageInfo* info = container != nullptr ? container->GetImageInfo(picture) : nullptr;
    if (info != nullptr)
        td::RecordTextPlace(
            picture, text.mFont.Get(), text.mText, text.mDrawInfo,
            math::Rect<float>(0.0f, 0.0f, info->mPixelRect.width / scale, info->mPixelRect.height / scale));
}

} // namespace

OptionsDialog* OptionsDialog::open()
{
    return Show(new OptionsDialog, L"Options dialog");
}

OptionsDialog::OptionsDialog()
{
    mName = kName;
    // Covers -10000 to 10000 both ways, which makes a press beside the visible panel land on the
    // dialog and not on what lies behind it.
    SetRect(kEverywhere);
}

OptionsDialog::~OptionsDialog()
{
    // The button and slider members point to widgets in this tree and are not deleted separately.
    RemoveAllWidgets(true, true, true);
}

int OptionsDialog::addButton(OstrelButton*& button, const wchar_t* normal, const wchar_t* active)
{
    // The member is set at once through the reference and reset to null on failure, so it does not
    // dangle when Init gives up.
    button = new OstrelButton;
    if (const int r = button->InitOstrelButton(mContainer, normal, active, kShadow)) {
        // A button that is not a child yet is not the dialog's to delete.
        delete button;
        button = nullptr;
        return r;
    }
    // OnButtonClick tells the buttons apart by comparing these members, so a new button needs both
    // this listener and a branch there.
    button->mButtonListener = this;
    // The qualified name calls Widget's own version even if a class in between overrides it.
    return widget::Widget::AddWidget(button, nullptr);
}

int OptionsDialog::addSlider(OstrelSlider*& slider, const wchar_t* bar, const wchar_t* thumb, const wchar_t* back)
{
    slider = new OstrelSlider;
    // r carries the first failure: the back picture is tried only after the bar and thumb have
    // succeeded, and one branch cleans up for both steps.
    int r = slider->InitOstrelSlider(mContainer, bar, thumb);
    if (r == 0)
        r = slider->AddBackLayer(back, gui::LayerModeTrap, nullptr, nullptr);
    if (r != 0) {
        delete slider;
        slider = nullptr;
        return r;
    }
    // Attached after the set-up; from here on a changed value reaches OnSliderSetValue.
    slider->mSliderListener = this;
    return widget::Widget::AddWidget(slider, nullptr);
}

ZUResultEnum OptionsDialog::Init()
{
    // Must come before the titles, which are written with these fonts.
    BoardFonts(mFont80, mFont32_2);
    // Has to succeed before any button or slider is made, because they all take their pictures
    // from mContainer.
    if (const int r = InitHelper(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this), nullptr, true))
        return r;
    if (const int r = AddFrontLayer(L"title", gui::LayerModeNoHit, nullptr, nullptr))
        return r;
    if (const int r = AddDialogTitle(L"main_options/options_title", L"options_OptionsTitle", mFont80))
        return r;
    if (const int r = AddDialogTitle(L"main_options/sounds_and_music", L"options_OptionsSounds", mFont32_2))
        return r;
    if (const int r = AddDialogTitle(L"main_options/game_type", L"options_OptionsGameType", mFont32_2))
        return r;
    if (const int r = AddDialogTitle(L"main_options/window_type", L"options_OptionsWindowType", mFont32_2))
        return r;
    if (const int r = addButton(mMenuButton, L"buttons/menu/menu_in", L"buttons/menu/menu_ac"))
        return r;
    if (const int r = addButton(mOkButton, L"buttons/close/ok_in", L"buttons/close/ok_ac"))
        return r;
    if (const int r = addButton(mCheatButton, L"buttons/cheat/cheat_in", L"buttons/cheat/cheat_ac"))
        return r;
    if (const int r = AddDialogTitle(L"buttons/close/close_caption", L"options_OptionsOk", mFont80))
        return r;
    if (const int r = addSlider(mSoundSlider, L"main_options/sound/sound_bar", L"main_options/sound/sound_begunok",
                                L"main_options/sound/sound_back"))
        return r;
    if (const int r = addSlider(mMusicSlider, L"main_options/music/music_bar", L"main_options/music/music_begunok",
                                L"main_options/music/music_back"))
        return r;
    if (const int r = addButton(mMusicDecButton, L"buttons/music_dec/b_in", L"buttons/music_dec/b_ac"))
        return r;
    if (const int r = addButton(mMusicIncButton, L"buttons/music_inc/b_in", L"buttons/music_inc/b_ac"))
        return r;
    if (const int r = addButton(mSoundDecButton, L"buttons/sound_dec/b_in", L"buttons/sound_dec/b_ac"))
        return r;
    if (const int r = addButton(mSoundIncButton, L"buttons/sound_inc/b_in", L"buttons/sound_inc/b_ac"))
        return r;

    // The window switch: its caption over a smaller note, both moving and
    // scaling with it.
    mWindowButton = new OstrelSwitchButton;
    if (const int r = mWindowButton->InitOstrelSwitchButton(
            mContainer, L"main_options/window/window_nonselected", L"main_options/window/window_ac",
            L"main_options/window/window_in", L"main_options/window/window_sh")) {
        // Not yet a child, so the destructor's RemoveAllWidgets would not reach it; the same holds
        // for the full-screen switch below.
        delete mWindowButton;
        mWindowButton = nullptr;
        return r;
    }
    mWindowButton->mButtonListener = this;
    // From here the button is a child, so the returns further down leave it to the dialog's
    // destructor.
    if (const int r = widget::Widget::AddWidget(mWindowButton, nullptr))
        return r;
    {
        // ALIGN_START makes the position the top of the text, which is what the rise and drop
        // constants are measured to.
        layer::TextLayer* caption = SwitchText(mFont32_2, L"options_caption", layer::ImageLayer::ALIGN_START);
        if (const int r = mWindowButton->AddFrontLayer(caption, gui::LayerModeNoHit))
            return r;
        // The caption above the switch's middle, the note below it: at the
        // middle itself the bundled font's lines would overlap.
        const float spacing = mFont32_2 ? mFont32_2->GetLineSpacing() : 0.0f;
        // With a line spacing of 40 the caption starts at -31.2 and the note at 7.2. Without a
        // font the spacing is 0 and both start at the middle.
        caption->SetPosition(0.0f, -spacing * kCaptionRise);
        caption->mContentBBoxValid = false;
        layer::TextLayer* note = SwitchText(mFont32_2, L"options_window_add", layer::ImageLayer::ALIGN_START);
        note->SetScale(math::Point3(kWindowNoteScale, kWindowNoteScale, 1.0f));
        note->mDrawInfo.mLetterSpacing = kSwitchLetterSpacing;
        note->mContentBBoxValid = false;
        if (const int r = mWindowButton->AddFrontLayer(note, gui::LayerModeNoHit))
            return r;
        note->SetPosition(0.0f, spacing * kNoteDrop);
        caption->SetIntDrawCoords();
        note->SetIntDrawCoords();
        RecordSwitchText(mContainer, L"main_options/window/window_nonselected", *caption, 1.0f);
        // The note is recorded with its own scale, since the same picture gives smaller letters
        // more room.
        RecordSwitchText(mContainer, L"main_options/window/window_nonselected", *note, kWindowNoteScale);
    }

    mFullScreenButton = new OstrelSwitchButton;
    if (const int r = mFullScreenButton->InitOstrelSwitchButton(
            mContainer, L"main_options/fullscreen/fullscreen_nonselected", L"main_options/fullscreen/fullscreen_ac",
            L"main_options/fullscreen/main_menu_in", L"main_options/fullscreen/main_menu_sh")) {
        delete mFullScreenButton;
        mFullScreenButton = nullptr;
        return r;
    }
    mFullScreenButton->mButtonListener = this;
    {
        // A single line, so it is centred on the switch itself and needs no shift.
        layer::TextLayer* caption = SwitchText(mFont32_2, L"options_fs", layer::ImageLayer::ALIGN_CENTER);
        if (const int r = mFullScreenButton->AddFrontLayer(caption, gui::LayerModeNoHit))
            return r;
        caption->SetIntDrawCoords();
        caption->mDrawInfo.mLetterSpacing = kSwitchLetterSpacing;
        caption->mContentBBoxValid = false;
        caption->SetIntDrawCoords();
        RecordSwitchText(mContainer, L"main_options/fullscreen/fullscreen_nonselected", *caption, 1.0f);
    }
    if (const int r = widget::Widget::AddWidget(mFullScreenButton, nullptr))
        return r;

    // The stored volumes, shown without telling anyone: opening stores nothing.
    SoundSystem* sound = SoundSystem::Instance();
    if (TDProfile* profile = Profile()) {
        // The stored volumes go to SoundSystem first and the sliders read them from there. Without
        // a profile the sliders therefore show the volumes in force.
        sound->SetMusicVolume(profile->getMusicVolume());
        sound->SetSoundVolume(profile->getSoundVolume());
    }
    // SetValue would raise the slider's event and write the volume straight back to the profile.
    mSoundSlider->SetValueNoEvent(sound->GetSoundVolume(), true);
    mMusicSlider->SetValueNoEvent(sound->GetMusicVolume(), true);
    // Comes last because both switches must exist before they can show the mode.
    selectScreenModeSwitches();
    return 0;
}

void OptionsDialog::selectScreenModeSwitches()
{
    // One reading serves both switches, so exactly one of the pair ends up selected. The null
    // checks allow a call when a switch was not built.
    const bool windowed = IsWindowed();
    if (mFullScreenButton != nullptr)
        mFullScreenButton->SetSelected(!windowed);
    if (mWindowButton != nullptr)
        mWindowButton->SetSelected(windowed);
}

void OptionsDialog::switchScreenMode()
{
    if (framework::GameApplication* application = framework::GameApplication::mInstance)
        application->SwitchScreenMode();
    // Also after a refused or failed switch: the pair shows the real mode.
    selectScreenModeSwitches();
}

ZUResultEnum OptionsDialog::OnButtonClick(widget::Button* button)
{
    PlayClick();
    // Read from SoundSystem and not from the sliders, so a step starts from the volume actually in
    // force.
    const float music = SoundSystem::Instance()->GetMusicVolume();
    const float sound = SoundSystem::Instance()->GetSoundVolume();
    if (button == static_cast<widget::Button*>(mMenuButton) || button == static_cast<widget::Button*>(mOkButton)) {
        Close(true);
    } else if (button == static_cast<widget::Button*>(mFullScreenButton)) {
        switchScreenMode();
    } else if (button == static_cast<widget::Button*>(mWindowButton)) {
        framework::GameApplication* application = framework::GameApplication::mInstance;
        // The game can be bound to full screen. Then the mode is left alone and a message explains
        // why, while the pair is set again to show the mode that still holds.
        if (application != nullptr && application->IsForceFullScreen()) {
            TMessageBox::open();
            selectScreenModeSwitches();
        } else {
            switchScreenMode();
        }
    } else if (button == static_cast<widget::Button*>(mCheatButton)) {
        // Only ever switched on here; pressing again does not turn it off. Without a map the press
        // has no effect beyond the click sound.
        if (TDMap* map = td::CurrentMap())
            map->developerMode = true;
    } else if (button == static_cast<widget::Button*>(mMusicDecButton)) {
        // The clamp keeps the volume at 0 or above, and the increase buttons stop at 1 in the same
        // way. Going through SetValue moves the thumb and lets OnSliderSetValue apply and store
        // the result, so there is one path for all volume changes.
        mMusicSlider->SetValue(std::max(0.0f, music - kVolumeStep), true);
    } else if (button == static_cast<widget::Button*>(mMusicIncButton)) {
        mMusicSlider->SetValue(std::min(1.0f, music + kVolumeStep), true);
    } else if (button == static_cast<widget::Button*>(mSoundDecButton)) {
        mSoundSlider->SetValue(std::max(0.0f, sound - kVolumeStep), true);
    } else if (button == static_cast<widget::Button*>(mSoundIncButton)) {
        mSoundSlider->SetValue(std::min(1.0f, sound + kVolumeStep), true);
    }
    return 0;
}

ZUResultEnum OptionsDialog::OnSliderSetValue(widget::Slider* slider, float value)
{
    TDProfile* profile = Profile();
    if (slider == static_cast<widget::Slider*>(mMusicSlider)) {
        // Applied even without a profile, in which case the change is heard but not remembered. A
        // slider that is neither of the two is ignored.
        SoundSystem::Instance()->SetMusicVolume(value);
        if (profile != nullptr)
            profile->setMusicVolume(value);
    } else if (slider == static_cast<widget::Slider*>(mSoundSlider)) {
        SoundSystem::Instance()->SetSoundVolume(value);
        if (profile != nullptr)
            profile->setSoundVolume(value);
    }
    return 0;
}

// Drag reports are accepted without effect; the volume follows OnSliderSetValue alone.
ZUResultEnum OptionsDialog::OnSliderDragValue(widget::Slider*, float)
{
    return 0;
}

TMessageBox* TMessageBox::open()
{
    return Show(new TMessageBox, L"Window mode message");
}

TMessageBox::TMessageBox()
{
    SetRect(kEverywhere);
}

TMessageBox::~TMessageBox()
{
    // Also clears up after an Init that stopped halfway, when Show deletes the box.
    RemoveAllWidgets(true, true, true);
}

ZUResultEnum TMessageBox::Init()
{
    BoardFonts(mFont80, mFont32_2);
    if (const int r = InitHelper(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this), nullptr, true))
        return r;
    if (const int r = AddFrontLayer(L"sheet", gui::LayerModeNoHit, nullptr, nullptr))
        return r;
    if (const int r = AddDialogTitle(L"text/message", kMessageKey, mFont32_2))
        return r;
    // Centred under the message, at the height of the layout's ok place.
    math::Point3 place = kDefaultOkPlace;
    // Both pictures are needed to work out the place; if either is missing the default stands. A
    // sheet at x = 212 with width 600 gives 512, and a place at y = 500 with height 71 gives
    // 535.5, floored to 535.
    const base::ImageInfo* sheet = mContainer->GetImageInfo(L"sheet");
    const base::ImageInfo* pos = mContainer->GetImageInfo(L"button/dlg_ok/pos");
    if (sheet != nullptr && pos != nullptr)
        place = math::Point3(math::Floor(sheet->mPixelRect.x + sheet->mPixelRect.width * 0.5f),
                             math::Floor(pos->mPixelRect.y + pos->mPixelRect.height * 0.5f), 0.0f);
    mOkButton = new OstrelButton;
    if (const int r =
            mOkButton->InitOstrelButton(mContainer, L"button/dlg_normal", L"button/dlg_over", L"button/dlg_ok/label")) {
        // As in OptionsDialog::addButton, a button that is not a child yet has to be freed here.
        delete mOkButton;
        mOkButton = nullptr;
        return r;
    }
    mOkButton->mButtonListener = this;
    // The button and its caption are separate children placed at the same point; moving one
    // without the other would pull them apart.
    mOkButton->SetPosition(place);
    if (const int r = widget::Widget::AddWidget(mOkButton, nullptr))
        return r;
    layer::TextLayer* caption = nullptr;
    // caption is filled in by a successful call, so it may be used without a check after this
    // line.
    if (const int r = AddDialogTitle(L"button/dlg_ok/label", L"dlg_ok", mFont80, &caption, kBoxCaptionScale))
        return r;
    caption->SetPosition(place);
    caption->SetScale(math::Point3(kBoxCaptionScale, kBoxCaptionScale, 1.0f));
    caption->SetIntDrawCoords();
    return 0;
}

ZUResultEnum TMessageBox::OnButtonClick(widget::Button* button)
{
    PlayClick();
    // The click sound is played for whichever button reports, but only OK closes the box. The
    // options dialog behind it stays open.
    if (button == static_cast<widget::Button*>(mOkButton))
        Close(true);
    return 0;
}
