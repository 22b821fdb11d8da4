// The game itself on a private X server, clicked with real pointer events
// the way a player clicks: the splash screens are clicked away, the main
// menu's play button opens the episodes, the first episode its levels and
// the first level's plate the level, whose unlock message is paged
// through, where a click on a free build spot
// opens the tower ring, and a click on one of its buttons builds the tower
// (the money counter changes). With TD_SCREENSHOT_DIR set, a splash, the
// main menu and the screen round the open ring are written there as PNGs.
#include "../Core/render/ImageFileWriter.h"
#include "ShellHarness.h"
#include "TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The first level's second build spot, free and away from the screen's
// edges, in design pixels. Its ring is laid out clear of what lies around
// the spot, up the screen: the base archer sits up and to the left of it.
constexpr int kSpotX = 246;
constexpr int kSpotY = 163;
constexpr int kArcherX = 185;
constexpr int kArcherY = 115;
// The money counter's place in the bar.
constexpr int kMoneyX0 = 610, kMoneyX1 = 750, kMoneyY0 = 12, kMoneyY1 = 52;
// The part of the screen the screenshot keeps.
constexpr int kShotX0 = 96, kShotY0 = 33, kShotSide = 300;
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// The main menu's buttons, and a point of the plank along its bottom that
// the splash images leave black.
constexpr int kPlayX = 512, kPlayY = 250;
// The episode select's middle plate and the level select's first plate.
constexpr int kEpisodeX = 512, kEpisodeY = 384;
constexpr int kFirstLevelX = 132, kFirstLevelY = 243;
// The unlock message the first level opens with: its "ok" button, and a
// point of its blue title ribbon.
constexpr int kUnlockOkX = 512, kUnlockOkY = 580;
constexpr int kRibbonX = 300, kRibbonY = 200;
constexpr int kQuitX = 512, kQuitY = 546;
constexpr int kPlankX = 1010, kPlankY = 745;
// Between the play and the shop buttons, where a click on the menu does
// nothing.
constexpr int kBetweenButtonsX = 512, kBetweenButtonsY = 320;
// The bundled "play.url" names this page.
const char* const kProjectPage = "https://example.org/kr-pv/";

// A player with a name: the main menu's play button goes on to the
// episodes rather than to naming a new player.
const char* const kNamedPlayer = "<Profiles currentProfile=\"Tess\"><Profile name=\"Player\"/>"
                                 "<Profile name=\"Tess\"/></Profiles>";

unsigned long FindWindow(const shell_test::PrivateDisplay& display, shell_test::Child& child)
{
    std::string ids;
    for (int i = 0; i < 500 && ids.empty() && child.Running(); ++i) {
        SDL_Delay(20);
        ids = shell_test::Xdotool(display.Name(), "search --onlyvisible --name 'Tower Keep'");
    }
    return ids.empty() ? 0 : std::stoul(ids.substr(0, ids.find('\n')));
}

// Pixels of a rectangle of the window, rows top first, in one read: a
// round trip per pixel made the waits crawl on a loaded machine.
std::vector<long> Read(shell_test::XClient& x, unsigned long window, int x0, int y0, int x1, int y1)
{
    return x.ReadRect(window, x0, y0, x1 - x0, y1 - y0);
}

int Lit(const std::vector<long>& pixels)
{
    int lit = 0;
    for (long p : pixels)
        lit += p > 0 && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 120 ? 1 : 0;
    return lit;
}

// Pixels that differ clearly between two reads of one rectangle.
int Changed(const std::vector<long>& a, const std::vector<long>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const long p = a[i], q = b[i];
        const long d = std::labs(((p >> 16) & 0xFF) - ((q >> 16) & 0xFF)) +
                       std::labs(((p >> 8) & 0xFF) - ((q >> 8) & 0xFF)) + std::labs((p & 0xFF) - (q & 0xFF));
        changed += d > 60 ? 1 : 0;
    }
    return changed;
}

bool Blue(long p)
{
    const long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return b > r + 60 && b > g + 30;
}

void Click(const shell_test::PrivateDisplay& display, unsigned long window, int x, int y)
{
    shell_test::Xdotool(display.Name(), "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                                            std::to_string(y) + " click 1");
}

// Moves the pointer onto a menu button and waits up to ten seconds for the
// button to show it is hovered (it shrinks), so that the click which follows
// reaches a menu that is taking input.
bool Hover(const shell_test::PrivateDisplay& display, shell_test::XClient& x, unsigned long window, int cx, int cy)
{
    const std::vector<long> before = x.ReadRect(window, cx - 60, cy - 25, 120, 50);
    shell_test::Xdotool(display.Name(), "mousemove --window " + std::to_string(window) + " " + std::to_string(cx) +
                                            " " + std::to_string(cy));
    for (int i = 0; i < 500; ++i) {
        if (Changed(before, x.ReadRect(window, cx - 60, cy - 25, 120, 50)) > 30)
            return true;
        SDL_Delay(20);
    }
    return false;
}

bool WriteShot(const std::vector<long>& shot, int width, int height, const std::string& name)
{
    const char* folder = std::getenv("TD_SCREENSHOT_DIR");
    if (folder == nullptr)
        return false;
    std::vector<testing_images::Rgba> pixels;
    for (long p : shot)
        pixels.push_back({static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                          static_cast<unsigned char>(p), 255});
    return testing_support::WriteFile(std::string(folder) + "/" + name,
                                      testing_images::WritePng(width, height, pixels));
}

// Waits up to ten seconds (or `ms`) for a lit pixel in the rectangle.
bool WaitForLight(shell_test::XClient& x, unsigned long window, int x0, int y0, int x1, int y1, int ms = 10000)
{
    for (int i = 0; i < ms / 20; ++i) {
        if (Lit(Read(x, window, x0, y0, x1, y1)) > 0)
            return true;
        SDL_Delay(20);
    }
    return false;
}

// The game full screen on a screen of the design size (window pixels are
// design pixels) with a named player, its splash screens clicked away
// until the main menu shows.
class GameOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string profiles = std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml";
        ASSERT_TRUE(testing_support::WriteFile(profiles, kNamedPlayer));
        ASSERT_TRUE(display.IsRunning());
        ASSERT_TRUE(child.Exec(display.Name(), {std::string(TD_BUILD_DIR) + "/td-game"}));
        window = FindWindow(display, child);
        ASSERT_NE(window, 0u) << child.Out() << child.Err();
        const std::string geometry =
            shell_test::Xdotool(display.Name(), "getwindowgeometry --shell " + std::to_string(window));
        ASSERT_NE(geometry.find("WIDTH=1024"), std::string::npos) << geometry;
        ASSERT_NE(geometry.find("HEIGHT=768"), std::string::npos) << geometry;
        ASSERT_TRUE(x.IsOpen());

        // The first splash fades in from black in the middle of the screen;
        // its picture is whole once the fade is over.
        ASSERT_TRUE(WaitForLight(x, window, 500, 372, 524, 396)) << child.Out();
        SDL_Delay(700);
        WriteShot(x.ReadRect(window, 0, 0, kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight, "splash.png");
        EXPECT_EQ(Lit(Read(x, window, kPlankX - 4, kPlankY - 4, kPlankX + 4, kPlankY + 4)), 0);
        // A click moves on from whichever splash shows, and the second
        // splash ends by itself too: on a busy machine the first may be over
        // before a click comes, and a click meant for it then reached the
        // menu (at the middle of the screen, its shop button). So a click at
        // a time until the menu shows, where a click more does nothing.
        bool menu = false;
        for (int click = 0; click < 10 && !menu; ++click) {
            Click(display, window, kBetweenButtonsX, kBetweenButtonsY);
            menu = WaitForLight(x, window, kPlankX - 4, kPlankY - 4, kPlankX + 4, kPlankY + 4, 1000);
        }
        ASSERT_TRUE(menu) << "no main menu after the splashes";
    }

    shell_test::PrivateDisplay display{kScreenWidth, kScreenHeight};
    shell_test::StandInUrlOpener opener;
    shell_test::Child child;
    shell_test::XClient x{display.Name()};
    unsigned long window = 0;
};

} // namespace

TEST_F(GameOnScreen, ThePlayButtonLeadsThroughTheEpisodesToTheFirstLevelWhereASpotsRingBuilds)
{
    // The menu's effects have started.
    SDL_Delay(1500);
    WriteShot(x.ReadRect(window, 0, 0, kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight, "main-menu.png");
    // Each screen changes the middle of the screen as it comes.
    const auto changesTheMiddle = [&](int clickX, int clickY) {
        const std::vector<long> before = Read(x, window, 412, 334, 612, 434);
        Click(display, window, clickX, clickY);
        for (int i = 0; i < 500; ++i) {
            if (Changed(before, Read(x, window, 412, 334, 612, 434)) > 2000)
                return true;
            SDL_Delay(20);
        }
        return false;
    };
    ASSERT_TRUE(Hover(display, x, window, kPlayX, kPlayY)) << "the play button does not answer the pointer\n"
                                                           << child.Out() << child.Err();
    ASSERT_TRUE(changesTheMiddle(kPlayX, kPlayY)) << "no episode select\n" << child.Out() << child.Err();
    // The episodes' carousel comes to rest.
    SDL_Delay(800);
    ASSERT_TRUE(changesTheMiddle(kEpisodeX, kEpisodeY)) << "no level select\n" << child.Out() << child.Err();
    SDL_Delay(300);
    // The level select's title lies where the level's money will show.
    const std::vector<long> menu = Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1);
    Click(display, window, kFirstLevelX, kFirstLevelY);
    // The level is playing once its bar has replaced the select there.
    for (int i = 0; i < 1000 && Changed(menu, Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1)) < 800; ++i)
        SDL_Delay(20);
    SDL_Delay(300);
    const std::vector<long> moneyBefore = Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1);
    ASSERT_GT(Lit(moneyBefore), 0) << child.Out();
    // What the level opens is told first, a page at a time.
    for (int i = 0; i < 500 && !Blue(x.ReadPixel(window, kRibbonX, kRibbonY)); ++i)
        SDL_Delay(20);
    ASSERT_TRUE(Blue(x.ReadPixel(window, kRibbonX, kRibbonY))) << "no unlock message";
    for (int page = 0; page < 12 && Blue(x.ReadPixel(window, kRibbonX, kRibbonY)); ++page) {
        Click(display, window, kUnlockOkX, kUnlockOkY);
        SDL_Delay(300);
    }
    ASSERT_FALSE(Blue(x.ReadPixel(window, kRibbonX, kRibbonY))) << "the unlock message stays";
    // The level's scene lies under the ring: the button shows as what changes.
    const std::vector<long> ringBefore = Read(x, window, kArcherX - 20, kArcherY - 20, kArcherX + 20, kArcherY + 20);

    Click(display, window, kSpotX, kSpotY);
    // Opening takes a fifth of a second.
    int ringOpen = 0;
    for (int i = 0; i < 500 && ringOpen <= 200; ++i) {
        SDL_Delay(20);
        ringOpen = Changed(ringBefore, Read(x, window, kArcherX - 20, kArcherY - 20, kArcherX + 20, kArcherY + 20));
    }
    EXPECT_GT(ringOpen, 200) << "no ring button up and left of the spot";
    SDL_Delay(300);
    WriteShot(x.ReadRect(window, kShotX0, kShotY0, kShotSide, kShotSide), kShotSide, kShotSide, "tower-ring-open.png");

    Click(display, window, kArcherX, kArcherY);
    bool paid = false;
    for (int i = 0; i < 500 && !paid; ++i) {
        SDL_Delay(20);
        paid = Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1) != moneyBefore;
    }
    EXPECT_TRUE(paid) << "the money counter did not change";

    // Closing the window opens the project's page, and the game ends.
    ASSERT_TRUE(x.SendDeleteWindow(window));
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    EXPECT_EQ(opener.Opened(), std::string(kProjectPage) + "\n");
}

TEST_F(GameOnScreen, TheMainMenusQuitButtonEndsTheGameWithoutOpeningAnything)
{
    ASSERT_TRUE(Hover(display, x, window, kQuitX, kQuitY)) << "the quit button does not answer the pointer\n"
                                                           << child.Out() << child.Err();
    Click(display, window, kQuitX, kQuitY);
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
    EXPECT_EQ(opener.Opened(), "");
}
