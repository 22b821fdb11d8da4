/*
 * Checks that a command table finds commands by key plus exact modifiers, runs them by title, and
 * copes with an action that changes the table. The first two tests share a four-entry menu whose
 * actions append their names to a list; the third builds its own table.
 */
#include "App/OSX/CommandTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::CommandTable;

namespace {

// Key codes of the test, standing for the layout's symbols.
constexpr int kKeyQ = 'q';
constexpr int kKeyM = 'm';
constexpr int kKeyF11 = 0x4000'0044;
constexpr int kKeyReturn = '\r';

// The actions capture this, so a Menu must stay where it was built: a copy's actions would still
// write to the original's ran.
struct Menu
{
    CommandTable table;
    std::vector<std::string> ran;

    Menu()
    {
        table.Add("About", [this] { ran.push_back("About"); });
        table.Add("Toggle Fullscreen Mode", [this] { ran.push_back("Toggle"); },
                  {{kKeyF11, app::ModNone}, {kKeyReturn, app::ModAlt}});
        table.Add("Minimize", [this] { ran.push_back("Minimize"); }, {{kKeyM, app::ModCtrl}});
        table.Add("Quit", [this] { ran.push_back("Quit"); }, {{kKeyQ, app::ModCtrl}});
    }
};

} // namespace

TEST(CommandTable, ShortcutsMatchTheirKeyWithExactlyTheirModifiers)
{
    Menu menu;
    struct Case
    {
        int key;
        unsigned mods;
        const char* title; // null: no command
    } cases[] = {
        {kKeyQ, app::ModCtrl, "Quit"},
        {kKeyQ, app::ModNone, nullptr},
        {kKeyQ, app::ModCtrl | app::ModShift, nullptr},
        {kKeyM, app::ModCtrl, "Minimize"},
        {kKeyF11, app::ModNone, "Toggle Fullscreen Mode"},
        {kKeyF11, app::ModCtrl, nullptr},
        {kKeyReturn, app::ModAlt, "Toggle Fullscreen Mode"},
        {kKeyReturn, app::ModNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // ASSERT_NE returns from the enclosing function, here the lambda, so a missing command
        // ends its own case before the null is dereferenced and the loop goes on.
        [&] {
            const CommandTable::Command* command = menu.table.Match(c.key, c.mods);
            if (c.title == nullptr) {
                EXPECT_EQ(nullptr, command);
            } else {
                ASSERT_NE(nullptr, command) << c.title;
                EXPECT_EQ(c.title, command->mTitle);
            }
        }();
    }
}

TEST(CommandTable, CommandsRunByTitleInMenuOrder)
{
    Menu menu;
    ASSERT_EQ(4u, menu.table.GetCommands().size());
    EXPECT_EQ("About", menu.table.GetCommands().front().mTitle);
    EXPECT_TRUE(menu.table.Invoke("About"));
    EXPECT_TRUE(menu.table.Invoke("Quit"));
    EXPECT_FALSE(menu.table.Invoke("Preferences"));
    EXPECT_EQ((std::vector<std::string>{"About", "Quit"}), menu.ran);
}

TEST(CommandTable, AnActionMayRebuildTheTable)
{
    CommandTable table;
    int runs = 0;
    table.Add("Rebuild", [&] {
        ++runs;
        // Clear drops the entry whose action is still running, and the captures are used again
        // right after it.
        table.Clear();
        table.Add("Other", nullptr);
    });
    EXPECT_TRUE(table.Invoke("Rebuild"));
    EXPECT_EQ(1, runs);
    // The action is null, yet true is expected: the result tells that the title was found.
    EXPECT_TRUE(table.Invoke("Other"));
}
