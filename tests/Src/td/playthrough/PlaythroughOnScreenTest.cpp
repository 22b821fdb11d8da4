// The whole game as a player meets it, from a fresh user-data folder, on the
// bundled data, on private X servers of the design size.
//
// The first run plays in a child process with the game's own loop machinery,
// fed through SDL's event queue as the platform delivers a player's input
// (mouse events, typed text, keys), so that every step can wait on the
// game's state: the splash screens (one left to time out, one clicked
// away), the main menu's greeting for a new player, the options (the music
// turned down), "play" and a typed name, the episode and level select, the
// first level with its unlock message and every lesson of the tutorial,
// towers built through the ring, a wave called early, a spell cast, the
// level won at the fast speed; the result's stars and crystals, the shop
// (an upgrade bought), the next level started, and back out through the
// pause menu, the level select, the episodes and the main menu's quit.
//
// The second run is the game's own program, clicked with real pointer
// events (xdotool) on the same user-data folder: its main menu greets the
// player by name, its options show the music as it was left, and its level
// select the first level's stars and the crystals, each compared with what
// the first run showed at that moment (and unlike what a fresh player sees).
//
// With TD_SCREENSHOT_DIR set, every screen on the way is written there.
#include "../../../Core/render/ImageFileWriter.h"
#include "../../../Framework/ShellHarness.h"
#include "MapTestSupport.h"
#include "SdlInput.h"
#include "TdTestSupport.h"

#include "td/Game.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/map/TDLevelResult.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDIngameMenu.h"
#include "td/screens/HUDLevelResultWindow.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDModalInput.h"
#include "td/screens/HUDShopPlate.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDSpellButton.h"
#include "td/screens/HUDUnlockMessage.h"
#include "td/screens/TDSplashScreens.h"
#include "td/screens/options/OptionsDialog.h"
#include "td/screens/options/OstrelButton.h"
#include "td/screens/options/OstrelSlider.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDWaves.h"

#include "App/ApplicationMain.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/ApplicationOSX.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "GameWindow.h"
#include "render/OpenGL/GLHeaders.h"
#include "widget/FrameManager.h"
#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The first run's child, on a loaded machine; the level takes most of it.
constexpr int kFirstRunTimeoutMs = 600000;

using Point = math::Point2<float>;

// ---------------------------------------------------------------------------
// Regions of the screen that the first run saw and the second run must see
// again: a rectangle and its pixels (0xRRGGBB, rows top first), kept in a
// folder the parent gives the child.

struct Region
{
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<long> pixels;
};

bool SaveRegion(const std::string& path, const Region& r)
{
    std::ostringstream out;
    out << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height << '\n';
    for (long p : r.pixels)
        out << p << '\n';
    return testing_support::WriteFile(path, out.str());
}

Region LoadRegion(const std::string& path)
{
    Region r;
    std::istringstream in(testing_support::ReadFile(path));
    in >> r.x >> r.y >> r.width >> r.height;
    long p = 0;
    while (in >> p)
        r.pixels.push_back(p);
    if (r.pixels.size() != size_t(r.width) * size_t(r.height))
        r.pixels.clear();
    return r;
}

// The share of pixels (0..1) that differ clearly between two reads of one
// rectangle; 1 when they cannot be compared.
double Unlike(const std::vector<long>& a, const std::vector<long>& b)
{
    if (a.empty() || a.size() != b.size())
        return 1.0;
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const long p = a[i], q = b[i];
        const long d = std::labs(((p >> 16) & 0xFF) - ((q >> 16) & 0xFF)) +
                       std::labs(((p >> 8) & 0xFF) - ((q >> 8) & 0xFF)) + std::labs((p & 0xFF) - (q & 0xFF));
        changed += d > 60 ? 1 : 0;
    }
    return double(changed) / double(a.size());
}

bool WritePng(const std::string& name, int width, int height, const std::vector<long>& pixels)
{
    const char* folder = std::getenv("TD_SCREENSHOT_DIR");
    if (folder == nullptr)
        return false;
    std::vector<testing_images::Rgba> rgba;
    rgba.reserve(pixels.size());
    for (long p : pixels)
        rgba.push_back({static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                        static_cast<unsigned char>(p), 255});
    return testing_support::WriteFile(std::string(folder) + "/" + name, testing_images::WritePng(width, height, rgba));
}

// ---------------------------------------------------------------------------
// The first run: the game in this process, fed through SDL's event queue.

class FirstRun
{
public:
    explicit FirstRun(const std::string& regions) : mRegions(regions) {}

    // Starts the game as its entry point and delegate do.
    bool Start()
    {
        app::ApplicationOSX::SetResourcesFolder(TD_RESOURCES_DIR);
        mGame = new Game;
        app::Application::sm_pInstance = mGame;
        if (mGame->PreInitApplication() != 0)
            return false;
        app::PlatformApplication& shared = app::PlatformApplication::Shared();
        shared.SetDelegate(new AppDelegate);
        shared.FinishLaunching();
        return td_test::KeyWindowID() != 0 && mGame->mWindow != nullptr;
    }
    // Torn down as at exit.
    void Stop()
    {
        app::DeleteSingletons();
        app::PlatformApplication::Shared().Teardown();
    }

    TDMap* Map() { return mGame->getMap(); }
    HUD* Hud() { return Map()->hud; }
    template <class T> T* Top()
    {
        HUD* hud = Hud();
        return hud == nullptr || hud->windows.empty() ? nullptr : dynamic_cast<T*>(hud->windows.back());
    }
    int State() { return Map()->screenState; }
    bool Terminating() { return app::PlatformApplication::Shared().IsTerminating(); }

    // One frame of the loop: the queued events, then every frame timer,
    // with no clock between frames; frame time is the loop's fixed step.
    void Tick(int ticks = 1)
    {
        app::PlatformApplication& shared = app::PlatformApplication::Shared();
        for (int i = 0; i < ticks && !shared.IsTerminating(); ++i) {
            shared.PumpEvents();
            shared.Tick();
            ++mTicks;
        }
    }
    // Frames until the condition holds; false when it did not within the
    // limit.
    bool TickUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    // Frames, each after a short pause, for what runs on the clock (the
    // options dialog's effects).
    bool WaitUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            SDL_Delay(10);
            Tick();
        }
        return done();
    }

    // ---- input, as SDL delivers it

    // The window pixel of a game point.
    SDL_Point WindowPoint(const Point& at)
    {
        const Point offset = mGame->mPointOffset, scale = mGame->mPointScale;
        return SDL_Point{int(std::lround(at.x / scale.x - offset.x)), int(std::lround(at.y / scale.y - offset.y))};
    }
    // A move onto the point, a press and a release, each in a frame of its
    // own, and a frame for what the release opened to join the stack.
    void Click(const Point& at)
    {
        const SDL_Point p = WindowPoint(at);
        td_test::PushMouse(SDL_MOUSEMOTION, p.x, p.y);
        Tick();
        td_test::PushMouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
        Tick();
        td_test::PushMouse(SDL_MOUSEBUTTONUP, p.x, p.y);
        Tick(2);
    }
    // A point of the map, on the screen.
    void ClickMap(const Point& at) { Click(ScreenOf(at)); }
    Point ScreenOf(const Point& map) const
    {
        return Point(map.x * mGame->getMap()->viewScale + mGame->getMap()->viewOffset.x,
                     map.y * mGame->getMap()->viewScale + mGame->getMap()->viewOffset.y);
    }

    void PushKey(SDL_Scancode scancode, SDL_Keycode sym) { td_test::PushKey(scancode, sym); }
    // A letter typed: its key goes down, its text comes, its key goes up.
    void TypeLetter(char c)
    {
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        const SDL_Scancode scancode = SDL_Scancode(SDL_SCANCODE_A + (lower - 'a'));
        td_test::PushKeyEvent(SDL_KEYDOWN, scancode, SDL_Keycode(lower));
        const char text[] = {c, '\0'};
        td_test::PushText(text);
        td_test::PushKeyEvent(SDL_KEYUP, scancode, SDL_Keycode(lower));
        Tick();
    }

    // ---- what the screens show

    static Point Middle(const math::Rect<float>& r) { return Point(r.x + r.width / 2.0f, r.y + r.height / 2.0f); }
    static Point Middle(const HUDButtonOver* b)
    {
        const math::Rect<float>& r = b->normalFrame->rect;
        return Point(r.x + r.width / 2.0f + b->xOffset, r.y + r.height / 2.0f);
    }
    // The middle of a hover button of the menu, by its reported name.
    static const HUDButtonOver* MenuButton(const std::vector<HUDButtonOver*>& buttons, const std::wstring& name)
    {
        for (const HUDButtonOver* b : buttons)
            if (b->name == name && b->normalFrame != nullptr)
                return b;
        return nullptr;
    }
    std::wstring Text(HUDWindow* window, const std::wstring& name)
    {
        for (const auto& value : window->textValues)
            if (value.first == name)
                return value.second;
        return L"";
    }

    // ---- pictures

    // The window as last presented, rows top first.
    std::vector<long> ReadWindow()
    {
        const int width = int(mGame->mWindow->GetWidth()), height = int(mGame->mWindow->GetHeight());
        std::vector<unsigned char> rgba(size_t(width) * height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<long> pixels;
        pixels.reserve(size_t(width) * height);
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
                pixels.push_back(long(p[0]) << 16 | long(p[1]) << 8 | long(p[2]));
            }
        return pixels;
    }
    void Shot(const std::string& name)
    {
        WritePng(name, int(mGame->mWindow->GetWidth()), int(mGame->mWindow->GetHeight()), ReadWindow());
    }
    // A rectangle of game points as the window shows it now, kept under
    // the name for the second run.
    void Keep(const std::string& name, const math::Rect<float>& rect)
    {
        const int width = int(mGame->mWindow->GetWidth());
        const std::vector<long> window = ReadWindow();
        const SDL_Point a = WindowPoint(Point(rect.x, rect.y));
        const SDL_Point b = WindowPoint(Point(rect.x + rect.width, rect.y + rect.height));
        Region r;
        r.x = std::max(0, a.x);
        r.y = std::max(0, a.y);
        r.width = std::min(width, b.x) - r.x;
        r.height = std::min(int(mGame->mWindow->GetHeight()), b.y) - r.y;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                r.pixels.push_back(window[size_t(y) * width + size_t(x)]);
        EXPECT_TRUE(SaveRegion(mRegions + "/" + name, r)) << name;
    }

    // Where the second run clicks to reach the same thing: a game point as
    // a window pixel, under the name.
    void KeepPoint(const std::string& name, const Point& at)
    {
        const SDL_Point p = WindowPoint(at);
        const std::string path = mRegions + "/points";
        EXPECT_TRUE(testing_support::WriteFile(path, testing_support::ReadFile(path) + name + " " +
                                                         std::to_string(p.x) + " " + std::to_string(p.y) + "\n"));
    }

    int ticks() const { return mTicks; }

private:
    Game* mGame = nullptr;
    std::string mRegions;
    int mTicks = 0;
};


// The count-up of the result window is over.
constexpr int kResultShown = 5;

// The options dialog at the top of the frame manager, or null.
OptionsDialog* TopDialog()
{
    const auto& frames = Game::mGame->mFrameManager->GetFrames();
    return frames.empty() ? nullptr : dynamic_cast<OptionsDialog*>(frames.back().mFrame);
}

// The middle of a picture of a layout, in the layout's own pixels.
Point LayoutMiddle(const wchar_t* layout, const wchar_t* name)
{
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(layout));
    const base::ImageInfo* info = container != nullptr ? container->GetImageInfo(name) : nullptr;
    if (info == nullptr) {
        ADD_FAILURE() << "no " << td_test::U(name) << " in " << td_test::U(layout);
        return Point(-1.0f, -1.0f);
    }
    return FirstRun::Middle(info->mPixelRect);
}
math::Rect<float> LayoutRect(const wchar_t* layout, const wchar_t* name)
{
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(layout));
    const base::ImageInfo* info = container != nullptr ? container->GetImageInfo(name) : nullptr;
    return info != nullptr ? info->mPixelRect : math::Rect<float>();
}

TDFrameEntry* SpotFrame(TDMap* map, const std::wstring& name)
{
    if (map->mapImage != nullptr)
        for (TDFrameEntry* frame : map->mapImage->spots)
            if (frame->name == name)
                return frame;
    return nullptr;
}

Point FrameCentre(const TDFrameEntry* frame)
{
    return Point(frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f);
}

int ActiveLesson()
{
    for (const TDTutorialStep* step : TDTutorial::Instance()->steps)
        if (step->state == TDTutorialStep::kActive)
            return step->id;
    return -1;
}

// The level being played, as a player plays it.
class Player
{
public:
    explicit Player(FirstRun& run) : run(run) {}

    TDMap* map() { return run.Map(); }
    int money() { return map()->scoreCounter->money; }

    // Opens the ring at a map point (a spot or a tower) and waits until it
    // takes presses; null when none opened.
    TDTowerMenu* OpenRing(const Point& at)
    {
        run.ClickMap(at);
        TDTowerMenu* ring = map()->towerMenu;
        if (ring == nullptr)
            return nullptr;
        run.TickUntil([&] { return map()->towerMenu == nullptr || map()->towerMenu->state == TDTowerMenu::kOpen; },
                      120);
        return map()->towerMenu;
    }
    // Clicks the ring's button and waits until the ring has faded out.
    void Choose(TDTowerMenu* ring, const TDContextButton* button)
    {
        run.ClickMap(ring->buttonCentre(*button, 1.0f));
        run.TickUntil([&] { return map()->towerMenu == nullptr || !map()->towerMenu->visible; }, 120);
    }
    // A click on the ring's own spot or tower closes it.
    void CloseRing()
    {
        TDTowerMenu* ring = map()->towerMenu;
        if (ring == nullptr || !ring->visible)
            return;
        run.ClickMap(ring->centre);
        run.TickUntil([&] { return map()->towerMenu == nullptr || !map()->towerMenu->visible; }, 120);
    }

    // A tower on the spot: the ring's first button the money covers.
    bool Build(TDFrameEntry* spot, const char* shot = nullptr)
    {
        const size_t before = map()->towers.size();
        TDTowerMenu* ring = OpenRing(FrameCentre(spot));
        if (ring == nullptr || ring->mode != TDTowerMenu::kBuild) {
            CloseRing();
            return false;
        }
        if (shot != nullptr)
            run.Shot(shot);
        for (const TDContextButton* button : ring->buttons)
            if (button->value > 0 && button->cost <= float(money())) {
                Choose(ring, button);
                return map()->towers.size() == before + 1;
            }
        CloseRing();
        return false;
    }
    // A free spot without a tower, the tutorial's own first.
    TDFrameEntry* FreeSpot()
    {
        if (map()->mapImage == nullptr)
            return nullptr;
        for (TDFrameEntry* frame : map()->mapImage->spots)
            if (frame->visible && frame->spot != nullptr && frame->spot->isFree &&
                (map()->highlightedSpot == -1 || frame->name == L"#" + std::to_wstring(map()->highlightedSpot)))
                return frame;
        return nullptr;
    }
    // The next level of a tower that the money covers.
    bool Upgrade(TDTower* tower, const char* shot = nullptr)
    {
        const int level = tower->upgradeLevel;
        TDTowerMenu* ring = OpenRing(tower->towerPos);
        if (ring == nullptr || (ring->mode != TDTowerMenu::kUpgrade && ring->mode != TDTowerMenu::kTierUpgrade)) {
            CloseRing();
            return false;
        }
        if (shot != nullptr)
            run.Shot(shot);
        for (const TDContextButton* button : ring->buttons)
            if (button->value != TDTowerMenu::kSellValue && button->cost <= float(money())) {
                Choose(ring, button);
                return tower->upgradeLevel != level;
            }
        CloseRing();
        return false;
    }
    // The coming wave called by its marker.
    bool CallWave()
    {
        TDWaveHints* hints = map()->waveHints;
        if (hints == nullptr || hints->markers.empty())
            return false;
        // The marker's anchor is not its corner: find where it takes the
        // press, and press the middle of that.
        const TDFrameEntry* marker = hints->markers.front();
        float sx = 0.0f, sy = 0.0f;
        int hits = 0;
        for (int dy = -120; dy <= 120; dy += 4)
            for (int dx = -160; dx <= 160; dx += 4) {
                const int mx = int(marker->rect.x) + dx, my = int(marker->rect.y) + dy;
                if (hints->isClick(mx, my)) {
                    sx += float(mx);
                    sy += float(my);
                    ++hits;
                }
            }
        if (hits == 0)
            return false;
        run.ClickMap(Point(sx / float(hits), sy / float(hits)));
        return hints->markers.empty();
    }
    // The spell of the tray's slot, cast where the first enemy walks (the
    // road's start without one).
    bool CastSpell(size_t slot)
    {
        HUD* hud = map()->hud;
        if (slot >= hud->spellButtons.size())
            return false;
        HUDButton* button = hud->spellButtons[slot];
        run.Click(button->position);
        if (map()->armedSpell == nullptr)
            return false;
        Point target(330.0f, 400.0f);
        if (map()->waveSet != nullptr && !map()->waveSet->enemies.empty())
            target = map()->waveSet->enemies.front()->pos;
        run.ClickMap(target);
        return map()->armedSpell == nullptr;
    }
    void ClickBar(const std::wstring& name)
    {
        TDFrameEntry* button = map()->hud->getButton(name);
        ASSERT_NE(button, nullptr) << td_test::U(name);
        run.Click(FirstRun::Middle(button->rect));
    }

    FirstRun& run;
};

// ---------------------------------------------------------------------------
// The second run: the game's own program, clicked with xdotool.

class SecondRun
{
public:
    explicit SecondRun(const std::string& regions) : mRegions(regions)
    {
        std::istringstream in(testing_support::ReadFile(regions + "/points"));
        std::string name;
        int x = 0, y = 0;
        while (in >> name >> x >> y)
            mPoints.push_back({name, x, y});
    }

    bool Start()
    {
        if (!display.IsRunning() || !child.Exec(display.Name(), {std::string(TD_BUILD_DIR) + "/td-game"}))
            return false;
        std::string ids;
        for (int i = 0; i < 500 && ids.empty() && child.Running(); ++i) {
            SDL_Delay(20);
            ids = shell_test::Xdotool(display.Name(), "search --onlyvisible --name 'Tower Keep'");
        }
        window = ids.empty() ? 0 : std::stoul(ids.substr(0, ids.find('\n')));
        return window != 0 && x.IsOpen();
    }

    // A click where the first run kept the point.
    void Click(const std::string& point)
    {
        for (const auto& p : mPoints)
            if (p.name == point) {
                ClickAt(p.x, p.y);
                return;
            }
        ADD_FAILURE() << "the first run kept no point " << point;
    }
    void ClickAt(int px, int py)
    {
        shell_test::Xdotool(display.Name(), "mousemove --window " + std::to_string(window) + " " +
                                                std::to_string(px) + " " + std::to_string(py) + " click 1");
    }

    std::vector<long> Read(const Region& r) { return x.ReadRect(window, r.x, r.y, r.width, r.height); }
    Region Kept(const std::string& name)
    {
        Region r = LoadRegion(mRegions + "/" + name);
        EXPECT_FALSE(r.pixels.empty()) << "the first run kept no " << name;
        return r;
    }
    // Waits up to twenty seconds for the screen to show the region as the
    // first run kept it; the share of pixels still unlike it.
    double WaitFor(const std::string& name, double within = 0.05)
    {
        const Region r = Kept(name);
        double unlike = 1.0;
        for (int i = 0; i < 1000 && child.Running(); ++i) {
            unlike = Unlike(Read(r), r.pixels);
            if (unlike <= within)
                break;
            SDL_Delay(20);
        }
        return unlike;
    }
    double UnlikeNow(const std::string& name)
    {
        const Region r = Kept(name);
        return Unlike(Read(r), r.pixels);
    }
    void Shot(const std::string& name)
    {
        WritePng(name, kScreenWidth, kScreenHeight, x.ReadRect(window, 0, 0, kScreenWidth, kScreenHeight));
    }

    shell_test::PrivateDisplay display{kScreenWidth, kScreenHeight};
    shell_test::Child child;
    shell_test::XClient x{display.Name()};
    unsigned long window = 0;

private:
    struct KeptPoint
    {
        std::string name;
        int x, y;
    };
    std::string mRegions;
    std::vector<KeptPoint> mPoints;
};

} // namespace

// The first run's scenario; every step waits on the state the one before
// it leads to.
static void PlayFirstRun(FirstRun& run)
{
    LocalStrings* strings = LocalStrings::Instance();

    // ---- the splash screens: the first ends by itself, the second is
    // clicked away.
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<TDSplashScreens>() != nullptr; }, 600));
    ASSERT_EQ(run.State(), TDMap::kScreenSplashes);
    TDSplashScreens* splashes = run.Top<TDSplashScreens>();
    ASSERT_EQ(splashes->splashes.size(), 2u);
    ASSERT_TRUE(run.TickUntil([&] { return splashes->splashes[0]->state == TDSplashScreen::kHolding; }, 120));
    run.Tick(30);
    run.Shot("01-splash-studio.png");
    const int splashStart = run.ticks();
    ASSERT_TRUE(run.TickUntil([&] { return splashes->current == 1; }, 400));
    // Fade in, hold and fade out: two and a half seconds of frames.
    EXPECT_NEAR(run.ticks() - splashStart, 150 - 30 - 30, 10);
    ASSERT_TRUE(run.TickUntil([&] { return splashes->splashes[1]->state == TDSplashScreen::kHolding; }, 120));
    run.Shot("02-splash-game.png");
    // In a corner: the release that comes as the menu opens must not press
    // one of its buttons.
    run.Click(Point(40.0f, 40.0f));
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDMainMenu>() != nullptr; }, 10));
    ASSERT_EQ(run.State(), TDMap::kScreenMainMenu);

    // ---- the main menu greets a player without a name.
    HUDMainMenu* menu = run.Top<HUDMainMenu>();
    EXPECT_EQ(run.Text(menu, HUDMainMenu::kGreetText), strings->getString(L"greet_1") +
                                                           strings->getString(L"unnamed_player") +
                                                           strings->getString(L"greet_2"));
    run.Tick(60);
    run.Shot("03-main-menu-fresh.png");
    ASSERT_NE(menu->textRects.count(HUDMainMenu::kGreetText), 0u);
    const math::Rect<float> greetRect = menu->textRects.at(HUDMainMenu::kGreetText)->rect;
    run.Keep("greet-fresh", greetRect);

    // ---- the options as a new player finds them (they are kept per
    // profile: the music is turned down once the player has a name).
    const HUDButtonOver* options = FirstRun::MenuButton(menu->menuButtons, L"options");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(FirstRun::MenuButton(menu->menuButtons, L"play"), nullptr);
    ASSERT_NE(FirstRun::MenuButton(menu->menuButtons, L"cloze"), nullptr);
    run.KeepPoint("menu-options", FirstRun::Middle(options));
    run.KeepPoint("menu-play", FirstRun::Middle(FirstRun::MenuButton(menu->menuButtons, L"play")));
    run.KeepPoint("menu-quit", FirstRun::Middle(FirstRun::MenuButton(menu->menuButtons, L"cloze")));
    const math::Rect<float> musicRect = LayoutRect(OptionsDialog::kLayout, L"main_options/music/music_back");
    ASSERT_GT(musicRect.width, 0.0f);
    run.Keep("under-options", musicRect);
    run.Click(FirstRun::Middle(options));
    ASSERT_TRUE(run.WaitUntil([&] { return TopDialog() != nullptr && !TopDialog()->IsDisabled(); }, 1000));
    EXPECT_EQ(run.State(), TDMap::kScreenMainMenu);
    run.Keep("music-before", musicRect);
    run.Shot("04-options.png");
    const Point optionsOk = LayoutMiddle(OptionsDialog::kLayout, L"buttons/close/ok_in");
    run.KeepPoint("options-ok", optionsOk);
    run.Click(optionsOk);
    ASSERT_TRUE(run.WaitUntil([&] { return TopDialog() == nullptr; }, 1000));
    ASSERT_EQ(run.Top<HUDMainMenu>(), menu);

    // ---- "play" asks a new player's name, typed key by key.
    run.Click(FirstRun::Middle(FirstRun::MenuButton(menu->menuButtons, L"play")));
    HUDModalInput* input = run.Top<HUDModalInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(run.State(), TDMap::kScreenNewProfile);
    const size_t offered = input->typedName.size();
    EXPECT_GT(offered, 0u);
    for (size_t i = 0; i < offered; ++i)
        run.PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    run.Tick();
    EXPECT_EQ(input->typedName, L"");
    for (char c : std::string("Robin"))
        run.TypeLetter(c);
    EXPECT_EQ(input->typedName, L"Robin");
    run.Tick(10);
    run.Shot("05-name-input.png");
    ASSERT_TRUE(input->inputButtons.at(1)->visible);
    run.Click(FirstRun::Middle(input->inputButtons.at(1)));
    EXPECT_EQ(run.Map()->profile->currentProfileName, L"Robin");
    const std::string saved = testing_support::ReadFile(std::string(std::getenv("XDG_DATA_HOME")) +
                                                        "/Vandel/KR-PV/profiles.xml");
    EXPECT_NE(saved.find("currentProfile=\"Robin\""), std::string::npos) << saved;

    // ---- the episodes, the first one's levels.
    ASSERT_EQ(run.State(), TDMap::kScreenEpisodeSelect);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDEpisodeSelectIOS>() != nullptr; }, 10));
    HUDEpisodeSelectIOS* episodes = run.Top<HUDEpisodeSelectIOS>();
    run.TickUntil([&] { return episodes->selector->motion == HUDScrollSelector::kResting; }, 300);
    run.Tick(60);
    run.Shot("06-episode-select.png");
    const Point episodePlate(HUDScrollSelector::kCentreX, HUDScrollSelector::kCentreY);
    const math::Rect<float> episodeRect(float(HUDEpisodeSelectIOS::kPickLeft), float(HUDEpisodeSelectIOS::kPickTop),
                                        float(HUDEpisodeSelectIOS::kPickRight - HUDEpisodeSelectIOS::kPickLeft),
                                        float(HUDEpisodeSelectIOS::kPickBottom - HUDEpisodeSelectIOS::kPickTop));
    run.KeepPoint("episode-plate", episodePlate);
    run.Click(episodePlate);
    ASSERT_EQ(run.State(), TDMap::kScreenLevelSelect);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDLevelSelect>() != nullptr; }, 10));
    HUDLevelSelect* levels = run.Top<HUDLevelSelect>();
    ASSERT_GE(levels->plates.size(), 2u);
    EXPECT_TRUE(levels->plates[0]->available);
    EXPECT_FALSE(levels->plates[0]->completed);
    EXPECT_FALSE(levels->plates[1]->available);
    run.Tick(60);
    run.Shot("07-level-select-fresh.png");
    const HUDLevelPlate* plate = levels->plates[0];
    // The plate with the row of stars below it.
    const math::Rect<float> plateRect(float(plate->x), float(plate->y), float(plate->width),
                                      float(plate->height + HUDLevelPlate::kStarPitch));
    run.Keep("plate-fresh", plateRect);
    ASSERT_NE(levels->textRects.count(L"gems"), 0u);
    const math::Rect<float> gemsRect = levels->textRects.at(L"gems")->rect;
    run.Keep("gems-fresh", gemsRect);

    // ---- the first level: its unlock message, page by page.
    run.Click(Point(float(plate->x + plate->width / 2), float(plate->y + plate->height / 2)));
    ASSERT_EQ(run.State(), TDMap::kScreenUnlockMessage);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDUnlockMessage>() != nullptr; }, 10));
    run.Tick(30);
    run.Shot("08-unlock-message.png");
    for (int page = 0; page < 12 && run.State() == TDMap::kScreenUnlockMessage; ++page) {
        HUDUnlockMessage* message = run.Top<HUDUnlockMessage>();
        ASSERT_NE(message, nullptr);
        ASSERT_NE(message->getButton(L"ok"), nullptr);
        run.Click(FirstRun::Middle(message->getButton(L"ok")->rect));
    }
    ASSERT_EQ(run.State(), TDMap::kScreenPlaying);
    EXPECT_EQ(run.Map()->levelPath, TDMap::levelFilePath(run.Map()->gameMode, 0, 0));

    // ---- the tutorial: build on the marked spot.
    Player player(run);
    run.Tick(30);
    EXPECT_EQ(ActiveLesson(), 0);
    EXPECT_TRUE(TDTutorial::Instance()->shown);
    run.Shot("09-lesson-build.png");
    ASSERT_NE(run.Map()->highlightedSpot, -1);
    TDFrameEntry* marked = SpotFrame(run.Map(), L"#" + std::to_wstring(run.Map()->highlightedSpot));
    ASSERT_NE(marked, nullptr);
    ASSERT_TRUE(player.Build(marked, "10-ring-open.png"));
    run.Tick(30);

    // ---- a wave called early, as the next lesson asks.
    EXPECT_EQ(ActiveLesson(), 1);
    ASSERT_TRUE(run.TickUntil([&] { return !run.Map()->waveHints->markers.empty(); }, 600));
    run.Shot("11-lesson-wave.png");
    const int beforeCall = player.money();
    ASSERT_TRUE(player.CallWave());
    EXPECT_GT(player.money(), beforeCall);
    EXPECT_EQ(ActiveLesson(), -1);

    // ---- the fast speed, then play: towers on every spot the money
    // covers, waves called while few enemies walk, the lessons of the
    // upgrade and the spell as they come.
    player.ClickBar(L"speed_btn");
    EXPECT_EQ(run.Map()->gameSpeed, 2.0f);
    bool upgraded = false, cast = false, shotPlay = false;
    // The crystals as the last frame of play left them: the result window
    // pays as the level ends.
    int gemsPlaying = run.Map()->profile->getGems();
    for (int frame = 0; frame < 60 * 60 * 6 && run.State() == TDMap::kScreenPlaying; ++frame) {
        gemsPlaying = run.Map()->profile->getGems();
        run.Tick();
        // A player's pace: a look at the field every sixth of a second.
        if (run.State() != TDMap::kScreenPlaying || frame % 10 != 0)
            continue;
        const int lesson = ActiveLesson();
        if (lesson == 3 && !run.Map()->towers.empty()) {
            run.Shot("12-lesson-upgrade.png");
            upgraded = player.Upgrade(run.Map()->towers.front(), "13-upgrade-ring.png") || upgraded;
            continue;
        }
        if (lesson == 4) {
            run.Shot("14-lesson-spell.png");
            const int gems = run.Map()->profile->getGems();
            if (player.CastSpell(0) && !cast) {
                cast = true;
                // The lesson's reward.
                EXPECT_EQ(run.Map()->profile->getGems(), gems + 5);
                run.Tick(12);
                run.Shot("15-spell-cast.png");
            }
            continue;
        }
        if (TDFrameEntry* spot = player.FreeSpot())
            if (player.Build(spot))
                continue;
        if (player.CallWave()) {
            std::printf("playthrough: wave called at frame %d, %zu enemies, money %d\n", run.ticks(),
                        run.Map()->waveSet->enemies.size(), player.money());
            continue;
        }
        if (!shotPlay && run.Map()->towers.size() >= 4 && !run.Map()->waveSet->enemies.empty()) {
            run.Shot("16-level-playing.png");
            shotPlay = true;
        }
        for (TDTower* tower : run.Map()->towers)
            if (player.money() > 300 && player.Upgrade(tower))
                break;
    }
    std::printf("playthrough: level 1 ended in state %d after %d frames: %zu towers, %.0f of %.0f lives\n", run.State(),
                run.ticks(), run.Map()->towers.size(), run.Map()->lives, run.Map()->maxLives);
    ASSERT_EQ(run.State(), TDMap::kScreenWon);
    EXPECT_TRUE(upgraded);
    EXPECT_TRUE(cast);
    for (const TDTutorialStep* step : TDTutorial::Instance()->steps)
        EXPECT_EQ(step->state, TDTutorialStep::kDone) << step->id;

    // ---- the result: stars for the lives kept, crystals for the stars.
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDLevelResultWindow>() != nullptr; }, 600));
    HUDLevelResultWindow* result = run.Top<HUDLevelResultWindow>();
    ASSERT_TRUE(run.TickUntil([&] { return result->phase == kResultShown; }, 600));
    run.Tick(30);
    run.Shot("17-level-result.png");
    const int stars = HUDLevelResultWindow::starsFor(run.Map()->lives, run.Map()->maxLives, true);
    EXPECT_GE(stars, 1);
    int starsShown = 0;
    for (const TDFrameEntry* frame : result->frames)
        if (frame->name.rfind(L"star", 0) == 0 && frame->name.size() == 5 && frame->visible)
            ++starsShown;
    EXPECT_EQ(starsShown, stars);
    EXPECT_EQ(result->paid, HUDLevelResultWindow::starCrystals(stars, 0));
    EXPECT_GT(result->paid, 0);
    EXPECT_EQ(run.Map()->profile->getGems(), gemsPlaying + result->paid);
    EXPECT_EQ(run.Text(result, L"gems"), strings->getString(L"gems") + L": " + std::to_wstring(result->paid));
    {
        std::unique_ptr<TDLevelResult> stored(run.Map()->profile->getLevelResult(0, 0, run.Map()->gameMode));
        EXPECT_EQ(stored->stars, stars);
    }
    const int gemsWon = run.Map()->profile->getGems();

    // ---- "done" opens the shop, where the crystals buy an upgrade.
    ASSERT_NE(result->getButton(L"done"), nullptr);
    run.Click(FirstRun::Middle(result->getButton(L"done")->rect));
    ASSERT_EQ(run.State(), TDMap::kScreenShop);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDShopWindow>() != nullptr; }, 10));
    HUDShopWindow* shop = run.Top<HUDShopWindow>();
    run.Tick(30);
    run.Shot("18-shop.png");
    int bought = -1;
    for (HUDShopPlate* plate : shop->plates) {
        // Where the plate's buy button takes a press.
        Point at(-1.0f, -1.0f);
        for (int y = HUDShopPlate::kBandTop; y < HUDShopPlate::kBandBottom && at.x < 0.0f; y += 3)
            for (int x = 0; x < kScreenWidth && at.x < 0.0f; x += 3)
                if (plate->isBuyHit(x, y) && plate->isBuyHit(x + 6, y + 6))
                    at = Point(float(x + 3), float(y + 3));
        if (at.x < 0.0f || plate->complete)
            continue;
        const int level = HUDShopPlate::ownedLevel(plate->upgradeId);
        run.Click(at);
        if (run.Map()->profile->getGems() < gemsWon) {
            EXPECT_EQ(HUDShopPlate::ownedLevel(plate->upgradeId), level + 1);
            bought = plate->upgradeId;
            break;
        }
    }
    ASSERT_NE(bought, -1) << "nothing in the shop for " << gemsWon << " crystals";
    const int gemsLeft = run.Map()->profile->getGems();
    run.Tick(30);
    run.Shot("19-shop-bought.png");
    std::printf("playthrough: shop: upgrade %d bought, %d of %d crystals left\n", bought, gemsLeft, gemsWon);

    // ---- the way back after the level leads on to the next level.
    ASSERT_NE(shop->getButton(L"return_ac"), nullptr);
    run.Click(FirstRun::Middle(shop->getButton(L"return_ac")->rect));
    for (int page = 0; page < 12 && run.State() == TDMap::kScreenUnlockMessage; ++page) {
        run.TickUntil([&] { return run.Top<HUDUnlockMessage>() != nullptr; }, 10);
        if (page == 0)
            run.Shot("20-next-level-unlocks.png");
        HUDUnlockMessage* message = run.Top<HUDUnlockMessage>();
        ASSERT_NE(message, nullptr);
        run.Click(FirstRun::Middle(message->getButton(L"ok")->rect));
    }
    ASSERT_EQ(run.State(), TDMap::kScreenPlaying);
    EXPECT_EQ(run.Map()->levelIndex, 1);
    EXPECT_EQ(run.Map()->levelPath, TDMap::levelFilePath(run.Map()->gameMode, 0, 1));
    run.Tick(120);
    run.Shot("21-next-level.png");

    // ---- the pause menu's options: the music one step down, stored in
    // the player's profile.
    Player next(run);
    next.ClickBar(L"options_btn");
    ASSERT_EQ(run.State(), TDMap::kScreenPause);
    HUDIngameMenu* pause = run.Top<HUDIngameMenu>();
    ASSERT_NE(pause, nullptr);
    run.Tick(30);
    run.Shot("22-pause-menu.png");
    ASSERT_NE(FirstRun::MenuButton(pause->menuButtons, L"options"), nullptr);
    run.Click(FirstRun::Middle(FirstRun::MenuButton(pause->menuButtons, L"options")));
    ASSERT_TRUE(run.WaitUntil([&] { return TopDialog() != nullptr && !TopDialog()->IsDisabled(); }, 1000));
    const float music = run.Map()->profile->getMusicVolume();
    run.Click(LayoutMiddle(OptionsDialog::kLayout, L"buttons/music_dec/b_in"));
    EXPECT_FLOAT_EQ(run.Map()->profile->getMusicVolume(), music - OptionsDialog::kVolumeStep);
    run.WaitUntil([] { return false; }, 30);
    run.Keep("music-after", musicRect);
    run.Shot("23-options-music-down.png");
    run.Click(optionsOk);
    ASSERT_TRUE(run.WaitUntil([&] { return TopDialog() == nullptr; }, 1000));
    EXPECT_EQ(run.State(), TDMap::kScreenPause);
    ASSERT_EQ(run.Top<HUDIngameMenu>(), pause);

    // ---- out through the menus: the pause menu's level select shows the
    // first level's stars and the crystals.
    ASSERT_NE(FirstRun::MenuButton(pause->menuButtons, L"levels"), nullptr);
    run.Click(FirstRun::Middle(FirstRun::MenuButton(pause->menuButtons, L"levels")));
    ASSERT_EQ(run.State(), TDMap::kScreenLevelSelect);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDLevelSelect>() != nullptr; }, 10));
    levels = run.Top<HUDLevelSelect>();
    EXPECT_TRUE(levels->plates[0]->completed);
    EXPECT_EQ(levels->plates[0]->stars, stars);
    EXPECT_TRUE(levels->plates[1]->available);
    EXPECT_EQ(run.Text(levels, L"gems"), std::to_wstring(gemsLeft));
    run.Tick(60);
    run.Shot("24-level-select-won.png");
    run.Keep("plate-won", plateRect);
    run.Keep("gems-won", gemsRect);

    ASSERT_NE(levels->getButton(L"back"), nullptr);
    run.KeepPoint("levels-back", FirstRun::Middle(levels->getButton(L"back")->rect));
    run.Click(FirstRun::Middle(levels->getButton(L"back")->rect));
    ASSERT_EQ(run.State(), TDMap::kScreenEpisodeSelect);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDEpisodeSelectIOS>() != nullptr; }, 10));
    episodes = run.Top<HUDEpisodeSelectIOS>();
    run.TickUntil([&] { return episodes->selector->motion == HUDScrollSelector::kResting; }, 300);
    run.Tick(60);
    run.Keep("episodes-played", episodeRect);
    ASSERT_NE(episodes->getButton(L"back"), nullptr);
    run.KeepPoint("episodes-back", FirstRun::Middle(episodes->getButton(L"back")->rect));
    run.Click(FirstRun::Middle(episodes->getButton(L"back")->rect));
    ASSERT_EQ(run.State(), TDMap::kScreenMainMenu);
    ASSERT_TRUE(run.TickUntil([&] { return run.Top<HUDMainMenu>() != nullptr; }, 10));
    menu = run.Top<HUDMainMenu>();
    EXPECT_EQ(run.Text(menu, HUDMainMenu::kGreetText),
              strings->getString(L"greet_1") + L"Robin" + strings->getString(L"greet_2"));
    run.Tick(60);
    run.Shot("25-main-menu-named.png");
    run.Keep("greet-named", greetRect);

    // ---- the main menu's quit ends the program.
    run.Click(FirstRun::Middle(FirstRun::MenuButton(menu->menuButtons, L"cloze")));
    EXPECT_TRUE(run.Terminating());
}

// Left out of the sanitized build: its OpenGL tests draw with Mesa's
// slowest renderer, and a whole level there takes a quarter of an hour.
#if defined(__SANITIZE_ADDRESS__)
#define TD_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TD_SANITIZED_BUILD 1
#endif
#endif

TEST(PlaythroughOnScreen, AFreshPlayerPlaysTheFirstLevelThroughAndFindsItAllAgainAfterARestart)
{
#ifdef TD_SANITIZED_BUILD
    GTEST_SKIP() << "a whole level is too slow on the sanitized build's renderer";
#endif
    testing_support::TempDir regions;
    shell_test::StandInUrlOpener opener;
    const std::string profiles = std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml";
    ASSERT_TRUE(testing_support::ReadFile(profiles).empty()) << "not a fresh user-data folder";

    const shell_test::ChildResult first = shell_test::RunOnDisplay(
        kScreenWidth, kScreenHeight,
        [&] {
            td_test::ForgetProfiles();
            FirstRun run(regions.Path());
            if (!run.Start())
                return 10;
            PlayFirstRun(run);
            std::printf("playthrough: first run: %d frames\n", run.ticks());
            run.Stop();
            return ::testing::Test::HasFailure() ? 1 : 0;
        },
        kFirstRunTimeoutMs);
    ASSERT_TRUE(first.finished) << first.out << first.err;
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    for (const std::string& line : shell_test::LinesStartingWith(first.out, "playthrough: "))
        std::printf("%s\n", line.c_str());
    // ---- the program again, on the same user-data folder.
    SecondRun again(regions.Path());
    ASSERT_TRUE(again.Start()) << again.child.Out() << again.child.Err();
    // The splash screens, clicked away.
    for (int i = 0; i < 500 && (again.x.ReadPixel(again.window, 512, 384) & 0xFFFFFF) == 0; ++i)
        SDL_Delay(20);
    // In a corner, as in the first run: the second click's release comes
    // as the main menu opens.
    again.ClickAt(40, 40);
    again.ClickAt(40, 40);
    // The main menu greets the player by name.
    const double greet = again.WaitFor("greet-named");
    again.Shot("26-restart-main-menu.png");
    EXPECT_LE(greet, 0.05) << "the greeting is not the player's";
    EXPECT_GT(again.UnlikeNow("greet-fresh"), 0.05);
    // The options show the music as the first run left it.
    again.Click("menu-options");
    const double music = again.WaitFor("music-after");
    again.Shot("27-restart-options.png");
    EXPECT_LE(music, 0.05) << "the music volume is not as it was set";
    EXPECT_GT(again.UnlikeNow("music-before"), 0.05);
    again.Click("options-ok");
    // Closed once the menu shows again where the dialog was.
    EXPECT_LE(again.WaitFor("under-options"), 0.05) << "the options stay open";
    SDL_Delay(200);
    // The episodes as the first run left them, and the first one's levels
    // with the first level's stars and the crystals left after the shop.
    again.Click("menu-play");
    EXPECT_LE(again.WaitFor("episodes-played"), 0.05) << "no episode select as the first run left it";
    again.Click("episode-plate");
    const double plate = again.WaitFor("plate-won");
    again.Shot("28-restart-level-select.png");
    EXPECT_LE(plate, 0.05) << "the first level's plate is not as it was won";
    EXPECT_GT(again.UnlikeNow("plate-fresh"), 0.05);
    EXPECT_LE(again.UnlikeNow("gems-won"), 0.05) << "the crystals are not as they were";
    EXPECT_GT(again.UnlikeNow("gems-fresh"), 0.05);
    std::printf("playthrough: second run unlike the first: greeting %.3f, music %.3f, plate %.3f\n", greet, music,
                plate);
    // And out through the menus.
    again.Click("levels-back");
    EXPECT_LE(again.WaitFor("episodes-played"), 0.05);
    again.Click("episodes-back");
    EXPECT_LE(again.WaitFor("greet-named"), 0.05);
    SDL_Delay(300);
    again.Click("menu-quit");
    ASSERT_TRUE(again.child.Wait(20000)) << again.child.Out();
    EXPECT_EQ(again.child.ExitCode(), 0) << again.child.Out() << again.child.Err();
    EXPECT_EQ(opener.Opened(), "");
}
