/*
 * Shows a caption and a message over a dimmed screen, either with ok alone or, as a dialog, with
 * ok and cancel. Both forms share one layout and one button list: the message hides cancel and
 * shifts ok, and the dialog's constructor then undoes both and restyles the buttons. A message
 * reports the clicked button by name and can put back a screen state when it is destroyed. A
 * dialog instead acts on mouse release, and either answer marks it as no longer alive.
 */
#include "td/screens/HUDModalMessage.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HoverButtons.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "render/Font.h"

const wchar_t* const HUDModalMessage::kLayout = L"td/data/mm";
const wchar_t* const HUDModalMessage::kInputLayer = L"input";

namespace {

const wchar_t* const kMessageText = L"message";

} // namespace

HUDModalMessage::HUDModalMessage(const std::wstring& caption, const std::wstring& message, int state)
{
    drawGroup = 1;
    dimsBehind = true;
    if (!td::ReadHoverLayout(*this, kLayout, dialogButtons, td::StandardLabelFont))
        LOG_LINE(L"Message: the layout \"%s\" cannot be opened; the message has no buttons") % std::wstring(kLayout);
    returnState = state;
    // The layout is the one the name input uses, so its typing field has to be hidden here.
    setVisible(kInputLayer, false);
    setText(kCaptionText, caption);
    setText(kMessageText, message);
    // With cancel hidden, ok is moved from its place in the pair; the dialog sets the offset back
    // to 0.
    if (HUDButtonOver* ok = okButton())
        ok->xOffset = kMessageShift;
    if (HUDButtonOver* cancel = cancelButton())
        cancel->visible = false;
}

HUDModalMessage::~HUDModalMessage()
{
    // The state is restored on destruction, however the message was closed; -1 means the screen
    // state is left alone.
    if (returnState != -1)
        if (TDMap* map = td::CurrentMap())
            map->screenState = returnState;
    base::DeleteAll(dialogButtons);
    delete layoutContainer;
    layoutContainer = nullptr;
}

HUDButtonOver* HUDModalMessage::cancelButton() const
{
    // Buttons are known by their place in the layout's folder order, cancel first and ok second; a
    // layout that failed to load gives null for both.
    return dialogButtons.size() > 0 ? dialogButtons[0] : nullptr;
}

HUDButtonOver* HUDModalMessage::okButton() const
{
    return dialogButtons.size() > 1 ? dialogButtons[1] : nullptr;
}

void HUDModalMessage::render(render::Graphics* graphics)
{
    HUDWindow::render(graphics);
    td::RenderButtons(dialogButtons, graphics);
}

void HUDModalMessage::update(float dt)
{
    HUDWindow::update(dt);
    td::UpdateButtons(dialogButtons, dt);
}

void HUDModalMessage::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    td::MoveOverButtons(dialogButtons, x, y);
}

void HUDModalMessage::mouseUp(int x, int y)
{
    td::ReleaseButtons(dialogButtons, x, y);
}

void HUDModalMessage::mouseDown(int x, int y)
{
    td::PressButtons(dialogButtons, x, y);
}

std::wstring HUDModalMessage::buttonClickStr(int x, int y)
{
    return td::ClickedButtonName(dialogButtons, x, y);
}

const wchar_t* const HUDModalDialog::kCancelStyle = L"back";
const wchar_t* const HUDModalDialog::kDestructiveStyle = L"danger";

// Passing -1 keeps the base destructor from changing the map's screen state. The base constructor
// has already run, so its message-only settings are overridden here.
HUDModalDialog::HUDModalDialog(const std::wstring& caption, const std::wstring& message, bool destructive)
    : HUDModalMessage(caption, message, -1)
{
    if (HUDButtonOver* ok = okButton()) {
        ok->xOffset = 0.0f;
        if (destructive)
            ok->restyle(layoutContainer, kDestructiveStyle);
    }
    if (HUDButtonOver* cancel = cancelButton()) {
        cancel->visible = true;
        cancel->restyle(layoutContainer, kCancelStyle);
    }
}

void HUDModalDialog::mouseUp(int x, int y)
{
    // Replaces the message's release handling. The first button under the point decides, and the
    // loop is left right after its handler, so one release gives at most one answer.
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
    // Only clears the flag and deletes nothing, so the dialog is still valid when mouseUp returns.
    alive = false;
}

void HUDModalDialog::onCancel()
{
    alive = false;
}
