/*
 * Pages through newly unlocked items, showing one icon and one text at a time. The constructor
 * loads the layout, creates its icons hidden and keeps the ids that have one; showID() then
 * switches icon and text for a page. buttonClickStr() moves currentPage on and passes "ok" to the
 * caller only when the pages run out.
 */
#include "td/screens/HUDUnlockMessage.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"

#include "file/ImageContainer.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>

const wchar_t* const HUDUnlockMessage::kLayout = L"td/data/message";
const wchar_t* const HUDUnlockMessage::kIconFolder = L"icons";
const wchar_t* const HUDUnlockMessage::kIconPrefix = L"icons/id";
const wchar_t* const HUDUnlockMessage::kButtonText = L"button";

namespace {

const wchar_t* const kOkButton = L"ok";
const wchar_t* const kMessageText = L"message";

std::wstring Text(const std::wstring& key)
{
    return LocalStrings::Instance()->getString(key);
}

} // namespace

HUDUnlockMessage::HUDUnlockMessage(const std::vector<int>& ids)
{
    dimsBehind = true;
    parseXML(kLayout);
    // Without a layout there are no icons, so no id passes the check below and the window has no
    // pages.
    if (layoutContainer != nullptr) {
        for (const td::LayoutImage& image : td::LayoutImages(*layoutContainer, kIconFolder)) {
            TDFrameEntry* icon = td::NewLayoutEntry(*layoutContainer, image, true);
            icon->name = image.name;
            icon->visible = false;
            unlockIcons.push_back(icon);
            frames.push_back(icon);
        }
        // The icons were appended behind the layout's own frames, so the list is put in drawing
        // order again; the stable sort keeps equal entries as they were.
        std::stable_sort(frames.begin(), frames.end(), compareOrder);
    }
    // Needs unlockIcons filled. A repeated id is kept and gets a page each time.
    for (int id : ids)
        if (isValidID(id))
            unlockIds.push_back(id);
    setFont(td::BoardFont(&GameWindow::mFont32_2));
    setText(kCaptionText, Text(L"unlock_caption"));
    setText(kButtonText, Text(L"unlock_button"));
    currentPage = 0;
    if (!unlockIds.empty())
        showID(unlockIds.front());
}

HUDUnlockMessage::~HUDUnlockMessage()
{
    delete layoutContainer;
    // Cleared because the base destructor runs next and must not find a dangling pointer.
    layoutContainer = nullptr;
}

bool HUDUnlockMessage::isValidID(int id) const
{
    const std::wstring name = kIconPrefix + std::to_wstring(id);
    // The whole name must match, so id 7 finds "icons/id7" but not "icons/id70".
    return std::any_of(unlockIcons.begin(), unlockIcons.end(),
                       [&name](const TDFrameEntry* icon) { return icon->name == name; });
}

void HUDUnlockMessage::showID(int id)
{
    const std::wstring name = kIconPrefix + std::to_wstring(id);
    for (TDFrameEntry* icon : unlockIcons)
        icon->visible = icon->name == name;
    setText(kMessageText, Text(L"unlock_" + std::to_wstring(id)));
}

void HUDUnlockMessage::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    renderCommon(graphics);
    renderButtons(graphics);
    // The base's fonts by name, with the label in the big one.
    const resource::ResPtr<render::Font> small = font;
    for (const auto& value : textValues) {
        font = value.first == kButtonText ? td::BoardFont(&GameWindow::mFont80) : td::BoardFont(&GameWindow::mFont32_2);
        writeText(graphics, value.first, value.second);
    }
    // The loop swaps the shared font member for each text, so the font set at construction is put
    // back.
    font = small;
}

void HUDUnlockMessage::updateView() {}

int HUDUnlockMessage::buttonClick(int, int)
{
    return -1;
}

std::wstring HUDUnlockMessage::buttonClickStr(int x, int y)
{
    if (HUDWindow::buttonClickStr(x, y) != kOkButton)
        return std::wstring();
    ++currentPage;
    // With three ids the first two clicks show pages 1 and 2, and the third makes currentPage 3
    // and returns "ok". With no ids, 1 is already past the end.
    if (currentPage >= static_cast<int>(unlockIds.size()))
        return kOkButton;
    showID(unlockIds[static_cast<size_t>(currentPage)]);
    return std::wstring();
}
