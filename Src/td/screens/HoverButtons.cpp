/*
 * Builds hover buttons from a layout's button folders and passes frame updates, drawing and mouse
 * events to a whole list of them. ReadHoverLayout fills a window's frames and text rectangles,
 * which the window's destructor deletes, while the hover buttons go into the caller's list and are
 * not deleted here. The remaining functions keep no state of their own and work on the list they
 * are given. List order is drawing order and also decides which of two overlapping buttons gets a
 * click.
 */
#include "td/screens/HoverButtons.h"

#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDWindow.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "render/Font.h"

#include <algorithm>

namespace {

const wchar_t* const kButtonFolder = L"button";
const wchar_t* const kTextFolder = L"text";
const wchar_t* const kBigLabelFolder = L"b2_play";

} // namespace

namespace td {

// Has the LabelFontFor signature, so it can be handed straight to the readers below.
resource::ResPtr<render::Font> StandardLabelFont(const std::wstring& folder)
{
    return BoardFont(folder == kBigLabelFolder ? &GameWindow::mFont80 : &GameWindow::mFont42_3);
}

// The caller takes over the new buttons. A null container gives an empty list, and fontFor is
// called once per folder, so it must not be null when there are folders.
std::vector<HUDButtonOver*> ReadHoverButtons(file::ImageContainer* container, LabelFontFor fontFor)
{
    std::vector<HUDButtonOver*> buttons;
    if (container == nullptr)
        return buttons;
    std::vector<std::wstring> folders;
    container->GetDirList(kButtonFolder, folders, true);
    for (const std::wstring& folder : folders) {
        HUDButtonOver* button = new HUDButtonOver(container, folder);
        // The folder name serves twice: as the key of the label text and, through fontFor, as the
        // choice of font.
        button->label = LocalStrings::Instance()->getString(folder);
        button->font = fontFor(folder);
        buttons.push_back(button);
    }
    return buttons;
}

bool ReadHoverLayout(HUDWindow& window, const std::wstring& layout, std::vector<HUDButtonOver*>& buttons,
                     LabelFontFor fontFor)
{
    file::ImageContainer* container = file::FileManager::Instance()->CreateImageContainer(layout);
    // Stored before the check, so after a failure the window holds null here. Unlike
    // HUDWindow::parseXML this logs nothing and leaves the report to the caller.
    window.layoutContainer = container;
    if (container == nullptr)
        return false;
    for (const LayoutImage& image : LayoutImages(*container, L"")) {
        TDFrameEntry* frame = NewLayoutEntry(*container, image, true);
        frame->name = image.name;
        window.frames.push_back(frame);
    }
    // Appended, so buttons the caller already had stay in front and win where they overlap the new
    // ones.
    for (HUDButtonOver* button : ReadHoverButtons(container, fontFor))
        buttons.push_back(button);
    for (const LayoutImage& image : LayoutImages(*container, kTextFolder)) {
        TDFrameEntry*& slot = window.textRects[file::GetFileName(image.name)];
        // Frees the earlier entry when two images share a file name; for a new name the slot is
        // null.
        delete slot;
        slot = NewLayoutEntry(*container, image, false);
    }
    std::stable_sort(window.frames.begin(), window.frames.end(), compareOrder);
    return true;
}

void RenderButtons(const std::vector<HUDButtonOver*>& buttons, render::Graphics* graphics)
{
    for (HUDButtonOver* button : buttons)
        button->render(graphics);
}

void UpdateButtons(const std::vector<HUDButtonOver*>& buttons, float dt)
{
    for (HUDButtonOver* button : buttons)
        button->update(dt);
}

void MoveOverButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        button->mouseMove(x, y);
}

void PressButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    // Each button gets the press, wherever the point is, and judges for itself. The list does not
    // remember which one was pressed, so ReleaseButtons tells them all too.
    for (HUDButtonOver* button : buttons)
        button->mouseDown(x, y);
}

void ReleaseButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        button->mouseUp(x, y);
}

HUDButtonOver* ButtonOver(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        if (button->isOver(x, y))
            return button;
    return nullptr;
}

std::wstring ClickedButtonName(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    // Uses the same search as ButtonOver, so the name reported is that of the button a caller
    // would find there without the sound.
    const HUDButtonOver* button = ButtonOver(buttons, x, y);
    if (button == nullptr)
        return std::wstring();
    r7::SoundTags::Instance()->playTag(HUDWindow::kClickSound);
    return button->name;
}

} // namespace td
