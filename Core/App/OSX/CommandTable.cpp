/*
 * Keeps commands in the order added and searches them in that order, so of two with the same
 * shortcut or title the earlier wins.
 */
#include "App/OSX/CommandTable.h"

namespace app {

void CommandTable::Add(const std::string& title, std::function<void()> action, std::vector<Shortcut> shortcuts)
{
    mCommands.push_back(Command{title, std::move(action), std::move(shortcuts)});
}

// Modifiers must be equal: Ctrl+Shift is 1 | 4 = 5 and misses a shortcut asking for Ctrl, 1.
const CommandTable::Command* CommandTable::Match(int key, unsigned modifiers) const
{
    for (const Command& command : mCommands)
        for (const Shortcut& shortcut : command.mShortcuts)
            if (shortcut.mKey == key && shortcut.mModifiers == modifiers)
                return &command;
    return nullptr;
}

bool CommandTable::Invoke(const std::string& title) const
{
    for (const Command& command : mCommands) {
        if (command.mTitle != title)
            continue;
        // A copy: the action may rebuild the table.
        const std::function<void()> action = command.mAction;
        if (action)
            action();
        // Leaves at once, since the action may have invalidated the loop's iterators.
        return true;
    }
    return false;
}

} // namespace app
