// The game itself on a private X server, clicked with real pointer events
// the way a player clicks: a click on a free build spot of the first level
// opens the tower ring, and a click on one of its buttons builds the tower
// (the money counter changes). With TD_SCREENSHOT_DIR set, the screen
// round the open ring is written there as a PNG.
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
// edges, in design pixels; the ring's base archer sits 80 pixels left of it.
constexpr int kSpotX = 246;
constexpr int kSpotY = 163;
constexpr int kArcherX = kSpotX - 80;
// The money counter's place in the bar.
constexpr int kMoneyX0 = 610, kMoneyX1 = 750, kMoneyY0 = 12, kMoneyY1 = 52;
// The part of the screen the screenshot keeps.
constexpr int kShotX0 = 96, kShotY0 = 33, kShotSide = 300;

unsigned long FindWindow(const shell_test::PrivateDisplay& display, shell_test::Child& child)
{
    std::string ids;
    for (int i = 0; i < 500 && ids.empty() && child.Running(); ++i) {
        SDL_Delay(20);
        ids = shell_test::Xdotool(display.Name(), "search --onlyvisible --name 'Tower Keep'");
    }
    return ids.empty() ? 0 : std::stoul(ids.substr(0, ids.find('\n')));
}

// Pixels of a rectangle of the window, rows top first.
std::vector<long> Read(shell_test::XClient& x, unsigned long window, int x0, int y0, int x1, int y1)
{
    std::vector<long> pixels;
    for (int y = y0; y < y1; ++y)
        for (int px = x0; px < x1; ++px)
            pixels.push_back(x.ReadPixel(window, px, y));
    return pixels;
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

void Click(const shell_test::PrivateDisplay& display, unsigned long window, int x, int y)
{
    shell_test::Xdotool(display.Name(), "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                                            std::to_string(y) + " click 1");
}

} // namespace

TEST(GameOnScreen, AClickOnAFreeSpotOpensTheTowerRingAndItsButtonBuilds)
{
    // Full screen on a screen of the design size: window pixels are design
    // pixels.
    shell_test::PrivateDisplay display(1024, 768);
    ASSERT_TRUE(display.IsRunning());
    shell_test::Child child;
    ASSERT_TRUE(child.Exec(display.Name(), {std::string(TD_BUILD_DIR) + "/td-game"}));
    const unsigned long window = FindWindow(display, child);
    ASSERT_NE(window, 0u) << child.Out() << child.Err();
    const std::string geometry =
        shell_test::Xdotool(display.Name(), "getwindowgeometry --shell " + std::to_string(window));
    ASSERT_NE(geometry.find("WIDTH=1024"), std::string::npos) << geometry;
    ASSERT_NE(geometry.find("HEIGHT=768"), std::string::npos) << geometry;
    shell_test::XClient x(display.Name());
    ASSERT_TRUE(x.IsOpen());
    // The level is playing once its money shows.
    for (int i = 0; i < 1000 && Lit(Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1)) == 0; ++i)
        SDL_Delay(20);
    const std::vector<long> moneyBefore = Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1);
    ASSERT_GT(Lit(moneyBefore), 0) << child.Out();
    // The level's scene lies under the ring: the button shows as what changes.
    const std::vector<long> ringBefore = Read(x, window, kArcherX - 20, kSpotY - 20, kArcherX + 20, kSpotY + 20);

    Click(display, window, kSpotX, kSpotY);
    // Opening takes a fifth of a second.
    int ringOpen = 0;
    for (int i = 0; i < 500 && ringOpen <= 200; ++i) {
        SDL_Delay(20);
        ringOpen = Changed(ringBefore, Read(x, window, kArcherX - 20, kSpotY - 20, kArcherX + 20, kSpotY + 20));
    }
    EXPECT_GT(ringOpen, 200) << "no ring button left of the spot";
    SDL_Delay(300);
    if (const char* folder = std::getenv("TD_SCREENSHOT_DIR")) {
        const std::vector<long> shot = Read(x, window, kShotX0, kShotY0, kShotX0 + kShotSide, kShotY0 + kShotSide);
        std::vector<testing_images::Rgba> pixels;
        for (long p : shot)
            pixels.push_back({static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                              static_cast<unsigned char>(p), 255});
        testing_support::WriteFile(std::string(folder) + "/tower-ring-open.png",
                                   testing_images::WritePng(kShotSide, kShotSide, pixels));
    }

    Click(display, window, kArcherX, kSpotY);
    bool paid = false;
    for (int i = 0; i < 500 && !paid; ++i) {
        SDL_Delay(20);
        paid = Read(x, window, kMoneyX0, kMoneyY0, kMoneyX1, kMoneyY1) != moneyBefore;
    }
    EXPECT_TRUE(paid) << "the money counter did not change";

    ASSERT_TRUE(x.SendDeleteWindow(window));
    ASSERT_TRUE(child.Wait(20000)) << child.Out();
    EXPECT_EQ(0, child.ExitCode()) << child.Out() << child.Err();
}
