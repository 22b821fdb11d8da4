#pragma once
// The application's menu as a table of commands: each has the menu item's
// title, an action, and the keyboard shortcuts that trigger it. A key press
// that matches a shortcut runs the command and is consumed: the game never
// sees it as a key.
#include <functional>
#include <string>
#include <vector>

namespace app {

// Modifier flags of a shortcut; Caps Lock and Num Lock never count.
enum EShortcutModifier : unsigned
{
    ModNone = 0,
    ModCtrl = 1,
    ModAlt = 2,
    ModShift = 4,
    ModSuper = 8,
};

struct Shortcut
{
    // A key code of the window system's keyboard layout (the key's symbol,
    // not its position), so Ctrl+Q is the key labelled Q.
    int mKey = 0;
    // Exactly these modifiers must be held.
    unsigned mModifiers = ModNone;
};

class CommandTable
{
public:
    struct Command
    {
        std::string mTitle;
        std::function<void()> mAction;
        std::vector<Shortcut> mShortcuts;
    };

    void Add(const std::string& title, std::function<void()> action, std::vector<Shortcut> shortcuts = {});
    void Clear() { mCommands.clear(); }

    // The command whose shortcut is this key with these modifiers; null when none.
    const Command* Match(int key, unsigned modifiers) const;
    // Runs the command of that title; false when there is none.
    bool Invoke(const std::string& title) const;

    const std::vector<Command>& GetCommands() const { return mCommands; }

private:
    std::vector<Command> mCommands;
};

} // namespace app
