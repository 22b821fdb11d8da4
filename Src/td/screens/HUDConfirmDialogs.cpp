#include "td/screens/HUDConfirmDialogs.h"

#include "td/data/LocalStrings.h"
#include "td/progress/TDTutorial.h"

const wchar_t* const HUDConfirmTutorialCancelDialog::kCaptionKey = L"tutorial_skip_caption";
const wchar_t* const HUDConfirmTutorialCancelDialog::kMessageKey = L"tutorial_skip_message";

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog()
    : HUDModalDialog(LocalStrings::Instance()->getString(kCaptionKey),
                     LocalStrings::Instance()->getString(kMessageKey))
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
