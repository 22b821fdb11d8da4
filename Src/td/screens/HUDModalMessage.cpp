#include "td/screens/HUDModalMessage.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/screens/HUDButton.h"

#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "render/Font.h"

const wchar_t* const HUDModalMessage::kLayout = L"td/data/mm";
const wchar_t* const HUDModalMessage::kInputLayer = L"input";
const wchar_t* const HUDModalMessage::kBigLabelFolder = L"b2_play";

namespace {

const wchar_t* const kButtonFolder = L"button";
const wchar_t* const kCaptionText = L"caption";
const wchar_t* const kMessageText = L"message";

resource::ResPtr<render::Font> LabelFont(const std::wstring& folder)
{
    const GameWindow* board = Game::mGame != nullptr ? Game::mGame->mGameWindow : nullptr;
    if (board == nullptr)
        return resource::ResPtr<render::Font>();
    return folder == HUDModalMessage::kBigLabelFolder ? board->mFont80 : board->mFont42_3;
}

} // namespace

HUDModalMessage::HUDModalMessage(const std::wstring& caption, const std::wstring& message, int state)
{
    drawGroup = 1;
    parseXML(kLayout);
    returnState = state;
    // The layout's button pictures belong to the dialog buttons' styles.
    base::DeleteAll(buttons);
    if (layoutContainer != nullptr) {
        std::vector<std::wstring> folders;
        layoutContainer->GetDirList(kButtonFolder, folders, true);
        for (const std::wstring& folder : folders) {
            HUDButtonOver* button = new HUDButtonOver(layoutContainer, folder);
            button->label = LocalStrings::Instance()->getString(folder);
            button->font = LabelFont(folder);
            dialogButtons.push_back(button);
        }
    }
    setVisible(kInputLayer, false);
    setText(kCaptionText, caption);
    setText(kMessageText, message);
    if (HUDButtonOver* ok = okButton())
        ok->xOffset = kMessageShift;
    if (HUDButtonOver* cancel = cancelButton())
        cancel->visible = false;
}

HUDModalMessage::~HUDModalMessage()
{
    if (returnState != -1)
        if (TDMap* map = Game::mGame != nullptr ? Game::mGame->getMap() : nullptr)
            map->screenState = returnState;
    base::DeleteAll(dialogButtons);
    delete layoutContainer;
    layoutContainer = nullptr;
}

HUDButtonOver* HUDModalMessage::cancelButton() const
{
    return dialogButtons.size() > 0 ? dialogButtons[0] : nullptr;
}

HUDButtonOver* HUDModalMessage::okButton() const
{
    return dialogButtons.size() > 1 ? dialogButtons[1] : nullptr;
}

void HUDModalMessage::render(render::Graphics* graphics)
{
    HUDWindow::render(graphics);
    for (HUDButtonOver* button : dialogButtons)
        button->render(graphics);
}

void HUDModalMessage::update(float dt)
{
    HUDWindow::update(dt);
    for (HUDButtonOver* button : dialogButtons)
        button->update(dt);
}

void HUDModalMessage::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    for (HUDButtonOver* button : dialogButtons)
        button->mouseMove(x, y);
}

void HUDModalMessage::mouseUp(int x, int y)
{
    for (HUDButtonOver* button : dialogButtons)
        button->mouseUp(x, y);
}

void HUDModalMessage::mouseDown(int x, int y)
{
    for (HUDButtonOver* button : dialogButtons)
        button->mouseDown(x, y);
}

std::wstring HUDModalMessage::buttonClickStr(int x, int y)
{
    for (HUDButtonOver* button : dialogButtons)
        if (button->isOver(x, y)) {
            r7::SoundTags::Instance()->playTag(kClickSound);
            return button->name;
        }
    return std::wstring();
}

HUDModalDialog::HUDModalDialog(const std::wstring& caption, const std::wstring& message)
    : HUDModalMessage(caption, message, -1)
{
    if (HUDButtonOver* ok = okButton())
        ok->xOffset = 0.0f;
    if (HUDButtonOver* cancel = cancelButton())
        cancel->visible = true;
}

void HUDModalDialog::mouseUp(int x, int y)
{
    for (HUDButtonOver* button : dialogButtons) {
        if (!button->isOver(x, y))
            continue;
        if (button == okButton()) {
            onOk();
            return;
        }
        if (button == cancelButton()) {
            onCancel();
            return;
        }
    }
}

void HUDModalDialog::onOk()
{
    alive = false;
}

void HUDModalDialog::onCancel()
{
    alive = false;
}
