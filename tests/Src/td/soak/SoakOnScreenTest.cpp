// The soak run: the whole game on the bundled data in its real window, its
// loop at full speed (TD_FULL_SPEED=1), played by a script through SDL's
// event queue for 100,000 frames (TD_SOAK_FRAMES sets another count; the
// test suite runs 12,000, scripts/soak.sh the whole run) in rounds from the
// main menu: its options, the episode and level selects, levels started,
// built on, called early, paused, resumed, won and lost by key, lost for
// real, restarted, the result window, the shop both ways. At each start of
// the first level the memory, the open files and the live OpenGL objects
// are taken; the test prints them and asserts that none grows.
// TD_SOAK_TRACE=1 prints them at every level start and main menu too, and
// each rise of the peak with the screen it came on, with the live textures.
#include "../../../Framework/ShellHarness.h"
#include "MapTestSupport.h"
#include "SdlInput.h"
#include "TdTestSupport.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDIngameMenu.h"
#include "td/screens/HUDLevelResultWindow.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDModalMessage.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDUnlockMessage.h"
#include "td/screens/TDSplashScreens.h"
#include "td/screens/options/OptionsDialog.h"

#include "App/ApplicationMain.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/ApplicationOSX.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "GameWindow.h"
#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/OpenGL/GLHeaders.h"
#include "widget/FrameManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr long kDefaultFrames = 100000;
// A step of the script that has not come about in this many frames fails
// the run (a real loss is given longer, then forced).
constexpr int kStepTimeout = 3000;
constexpr int kRealLossFrames = 4000;

// A named profile (the first of the list is the unnamed one) plays in a
// window of the design size, without the tutorial.
const char kProfiles[] = "<Profiles currentProfile=\"Soak\">"
                         "<Profile name=\"Player01234567890123456789\"><fs v=\"0\"/><tutorial avail=\"0\"/></Profile>"
                         "<Profile name=\"Soak\"><fs v=\"0\"/><tutorial avail=\"0\"/></Profile>"
                         "</Profiles>";

// --- what the process holds

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

int OpenFiles()
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(folder);
    // The listing's own descriptor.
    return count - 1;
}

struct GLObjects
{
    int textures = 0;
    int framebuffers = 0;
    int buffers = 0;
    int vertexArrays = 0;
    int programs = 0;
    int shaders = 0;
    bool operator==(const GLObjects& o) const
    {
        return textures == o.textures && framebuffers == o.framebuffers && buffers == o.buffers &&
               vertexArrays == o.vertexArrays && programs == o.programs && shaders == o.shaders;
    }
};

// Live names of one kind, probed from 1 up: past the name the driver would
// hand out next (names not reused lie below it) and then a long run of
// names that are not live (names reused lie among the live ones).
int CountLive(GLuint nextName, const std::function<bool(GLuint)>& isLive)
{
    constexpr GLuint kGap = 8192;
    int live = 0;
    GLuint lastLive = 0;
    for (GLuint name = 1; name <= nextName || name - lastLive <= kGap; ++name)
        if (isLive(name)) {
            ++live;
            lastLive = name;
        }
    return live;
}

GLObjects CountGLObjects()
{
    GLObjects objects;
    GLuint next = 0;
    glGenTextures(1, &next);
    glDeleteTextures(1, &next);
    objects.textures = CountLive(next, [](GLuint n) { return glIsTexture(n) == GL_TRUE; });
    glGenFramebuffers(1, &next);
    glDeleteFramebuffers(1, &next);
    objects.framebuffers = CountLive(next, [](GLuint n) { return glIsFramebuffer(n) == GL_TRUE; });
    glGenBuffers(1, &next);
    glDeleteBuffers(1, &next);
    objects.buffers = CountLive(next, [](GLuint n) { return glIsBuffer(n) == GL_TRUE; });
    glGenVertexArrays(1, &next);
    glDeleteVertexArrays(1, &next);
    objects.vertexArrays = CountLive(next, [](GLuint n) { return glIsVertexArray(n) == GL_TRUE; });
    // Programs and shaders share their names.
    next = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(next);
    objects.programs = CountLive(next, [](GLuint n) { return glIsProgram(n) == GL_TRUE; });
    objects.shaders = CountLive(next, [](GLuint n) { return glIsShader(n) == GL_TRUE; });
    return objects;
}

// The live textures and their sizes, for the trace.
std::string TextureSizes()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint next = 0;
    glGenTextures(1, &next);
    glDeleteTextures(1, &next);
    std::string list;
    long totalKb = 0;
    CountLive(next, [&](GLuint name) {
        if (glIsTexture(name) != GL_TRUE)
            return false;
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        totalKb += long(w) * h * 4 / 1024;
        list += " " + std::to_string(name) + ":" + std::to_string(w) + "x" + std::to_string(h);
        return true;
    });
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return std::to_string(totalKb) + " KiB of textures:" + list;
}

std::string Describe(const GLObjects& o)
{
    return std::to_string(o.textures) + " textures, " + std::to_string(o.framebuffers) + " framebuffers, " +
           std::to_string(o.buffers) + " buffers, " + std::to_string(o.vertexArrays) + " vertex arrays, " +
           std::to_string(o.programs) + " programs, " + std::to_string(o.shaders) + " shaders";
}

struct Figures
{
    long frame = 0;
    // The C library's heap in use, free in its arenas, mapped on its own.
    long heapKb = 0;
    long heapFreeKb = 0;
    long mappedKb = 0;
    long rssKb = 0;
    long peakKb = 0;
    int openFiles = 0;
    GLObjects gl;
};

Figures Take(long frame)
{
    Figures f;
    f.frame = frame;
    const struct mallinfo2 heap = mallinfo2();
    f.heapKb = long(heap.uordblks / 1024);
    f.heapFreeKb = long(heap.fordblks / 1024);
    f.mappedKb = long(heap.hblkhd / 1024);
    f.rssKb = StatusKb("VmRSS");
    f.peakKb = StatusKb("VmHWM");
    f.openFiles = OpenFiles();
    f.gl = CountGLObjects();
    return f;
}

void Print(const char* what, const Figures& f, bool textures = false)
{
    std::printf("soak %s, frame %ld: memory %ld KiB (peak %ld KiB; heap in use %ld KiB, free %ld KiB, mapped %ld KiB), "
                "%d open files, GL objects: %s\n",
                what, f.frame, f.rssKb, f.peakKb, f.heapKb, f.heapFreeKb, f.mappedKb, f.openFiles,
                Describe(f.gl).c_str());
    if (textures)
        std::printf("  %s\n", TextureSizes().c_str());
    std::fflush(stdout);
}

// --- the player

TDMap* Map()
{
    return Game::mGame != nullptr ? Game::mGame->getMap() : nullptr;
}

HUD* Hud()
{
    TDMap* map = Map();
    return map != nullptr ? map->hud : nullptr;
}

HUDWindow* TopWindow()
{
    HUD* hud = Hud();
    if (hud == nullptr)
        return nullptr;
    return hud->windows.empty() ? hud : hud->windows.back();
}

template <class T>
T* Top()
{
    return dynamic_cast<T*>(TopWindow());
}

OptionsDialog* OpenOptions()
{
    widget::FrameManager* frames = Game::mGame != nullptr ? Game::mGame->mFrameManager : nullptr;
    if (frames == nullptr || frames->GetFrames().empty())
        return nullptr;
    return dynamic_cast<OptionsDialog*>(frames->GetFrames().back().mFrame);
}

int State()
{
    TDMap* map = Map();
    return map != nullptr ? map->screenState : TDMap::kScreenNone;
}

using Point = math::Point2<float>;

Point Middle(const math::Rect<float>& r)
{
    return Point(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

std::optional<Point> OverButton(const std::vector<HUDButtonOver*>& buttons, const std::wstring& name)
{
    for (HUDButtonOver* button : buttons) {
        if (button->name != name || button->normalFrame == nullptr)
            continue;
        Point at = Middle(button->normalFrame->rect);
        at.x += button->xOffset;
        if (button->isOver(int(at.x), int(at.y)))
            return at;
    }
    return std::nullopt;
}

// The game point of the top screen's visible button of that name.
std::optional<Point> ButtonPoint(const std::wstring& name)
{
    HUDWindow* top = TopWindow();
    if (top == nullptr)
        return std::nullopt;
    if (auto* menu = dynamic_cast<HUDMainMenu*>(top))
        return OverButton(menu->menuButtons, name);
    if (auto* menu = dynamic_cast<HUDIngameMenu*>(top))
        return OverButton(menu->menuButtons, name);
    if (auto* message = dynamic_cast<HUDModalMessage*>(top))
        return OverButton(message->dialogButtons, name);
    for (const TDFrameEntry* button : top->buttons)
        if (button->visible && button->name == name)
            return Middle(button->rect);
    return std::nullopt;
}

std::optional<Point> PlatePoint(int level)
{
    auto* select = Top<HUDLevelSelect>();
    if (select == nullptr)
        return std::nullopt;
    for (const HUDLevelPlate* plate : select->plates)
        if (plate->level == level && plate->available)
            return Point(float(plate->x + plate->width / 2), float(plate->y + plate->height / 2));
    return std::nullopt;
}

Point MapToScreen(const Point& at)
{
    TDMap* map = Map();
    return Point(at.x * map->viewScale + map->viewOffset.x, at.y * map->viewScale + map->viewOffset.y);
}

// A free build spot without a tower, by its place in the level's list.
std::optional<Point> FreeSpotPoint(size_t pick)
{
    TDMap* map = Map();
    if (map == nullptr || map->mapImage == nullptr || map->towerMenu != nullptr)
        return std::nullopt;
    std::vector<Point> free;
    for (const TDFrameEntry* frame : map->mapImage->spots)
        if (frame->visible && frame->spot != nullptr && frame->spot->isFree)
            free.push_back(MapToScreen(Middle(frame->rect)));
    if (free.empty())
        return std::nullopt;
    return free[pick % free.size()];
}

// The open ring's first button of a build (a prototype id).
std::optional<Point> RingBuildPoint()
{
    TDMap* map = Map();
    TDTowerMenu* ring = map != nullptr ? map->towerMenu : nullptr;
    if (ring == nullptr || !ring->visible || ring->state != TDTowerMenu::kOpen || ring->mode != TDTowerMenu::kBuild)
        return std::nullopt;
    for (const TDContextButton* button : ring->buttons)
        if (button->value > 0)
            return MapToScreen(ring->buttonCentre(*button, 1.0f));
    return std::nullopt;
}

std::optional<Point> WaveMarkerPoint()
{
    TDMap* map = Map();
    if (map == nullptr || map->waveHints == nullptr)
        return std::nullopt;
    for (const TDFrameEntry* marker : map->waveHints->markers) {
        const math::Rect<float>& r = marker->rect;
        for (const float x : {r.x + r.width / 2.0f, r.x - r.width / 2.0f})
            if (map->waveHints->isClick(int(x), int(r.y)))
                return MapToScreen(Point(x, r.y));
    }
    return std::nullopt;
}

std::optional<Point> OptionsPoint(const std::wstring& picture, file::ImageContainer* layout)
{
    OptionsDialog* dialog = OpenOptions();
    if (dialog == nullptr || dialog->IsDisabled() || layout == nullptr)
        return std::nullopt;
    const base::ImageInfo* info = layout->GetImageInfo(picture);
    if (info == nullptr)
        return std::nullopt;
    return Middle(info->mPixelRect);
}

// --- the script: steps in turn, each given frames until it is done

class Script
{
public:
    struct Step
    {
        std::string what;
        // Called once a frame until it answers true. Steps it adds run
        // next: before it again when it is not done.
        std::function<bool()> run;
        int timeout = kStepTimeout;
    };

    // One frame: false once the script has failed.
    bool frame()
    {
        if (!failure.empty())
            return false;
        if (steps.empty())
            return true;
        const Step current = steps.front();
        collecting = true;
        const bool done = current.run();
        collecting = false;
        if (done || !inserted.empty())
            waited = 0;
        if (done)
            steps.pop_front();
        else if (++waited > current.timeout)
            fail(current.what + ": not done in " + std::to_string(current.timeout) + " frames");
        steps.insert(steps.begin(), inserted.begin(), inserted.end());
        inserted.clear();
        return failure.empty();
    }
    bool empty() const { return steps.empty(); }
    void fail(const std::string& why)
    {
        if (failure.empty())
            failure = why + " (screen state " + std::to_string(State()) + ")";
    }

    void add(const std::string& what, std::function<bool()> run, int timeout = kStepTimeout)
    {
        (collecting ? inserted : steps).push_back({what, std::move(run), timeout});
    }
    void waitFor(const std::string& what, std::function<bool()> ready, int timeout = kStepTimeout)
    {
        add("wait for " + what, std::move(ready), timeout);
    }
    void run(int frames)
    {
        auto left = std::make_shared<int>(frames);
        add("run " + std::to_string(frames) + " frames", [left] { return --*left <= 0; });
    }
    void act(const std::string& what, std::function<void()> action)
    {
        add(what, [action] {
            action();
            return true;
        });
    }
    // Waits for the point (or, when optional, goes on at once without
    // one), then moves onto it, presses and releases, a frame each, and
    // leaves a frame for what the release opened.
    void click(const std::string& what, std::function<std::optional<Point>()> where, bool optional = false)
    {
        auto phase = std::make_shared<int>(0);
        auto at = std::make_shared<Point>();
        add("click " + what, [phase, at, where, optional] {
            if (*phase == 0) {
                const std::optional<Point> found = where();
                if (!found)
                    return optional;
                *at = *found;
            }
            switch ((*phase)++) {
            case 0: PushMouse(SDL_MOUSEMOTION, *at); return false;
            case 1: PushMouse(SDL_MOUSEBUTTONDOWN, *at); return false;
            case 2: PushMouse(SDL_MOUSEBUTTONUP, *at); return false;
            case 3: return false;
            default: return true;
            }
        });
    }
    void clickButton(const std::wstring& name, bool optional = false)
    {
        click(
            base::WStringToString(name, base::SE_UTF8), [name] { return ButtonPoint(name); }, optional);
    }
    void key(const std::string& what, SDL_Scancode scancode, SDL_Keycode sym)
    {
        auto phase = std::make_shared<int>(0);
        add("key " + what, [phase, scancode, sym] {
            switch ((*phase)++) {
            case 0: PushKey(SDL_KEYDOWN, scancode, sym); return false;
            case 1: PushKey(SDL_KEYUP, scancode, sym); return false;
            case 2: return false;
            default: return true;
            }
        });
    }

    static void PushMouse(Uint32 type, const Point& at)
    {
        // The window point the application turns into this game point.
        const Game* game = Game::mGame;
        td_test::PushMouse(type, int(at.x / game->mPointScale.x - game->mPointOffset.x),
                           int(at.y / game->mPointScale.y - game->mPointOffset.y));
    }
    static void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym)
    {
        td_test::PushKeyEvent(type, scancode, sym);
    }

    std::string failure;
    // Frames the current step has waited.
    int waited = 0;

private:
    std::deque<Step> steps;
    std::deque<Step> inserted;
    bool collecting = false;
};

class SoakOnScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.IsRunning());
        if (const char* shared = std::getenv("DISPLAY"))
            sharedDisplay = shared;
        setenv("DISPLAY", display.Name().c_str(), 1);
        td_test::ForgetProfiles();
        ASSERT_TRUE(testing_support::WriteFile(std::string(std::getenv("XDG_DATA_HOME")) + "/Vandel/KR-PV/profiles.xml",
                                               kProfiles));
        setenv("TD_FULL_SPEED", "1", 1);
        if (const char* frames = std::getenv("TD_SOAK_FRAMES"))
            total = std::atol(frames);
        trace = std::getenv("TD_SOAK_TRACE") != nullptr;
        app::ApplicationOSX::SetResourcesFolder(TD_RESOURCES_DIR);
        game = new Game;
        app::Application::sm_pInstance = game;
        ASSERT_EQ(game->PreInitApplication(), 0);
        app::PlatformApplication& shared = app::PlatformApplication::Shared();
        shared.SetDelegate(new AppDelegate);
        shared.FinishLaunching();
        ASSERT_TRUE(shared.IsFullSpeed());
        ASSERT_NE(game->mWindow, nullptr);
        optionsLayout.reset(file::FileManager::Instance()->CreateImageContainer(OptionsDialog::kLayout));
        ASSERT_NE(optionsLayout, nullptr);
    }
    void TearDown() override
    {
        optionsLayout.reset();
        app::DeleteSingletons();
        app::PlatformApplication::Shared().Teardown();
        unsetenv("TD_FULL_SPEED");
        if (sharedDisplay)
            setenv("DISPLAY", sharedDisplay->c_str(), 1);
    }

    // From the main menu into the level.
    void toLevel(int level)
    {
        script.clickButton(L"play");
        script.waitFor("the episode select", [] { return Top<HUDEpisodeSelectIOS>() != nullptr; });
        script.clickButton(L"play");
        script.click("level " + std::to_string(level + 1) + "'s plate", [level] { return PlatePoint(level); });
        startedLevel(level);
    }
    // The level plays, its unlock message's pages clicked through.
    void startedLevel(int level)
    {
        script.add("level " + std::to_string(level + 1) + " playing", [this, level] {
            TDMap* map = Map();
            if (map == nullptr || map->levelIndex != level)
                return false;
            if (State() == TDMap::kScreenUnlockMessage && Top<HUDUnlockMessage>() != nullptr) {
                script.clickButton(L"ok");
                return false;
            }
            if (State() == TDMap::kScreenPlaying && map->hud->windows.empty()) {
                if (trace)
                    Print(("level " + std::to_string(level + 1) + " playing").c_str(), Take(frame), true);
                return true;
            }
            return false;
        });
    }
    // A tower built on a free spot (the ring opened by a click on it, the
    // crystals offer turned down when the money is short), the next wave
    // called early, fast speed, the pause menu and back to normal speed.
    void play(size_t spot)
    {
        auto tries = std::make_shared<int>(0);
        script.add("the ring open on a free spot", [this, spot, tries] {
            if (RingBuildPoint())
                return true;
            // Every spot built on: nothing to build.
            if (!FreeSpotPoint(spot))
                return true;
            if (++*tries > 4) {
                script.fail("the ring does not open on a free spot");
                return false;
            }
            script.click("a free spot", [spot] { return FreeSpotPoint(spot); });
            script.run(30);
            return false;
        });
        script.click(
            "the ring's build button", [] { return RingBuildPoint(); }, true);
        script.run(30);
        script.act("the crystals offer turned down", [this] {
            if (State() == TDMap::kScreenCrystalsForMoney)
                script.clickButton(L"cancel");
        });
        script.click(
            "the wave marker", [] { return WaveMarkerPoint(); }, true);
        script.clickButton(L"speed_btn", true);
        script.run(400);
        pauseMenu(L"resume");
        script.clickButton(L"play_btn", true);
        script.run(200);
    }
    void pauseMenu(const std::wstring& choice)
    {
        script.clickButton(L"options_btn");
        script.waitFor("the pause menu", [] { return Top<HUDIngameMenu>() != nullptr; });
        script.clickButton(choice);
    }
    void options(const wchar_t* button)
    {
        script.clickButton(L"options");
        script.click(base::WStringToString(button, base::SE_UTF8),
                     [this, button] { return OptionsPoint(button, optionsLayout.get()); });
    }
    void closeOptions()
    {
        script.click("the options' ok", [this] { return OptionsPoint(L"buttons/close/ok_in", optionsLayout.get()); });
        script.waitFor("the options closed", [] { return OpenOptions() == nullptr; });
    }
    void mainMenu()
    {
        script.waitFor("the main menu", [this] {
            if (Top<HUDMainMenu>() == nullptr || OpenOptions() != nullptr)
                return false;
            if (trace)
                Print("main menu", Take(frame), true);
            return true;
        });
    }

    // One round from the main menu back to it; the first level's start is
    // measured each time.
    void round(int index)
    {
        mainMenu();
        script.clickButton(L"options");
        closeOptions();
        toLevel(0);
        script.run(120);
        script.act("measure", [this] {
            checkpoints.push_back(Take(frame));
            Print(checkpoints.size() == 1 ? "after the first level load" : "at the first level's start",
                  checkpoints.back(), trace);
        });
        play(size_t(index));
        switch (index % 3) {
        case 0:
            // Won by key: the result window, the shop and the next level.
            script.key("w (win)", SDL_SCANCODE_W, SDLK_w);
            script.waitFor("the result window", [] { return Top<HUDLevelResultWindow>() != nullptr; });
            script.clickButton(L"done");
            script.waitFor("the shop", [] { return Top<HUDShopWindow>() != nullptr; });
            script.clickButton(L"return_ac");
            startedLevel(1);
            play(size_t(index) + 1);
            pauseMenu(L"levels");
            script.waitFor("the level select", [] { return Top<HUDLevelSelect>() != nullptr; });
            script.clickButton(L"back");
            script.waitFor("the episode select", [] { return Top<HUDEpisodeSelectIOS>() != nullptr; });
            script.clickButton(L"back");
            break;
        case 1:
            // Lost by key, restarted from the result window and from the
            // pause menu, left for the main menu.
            script.key("l (lose)", SDL_SCANCODE_L, SDLK_l);
            script.waitFor("the result window", [] { return Top<HUDLevelResultWindow>() != nullptr; });
            script.clickButton(L"restart");
            startedLevel(0);
            play(size_t(index) + 2);
            pauseMenu(L"restart");
            startedLevel(0);
            play(size_t(index) + 3);
            pauseMenu(L"mmenu");
            break;
        default: {
            // Lost for real at full speed (by key when the towers hold),
            // then the level select, its shop, the episodes' shop.
            script.clickButton(L"speed_btn", true);
            auto waited = std::make_shared<int>(0);
            script.add(
                "a loss",
                [this, waited] {
                    if (State() == TDMap::kScreenLost) {
                        realLosses += *waited < kRealLossFrames ? 1 : 0;
                        return true;
                    }
                    if (++*waited == kRealLossFrames)
                        script.key("l (lose)", SDL_SCANCODE_L, SDLK_l);
                    return false;
                },
                kRealLossFrames + 100);
            script.waitFor("the result window", [] { return Top<HUDLevelResultWindow>() != nullptr; });
            script.clickButton(L"menu");
            script.waitFor("the level select", [] { return Top<HUDLevelSelect>() != nullptr; });
            script.clickButton(L"upgrade");
            script.waitFor("the shop", [] { return Top<HUDShopWindow>() != nullptr; });
            script.clickButton(L"back_ac");
            script.waitFor("the level select", [] { return Top<HUDLevelSelect>() != nullptr; });
            script.clickButton(L"back");
            script.waitFor("the episode select", [] { return Top<HUDEpisodeSelectIOS>() != nullptr; });
            script.clickButton(L"shop");
            script.waitFor("the shop", [] { return Top<HUDShopWindow>() != nullptr; });
            script.clickButton(L"back_ac");
            script.waitFor("the episode select", [] { return Top<HUDEpisodeSelectIOS>() != nullptr; });
            script.clickButton(L"back");
            break;
        }
        }
    }

    // The size of the shared test display.
    shell_test::PrivateDisplay display{1366, 768};
    std::optional<std::string> sharedDisplay;
    Game* game = nullptr;
    std::unique_ptr<file::ImageContainer> optionsLayout;
    long total = kDefaultFrames;
    bool trace = false;
    long frame = 0;
    int rounds = 0;
    int realLosses = 0;
    Script script;
    std::vector<Figures> checkpoints;
};

} // namespace

TEST_F(SoakOnScreenTest, ScriptedPlayAtFullSpeedLeavesMemoryFilesAndGLObjectsAsTheFirstRoundsLeftThem)
{
    // The splash screens clicked away; developer mode switched on in the
    // options, for its keys that win and lose levels.
    script.waitFor("the splash screens", [] { return Top<TDSplashScreens>() != nullptr; });
    script.add("the splash screens clicked away", [this] {
        if (Top<HUDMainMenu>() != nullptr)
            return true;
        if (script.waited % 20 == 0) {
            Script::PushMouse(SDL_MOUSEBUTTONDOWN, Point(40.0f, 40.0f));
            Script::PushMouse(SDL_MOUSEBUTTONUP, Point(40.0f, 40.0f));
        }
        return false;
    });
    mainMenu();
    options(L"buttons/cheat/cheat_in");
    script.waitFor("developer mode", [] { return Map() != nullptr && Map()->developerMode; });
    closeOptions();

    const auto started = std::chrono::steady_clock::now();
    Figures end;
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    long lastPeak = 0;
    shared.ScheduleTimer([&] {
        ++frame;
        if (trace && StatusKb("VmHWM") > lastPeak + 1024) {
            lastPeak = StatusKb("VmHWM");
            std::printf("soak peak %ld KiB at frame %ld, screen state %d, top window %s\n", lastPeak, frame, State(),
                        TopWindow() != nullptr ? typeid(*TopWindow()).name() : "none");
            std::printf("  memory now %ld KiB, %s\n", StatusKb("VmRSS"), TextureSizes().c_str());
        }
        if (frame >= total || !script.frame()) {
            end = Take(frame);
            shared.Terminate();
            return;
        }
        if (script.empty())
            round(rounds++);
    });
    shared.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_TRUE(script.failure.empty()) << "frame " << frame << ": " << script.failure;
    std::printf("soak: %ld frames in %.1f s (%.0f a second), %d rounds, %d levels lost for real\n", frame, seconds,
                double(frame) / seconds, rounds, realLosses);
    Print("at the end", end);
    ASSERT_EQ(frame, total);
    // The first level's start after its first load and after the first
    // three rounds, which meet every screen and every way a level ends.
    ASSERT_GE(checkpoints.size(), 4u) << "the first level started only " << checkpoints.size() << " times";
    const Figures& first = checkpoints.front();
    const Figures& rounds3 = checkpoints[3];
    const Figures& last = checkpoints.back();
    std::printf("soak: memory after the first level load %ld KiB (peak %ld KiB), after three rounds %ld KiB "
                "(peak %ld KiB); at the end %ld KiB, peak %ld KiB (%+.1f %% of the first load, %+.1f %% of its "
                "peak, %+.1f %% of the peak after three rounds)\n",
                first.rssKb, first.peakKb, rounds3.rssKb, rounds3.peakKb, end.rssKb, end.peakKb,
                100.0 * double(end.peakKb - first.rssKb) / double(first.rssKb),
                100.0 * double(end.peakKb - first.peakKb) / double(first.peakKb),
                100.0 * double(end.peakKb - rounds3.peakKb) / double(rounds3.peakKb));
    // The same place holds the same memory each time, and the peak, which
    // the first rounds set (the shop opens over a loaded level), does not
    // grow again. On a machine with cores to spare that peak is also within
    // 5 % of the memory after the first level load (printed above); when the
    // driver's rasteriser threads wait for cores, the queued drawing and the
    // pictures it still holds raise it by several per cent more, so that
    // figure is not held here.
    for (const Figures& at : checkpoints)
        EXPECT_LE(at.rssKb, first.rssKb + first.rssKb / 20)
            << "memory at frame " << at.frame << " grew by more than 5 %";
    EXPECT_LE(end.peakKb, rounds3.peakKb + rounds3.peakKb / 20) << "peak memory grew by more than 5 %";
    EXPECT_EQ(last.openFiles, first.openFiles);
    EXPECT_TRUE(last.gl == first.gl) << "first: " << Describe(first.gl) << "\nlast: " << Describe(last.gl);
}
