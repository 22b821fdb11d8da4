/*
 * Ties the engine's application callbacks to the game's board and map. The constructor fixes sizes
 * and names, ApplySettings reads the caption and the stored screen mode, and InitGame loads the
 * pictures and hands a new board to the framework. From then on keys, deactivation and the side
 * bars reach the game through mGameWindow, and each path checks it for null because it is unset
 * before InitGame and cleared again on teardown.
 */
#include "td/Game.h"

#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUDWindow.h"

#include "App/Window.h"
#include "GameWindow.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Profiles.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleSystem.h"
#include "render/Render.h"
#include "sound/SoundSystem.h"
#include "widget/FrameManager.h"

#include <tinyxml2.h>

Game* Game::mGame = nullptr;
const wchar_t* const Game::kSidesContainer = L"td/data/sides";
const wchar_t* const Game::kLoadingImage = L"td/data/loading";

namespace {

constexpr unsigned kDesignWidth = 1024;
constexpr unsigned kDesignHeight = 768;
// The wide area is 1366 - 1024 = 342 units wider than the design area, so an even split leaves 171
// on each side.
constexpr unsigned kWideWidth = 1366;
constexpr wchar_t kCompanyName[] = L"Vandel";
constexpr wchar_t kProductName[] = L"KR-PV";
constexpr wchar_t kCaptionKey[] = L"game_caption";
// The icon the installed desktop entry names too, at the size a window shows.
constexpr wchar_t kWindowIcon[] = L"icons/kr-pv-64.png";
// The profile's full-screen flag: element "fs", attribute "v".
constexpr char kFullScreenElement[] = "fs";
constexpr char kFullScreenValue[] = "v";
constexpr wchar_t kLeftSideName[] = L"l";
constexpr wchar_t kRightSideName[] = L"r";

// The screens with a wide picture of their own, whose side bars show the
// side images.
bool ShowsSideImages(int screenState)
{
    return screenState == TDMap::kScreenEpisodeSelect || screenState == TDMap::kScreenLevelSelect ||
           screenState == TDMap::kScreenShop || screenState == TDMap::kScreenModal;
}

} // namespace

// Registers itself in mGame at once, so td::CurrentMap and td::CurrentBoard can be called from
// here on; they answer null until InitGame has made the board.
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
    // Only cleared, not deleted, since the frame manager owns the shown board. The three images
    // below belong to this object and are deleted here.
    mGameWindow = nullptr;
    mBoard = nullptr;
    delete mLoadingImage;
    delete mLeftSideImage;
    delete mRightSideImage;
    mLoadingImage = mLeftSideImage = mRightSideImage = nullptr;
    mMobShader.Release();
    // Another Game may have registered itself since; its pointer must survive this destructor.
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
            // Stays false when the attribute is missing or unreadable, so an element without a
            // usable value gives a window, while a profile without the element keeps full screen.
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
    // The shader's own result is not looked at: enemies then draw with the
    // default shader.
    if (mRender != nullptr)
        mRender->GetShader<TMobShader>(TMobShader::kName, mMobShader);
    // The container is needed only while the two images are created from it. Without it both stay
    // null and drawSideImages returns false.
    if (file::ImageContainer* sides = file::FileManager::Instance()->CreateImageContainer(kSidesContainer)) {
        mLeftSideImage = GetImage(kLeftSideName, sides);
        mRightSideImage = GetImage(kRightSideName, sides);
        delete sides;
    }
    mLoadingImage = GetImage(kLoadingImage);
    // Stored before ToBoard, so that code running during that call can already find the board
    // through td::CurrentBoard.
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

void Game::doLoading()
{
    if (mRender == nullptr || mLoadingImage == nullptr)
        return;
    mRender->Clear(1, render::Color::Black, 1.0f, 0);
    mRender->BeginScene();
    {
        // The inner scope destroys the Graphics object before EndScene, so its lifetime stays
        // within the scene.
        render::Graphics graphics(mRender);
        if (mRenderTarget != nullptr)
            graphics.DrawImage(mLoadingImage).Scale2D(mTargetScale);
        else
            graphics.DrawImage(mLoadingImage);
    }
    mRender->EndScene();
    mRender->Present();
    mRender->ExecuteCommandsBuffer();
}

bool Game::drawSideImages(render::Graphics* graphics, float leftEdge, float rightX, float top, float height)
{
    // A missing image, or one without height, leaves the bars to the caller.
    if (graphics == nullptr || mLeftSideImage == nullptr || mRightSideImage == nullptr ||
        mLeftSideImage->GetHeight() <= 0)
        return false;
    // Both images take their scale from the left one's height: 384 pixels in a bar 768 high give
    // 2. The pair therefore has to be equally high to fill both bars.
    const float s = height / static_cast<float>(mLeftSideImage->GetHeight());
    {
        auto left = graphics->DrawImage(mLeftSideImage);
        // Anchored at its right edge, the left image meets leftEdge whatever its width, and any
        // excess runs outward, away from the game area.
        left->mAlignX = render::DrawImageParam::ALIGN_END;
        left->mAlignY = render::DrawImageParam::ALIGN_START;
        left.Scale2D(s).Translate2D(leftEdge, top);
    }
    graphics->DrawImage(mRightSideImage).Scale2D(s).Translate2D(rightX, top);
    return true;
}

int Game::DrawSideRects(render::Graphics* graphics)
{
    const TDMap* map = getMap();
    // On the other screens this returns without drawing and without calling the base version.
    if (map == nullptr || !ShowsSideImages(map->screenState))
        return 0;
    if (!mBarsLeftRight)
        return GameApplication::DrawSideRects(graphics);
    // The inner edges of the bars are passed: a first bar at x = -171 and 171 wide makes the left
    // image end at 0.
    if (!drawSideImages(graphics, mBarRect1.x + mBarRect1.width, mBarRect2.x, mBarRect1.y, mBarRect1.height))
        return GameApplication::DrawSideRects(graphics);
    // Drawn after the board: they dim with it, or a window's dim would
    // stop at the design area.
    if (mGameWindow != nullptr && mGameWindow->dimsTheScreen()) {
        HUDWindow::drawDim(graphics, mBarRect1);
        HUDWindow::drawDim(graphics, mBarRect2);
    }
    return 0;
}

int Game::ForceDrawSideRects(render::Graphics* graphics)
{
    // In design coordinates the left image ends at 0, so it lies at negative x, and the right one
    // starts at 1024. A false result is ignored: without the images nothing is drawn.
    drawSideImages(graphics, 0.0f, static_cast<float>(kDesignWidth), 0.0f, mViewRect.height);
    return 0;
}

int Game::SwitchScreenMode()
{
    if (mWindow == nullptr)
        return 1;
    // Remembered because the base call can return 0 with the mode unchanged; the profile is
    // written only after a real change.
    const bool wasWindowed = mWindow->mIsWindowed;
    if (const int rc = GameApplication::SwitchScreenMode())
        return rc;
    if (mWindow->mIsWindowed == wasWindowed)
        return 0;
    if (TDMap* map = getMap(); map != nullptr && map->profile != nullptr) {
        // The profile stores full screen, the inverse of the window's flag.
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
    // The map hears only of deactivation; OnApplicationActivate resumes the sound and leaves the
    // map as it is.
    if (TDMap* map = getMap())
        map->deactivate();
}

namespace td {

TDMap* CurrentMap()
{
    return Game::mGame != nullptr ? Game::mGame->getMap() : nullptr;
}

GameWindow* CurrentBoard()
{
    return Game::mGame != nullptr ? Game::mGame->mGameWindow : nullptr;
}

} // namespace td
