/*
 * Checks the identity, sizes and folder names a new Game starts with, and how ApplySettings sets
 * the window title and the screen mode. The settings tests point the shared user-data container at
 * the game's folder before they build the Game, and profiles.xml is written to that folder under
 * XDG_DATA_HOME. The title comes from the string table, the mode from the current profile.
 */
#include "td/Game.h"

#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The profiles document of the user-data folder the game uses.
void WriteProfiles(const std::string& xml)
{
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV";
    // The old file goes first, so empty xml leaves no profiles file at all.
    std::filesystem::remove(folder + "/profiles.xml");
    if (!xml.empty()) {
        ASSERT_TRUE(testing_support::WriteFile(folder + "/profiles.xml", xml));
    }
}

std::string Profile(const std::string& content)
{
    return "<Profiles currentProfile=\"P\"><Profile name=\"P\">" + content + "</Profile></Profiles>";
}

} // namespace

TEST(Game, DesignSizeAndUserDataFolders)
{
    Game game;
    EXPECT_EQ(&game, Game::mGame);
    EXPECT_EQ(&game, framework::GameApplication::mInstance);
    EXPECT_EQ(1024u, game.mBaseWidth);
    EXPECT_EQ(768u, game.mBaseHeight);
    EXPECT_EQ(1366u, game.mWideWidth);
    EXPECT_EQ(L"Vandel", game.mCompanyName);
    EXPECT_EQ(L"KR-PV", game.mProductName);
    EXPECT_TRUE(game.mWindowed);
}

TEST(Game, SettingsTakeTheTitleAndTheStoredScreenMode)
{
    td_test::WorkingFolder folder;
    ASSERT_TRUE(folder.Write("td/strings.csv", "game_caption;A Caption\n"));
    file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
    Game game;

    // A missing file or fs element means full screen; an fs element that is there means windowed
    // unless its v reads as true.
    struct Case
    {
        const char* name;
        std::string profiles;
        bool windowed;
    } cases[] = {
        {"no profiles file", "", false},
        {"no fs element", Profile(""), false},
        {"fs true", Profile("<fs v=\"true\"/>"), false},
        {"fs false", Profile("<fs v=\"false\"/>"), true},
        {"fs without v", Profile("<fs/>"), true},
        {"fs unreadable", Profile("<fs v=\"maybe\"/>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfiles(c.profiles);
        // Starts from the opposite mode, so a row passes only if ApplySettings really writes the
        // value, even where full screen is the default.
        game.mWindowed = !c.windowed;
        EXPECT_EQ(0, game.ApplySettings());
        EXPECT_EQ(c.windowed, game.mWindowed);
        EXPECT_EQ(L"A Caption", game.mWindowTitle);
    }
}

TEST(Game, AMissingCaptionShowsThePlaceholder)
{
    td_test::WorkingFolder folder;
    file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
    // Drops a string table left by an earlier test, whose caption could otherwise still be found.
    delete LocalStrings::sm_pInstance;
    Game game;
    EXPECT_EQ(0, game.ApplySettings());
    EXPECT_EQ(L"???", game.mWindowTitle);
}
