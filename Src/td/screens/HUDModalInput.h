#pragma once
// The window in which the player types a profile name: for a new profile
// (screen state "new profile") or to rename the current one ("rename
// profile"); the screen router sets the state before it opens the window.
// Unlike the other screens it carries out its outcome itself: "ok" creates
// or renames the profile and moves on to the next screen, and "cancel" of a
// rename closes it (the router closes a new profile's input).
//
// The name is typed through the characters every stacked window receives:
// at most kMaxNameLength, each a printable character that the name font can
// draw and not a blank; backspace takes the last one off. The ok button
// shows only while the name is valid: not empty and no profile's name yet.
// Names are kept as typed text only, never used to build a path; the
// profiles document escapes them where it stores them.
#include "td/progress/TDProfile.h"
#include "td/screens/HUDWindow.h"

#include <string>
#include <vector>

class HUDButtonOver;

class HUDModalInput : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    static const wchar_t* const kInputLayer;
    static const wchar_t* const kCaptionKey;
    static const wchar_t* const kDefaultNameKey;
    // The profile's own rule, which a loaded profiles file is held to.
    static constexpr size_t kMaxNameLength = TDProfile::kMaxNameLength;
    // The typed name's left edge inside the name field.
    static constexpr float kTextInset = 10.0f;

    // Starts with "default_player" and the number of profiles for a new
    // profile, with the current name for a rename.
    HUDModalInput();
    // The layout's container and the buttons.
    ~HUDModalInput() override;

    // The window, the buttons, then the typed name in the name field.
    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    void charInput(wchar_t c) override;
    // Backspace only.
    void keyDown(input::KeyboardButton key) override;
    // The first button under the point (ok only while shown), after the
    // click sound; then "ok" and a rename's "cancel" act. The window may be
    // deleted by this call.
    std::wstring buttonClickStr(int x, int y) override;

    // Not empty and no profile of the document has that name (exactly).
    bool validate() const;
    // A character a typed name may hold: printable, not a blank, not half
    // of a surrogate pair, and drawn by the name font.
    static bool acceptsCharacter(wchar_t c);

    // Cancel first, ok second, in the layout's folder order; owned.
    std::vector<HUDButtonOver*> inputButtons;
    // The name field's frame; the window's own.
    TDFrameEntry* inputFrame = nullptr;
    std::wstring typedName;

private:
    HUDButtonOver* okButton() const;
    // The ok button shown exactly while the name is valid, and the map's
    // copy of the name.
    void nameChanged();
    // Takes this window off the top of the stack and deletes it.
    void close();
};
