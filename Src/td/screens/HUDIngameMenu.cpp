#include "td/screens/HUDIngameMenu.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDButton.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>

const wchar_t* const HUDIngameMenu::kLayout = L"td/data/ingame";
const wchar_t* const HUDIngameMenu::kIcon = L"main_menu_ico";
const wchar_t* const HUDIngameMenu::kCaptionKey = L"ingame_caption";

namespace {

const wchar_t* const kButtonFolder = L"button";
const wchar_t* const kTextFolder = L"text";

resource::ResPtr<render::Font> MenuFont()
{
    if (Game::mGame == nullptr || Game::mGame->mGameWindow == nullptr)
        return resource::ResPtr<render::Font>();
    return Game::mGame->mGameWindow->mFont80;
}

} // namespace

HUDIngameMenu::HUDIngameMenu()
{
    parseXML2(kLayout);
    setFont(MenuFont());
    setText(kCaptionText, LocalStrings::Instance()->getString(kCaptionKey));
    std::stable_sort(frames.begin(), frames.end(), compareOrder);
}

HUDIngameMenu::~HUDIngameMenu()
{
    delete layoutContainer;
    layoutContainer = nullptr;
    base::DeleteAll(menuButtons);
}

void HUDIngameMenu::parseXML2(const std::wstring& layoutName)
{
    file::ImageContainer* container = file::FileManager::Instance()->CreateImageContainer(layoutName);
    layoutContainer = container;
    if (container == nullptr) {
        LOG_LINE(L"Pause menu: the layout \"%s\" cannot be opened; the menu has no buttons") % layoutName;
        return;
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, L"")) {
        TDFrameEntry* frame = td::NewLayoutEntry(*container, image, true);
        frame->name = image.name;
        frame->visible = image.name != kIcon;
        frames.push_back(frame);
    }

    std::vector<std::wstring> folders;
    container->GetDirList(kButtonFolder, folders, true);
    for (const std::wstring& folder : folders) {
        HUDButtonOver* button = new HUDButtonOver(container, folder);
        button->label = LocalStrings::Instance()->getString(folder);
        button->font = MenuFont();
        menuButtons.push_back(button);
    }

    for (const td::LayoutImage& image : td::LayoutImages(*container, kTextFolder)) {
        TDFrameEntry*& slot = textRects[file::GetFileName(image.name)];
        delete slot;
        slot = td::NewLayoutEntry(*container, image, false);
    }
    std::stable_sort(frames.begin(), frames.end(), compareOrder);
}

void HUDIngameMenu::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    for (HUDButtonOver* button : menuButtons)
        button->render(graphics);
    // The icon sits above the buttons, placed like every frame.
    const math::Point2<float> centre = viewCentre();
    for (TDFrameEntry* frame : frames) {
        if (frame->name != kIcon || frame->image == nullptr)
            continue;
        math::Transform2D place;
        place.Translate(frame->rect.x + offsetX - centre.x, frame->rect.y + offsetY - centre.y);
        place.Scale(scale, scale);
        place.Translate(centre.x, centre.y);
        graphics->DrawImage(frame->image).Transform(place);
    }
}

void HUDIngameMenu::update(float dt)
{
    HUDWindow::update(dt);
    for (HUDButtonOver* button : menuButtons)
        button->update(dt);
}

void HUDIngameMenu::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    for (HUDButtonOver* button : menuButtons)
        button->mouseMove(x, y);
}

void HUDIngameMenu::mouseUp(int x, int y)
{
    for (HUDButtonOver* button : menuButtons)
        button->mouseUp(x, y);
}

void HUDIngameMenu::mouseDown(int x, int y)
{
    for (HUDButtonOver* button : menuButtons)
        button->mouseDown(x, y);
}

std::wstring HUDIngameMenu::buttonClickStr(int x, int y)
{
    for (HUDButtonOver* button : menuButtons) {
        if (button->isOver(x, y)) {
            r7::SoundTags::Instance()->playTag(kClickSound);
            return button->name;
        }
    }
    return std::wstring();
}
