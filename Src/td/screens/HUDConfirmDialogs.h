#pragma once
// Yes/no questions answered before anything else can be clicked: dialogs of
// fixed texts that live in the main board's modal slot, which gives them
// every press, move and release instead of the map. Opening one changes no
// screen state.
#include "td/screens/HUDModalMessage.h"

// The tutorial's skip button asks this: ok switches the tutorial off for the
// profile and takes its view down; cancel gives the skip button its input
// back.
class HUDConfirmTutorialCancelDialog : public HUDModalDialog
{
public:
    static const wchar_t* const kCaptionKey;
    static const wchar_t* const kMessageKey;

    HUDConfirmTutorialCancelDialog();

    void onOk() override;
    void onCancel() override;
};

// The profiles screen's "delete" asks this: ok deletes the current profile
// and refreshes the screen on top; cancel changes nothing.
class HUDConfirmProfileDeletionDialog : public HUDModalDialog
{
public:
    static const wchar_t* const kCaptionKey;
    static const wchar_t* const kMessageKey;

    HUDConfirmProfileDeletionDialog();

    void onOk() override;
};
