#pragma once
// The small modal windows over the layout kLayout: HUDModalMessage shows a
// caption and a message with its ok button alone, moved kMessageShift
// pixels to the right; HUDModalDialog shows both buttons and answers the
// release on them itself through onOk and onCancel. The caller passes texts
// already looked up in the string table. The HUD opens them on its stack
// (the screen router then acts on the button names), and the confirmation
// dialogs live in the main board's modal slot.
//
// The buttons are taken by their place in the layout's listing: the first
// is the cancel button, the second the ok button.
#include "td/screens/HUDWindow.h"

#include <string>
#include <vector>

class HUDButtonOver;

class HUDModalMessage : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    // The layout's layer that only the profile name input shows.
    static const wchar_t* const kInputLayer;
    static constexpr float kMessageShift = 120.0f;
    // returnState: the screen state set again when the window goes; -1
    // keeps the state.
    HUDModalMessage(const std::wstring& caption, const std::wstring& message, int returnState);
    // Sets the return state (unless -1), then deletes the buttons and the
    // layout.
    ~HUDModalMessage() override;

    // The window, then every button.
    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    void mouseMove(int x, int y) override;
    // Every button gets the press and the release.
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // The name of the first visible button under the point, after the click
    // sound; empty for none.
    std::wstring buttonClickStr(int x, int y) override;

    // The cancel and the ok button, or null when the layout lacks them.
    HUDButtonOver* cancelButton() const;
    HUDButtonOver* okButton() const;

    // Owned, in the layout's listing order.
    std::vector<HUDButtonOver*> dialogButtons;
    int returnState = -1;
};

class HUDModalDialog : public HUDModalMessage
{
public:
    // The layout's styles of the cancel button (it goes back, in wood) and
    // of the ok button of a question whose yes cannot be undone (red).
    static const wchar_t* const kCancelStyle;
    static const wchar_t* const kDestructiveStyle;

    // Both buttons in their layout places; the state is kept when it goes.
    // A destructive question's ok button is in kDestructiveStyle.
    HUDModalDialog(const std::wstring& caption, const std::wstring& message, bool destructive = false);

    // onOk on the ok button, onCancel on the cancel button; the buttons
    // themselves get no release.
    void mouseUp(int x, int y) override;

    // The window ends: its owner deletes it at the next update. Subclasses
    // end it as well and add their action.
    virtual void onOk();
    virtual void onCancel();
};
