/*
 * Shows the profile list of the running game in numbered slots and makes a pressed one current.
 * The profile is looked up through the current map at each use instead of being kept, so a missing
 * map or profile gives empty slots and presses that select nothing. updateView turns slot indices
 * into layout names and mouseDown goes back through slotOfText, so both must number alike. The
 * layout has to be read before updateView, which fills the text places and buttons found there.
 */
#include "td/screens/HUDProfiles.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HoverButtons.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "render/Font.h"

#include <algorithm>

const wchar_t* const HUDProfiles::kLayout = L"td/data/profiles";

namespace {

const wchar_t* const kSlotText = L"profile";
const wchar_t* const kSlotButton = L"p";
const wchar_t* const kSelectText = L"select";
const wchar_t* const kConfirmButton = L"confirm";
const wchar_t* const kDeleteButton = L"delete";
const wchar_t* const kCaptionKey = L"profiles_caption";
const wchar_t* const kSelectKey = L"profiles_select";
const wchar_t* const kEmptySlotKey = L"empty_profile";

TDProfile* CurrentProfile()
{
    TDMap* map = td::CurrentMap();
    return map != nullptr ? map->profile : nullptr;
}

std::wstring Text(const wchar_t* key)
{
    return LocalStrings::Instance()->getString(key);
}

} // namespace

HUDProfiles::HUDProfiles()
{
    setupFromXML(kLayout);
    setText(kCaptionText, Text(kCaptionKey));
    updateView();
    setFont(td::BoardFont(&GameWindow::mFont32_2));
    setText(kSelectText, Text(kSelectKey));
}

HUDProfiles::~HUDProfiles()
{
    // The base destructor still runs after this body, so layoutContainer is cleared once deleted
    // and leaves no dangling pointer behind.
    base::DeleteAll(profileButtons);
    delete layoutContainer;
    layoutContainer = nullptr;
}

void HUDProfiles::setupFromXML(const std::wstring& layout)
{
    // A failed read is only logged and construction goes on: getButton then returns null, and
    // updateView tests for that.
    if (!td::ReadHoverLayout(*this, layout, profileButtons, td::StandardLabelFont))
        LOG_LINE(L"Profiles: the layout \"%s\" cannot be opened; the screen has no slots or buttons") % layout;
}

// "profile3" leaves the digits "3" and gives slot 2. A bare "profile" is refused by the length
// test, which also guarantees that digits[0] exists.
int HUDProfiles::slotOfText(const std::wstring& name)
{
    const std::wstring prefix = kSlotText;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // Decimal without leading zeros: "profile1" .. "profile5".
    const std::wstring digits = name.substr(prefix.size());
    // Three digits at most keep the sum below far from overflow. "profile999" still passes as slot
    // 998, so the caller must check the upper bound itself.
    if (digits[0] == L'0' || digits.size() > 3)
        return -1;
    int number = 0;
    for (wchar_t d : digits) {
        if (d < L'0' || d > L'9')
            return -1;
        number = number * 10 + (d - L'0');
    }
    return number - 1;
}

HUDButtonOver* HUDProfiles::getButton(const std::wstring& name)
{
    for (HUDButtonOver* button : profileButtons)
        if (button->name == name)
            return button;
    return nullptr;
}

void HUDProfiles::updateView()
{
    TDProfile* profile = CurrentProfile();
    // Without a profile the list is empty, so the loop below writes the empty-slot text
    // everywhere. With two names, slots 0 and 1 show them and slots 2 to 4 are empty.
    const std::vector<std::wstring> names = profile != nullptr ? profile->profileNames : std::vector<std::wstring>();
    const std::wstring current = profile != nullptr ? profile->currentProfileName : std::wstring();
    const resource::ResPtr<render::Font> slotFont = td::BoardFont(&GameWindow::mFont42_3);
    // A document holding more names than slots shows the first ones.
    for (int slot = 0; slot < kSlots; ++slot) {
        const bool listed = slot < static_cast<int>(names.size());
        const std::wstring shown = listed ? names[size_t(slot)] : Text(kEmptySlotKey);
        const std::wstring number = std::to_wstring(slot + 1);
        setText(kSlotText + number, shown);
        if (HUDButtonOver* button = getButton(kSlotButton + number)) {
            button->label = shown;
            button->font = slotFont;
            // Only the current profile's slot shows its button: the mark of
            // the selection. An empty slot is never marked, whatever its text.
            button->visible = listed && shown == current;
        }
    }
    if (HUDButtonOver* confirm = getButton(kConfirmButton))
        confirm->visible = !names.empty();
}

void HUDProfiles::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    td::RenderButtons(profileButtons, graphics);
}

void HUDProfiles::update(float dt)
{
    HUDWindow::update(dt);
    td::UpdateButtons(profileButtons, dt);
}

void HUDProfiles::mouseDown(int x, int y)
{
    td::PressButtons(profileButtons, x, y);
    TDProfile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (const auto& text : textRects) {
        const int slot = slotOfText(text.first);
        // Skips the texts that are no slot (-1 for "caption" and "select"), numbers beyond the
        // screen's slots, and empty slots, whose index has no name in the list.
        if (slot < 0 || slot >= kSlots || slot >= static_cast<int>(profile->profileNames.size()))
            continue;
        const math::Rect<float>& r = text.second->rect;
        // Edges do not count: a place at x 100 with width 200 takes 101 to 299.
        if (fx > r.x && fx < r.x + r.width && fy > r.y && fy < r.y + r.height) {
            // A copy: selecting rebuilds the list the name came from.
            const std::wstring name = profile->profileNames[size_t(slot)];
            // The marks are redrawn from the new current name. Returning at once selects one
            // profile per press and ends the walk over textRects before the texts just set could
            // matter to it.
            profile->selectProfile(name);
            updateView();
            return;
        }
    }
}

void HUDProfiles::mouseUp(int x, int y)
{
    td::ReleaseButtons(profileButtons, x, y);
}

void HUDProfiles::mouseMove(int x, int y)
{
    td::MoveOverButtons(profileButtons, x, y);
}

std::wstring HUDProfiles::buttonClickStr(int x, int y)
{
    for (HUDButtonOver* button : profileButtons) {
        if (!button->isOver(x, y))
            continue;
        r7::SoundTags::Instance()->playTag(kClickSound);
        const TDProfile* profile = CurrentProfile();
        TDMap* map = td::CurrentMap();
        // The name is returned whether or not the confirmation opens, so the caller sees "delete"
        // in both cases.
        if (button->name == kDeleteButton && profile != nullptr && !profile->currentProfileName.empty() &&
            map != nullptr && map->hud != nullptr)
            map->hud->doConfirmProfileDeletion();
        return button->name;
    }
    return std::wstring();
}
