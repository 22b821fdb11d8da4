#include "td/MainBoard.h"

#include "GameApplication.h"
#include "td/CurrentGame.h"
#include "td/data/GameImage.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDWindow.h"

#include "Resource/ResourceManager.h"
#include "base/MissRecorder.h"
#include "base/StringConvert.h"
#include "render/BMFont.h"
#include "render/Graphics.h"
#include "render/ImageDecodeAhead.h"
#include "render/ParticleSystem.h"
#include "widget/FrameManager.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

const wchar_t* const GameWindow::kFont32_1 = L"td/data/fonts/main_32_1";
const wchar_t* const GameWindow::kFont32_2 = L"td/data/fonts/main_32_2";
const wchar_t* const GameWindow::kFont42_1 = L"td/data/fonts/main_42_1";
const wchar_t* const GameWindow::kFont42_2 = L"td/data/fonts/main_42_2";
const wchar_t* const GameWindow::kFont80 = L"td/data/fonts/main_80";
const wchar_t* const GameWindow::kFont42_3 = L"td/data/fonts/main_42_3";
const char* const GameWindow::kEffectsFolder = "td/fx/";
const char* const GameWindow::kEffectsFile = "fx2.ptc";

namespace {

// The fonts of the shop's tabs, which the start and the main menu never
// draw: loaded when first asked for (td::BoardFont).
struct LaterFont
{
    const wchar_t* name;
    resource::ResPtr<render::Font> GameWindow::*font;
};
const LaterFont kLaterFonts[] = {
    {GameWindow::kFont42_1, &GameWindow::mFont42_1},
    {GameWindow::kFont42_2, &GameWindow::mFont42_2},
};

bool IsLaterFont(const wchar_t* name)
{
    for (const LaterFont& later : kLaterFonts)
        if (std::wcscmp(later.name, name) == 0)
            return true;
    return false;
}

bool IsLaterFont(resource::ResPtr<render::Font> GameWindow::*font)
{
    for (const LaterFont& later : kLaterFonts)
        if (later.font == font)
            return true;
    return false;
}

bool IsLaterFontPage(const std::string& file)
{
    for (const LaterFont& later : kLaterFonts) {
        const std::string page = base::WStringToString(later.name, base::SE_UTF8) + "_";
        if (file.compare(0, page.size(), page) == 0)
            return true;
    }
    return false;
}

// The folders whose pictures the board's start loads, in about the order it
// loads them: their PNG files are decoded on worker threads meanwhile. A
// picture no longer loaded costs a little work, never a different picture.
// The level's own pictures (units, towers, the tower ring) load with an
// episode instead, and so do the levels' sounds (the interface's few decode
// as the sound sheet makes them).
// The later fonts' pages are not among them.
std::vector<std::string> BoardPictures()
{
    std::vector<std::string> files =
        td::PngFiles({"td/fx", "td/data/fonts", "td/spell_cast", "td/ui", "td/data/spells", "logo"});
    files.erase(std::remove_if(files.begin(), files.end(), IsLaterFontPage), files.end());
    return files;
}

// The main menu has a background and one atlas page.
constexpr unsigned kMenuPictureThreads = 2;

// Every point of the screen lies inside the board.
const math::Rect<float> kBoardRect(-10000.0f, -10000.0f, 20000.0f, 20000.0f);

// The developer keys.
constexpr int kKeyTargetLines = '1';
constexpr int kKeyEnemyHealth = '3';
constexpr int kKeyResetSpells = '4';
constexpr int kKeyCrystals = 'c';
constexpr int kKeyHealth = 'h';
constexpr int kKeyLose = 'l';
constexpr int kKeyMoney = 'm';
constexpr int kKeyRestart = 'r';
constexpr int kKeyWin = 'w';
constexpr int kDeveloperCrystals = 100;
constexpr int kDeveloperMoney = 1000;
constexpr float kDeveloperLives = 100.0f;

// Whole game pixels, truncated toward zero.
int Pixel(float coordinate)
{
    return static_cast<int>(coordinate);
}

// Advances a slot window, or deletes it once it has ended (without onKill).
void UpdateSlot(HUDWindow*& window, float step)
{
    if (window == nullptr)
        return;
    if (window->alive) {
        window->update(step);
        return;
    }
    delete window;
    window = nullptr;
}

} // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow()
{
    delete mMap;
    mMap = nullptr;
    delete mModalWindow;
    mModalWindow = nullptr;
    delete mOverlayWindow;
    mOverlayWindow = nullptr;
    mWavesFont.Release();
    mFont32_1.Release();
    mFont32_2.Release();
    mFont42_1.Release();
    mFont42_2.Release();
    mFont80.Release();
    mFont42_3.Release();
}

void GameWindow::loadFont(const wchar_t* name, resource::ResPtr<render::Font>& font)
{
    resource::ResPtr<render::BMFont> found = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
    font = found.Share<render::Font>();
    if (!found) {
        base::RecordMiss(base::MissKind::Font, name);
        return;
    }
    framework::GameApplication* app = framework::GameApplication::mInstance;
    found->mRenderer = app != nullptr ? app->mRender : nullptr;
    if (IsLaterFont(name))
        return;
    if (!found->IsLoaded() && found->Load() != 0)
        base::RecordMiss(base::MissKind::Font, name);
}

void GameWindow::releaseLaterFonts()
{
    for (const LaterFont& later : kLaterFonts) {
        const resource::ResPtr<render::Font>& font = this->*later.font;
        if (font && font->IsLoaded())
            font->UnLoad();
    }
}

void GameWindow::mainMenuLoaded()
{
    mMenuPictures.reset();
}

void GameWindow::loadLaterFonts() const
{
    bool loaded = true;
    for (const LaterFont& later : kLaterFonts)
        loaded = loaded && (!(this->*later.font) || (this->*later.font)->IsLoaded());
    if (loaded)
        return;
    std::vector<std::string> pages;
    for (const std::string& file : td::PngFiles({"td/data/fonts"}))
        if (IsLaterFontPage(file))
            pages.push_back(file);
    // Their pages decode side by side.
    const render::ImageDecodeAhead ahead(pages);
    for (const LaterFont& later : kLaterFonts) {
        const resource::ResPtr<render::Font>& font = this->*later.font;
        if (font && !font->IsLoaded() && font->Load() != 0)
            base::RecordMiss(base::MissKind::Font, later.name);
    }
}

ZUResultEnum GameWindow::Init()
{
    SetRect(kBoardRect);
    mLastMouseX = 0;
    mLastMouseY = 0;
    const render::ImageDecodeAhead pictures(BoardPictures());

    framework::GameApplication* app = framework::GameApplication::mInstance;
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mPathPrefix = kEffectsFolder;
    particles->LoadPTCFile(kEffectsFile, app != nullptr ? app->mRender : nullptr);

    loadFont(kFont32_1, mFont32_1);
    loadFont(kFont32_2, mFont32_2);
    loadFont(kFont42_1, mFont42_1);
    loadFont(kFont42_2, mFont42_2);
    loadFont(kFont80, mFont80);
    loadFont(kFont42_3, mFont42_3);

    mMap = new TDMap;
    mMap->profile->updateVersion();
    mMap->scoreCounter->addReals(mMap->profile->getGems());
    // The slots start empty; the first screen may already have put the
    // level's name into the overlay slot.
    mMap->hud->doSplashes();
    // After the start's own pictures, into the memory they leave.
    mMenuPictures = std::make_unique<render::ImageDecodeAhead>(
        td::PngFiles({base::WStringToString(HUDMainMenu::kLayout, base::SE_UTF8)}), kMenuPictureThreads);
    return 0;
}

void GameWindow::setModalWindow(HUDWindow* window)
{
    if (window != mModalWindow)
        delete mModalWindow;
    mModalWindow = window;
}

void GameWindow::setOverlayWindow(HUDWindow* window)
{
    if (window != mOverlayWindow)
        delete mOverlayWindow;
    mOverlayWindow = window;
}

ZUResultEnum GameWindow::Update(float step)
{
    UpdateSlot(mModalWindow, step);
    UpdateSlot(mOverlayWindow, step);
    if (mMap != nullptr)
        mMap->update(step);
    // The tutorial's view lies in the board's layers, over the map and its
    // windows: it gives way to the windows that end or cover the level.
    if (TDTutorial* tutorial = TDTutorial::sm_pInstance) {
        const int state = mMap != nullptr ? mMap->screenState : TDMap::kScreenPlaying;
        tutorial->setCovered(mModalWindow != nullptr || state == TDMap::kScreenWon || state == TDMap::kScreenLost ||
                             state == TDMap::kScreenPause);
    }
    return 0;
}

ZUResultEnum GameWindow::PreDraw(render::Graphics* graphics, layer::Layer*)
{
    if (graphics == nullptr)
        return 0;
    graphics->SetBlend(render::BLEND_ALPHA);
    if (mMap != nullptr)
        mMap->render(graphics);
    return 0;
}

ZUResultEnum GameWindow::PostDraw(render::Graphics* graphics, layer::Layer*)
{
    if (graphics == nullptr)
        return 0;
    // The banner belongs to the played level: under a question, and not
    // over the pause menu or the result, which are drawn with the map.
    if (mOverlayWindow != nullptr && (mMap == nullptr || mMap->screenState == TDMap::kScreenPlaying))
        mOverlayWindow->render(graphics);
    // The HUD's modal windows come after the board's layers too (the
    // tutorial's hints, the shop's plates, the level select's title), and
    // behind one dim only: the slot's, when it holds a window.
    if (mMap != nullptr && mMap->hud != nullptr)
        mMap->hud->renderModalWindows(graphics, mModalWindow == nullptr);
    if (mModalWindow != nullptr) {
        HUDWindow::drawDim(graphics);
        mModalWindow->render(graphics);
    }
    if (underModalFrame())
        HUDWindow::drawDim(graphics);
    return 0;
}

bool GameWindow::underModalFrame()
{
    const framework::GameApplication* app = framework::GameApplication::mInstance;
    if (app == nullptr || app->mFrameManager == nullptr)
        return false;
    for (const widget::FrameManager::FrameEntry& entry : app->mFrameManager->GetFrames())
        if (entry.mType == widget::FrameTypeModal)
            return true;
    return false;
}

bool GameWindow::dimsTheScreen() const
{
    return mModalWindow != nullptr || (mMap != nullptr && mMap->hud != nullptr && mMap->hud->showsModalWindow()) ||
           underModalFrame();
}

ZUResultEnum GameWindow::OnWidgetMouseDown(const math::Point3& point, input::MouseButton button)
{
    if (button != input::MouseButtonLeft)
        return 0;
    const int x = Pixel(point.x);
    const int y = Pixel(point.y);
    if (mModalWindow != nullptr) {
        mModalWindow->mouseDown(x, y);
        mModalWindow->mouseMove(x, y);
    } else if (mMap != nullptr) {
        mMap->leftMouseDown(x, y);
    }
    return 0;
}

ZUResultEnum GameWindow::OnWidgetMouseUp(const math::Point3& point, input::MouseButton)
{
    const int x = Pixel(point.x);
    const int y = Pixel(point.y);
    if (mModalWindow != nullptr)
        mModalWindow->mouseUp(x, y);
    else if (mMap != nullptr)
        mMap->leftMouseUp(x, y);
    return 0;
}

ZUResultEnum GameWindow::OnWidgetMouseMove(const math::Point3& point)
{
    mLastMouseX = Pixel(point.x);
    mLastMouseY = Pixel(point.y);
    if (mModalWindow != nullptr)
        mModalWindow->mouseMove(mLastMouseX, mLastMouseY);
    else if (mMap != nullptr)
        mMap->mouseMove(mLastMouseX, mLastMouseY);
    return 0;
}

ZUResultEnum GameWindow::OnWidgetMouseDrag(const math::Point3& point)
{
    const int x = Pixel(point.x);
    const int y = Pixel(point.y);
    if (mMap != nullptr)
        mMap->mouseMove(x, y);
    if (mModalWindow != nullptr)
        mModalWindow->mouseMove(x, y);
    return 0;
}

ZUResultEnum GameWindow::OnWidgetMouseWheel(const math::Point3&, short units)
{
    if (mMap != nullptr)
        mMap->mouseWheel(units);
    return 0;
}

ZUResultEnum GameWindow::OnWidgetMouseDblClk(const math::Point3&, input::MouseButton)
{
    return 0;
}

ZUResultEnum GameWindow::OnKeyDown(input::KeyboardButton key)
{
    if (mMap == nullptr)
        return 0;
    mMap->hud->onKeyDown(key);
    if (mMap->developerMode && mMap->screenState == TDMap::kScreenPlaying)
        applyDeveloperKey(key);
    return 0;
}

void GameWindow::applyDeveloperKey(input::KeyboardButton key)
{
    switch (static_cast<int>(key)) {
    case kKeyTargetLines: mMap->showTargetLines = !mMap->showTargetLines; break;
    case kKeyEnemyHealth: mMap->showEnemyHealth = !mMap->showEnemyHealth; break;
    case kKeyResetSpells: mMap->hud->reset(); break;
    case kKeyCrystals: mMap->scoreCounter->addReals(kDeveloperCrystals); break;
    case kKeyHealth:
        // The health display is not refreshed.
        mMap->maxLives = kDeveloperLives;
        mMap->lives = kDeveloperLives;
        break;
    case kKeyLose: mMap->failLevel(); break;
    case kKeyMoney: mMap->scoreCounter->addScore(kDeveloperMoney); break;
    case kKeyRestart:
        mMap->loadConfig();
        mMap->gameRestart();
        break;
    case kKeyWin: mMap->winLevel(); break;
    default: break;
    }
}

ZUResultEnum GameWindow::OnKeyUp(input::KeyboardButton)
{
    return 0;
}

ZUResultEnum GameWindow::OnKeyChar(wchar_t ch)
{
    if (mMap != nullptr)
        mMap->hud->onKeyChar(ch);
    return 0;
}

namespace td {

resource::ResPtr<render::Font> BoardFont(resource::ResPtr<render::Font> GameWindow::*which)
{
    const GameWindow* board = CurrentBoard();
    if (board == nullptr)
        return resource::ResPtr<render::Font>();
    const resource::ResPtr<render::Font>& font = board->*which;
    if (font && !font->IsLoaded() && IsLaterFont(which))
        board->loadLaterFonts();
    return font;
}

} // namespace td
