/*
 * Two confirmation dialogs whose handlers first run the shared HUDModalDialog behaviour and then
 * act on the game through global accessors. Captions and messages are looked up by key when a
 * dialog is constructed. After the base call the handlers touch no member of the dialog, just the
 * tutorial or the current map.
 */
#include "td/screens/HUDConfirmDialogs.h"

#include "td/CurrentGame.h"
#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"

const wchar_t* const HUDConfirmTutorialCancelDialog::kCaptionKey = L"tutorial_skip_caption";
const wchar_t* const HUDConfirmTutorialCancelDialog::kMessageKey = L"tutorial_skip_message";

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog()
    : HUDModalDialog(LocalStrings::Instance()->getString(kCaptionKey), LocalStrings::Instance()->getString(kMessageKey),
                     true)
{
}

void HUDConfirmTutorialCancelDialog::onOk()
{
    HUDModalDialog::onOk();
    TDTutorial* tutorial = TDTutorial::Instance();
    tutorial->disableTutorial();
    tutorial->clearView();
}

void HUDConfirmTutorialCancelDialog::onCancel()
{
    HUDModalDialog::onCancel();
    TDTutorial::Instance()->shown = true;
}

const wchar_t* const HUDConfirmProfileDeletionDialog::kCaptionKey = L"profile_delete_caption";
const wchar_t* const HUDConfirmProfileDeletionDialog::kMessageKey = L"profile_delete_message";

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog()
    : HUDModalDialog(LocalStrings::Instance()->getString(kCaptionKey), LocalStrings::Instance()->getString(kMessageKey),
                     true)
{
}

void HUDConfirmProfileDeletionDialog::onOk()
{
    HUDModalDialog::onOk();
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    // Profile and HUD are checked separately, so the top screen is refreshed even when there is no
    // profile; the deletion comes first so that the refresh sees its result.
    if (map->profile != nullptr)
        map->profile->deleteProfile();
    if (map->hud != nullptr)
        map->hud->updateTopView();
}
