#include "td/Game.h"

#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include "App/Window.h"
#include "GameWindow.h"
#include "file/Profiles.h"
#include "render/ParticleSystem.h"
#include "sound/SoundSystem.h"
#include "widget/FrameManager.h"

#include <tinyxml2.h>

Game* Game::mGame = nullptr;

namespace {

constexpr unsigned kDesignWidth = 1024;
constexpr unsigned kDesignHeight = 768;
constexpr unsigned kWideWidth = 1366;
constexpr wchar_t kCompanyName[] = L"Vandel";
constexpr wchar_t kProductName[] = L"KR-PV";
constexpr wchar_t kCaptionKey[] = L"game_caption";
// The icon the installed desktop entry names too, at the size a window shows.
constexpr wchar_t kWindowIcon[] = L"icons/kr-pv-64.png";
// The profile's full-screen flag: element "fs", attribute "v".
constexpr char kFullScreenElement[] = "fs";
constexpr char kFullScreenValue[] = "v";

} // namespace

Game::Game()
{
    mBaseWidth = kDesignWidth;
    mBaseHeight = kDesignHeight;
    mWideWidth = kWideWidth;
    mCompanyName = kCompanyName;
    mProductName = kProductName;
    mWindowIcon = kWindowIcon;
    mGame = this;
}

Game::~Game()
{
    // The boards go with the frames, before the engine's parts; the effects'
    // atlas images go while the renderer still lives.
    if (mFrameManager != nullptr)
        mFrameManager->RemoveAllFrames(true, false);
    if (render::ParticleSystem::sm_pInstance != nullptr)
        render::ParticleSystem::sm_pInstance->Unload();
    mGameWindow = nullptr;
    mBoard = nullptr;
    if (mGame == this)
        mGame = nullptr;
}

int Game::ApplySettings()
{
    mWindowTitle = LocalStrings::Instance()->getString(kCaptionKey);
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->Load();
    // Without a stored choice the game starts full screen.
    mWindowed = false;
    if (profiles->mCurrentProfile != nullptr) {
        if (const tinyxml2::XMLElement* fs = profiles->mCurrentProfile->FirstChildElement(kFullScreenElement)) {
            bool fullScreen = false;
            fs->QueryBoolAttribute(kFullScreenValue, &fullScreen);
            mWindowed = !fullScreen;
        }
    }
    return 0;
}

TDMap* Game::getMap()
{
    return mGameWindow != nullptr ? mGameWindow->mMap : nullptr;
}

int Game::InitGame()
{
    mGameWindow = new GameWindow;
    const int rc = ToBoard(mGameWindow);
    if (rc != 0)
        mGameWindow = nullptr;
    return 0;
}

int Game::UpdateGame(float)
{
    return 0;
}

int Game::SwitchScreenMode()
{
    if (mWindow == nullptr)
        return 1;
    const bool wasWindowed = mWindow->mIsWindowed;
    if (const int rc = GameApplication::SwitchScreenMode())
        return rc;
    if (mWindow->mIsWindowed == wasWindowed)
        return 0;
    if (TDMap* map = getMap(); map != nullptr && map->profile != nullptr) {
        map->profile->setFS(!mWindow->mIsWindowed);
    } else {
        // Before the board holds its map the choice still reaches the
        // profile.
        TDProfile(L"").setFS(!mWindow->mIsWindowed);
    }
    return 0;
}

int Game::KeyDown(input::KeyboardButton key)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyDown(key) : 0;
}

int Game::KeyUp(input::KeyboardButton key)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyUp(key) : 0;
}

int Game::KeyChar(wchar_t ch)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyChar(ch) : 0;
}

void Game::OnApplicationActivate()
{
    SoundSystem::Instance()->OnApplicationActivate();
}

void Game::OnApplicationDeactivate()
{
    SoundSystem::Instance()->OnApplicationDeactivate();
}
