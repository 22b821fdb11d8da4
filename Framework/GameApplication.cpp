/*
 * Runs the application: PostInitApplication builds the input, window, renderer and frame manager,
 * and each OnWindowUpdate call then takes one frame through input, game update, sound, deferred
 * deletion, drawing and presenting. Mouse, key and touch callbacks are handed to the frame
 * manager, which also holds the current board. FitScreen works out the screen geometry into an
 * InitInfo and a ScreenFitMembers; CommitFit copies the latter into the members that drawing and
 * point conversion read. A mode switch puts that copy off until everything has succeeded, so that
 * it can fall back on the old mode.
 */
#include "GameApplication.h"

#include "GameWindow.h"

#include "App/AppLog.h"
#include "App/OSX/MacWindow.h"
#include "App/SwitchScreenModeMessage.h"
#include "App/SwitchScreenModeRequestMessage.h"
#include "Input/InputOSX.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"
#include "base/BitContainer.h"
#include "base/ImageInfo.h"
#include "base/Messenger.h"
#include "base/MissRecorder.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "file/UserDataFileContainer.h"
#include "gui/GameControlHelper.h"
#include "layer/ImageLayer.h"
#include "render/BMFont.h"
#include "render/Color.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/Render.h"
#include "sound/SoundSystem.h"
#include "widget/BaseBoard.h"
#include "widget/DialogEffectsData.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace framework {

// The application constructed last; null again once that one is destroyed.
GameApplication* GameApplication::mInstance = nullptr;

namespace {

// Result of a post-initialisation whose resources folder cannot be entered.
constexpr int kNoResourcesFolder = 1;
// The data file with the dialog effects.
constexpr wchar_t kGameXmlPath[] = L"data/game.xml";
constexpr char kGameXmlRoot[] = "Game";
constexpr char kDialogEffectsElement[] = "DialogEffects";
// Clear values of every frame.
constexpr float kClearDepth = 1.0f;
constexpr unsigned kClearStencil = 0;
constexpr unsigned kClearAll = render::CLEAR_COLOR | render::CLEAR_DEPTH | render::CLEAR_STENCIL;

// The engine's game controls make their image layers through the
// application; 1 without one.
int CreateApplicationImageLayer(const std::wstring& name, file::ImageContainer* container, layer::ImageLayer*& out,
                                bool place, base::ImageInfo* info)
{
    // Looked up at each call and not stored, so the factory notices when the application is gone.
    GameApplication* application = GameApplication::mInstance;
    if (application == nullptr)
        return 1;
    return application->CreateImageLayer(name, container, out, place, info);
}

} // namespace

// Publishes the object first, then hooks it into process-wide services: the image layer factory,
// the singleton deletion order and the messenger. The window and renderer come later, in
// PostInitApplication, so methods called in between must cope with null members.
GameApplication::GameApplication()
{
    mInstance = this;
    gui::GameControlHelper::sImageLayerFactory = &CreateApplicationImageLayer;
    resource::ResourceManager* resources = resource::ResourceManager::Instance();
    // The deletion order is stated between two existing objects, which is why the resource manager
    // is fetched this early.
    base::SingletoneBase::delete_order(this, resources);
    base::Messenger::RegisterHandler(this, &GameApplication::OnSwitchScreenModeRequest);
}

// Tears down users before what they use. Queued deletions run while the frame manager and renderer
// still exist, the render target goes before the renderer that made it, and the renderer before
// the window it was initialised on. Each pointer is cleared right after its delete, so code
// reached from a later destructor finds null and not a dead object.
GameApplication::~GameApplication()
{
    ProcessDeferredDeletable();
    delete mRenderTarget;
    mRenderTarget = nullptr;
    delete mInputOSX;
    mInputOSX = nullptr;
    delete mFrameManager;
    mFrameManager = nullptr;
    // Only this application's renderer is withdrawn; a different one set since then stays.
    if (widget::DialogAnimEffectsData::sRenderer == mRender)
        widget::DialogAnimEffectsData::sRenderer = nullptr;
    delete mRender;
    mRender = nullptr;
    delete mWindow;
    mWindow = nullptr;
    // If a newer application has taken over mInstance, both it and the factory are left alone.
    if (mInstance == this) {
        mInstance = nullptr;
        if (gui::GameControlHelper::sImageLayerFactory == &CreateApplicationImageLayer)
            gui::GameControlHelper::sImageLayerFactory = nullptr;
    }
}

void GameApplication::OnSwitchScreenModeRequest(const SwitchScreenModeRequestMessage&)
{
    SwitchScreenMode();
}

render::Render* GameApplication::CreateRender()
{
    return new render::RenderOSX;
}

// Indices for which no data comes back are skipped, so the list can be shorter than the monitor
// count and positions in it need not equal monitor indices.
std::vector<app::MonitorData> GameApplication::ReadMonitors()
{
    std::vector<app::MonitorData> monitors;
    const int count = mMonitorInfo.GetMonitorCount();
    for (int i = 0; i < count; ++i)
        if (const app::MonitorData* data = mMonitorInfo.GetMonitorData(i))
            monitors.push_back(*data);
    return monitors;
}

// Gathers what the fit needs into one value, with the window and renderer reached through two
// callbacks. FitScreen and IsWindowTooLarge both work from it.
ScreenFitInput GameApplication::MakeFitInput(bool windowed)
{
    ScreenFitInput in;
    in.mWindowed = windowed;
    in.mBaseWidth = mBaseWidth;
    in.mBaseHeight = mBaseHeight;
    in.mWideWidth = mWideWidth;
    in.mUseSideBars = mUseSideBars;
    in.mMonitors = ReadMonitors();
    GameWindow* window = mWindow;
    // Before a window exists the frame adds nothing, so the outer size equals the client size. The
    // lambda keeps a copy of the pointer as it is now; the input must not outlive the window.
    in.mFrameSize = [window](const math::Point2<int>& client) {
        return window != nullptr ? window->GetWindowSizeByClientSize(client) : client;
    };
    render::Render* render = mRender;
    in.mOrtho = [render](float width, float height, bool yUp, math::Matrix4& out) -> int {
        if (render != nullptr)
            return render->BuildOrthoProjectionMatrix(width, height, yUp, out);
        // The renderer's own projection, for a fit made before it exists.
        render::RenderOSX::Projection(width, height, yUp, out);
        return 0;
    };
    return in;
}

// Copies a finished fit into the members. CurrentFit lists the same nine fields in the other
// direction, so a new field has to be added to both.
void GameApplication::CommitFit(const ScreenFitMembers& fit)
{
    mViewRect = fit.mViewRect;
    mPointScale = fit.mPointScale;
    mPointOffset = fit.mPointOffset;
    mHasBars = fit.mHasBars;
    mBarsLeftRight = fit.mBarsLeftRight;
    mBarRect1 = fit.mBarRect1;
    mBarRect2 = fit.mBarRect2;
    mTargetScale = fit.mTargetScale;
    mTargetOffset = fit.mTargetOffset;
}

ScreenFitMembers GameApplication::CurrentFit() const
{
    ScreenFitMembers fit;
    fit.mViewRect = mViewRect;
    fit.mPointScale = mPointScale;
    fit.mPointOffset = mPointOffset;
    fit.mHasBars = mHasBars;
    fit.mBarsLeftRight = mBarsLeftRight;
    fit.mBarRect1 = mBarRect1;
    fit.mBarRect2 = mBarRect2;
    fit.mTargetScale = mTargetScale;
    fit.mTargetOffset = mTargetOffset;
    return fit;
}

// Results go to the two out parameters and no fit member changes, which lets SwitchScreenMode try
// out a mode and drop it again.
int GameApplication::ComputeInitInfo(bool windowed, InitInfo& info, ScreenFitMembers& fit)
{
    return FitScreen(MakeFitInput(windowed), info, fit);
}

// Commits the fit as soon as it is computed, which suits start-up, when no earlier mode needs
// keeping. If the computation fails, the members and mCurrentInfo stay as they were.
int GameApplication::GetInitInfo(bool windowed, InitInfo& info)
{
    ScreenFitMembers fit;
    if (const int rc = ComputeInitInfo(windowed, info, fit))
        return rc;
    CommitFit(fit);
    mCurrentInfo = info;
    return 0;
}

bool GameApplication::IsForceFullScreen()
{
    // Asks about a windowed fit whatever the present mode is.
    return IsWindowTooLarge(MakeFitInput(true));
}

// Makes the off-screen image that DrawFrames draws into. When the info asks for none it returns 0
// and leaves an existing target alone, so a caller that changes modes must delete the old target
// first, as SwitchScreenMode does.
int GameApplication::CheckRenderTarget(const InitInfo& info)
{
    if (!info.mUseRenderTarget || mRender == nullptr)
        return 0;
    delete mRenderTarget;
    mRenderTarget = nullptr;
    if (const int rc = mRender->CreateRenderTargetImage(info.mTargetWidth, info.mTargetHeight, mRenderTarget, false))
        return rc;
    // These values belong to the same fit as the size above; a target with values from another fit
    // would be drawn wrongly placed or scaled.
    mRenderTarget->mProjection = info.mTargetViewMatrix;
    mRenderTarget->mTargetScaleX = info.mTargetScaleX;
    mRenderTarget->mTargetScaleY = info.mTargetScaleY;
    mRenderTarget->mTargetOffsetX = info.mTargetOffsetX;
    mRenderTarget->mTargetOffsetY = info.mTargetOffsetY;
    return 0;
}

// Runs start-up in an order where later steps rely on earlier ones: the monitors and window before
// the fit, the fit before the window is opened, the window before the renderer, and everything
// before InitGame. An error returns at once, and what was made so far is left to the destructor.
int GameApplication::PostInitApplication()
{
    // 1-3: the resources folder becomes the current folder, the user-data
    // folder is set up.
    file::FileManager* files = file::FileManager::Instance();
    if (files->SetCurrentFolder(mDataPath) != 0) {
        app::ReportStartUpError(L"resources folder " + mDataPath + L" cannot be entered");
        return kNoResourcesFolder;
    }
    file::UserDataFileContainer::Instance()->SetCurrentFolder(mCompanyName + L"/" + mProductName + L"/");
    app::Application::PostInitApplication();

    // 4
    if (const int rc = ApplySettings())
        return rc;

    // 5: the wide area centred on the design area.
    mWideRect = math::Rect<float>((static_cast<float>(mBaseWidth) - static_cast<float>(mWideWidth)) * 0.5f, 0.0f,
                                  static_cast<float>(mWideWidth), static_cast<float>(mBaseHeight));

    // 6-10
    mInputOSX = new input::InputOSX(this, this);
    // The window takes the input object in its constructor, so the input has to exist first.
    mWindow = new GameWindow(mInputOSX);
    // The fit below reads the monitor list, so it must be filled by then.
    mMonitorInfo.Init();
    InitInfo info;
    mRender = CreateRender();
    // Dialog effects load their animations on it.
    widget::DialogAnimEffectsData::sRenderer = mRender;

    // 11-13
    if (const int rc = GetInitInfo(mWindowed, info))
        return rc;
    // From here info.mWindowed counts and not the mWindowed setting, because the fit may have
    // forced full screen. The size is that of the client area, without the window's frame.
    const math::Rect<int> rect(info.mWindowX, info.mWindowY, info.ClientWidth(), info.ClientHeight());
    if (const int rc = mWindow->InitWindow(rect, !info.mWindowed, mWindowTitle))
        return rc;
    mWindow->SetFullScreenOrigin(math::Point2<int>(info.mMonitorX, info.mMonitorY));
    SetWindowIcon();
    // The renderer is initialised on the window, so this can only follow InitWindow.
    if (mRender != nullptr) {
        if (const int rc = mRender->InitRender(mWindow, info.mRenderParam))
            return rc;
    } else {
        // No renderer to place its view: the window is shown empty.
        mWindow->SetContentView(nullptr);
    }

    // 14
    if (const int rc = CheckRenderTarget(info))
        return rc;

    // 15-16: the window task joins on the next tick.
    AddTask(mWindow);
    // Made before InitGame, so a game that calls ToBoard there has a manager to add its board to.
    // Input and updates arriving earlier find null and do nothing with it.
    mFrameManager = new widget::FrameManager;

    // 17: dialog effects. A missing or malformed file means no effects.
    std::string xml;
    if (!file::ReadFileAsString(kGameXmlPath, xml))
        LOG_LINE(L"%s is missing or cannot be read; dialogs show without effects") % std::wstring(kGameXmlPath);
    else if (mGameXml.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
        LOG_LINE(L"%s is not well-formed XML (line %d: %s); dialogs show without effects") %
            std::wstring(kGameXmlPath) % mGameXml.ErrorLineNum() %
            base::StringToWString(mGameXml.ErrorName(), base::SE_UTF8);
    // A missing root or effects element is passed over, but an error from InitFromXml does end
    // start-up.
    if (tinyxml2::XMLElement* root = mGameXml.FirstChildElement(kGameXmlRoot)) {
        if (tinyxml2::XMLElement* effects = root->FirstChildElement(kDialogEffectsElement)) {
            widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
            if (const int rc = manager->InitFromXml(effects))
                return rc;
        }
    }

    // 18
    return InitGame();
}

// Gives the window its icon if one is configured. No failure is returned, since the game can run
// without an icon: the cases with no name or no window pass silently, the others are logged.
void GameApplication::SetWindowIcon()
{
    if (mWindowIcon.empty() || mWindow == nullptr || mWindow->GetNSWindow() == nullptr)
        return;
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(mWindowIcon);
    // Holds the reason for the case where no stream opens; when one does, the loader gets the
    // string to put its own reason in.
    std::wstring refusal = L"the file is missing";
    std::unique_ptr<render::ImageData> data;
    if (stream)
        data.reset(render::ImageLoader::Instance()->CreateImageData(stream.get(), file::GetFileExt(mWindowIcon).c_str(),
                                                                    nullptr, &refusal));
    if (!data) {
        LOG_LINE(L"window icon %s not loaded: %s; the window keeps the system's icon") % mWindowIcon % refusal;
        return;
    }
    const int width = data->GetWidth();
    const int height = data->GetHeight();
    // The factors are cast first so that the product is formed in size_t and not in int; a 64 by
    // 64 icon gives 4096 pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // LoadData takes a mask with one bit per pixel; it is not used afterwards.
    base::BitContainer mask(static_cast<unsigned>(pixels.size()), false);
    if (data->LoadData(width * static_cast<int>(render::ImageData::kBytesPerPixel), 0, pixels.data(), mask, nullptr) !=
            0 ||
        !mWindow->GetNSWindow()->SetIcon(pixels.data(), width, height))
        LOG_LINE(L"window icon %s could not be set; the window keeps the system's icon") % mWindowIcon;
}

// Replaces the current board. Once past the first check the new board is in this method's hands:
// it is deleted when its Init fails or the old board cannot be removed, so the caller must not
// touch it after such an error.
int GameApplication::ToBoard(widget::BaseBoard* board)
{
    if (board == nullptr || mFrameManager == nullptr)
        return 1;
    // The area is set before Init, so that Init can already lay out its contents by it.
    board->SetRect(mWideRect);
    if (const int rc = board->Init()) {
        // Never shown: it goes, and the current board stays.
        delete board;
        return rc;
    }
    if (mBoard != nullptr) {
        if (const int rc = mFrameManager->RemoveFrame(mBoard, true, true)) {
            delete board;
            return rc;
        }
    }
    mBoard = board;
    return mFrameManager->AddFrame(board, false, true, true);
}

int GameApplication::DrawSideRects(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return 0;
    // The colour is put back at the end, so later drawing with the same graphics is not turned
    // black.
    const render::Color previous = graphics->mColor;
    graphics->SetColor(render::Color::Black);
    graphics->FillRect(mBarRect1);
    graphics->FillRect(mBarRect2);
    graphics->SetColor(previous);
    return 0;
}

// Without a render target the frames go straight to the screen. With one they are drawn into it
// first, and the finished image is then drawn on the screen scaled and shifted by the fit.
int GameApplication::DrawFrames(render::Graphics& screen)
{
    if (mRenderTarget == nullptr)
        return mFrameManager->DrawAll(&screen);
    int rc = 0;
    {
        // The inner scope destroys the target's graphics before the target is used as an image
        // below.
        render::Graphics target(mRenderTarget);
        // The target needs its own clear, as OnWindowUpdate clears the screen alone; without it
        // the last frame would show through.
        rc = target.Clear(kClearAll, render::Color::Black, kClearDepth, kClearStencil);
        if (rc == 0)
            rc = mFrameManager->DrawAll(&target);
    }
    if (rc != 0)
        return rc;
    // The target's middle on the client area's middle.
    auto draw = screen.DrawImage(mRenderTarget);
    draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Scale2D(mTargetScale).Translate2D(mTargetOffset.x, mTargetOffset.y);
    return 0;
}

// Input is processed first, so the game and then the widgets update with what has just arrived. An
// error from UpdateGame skips the widget update.
int GameApplication::UpdateFrame(float dt)
{
    if (mInputOSX != nullptr)
        mInputOSX->ProcessEvents();
    if (const int rc = UpdateGame(dt))
        return rc;
    if (mFrameManager != nullptr)
        return mFrameManager->Update(dt);
    return 0;
}

// Does the work of one frame. The steps from BeginScene to ExecuteCommandsBuffer depend on their
// order, and an error in one of them returns at once without running the rest.
int GameApplication::OnWindowUpdate(float dt)
{
    // While the device is not ready the game stands still and nothing is drawn, but sound goes on.
    if (mRender != nullptr && !mRender->CheckDevice()) {
        SoundSystem::Poll();
        return 0;
    }
    const int updated = UpdateFrame(dt);
    // Once a frame, after the update, whatever it gave: the sound system's
    // notifications (ends, slides, fades, the playlist) and the music
    // stream's decoding ahead of the mixer, which stalls without it.
    SoundSystem::Poll();
    if (updated != 0)
        return updated;
    // Runs after the update has returned, so no handler of a queued object is still on the stack,
    // and before drawing. When the update fails, the queue waits for a later frame.
    ProcessDeferredDeletable();
    if (mRender == nullptr || mFrameManager == nullptr)
        return 0;

    if (const int rc = mRender->BeginScene())
        return rc;
    {
        // The scope makes the graphics object's destructor run before EndScene, while the scene is
        // still open.
        render::Graphics screen(mRender);
        if (const int rc = screen.Clear(kClearAll, render::Color::Black, kClearDepth, kClearStencil))
            return rc;
        if (const int rc = DrawFrames(screen))
            return rc;
        // The bars come after the frames, so they cover whatever the frames drew in those areas.
        if (mHasBars)
            if (const int rc = DrawSideRects(&screen))
                return rc;
    }
    if (const int rc = mRender->EndScene())
        return rc;
    if (const int rc = mRender->Present())
        return rc;
    return mRender->ExecuteCommandsBuffer();
}

render::Image* GameApplication::GetImage(const std::wstring& name, file::ImageContainer* container)
{
    if (mRender == nullptr)
        return nullptr;
    // Starts as null so that the delete after a failure is valid whether or not CreateImage left
    // an object behind.
    render::Image* image = nullptr;
    if (mRender->CreateImage(name, container, image, nullptr) != 0) {
        delete image;
        return nullptr;
    }
    return image;
}

// Finds a font by name, loads it on first use and sets its scale. An unknown font and one that
// fails to load are both recorded as a miss and give a nonzero result, and the caller's font
// pointer is then left unchanged.
int GameApplication::GetFont(const std::wstring& name, float scale, resource::ResPtr<render::Font>& font)
{
    resource::ResPtr<render::BMFont> found = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
    if (!found) {
        base::RecordMiss(base::MissKind::Font, name);
        return 1;
    }
    // Set before Load, so the renderer is in place if loading needs it.
    found->mRenderer = mRender;
    if (!found->IsLoaded())
        if (const int rc = found->Load()) {
            base::RecordMiss(base::MissKind::Font, name);
            return rc;
        }
    // The scale is stored on the font object itself, not on the pointer handed out.
    found->mFontScale = scale;
    font = found.Share<render::Font>();
    return 0;
}

// Creates an image and wraps it in a new layer. If there is no renderer or the image cannot be
// made, layer and info keep the values the caller passed in.
int GameApplication::CreateImageLayer(const std::wstring& name, file::ImageContainer* container,
                                      layer::ImageLayer*& layer, bool place, base::ImageInfo* info)
{
    if (mRender == nullptr)
        return 1;
    render::Image* image = nullptr;
    // Filled even when the caller wants no info, because placing the layer needs its rectangle.
    base::ImageInfo record;
    if (const int rc = mRender->CreateImage(name, container, image, &record))
        return rc;
    layer = new layer::ImageLayer;
    layer->SetImage(image, true);
    if (place) {
        const math::Point3& at = layer->GetPosition();
        // Only a real move marks the layer's transform changed.
        if (at.x != record.mPixelRect.x || at.y != record.mPixelRect.y)
            layer->SetPosition(record.mPixelRect.x, record.mPixelRect.y);
    }
    if (info != nullptr)
        *info = record;
    return 0;
}

// With a container only its own records are asked; without one the file manager looks for the name
// with the texture extensions.
bool GameApplication::IsImageExists(const std::wstring& name, file::ImageContainer* container)
{
    if (container != nullptr)
        return container->IsImageInfoExist(name);
    return file::FileManager::Instance()->IsFileExist(name, resource::ResourceTexture::GetExtStrs(),
                                                      resource::ResourceTexture::GetExtCount(), nullptr);
}

math::Point2<float> GameApplication::RealPointToGame(const math::Point2<float>& p)
{
    // The offset is added before scaling, so it is in window units. With offset (-100, 0) and
    // scale (0.5, 0.5), the point (300, 200) becomes (100, 100).
    return math::Point2<float>((p.x + mPointOffset.x) * mPointScale.x, (p.y + mPointOffset.y) * mPointScale.y);
}

// Turns a point by a quarter turn either way; other angles return it unchanged. In an 800 by 600
// window (10, 20) becomes (780, 10) for RotateAng1 and (20, 590) for RotateAng3. Without a window
// both sizes count as 0.
math::Point2<float> GameApplication::RotateCoords(const math::Point2<float>& p, input::ERotateCoordAng ang)
{
    const float width = mWindow != nullptr ? static_cast<float>(mWindow->GetWidth()) : 0.0f;
    const float height = mWindow != nullptr ? static_cast<float>(mWindow->GetHeight()) : 0.0f;
    switch (ang) {
    case input::RotateAng1: return math::Point2<float>(width - p.y, p.x);
    case input::RotateAng3: return math::Point2<float>(p.y, height - p.x);
    default: return p;
    }
}

// This and the callbacks that follow, MouseExit aside, forward to the frame manager. An event that
// comes while there is none is dropped and reported as success.
int GameApplication::MouseDown(const math::Point2<float>& p, input::MouseButton b)
{
    return mFrameManager != nullptr ? mFrameManager->MouseDown(p, b) : 0;
}

int GameApplication::MouseUp(const math::Point2<float>& p, input::MouseButton b)
{
    return mFrameManager != nullptr ? mFrameManager->MouseUp(p, b) : 0;
}

int GameApplication::MouseMove(const math::Point2<float>& p)
{
    return mFrameManager != nullptr ? mFrameManager->MouseMove(p) : 0;
}

int GameApplication::MouseDrag(const math::Point2<float>& p)
{
    return mFrameManager != nullptr ? mFrameManager->MouseDrag(p) : 0;
}

int GameApplication::MouseDoubleClick(const math::Point2<float>& p, input::MouseButton b)
{
    return mFrameManager != nullptr ? mFrameManager->MouseDoubleClick(p, b) : 0;
}

int GameApplication::MouseWheel(const math::Point2<float>& p, short units)
{
    return mFrameManager != nullptr ? mFrameManager->MouseWheel(p, units) : 0;
}

// Ignored on purpose of the interface: the over widget stays as the last move left it.
int GameApplication::MouseExit(const math::Point2<float>&)
{
    return 0;
}

int GameApplication::KeyDown(input::KeyboardButton key)
{
    return mFrameManager != nullptr ? mFrameManager->KeyDown(key) : 0;
}

int GameApplication::KeyUp(input::KeyboardButton key)
{
    return mFrameManager != nullptr ? mFrameManager->KeyUp(key) : 0;
}

int GameApplication::KeyChar(wchar_t ch)
{
    return mFrameManager != nullptr ? mFrameManager->KeyChar(ch) : 0;
}

int GameApplication::TouchesBegan(input::Touch** touches, unsigned count)
{
    return mFrameManager != nullptr ? mFrameManager->TouchesBegan(touches, static_cast<int>(count)) : 0;
}

int GameApplication::TouchesMoved(input::Touch** touches, unsigned count)
{
    return mFrameManager != nullptr ? mFrameManager->TouchesMoved(touches, static_cast<int>(count)) : 0;
}

int GameApplication::TouchesEnded(input::Touch** touches, unsigned count)
{
    return mFrameManager != nullptr ? mFrameManager->TouchesEnded(touches, static_cast<int>(count)) : 0;
}

int GameApplication::TouchesCancelled(input::Touch** touches, unsigned count)
{
    return mFrameManager != nullptr ? mFrameManager->TouchesCancelled(touches, static_cast<int>(count)) : 0;
}

void GameApplication::ShowSystemCursors(bool show)
{
    if (mWindow != nullptr)
        mWindow->ShowSystemCursors(show);
}

} // namespace framework

namespace framework {

// Carries out a switch; wasWindowed is the mode being left and info describes the one being
// entered. Towards full screen the window changes first and the renderer follows; towards a window
// the size is set, the renderer switches, and the window mode changes last. An error returns at
// once and can leave the switch half done, which SwitchScreenMode then undoes.
int GameApplication::ApplyScreenMode(bool wasWindowed, const InitInfo& info)
{
    const math::Point2<int> client(info.ClientWidth(), info.ClientHeight());
    if (wasWindowed) {
        LOG_DEBUG(L"SwitchWindowMode(false)\n");
        // The origin is set before the switch so that it is known when the window goes full
        // screen.
        mWindow->SetFullScreenOrigin(math::Point2<int>(info.mMonitorX, info.mMonitorY));
        if (const int rc = mWindow->SwitchWindowMode(client, false))
            return rc;
        LOG_DEBUG(L"mRender->SwitchScreenMode()\n");
        if (mRender != nullptr)
            if (const int rc = mRender->SwitchScreenMode(info.mRenderParam))
                return rc;
        return 0;
    }
    LOG_DEBUG(L"mWindow->SetWindowedSize()\n");
    mWindow->SetWindowedSize(client);
    LOG_DEBUG(L"mRender->SwitchScreenMode()\n");
    if (mRender != nullptr)
        if (const int rc = mRender->SwitchScreenMode(info.mRenderParam))
            return rc;
    LOG_DEBUG(L"SwitchWindowMode(true)\n");
    mWindow->SetDefaultWindowedOrigin(math::Point2<int>(info.mWindowX, info.mWindowY));
    return mWindow->SwitchWindowMode(client, true);
}

// Toggles between windowed and full screen. The new fit is held in locals and reaches the members
// only at the end, so a failure on the way leaves the old geometry in force.
int GameApplication::SwitchScreenMode()
{
    if (mWindow == nullptr)
        return 1;
    // The window's actual mode is read here, not the mWindowed setting, which start-up may have
    // overridden.
    const bool wasWindowed = mWindow->mIsWindowed;
    InitInfo info;
    ScreenFitMembers fit;
    if (const int rc = ComputeInitInfo(!wasWindowed, info, fit))
        return rc;
    // A window that would not fit: nothing changes.
    if (info.mForcedFullScreen)
        return 0;

    const InitInfo oldInfo = mCurrentInfo;
    // The target belongs to the old mode, so it goes before the renderer is prepared for the
    // switch. CheckRenderTarget makes a new one if the new mode uses one.
    delete mRenderTarget;
    mRenderTarget = nullptr;
    LOG_DEBUG(L"mRender->PrepareSwitchScreenMode()\n");
    int rc = mRender != nullptr ? mRender->PrepareSwitchScreenMode() : 0;
    // Each step runs only if those before it succeeded, so rc keeps the first error.
    if (rc == 0)
        rc = ApplyScreenMode(wasWindowed, info);
    if (rc == 0)
        rc = CheckRenderTarget(info);
    if (rc != 0) {
        // Back to the fit in force before, which the members still hold.
        LOG_LINE(L"screen mode switch failed (code %d); the mode in force before is restored") % rc;
        // mIsWindowed shows how far the failed switch got. If the window has already changed, the
        // switch is run in reverse from its present mode; if not, only the renderer needs its old
        // parameters back.
        if (mWindow->mIsWindowed != wasWindowed)
            ApplyScreenMode(mWindow->mIsWindowed, oldInfo);
        else if (mRender != nullptr)
            mRender->SwitchScreenMode(oldInfo.mRenderParam);
        // The old target was deleted above and must be made again. Results of the restoring steps
        // are not checked; the caller gets the error that started it.
        CheckRenderTarget(oldInfo);
        return rc;
    }
    CommitFit(fit);
    mCurrentInfo = info;
    // Sent last, so that receivers asking for the geometry already get the new fit, and only when
    // the window's mode really changed.
    if (mWindow->mIsWindowed != wasWindowed)
        base::Messenger::Send(SwitchScreenModeMessage(mWindow->mIsWindowed));
    return 0;
}

} // namespace framework
