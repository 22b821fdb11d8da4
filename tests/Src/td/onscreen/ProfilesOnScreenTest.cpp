// The whole game in its own window on the test's X server, driven through
// SDL's event queue the way the platform delivers a player's input: the
// profiles screen opened, its "create" button clicked, a name typed as text
// input events (a blank and a character past the sixteenth refused, one
// taken back with backspace), and ok clicked; the new profile reaches the
// profiles document and the screen. With TD_SCREENSHOT_DIR set, the
// profiles screen and the name input are written there as PNGs.
#include "../../../Core/render/ImageFileWriter.h"
#include "MapTestSupport.h"
#include "SdlInput.h"
#include "TdTestSupport.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDModalInput.h"
#include "td/screens/HUDProfiles.h"
#include "td/screens/TDSplashScreens.h"

#include "GameWindow.h"
#include "App/AppLog.h"
#include "App/ApplicationMain.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/ApplicationOSX.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "base/StringConvert.h"
#include "file/Profiles.h"
#include "render/OpenGL/GLHeaders.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The window's size, and where the design area's origin lies in it.
int gWidth = 0, gHeight = 0;
math::Point2<float> gOffset(0.0f, 0.0f);
math::Point2<float> gScale(1.0f, 1.0f);

// The unnamed profile plays in a window (of the design size, so window
// pixels are design pixels) and without the tutorial's hints.
const char kProfiles[] = "<Profiles currentProfile=\"Player01234567890123456789\">"
                         "<Profile name=\"Player01234567890123456789\"><fs v=\"0\"/><tutorial avail=\"0\"/></Profile>"
                         "<Profile name=\"Anna\"><fs v=\"0\"/><tutorial avail=\"0\"/></Profile>"
                         "</Profiles>";

std::string ProfilesPath()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml";
}

void Tick(int ticks = 1)
{
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    for (int i = 0; i < ticks; ++i) {
        shared.PumpEvents();
        shared.Tick();
    }
}

// A move onto the point, a press and a release, each in a frame of its own,
// and a frame for the windows the release opened to join the stack.
void Click(const math::Point2<float>& at)
{
    // The window point the application turns into this game point.
    const int x = int(at.x / gScale.x - gOffset.x), y = int(at.y / gScale.y - gOffset.y);
    td_test::PushMouse(SDL_MOUSEMOTION, x, y);
    Tick();
    td_test::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    Tick();
    td_test::PushMouse(SDL_MOUSEBUTTONUP, x, y);
    Tick(2);
}

void PushBackspace()
{
    td_test::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
}

math::Point2<float> Middle(const HUDButtonOver* button)
{
    const math::Rect<float>& r = button->normalFrame->rect;
    return math::Point2<float>(r.x + r.width / 2.0f + button->xOffset, r.y + r.height / 2.0f);
}

// The window as last presented, rows top first.
std::vector<testing_images::Rgba> ReadWindow()
{
    std::vector<unsigned char> rgba(size_t(gWidth) * gHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gWidth, gHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<testing_images::Rgba> pixels;
    pixels.reserve(size_t(gWidth) * gHeight);
    for (int y = gHeight - 1; y >= 0; --y)
        for (int x = 0; x < gWidth; ++x) {
            const unsigned char* p = &rgba[(size_t(y) * gWidth + size_t(x)) * 4];
            pixels.push_back({p[0], p[1], p[2], 255});
        }
    return pixels;
}

void Screenshot(const char* name)
{
    if (const char* folder = std::getenv("TD_SCREENSHOT_DIR"))
        testing_support::WriteFile(std::string(folder) + "/" + name, testing_images::WritePng(gWidth, gHeight,
                                                                                              ReadWindow()));
}

// Pixels of a rectangle of the window clearly unlike the colour most of it
// has: what is written or drawn on a plain plate.
int Marked(const std::vector<testing_images::Rgba>& window, const math::Rect<float>& r)
{
    std::map<unsigned, int> counts;
    std::vector<testing_images::Rgba> area;
    const int x0 = int(r.x / gScale.x - gOffset.x), y0 = int(r.y / gScale.y - gOffset.y);
    for (int y = y0; y < y0 + int(r.height / gScale.y); ++y)
        for (int x = x0; x < x0 + int(r.width / gScale.x); ++x) {
            const testing_images::Rgba p = window[size_t(y) * gWidth + size_t(x)];
            area.push_back(p);
            ++counts[unsigned(p.r) << 16 | unsigned(p.g) << 8 | p.b];
        }
    if (area.empty())
        return 0;
    const unsigned ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
    int marked = 0;
    for (const testing_images::Rgba& p : area) {
        const int d = std::abs(int(p.r) - int(ground >> 16)) + std::abs(int(p.g) - int((ground >> 8) & 0xFF)) +
                      std::abs(int(p.b) - int(ground & 0xFF));
        marked += d > 90 ? 1 : 0;
    }
    return marked;
}

// The game as the entry point and its delegate start it, over the bundled
// data; torn down as at exit.
class ProfilesOnScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        td_test::ForgetProfiles();
        ASSERT_TRUE(testing_support::WriteFile(ProfilesPath(), kProfiles));
        app::ApplicationOSX::SetResourcesFolder(TD_RESOURCES_DIR);
        game = new Game;
        app::Application::sm_pInstance = game;
        ASSERT_EQ(game->PreInitApplication(), 0);
        app::PlatformApplication& shared = app::PlatformApplication::Shared();
        shared.SetDelegate(new AppDelegate);
        shared.FinishLaunching();
        ASSERT_NE(td_test::KeyWindowID(), 0u);
        ASSERT_NE(game->mWindow, nullptr);
        gWidth = int(game->mWindow->GetWidth());
        gHeight = int(game->mWindow->GetHeight());
        gOffset = game->mPointOffset;
        gScale = game->mPointScale;
    }
    void TearDown() override
    {
        app::DeleteSingletons();
        app::PlatformApplication::Shared().Teardown();
    }

    TDMap* Map() { return game->getMap(); }
    template <class T> T* Top()
    {
        HUD* hud = Map()->hud;
        return hud->windows.empty() ? nullptr : dynamic_cast<T*>(hud->windows.back());
    }

    Game* game = nullptr;
};

} // namespace

TEST_F(ProfilesOnScreenTest, ANameTypedAsTextInputBecomesANewProfile)
{
    // The game runs its first frames and shows its splash screens; a click
    // on each skips it, and the main menu opens.
    for (int i = 0; i < 600 && Top<TDSplashScreens>() == nullptr; ++i)
        Tick();
    ASSERT_NE(Top<TDSplashScreens>(), nullptr);
    // In a corner: a click that comes as the menu opens must not press
    // one of its buttons.
    for (int i = 0; i < 10 && Top<HUDMainMenu>() == nullptr; ++i)
        Click(math::Point2<float>(40.0f, 40.0f));
    ASSERT_NE(Top<HUDMainMenu>(), nullptr);
    ASSERT_EQ(Map()->screenState, TDMap::kScreenMainMenu);

    // The main menu's band along the bottom opens the profiles screen.
    Click(math::Point2<float>(512.0f, 745.0f));
    Tick(3);
    HUDProfiles* screen = Top<HUDProfiles>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Map()->profile->profileNames, std::vector<std::wstring>{L"Anna"});
    Screenshot("profiles-screen.png");
    // Anna's name is written on the first slot.
    EXPECT_GT(Marked(ReadWindow(), screen->textRects.at(L"profile1")->rect), 40);

    Click(Middle(screen->getButton(L"create")));
    HUDModalInput* input = Top<HUDModalInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Map()->screenState, TDMap::kScreenNewProfile);
    EXPECT_EQ(input->typedName, L"Player2");

    // The starting name erased, then the player's: the blank is refused,
    // the UTF-8 of ë arrives as one character, the seventeenth is refused
    // and one is taken back.
    for (int i = 0; i < 7; ++i)
        PushBackspace();
    td_test::PushText("Zo");
    td_test::PushText("\xc3\xab the Brave");
    td_test::PushText("!?xyz");
    Tick();
    EXPECT_EQ(input->typedName, L"Zo\u00ebtheBrave!?xyz");
    td_test::PushText("w");
    PushBackspace();
    Tick();
    EXPECT_EQ(input->typedName, L"Zo\u00ebtheBrave!?xy");
    EXPECT_EQ(Map()->typedProfileName, input->typedName);
    ASSERT_TRUE(input->inputButtons.at(1)->visible);
    Tick(2);
    Screenshot("profile-name-input.png");
    EXPECT_GT(Marked(ReadWindow(), input->inputFrame->rect), 60);

    Click(Middle(input->inputButtons.at(1)));
    EXPECT_EQ(Map()->screenState, TDMap::kScreenProfiles);
    screen = Top<HUDProfiles>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Map()->profile->currentProfileName, L"Zo\u00ebtheBrave!?xy");
    EXPECT_TRUE(screen->getButton(L"p2")->visible);
    const std::string saved = testing_support::ReadFile(ProfilesPath());
    EXPECT_NE(saved.find("currentProfile=\"Zo\xc3\xabtheBrave!?xy\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Profile name=\"Zo\xc3\xabtheBrave!?xy\""), std::string::npos) << saved;
    Tick(2);
    Screenshot("profiles-screen-new-profile.png");
}
