// The game installed as other Linux games are: `cmake --install` of this
// build tree into a temporary prefix puts the executable, its data, a desktop
// entry and the icon in the GNUInstallDirs places, and the installed game
// starts on its installed data.
#include "ShellHarness.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs a shell command line; its exit code, and its output in out.
int RunCommand(const std::string& command, std::string& out)
{
    out.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<unsigned, unsigned> PngSize(const std::string& path)
{
    const std::string bytes = testing_support::ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&bytes](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

} // namespace

TEST(Install, ATemporaryPrefixHoldsTheGameItsDataTheDesktopEntryAndTheIconAndTheGameStarts)
{
    testing_support::TempDir prefix;
    std::string out;
    ASSERT_EQ(0, RunCommand(std::string(TD_CMAKE_COMMAND) + " --install " + TD_BUILD_DIR + " --prefix " + prefix.Path(), out))
        << out;

    const std::string game = prefix / "bin/td-game";
    const std::string share = prefix / "share";
    for (const std::string& file : {game, share + "/kr-pv/data/game.xml", share + "/kr-pv/td/strings.csv",
                                    share + "/kr-pv/icons/kr-pv-64.png", share + "/applications/kr-pv.desktop"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    for (unsigned size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string side = std::to_string(size);
        const std::string icon = share + "/icons/hicolor/" + side + "x" + side + "/apps/kr-pv.png";
        EXPECT_EQ(std::make_pair(size, size), PngSize(icon)) << icon;
    }

    // A valid entry that starts the installed program by name and shows the
    // installed icon.
    const std::string entry = share + "/applications/kr-pv.desktop";
    EXPECT_EQ(0, RunCommand("desktop-file-validate " + entry, out)) << out;
    EXPECT_EQ("", out);
    const std::string text = testing_support::ReadFile(entry);
    EXPECT_EQ(shell_test::LinesStartingWith(text, "Exec="), std::vector<std::string>{"td-game"}) << text;
    EXPECT_EQ(shell_test::LinesStartingWith(text, "Icon="), std::vector<std::string>{"kr-pv"}) << text;

    // The installed game, windowed by its profile, on the installed data.
    const std::string profiles = std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml";
    ASSERT_TRUE(testing_support::WriteFile(
        profiles, "<Profiles currentProfile=\"P\"><Profile name=\"P\"><fs v=\"false\"/></Profile></Profiles>"));
    shell_test::PrivateDisplay display(1920, 1080);
    ASSERT_TRUE(display.IsRunning());
    const shell_test::StandInUrlOpener opener;
    shell_test::Child child;
    ASSERT_TRUE(child.Exec(display.Name(), {game}));
    std::string ids;
    for (int i = 0; i < 500 && ids.empty() && child.Running(); ++i) {
        SDL_Delay(20);
        ids = shell_test::Xdotool(display.Name(), "search --onlyvisible --name 'Tower Keep'");
    }
    ASSERT_FALSE(ids.empty()) << child.Out() << child.Err();
    const unsigned long window = std::stoul(ids.substr(0, ids.find('\n')));
    EXPECT_NE(child.Out().find("Data path: " + std::filesystem::canonical(share + "/kr-pv").string() + "/"),
              std::string::npos)
        << child.Out();
    shell_test::XClient x(display.Name());
    ASSERT_TRUE(x.IsOpen());
    const std::vector<unsigned long> icon = x.ReadIcon(window);
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(64u, icon[0]);
    EXPECT_EQ(64u, icon[1]);
    // Closing it opens the page that the installed "play.url" names.
    ASSERT_TRUE(x.SendDeleteWindow(window));
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    const std::string shortcut = testing_support::ReadFile(share + "/kr-pv/play.url");
    const std::vector<std::string> url = shell_test::LinesStartingWith(shortcut, "URL=");
    ASSERT_EQ(url.size(), 1u) << shortcut;
    EXPECT_EQ(url[0].rfind("https://", 0), 0u) << url[0];
    EXPECT_EQ(opener.Opened(), url[0] + "\n");
}
