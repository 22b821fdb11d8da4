#pragma once
// The application object a game derives from. It owns the window task, the
// renderer, the input queue, the frame manager, the parsed "data/game.xml",
// the off-screen render target and the screen fit; it runs
// post-initialisation in a fixed order, turns window points into game
// points, runs the frame and switches between window and full screen.
//
// The game overrides the hooks (ApplySettings, InitGame, UpdateGame,
// DrawSideRects, SwitchScreenMode, the activation and key handlers), not
// the public steps.
#include <string>

#include <tinyxml2.h>

#include "App/Application.h"
#include "App/OSX/MonitorInfoOSX.h"
#include "Input/CoordConverter.h"
#include "Input/InputListener.h"
#include "Resource/ResPtr.h"
#include "ScreenFit.h"
#include "base/DeferredDeleteManager.h"
#include "math/Point2.h"
#include "math/Rect.h"

struct SwitchScreenModeRequestMessage;

namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace input {
class InputOSX;
}
namespace render {
class Graphics;
class Font;
class Image;
class Render;
class RenderTargetImage;
} // namespace render
namespace widget {
class BaseBoard;
class FrameManager;
} // namespace widget

namespace framework {

class GameWindow;

class GameApplication : public app::Application,
                        public input::InputListener,
                        public input::CoordConverter,
                        public base::DeferredDeleteManager
{
public:
    using InitInfo = framework::InitInfo;

    GameApplication();
    ~GameApplication() override;

    int PostInitApplication() override;

    // --- hooks
    virtual int DrawSideRects(render::Graphics* graphics);
    // One frame; the window task's update.
    virtual int OnWindowUpdate(float dt);
    void OnApplicationActivate() override {}
    void OnApplicationDeactivate() override {}
    // Toggles between window and full screen.
    virtual int SwitchScreenMode();
    math::Point2<float> RealPointToGame(const math::Point2<float>& point) override;
    math::Point2<float> RotateCoords(const math::Point2<float>& point, input::ERotateCoordAng ang) override;
    int MouseDown(const math::Point2<float>& point, input::MouseButton button) override;
    int MouseUp(const math::Point2<float>& point, input::MouseButton button) override;
    int MouseMove(const math::Point2<float>& point) override;
    int MouseDrag(const math::Point2<float>& point) override;
    int MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button) override;
    int MouseWheel(const math::Point2<float>& point, short units) override;
    int MouseExit(const math::Point2<float>& point) override;
    int KeyDown(input::KeyboardButton key) override;
    int KeyUp(input::KeyboardButton key) override;
    int KeyChar(wchar_t ch) override;
    int TouchesBegan(input::Touch** touches, unsigned count) override;
    int TouchesMoved(input::Touch** touches, unsigned count) override;
    int TouchesEnded(input::Touch** touches, unsigned count) override;
    int TouchesCancelled(input::Touch** touches, unsigned count) override;
    // The last step of post-initialisation: load what the first screen
    // needs and show the first board (ToBoard).
    virtual int InitGame() = 0;
    // Once per frame, after the input and before the frames.
    virtual int UpdateGame(float dt) = 0;
    // Before the window exists: set mWindowTitle and mWindowed.
    virtual int ApplySettings() { return 0; }

    // Replaces the current board; the new one joins the frames at the frame
    // manager's next update. A board whose Init fails is deleted and the
    // earlier one stays.
    int ToBoard(widget::BaseBoard* board);
    // Whether a window of the wide area would not fit the monitor.
    bool IsForceFullScreen();
    void ShowSystemCursors(bool show);
    // An image of the named texture in the container (a plain path without
    // one), owned by the caller; null on failure.
    render::Image* GetImage(const std::wstring& name, file::ImageContainer* container = nullptr);
    // The named bitmap font, loaded on the renderer and drawn at scale, into
    // font (releasing what it held); a failed load returns its code and
    // leaves font as it was.
    int GetFont(const std::wstring& name, float scale, resource::ResPtr<render::Font>& font);
    // A new image layer (in layer) owning the image of the named texture in
    // the container, placed at the image's layout position when place is
    // set; info receives the image's layout record. On failure nothing is made.
    int CreateImageLayer(const std::wstring& name, file::ImageContainer* container, layer::ImageLayer*& layer,
                         bool place, base::ImageInfo* info = nullptr);
    // Whether the container has the image, or the file manager finds the
    // name with one of the texture extensions.
    bool IsImageExists(const std::wstring& name, file::ImageContainer* container = nullptr);

    // Fits for the asked mode and takes the fit as the current one.
    int GetInitInfo(bool windowed, InitInfo& info);
    // Fits without changing anything.
    int ComputeInitInfo(bool windowed, InitInfo& info, ScreenFitMembers& fit);
    // Makes the render target of a fit that asks for one.
    int CheckRenderTarget(const InitInfo& info);

    void OnSwitchScreenModeRequest(const SwitchScreenModeRequestMessage& message);
    // The fit in force.
    const InitInfo& GetCurrentInfo() const { return mCurrentInfo; }

    static GameApplication* mInstance;

    GameWindow* mWindow = nullptr;
    render::Render* mRender = nullptr;
    widget::FrameManager* mFrameManager = nullptr;
    input::InputOSX* mInputOSX = nullptr;
    std::wstring mCompanyName;
    std::wstring mProductName;
    std::wstring mWindowTitle;
    // The window's icon, an image file of the resources folder; none when
    // empty. A file that cannot be decoded is logged and the window has none.
    std::wstring mWindowIcon;
    unsigned mBaseWidth = 0;
    unsigned mBaseHeight = 0;
    unsigned mWideWidth = 0;
    bool mWindowed = true;
    app::MonitorInfoOSX mMonitorInfo;
    math::Point2<float> mPointScale{1.0f, 1.0f};
    math::Point2<float> mPointOffset{0.0f, 0.0f};
    tinyxml2::XMLDocument mGameXml{true};
    render::RenderTargetImage* mRenderTarget = nullptr;
    math::Point2<float> mTargetScale{1.0f, 1.0f};
    math::Point2<float> mTargetOffset{0.0f, 0.0f};
    math::Rect<float> mViewRect;
    math::Rect<float> mWideRect;
    bool mUseSideBars = true;
    bool mHasBars = false;
    bool mBarsLeftRight = false;
    math::Rect<float> mBarRect1;
    math::Rect<float> mBarRect2;
    widget::BaseBoard* mBoard = nullptr;

protected:
    // The renderer of this platform.
    virtual render::Render* CreateRender();
    // The screens as the window system lists them.
    std::vector<app::MonitorData> ReadMonitors();
    ScreenFitInput MakeFitInput(bool windowed);
    void CommitFit(const ScreenFitMembers& fit);
    ScreenFitMembers CurrentFit() const;
    // The renderer's and the window's part of a switch; 0 or the failing code.
    int ApplyScreenMode(bool wasWindowed, const InitInfo& info);
    // The frames, straight to the screen or through the off-screen target.
    int DrawFrames(render::Graphics& screen);
    // The frame's input, game update and frames' update; 0 or the failing code.
    int UpdateFrame(float dt);
    // Decodes mWindowIcon and gives it to the window.
    void SetWindowIcon();

private:
    // The last fit that was applied, for restoring a failed switch.
    InitInfo mCurrentInfo;
};

} // namespace framework
