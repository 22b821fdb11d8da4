/*
 * Lets the player type a profile name and carries out the result. The constructor picks a starting
 * name from the map's screen state; each typed character or backspace then goes through
 * nameChanged, which copies the name to the map and shows or hides ok. A click on ok validates
 * once more, creates or renames the profile, closes the window and opens the next screen according
 * to the map's menu origin. Since closing may delete the window, the click handler works from the
 * map and its own locals from then on.
 */
#include "td/screens/HUDModalInput.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDModalMessage.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HoverButtons.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "file/Profiles.h"
#include "math/Transform2D.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>

const wchar_t* const HUDModalInput::kLayout = L"td/data/mm";
const wchar_t* const HUDModalInput::kInputLayer = L"input";
const wchar_t* const HUDModalInput::kCaptionKey = L"profile_edit_caption";
const wchar_t* const HUDModalInput::kDefaultNameKey = L"default_player";

namespace {

const wchar_t* const kOk = L"ok";
const wchar_t* const kCancel = L"cancel";
const wchar_t* const kFromMainMenu = L"mmenu";
const wchar_t* const kFromShop = L"shop";

} // namespace

HUDModalInput::HUDModalInput()
{
    drawGroup = 1;
    dimsBehind = true;
    if (!td::ReadHoverLayout(*this, kLayout, inputButtons, td::StandardLabelFont))
        LOG_LINE(L"Name input: the layout \"%s\" cannot be opened; the input has no buttons") % std::wstring(kLayout);
    // Cancel goes back, as in the dialogs: wooden, not the ok's green.
    if (!inputButtons.empty())
        inputButtons.front()->restyle(layoutContainer, HUDModalDialog::kCancelStyle);
    const TDMap* map = td::CurrentMap();
    // Without a map, or in any state but the two below, the name starts empty, which validate()
    // refuses, so ok starts hidden.
    const int state = map != nullptr ? map->screenState : TDMap::kScreenNone;
    if (state == TDMap::kScreenNewProfile) {
        // The count before the new profile is added: with two profiles the suggestion is the
        // default text followed by "2". If a profile already has that name, ok stays hidden until
        // the player edits it.
        const size_t count = file::Profiles::Instance()->GetProfilesList().size();
        typedName = LocalStrings::Instance()->getString(kDefaultNameKey) + std::to_wstring(count);
    } else if (state == TDMap::kScreenRenameProfile && map->profile != nullptr) {
        typedName = map->profile->currentProfileName;
    }
    // The pointer is borrowed from frames for placing the text in render. If the layout has no
    // such frame it stays null and the typed name is not drawn.
    for (TDFrameEntry* frame : frames)
        if (frame->name == kInputLayer)
            inputFrame = frame;
    setText(kCaptionText, LocalStrings::Instance()->getString(kCaptionKey));
    // Comes last because it needs both the starting name and the buttons: it sets ok's first
    // visibility and gives the map its first copy.
    nameChanged();
}

HUDModalInput::~HUDModalInput()
{
    delete layoutContainer;
    layoutContainer = nullptr;
    base::DeleteAll(inputButtons);
}

HUDButtonOver* HUDModalInput::okButton() const
{
    // The layout may have failed to load or hold fewer than two buttons, so callers must expect
    // null.
    return inputButtons.size() > 1 ? inputButtons[1] : nullptr;
}

bool HUDModalInput::validate() const
{
    if (typedName.empty())
        return false;
    // The list is fetched anew at each check and compared exactly, so names differing only in case
    // count as different. In a rename the current name is in the list too, so ok stays hidden
    // until the name is changed.
    const std::vector<std::wstring> names = file::Profiles::Instance()->GetProfilesList();
    return std::find(names.begin(), names.end(), typedName) == names.end();
}

bool HUDModalInput::acceptsCharacter(wchar_t c)
{
    if (!TDProfile::isNameCharacter(c))
        return false;
    // Must be the font that render draws the name with, or a character could be accepted that
    // cannot be shown. Without the font no character is accepted.
    const resource::ResPtr<render::Font> font = td::BoardFont(&GameWindow::mFont32_2);
    return font && font->IsCharacterAvail(c);
}

void HUDModalInput::nameChanged()
{
    // This copy outlives the window: buttonClickStr hands it to the profile, and close() may
    // delete typedName along with the window.
    if (TDMap* map = td::CurrentMap())
        map->typedProfileName = typedName;
    if (HUDButtonOver* ok = okButton())
        ok->visible = validate();
}

void HUDModalInput::charInput(wchar_t c)
{
    // The length is checked before adding, so the name can reach kMaxNameLength but not pass it;
    // further characters are dropped.
    if (typedName.size() < kMaxNameLength && acceptsCharacter(c))
        typedName += c;
    nameChanged();
}

void HUDModalInput::keyDown(input::KeyboardButton key)
{
    if (key != input::KeyBackspace)
        return;
    if (!typedName.empty())
        typedName.pop_back();
    nameChanged();
}

void HUDModalInput::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    td::RenderButtons(inputButtons, graphics);
    const resource::ResPtr<render::Font> font = td::BoardFont(&GameWindow::mFont32_2);
    if (!font || inputFrame == nullptr || typedName.empty())
        return;
    graphics->mFont = font.Get();
    graphics->SetColor(render::Color::White);
    math::Transform2D place;
    // Left edge plus inset, vertical middle: a field at x 200, y 300 with height 40 puts the
    // text's start at 210, 320, matching the start and centre alignment set below.
    place.Translate(inputFrame->rect.x + kTextInset, inputFrame->rect.y + inputFrame->rect.height / 2.0f);
    auto draw = graphics->WriteString(typedName);
    draw->mAlignX = render::DrawTextParam::ALIGN_START;
    draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
    draw.Transform(place);
}

void HUDModalInput::update(float dt)
{
    HUDWindow::update(dt);
    td::UpdateButtons(inputButtons, dt);
}

void HUDModalInput::mouseMove(int x, int y)
{
    td::MoveOverButtons(inputButtons, x, y);
}

void HUDModalInput::mouseUp(int x, int y)
{
    td::ReleaseButtons(inputButtons, x, y);
}

void HUDModalInput::mouseDown(int x, int y)
{
    td::PressButtons(inputButtons, x, y);
}

void HUDModalInput::close()
{
    TDMap* map = td::CurrentMap();
    HUD* hud = map != nullptr ? map->hud : nullptr;
    // pop() works on the top window, so it may be used only when that is this one; otherwise
    // another window would be taken off.
    if (hud != nullptr && !hud->windows.empty() && hud->windows.back() == this) {
        hud->pop();
        return;
    }
    // Not on top of a stack (not yet joined, or held elsewhere): its owner
    // deletes it at the next update.
    alive = false;
}

std::wstring HUDModalInput::buttonClickStr(int x, int y)
{
    const std::wstring name = td::ClickedButtonName(inputButtons, x, y);
    if (name.empty())
        return name;

    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return name;
    // Read up front, because the choice between rename and create depends on the state at the time
    // of the click.
    const int state = map->screenState;
    // Only a rename's cancel is handled here; for a new profile the name is just returned to the
    // caller.
    if (name == kCancel && state == TDMap::kScreenRenameProfile) {
        map->typedProfileName.clear();
        close();
        map->screenState = TDMap::kScreenProfiles;
        return name;
    }
    if (name != kOk)
        return name;

    // Everything below may run after this window is gone: only the map's
    // copy of the name and locals are used.
    if (!validate())
        return name;
    TDProfile* profile = map->profile;
    if (profile != nullptr) {
        if (state == TDMap::kScreenRenameProfile)
            profile->renameProfile(map->typedProfileName);
        else if (state == TDMap::kScreenNewProfile)
            profile->createProfile(map->typedProfileName);
    }
    // The profile has to take the name first, since the map's copy is cleared right after. No
    // member may be touched from here on.
    close();
    map->typedProfileName.clear();
    HUD* hud = map->hud;
    if (hud == nullptr)
        return name;
    if (map->menuOrigin == kFromMainMenu) {
        // With this window already popped, this second pop takes off the one beneath it before the
        // next screen opens.
        hud->pop();
        hud->doEpisodeSelect();
    } else if (map->menuOrigin == kFromShop) {
        hud->pop();
        hud->doShop(0);
        HUDShopWindow::back_to = L"mmenu";
    } else {
        // Any other origin keeps the window beneath and returns to the profile list.
        map->screenState = TDMap::kScreenProfiles;
    }
    hud->updateTopView();
    return name;
}
