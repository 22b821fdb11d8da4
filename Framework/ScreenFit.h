#pragma once
// Screen fitting: for the window or the whole screen, which part of the game
// space is shown, where black bars fill the rest, how window points map to
// game points, and whether the frames are drawn into an off-screen target of
// view size that is then scaled onto the screen. A pure function of its
// inputs, so that start-up and every screen-mode switch compute the same fit.
#include <functional>
#include <vector>

#include "App/OSX/MonitorInfoOSX.h"
#include "math/Matrix4.h"
#include "math/Point2.h"
#include "math/Rect.h"
#include "render/RenderState.h"

namespace framework {

// The result of one fit that the window and the renderer are set up with.
struct InitInfo
{
    // Origin of the window on the screen, and its frame size (content plus
    // decorations in window mode, the screen size in full screen).
    int mWindowX = 0;
    int mWindowY = 0;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    bool mWindowed = true;
    // Origin of the chosen monitor, which full screen covers from.
    int mMonitorX = 0;
    int mMonitorY = 0;
    // Client size, projection and scissor conversion. The renderer builds a
    // plain pixel projection of the client area when an off-screen target is
    // used (mBuildOrthoProjection), else takes mProjection.
    render::RenderInitParam mRenderParam;
    // A window was asked for but does not fit the monitor.
    bool mForcedFullScreen = false;
    bool mUseRenderTarget = false;
    unsigned mTargetWidth = 0;
    unsigned mTargetHeight = 0;
    math::Matrix4 mTargetViewMatrix;
    float mTargetScaleX = 1.0f;
    float mTargetScaleY = 1.0f;
    float mTargetOffsetX = 0.0f;
    float mTargetOffsetY = 0.0f;

    int ClientWidth() const { return static_cast<int>(mRenderParam.mWidth); }
    int ClientHeight() const { return static_cast<int>(mRenderParam.mHeight); }
};

// What a fit decides for the application's own members.
struct ScreenFitMembers
{
    math::Rect<float> mViewRect;
    math::Point2<float> mPointScale{1.0f, 1.0f};
    math::Point2<float> mPointOffset{0.0f, 0.0f};
    bool mHasBars = false;
    bool mBarsLeftRight = false;
    // In game coordinates when drawing directly, in client pixels with a target.
    math::Rect<float> mBarRect1;
    math::Rect<float> mBarRect2;
    math::Point2<float> mTargetScale{1.0f, 1.0f};
    math::Point2<float> mTargetOffset{0.0f, 0.0f};
};

// An orthographic projection of width x height, y up when the flag is set.
using OrthoBuilder = std::function<int(float width, float height, bool yUp, math::Matrix4& out)>;
// The frame size the window system gives a window of that client size.
using FrameSizeForClient = std::function<math::Point2<int>(const math::Point2<int>& client)>;

struct ScreenFitInput
{
    bool mWindowed = true;
    unsigned mBaseWidth = 0;
    unsigned mBaseHeight = 0;
    unsigned mWideWidth = 0;
    bool mUseSideBars = true;
    std::vector<app::MonitorData> mMonitors;
    FrameSizeForClient mFrameSize;
    OrthoBuilder mOrtho;
};

// Result codes of FitScreen besides the ortho builder's own.
constexpr int kFitNoUsableMonitor = 1;
constexpr int kFitNoDesignSize = 1;

// The monitor a fit uses: the first main one, else the first, skipping
// monitors of zero size; -1 when none has a size.
int ChooseMonitor(const std::vector<app::MonitorData>& monitors);

// Whether a window whose client is wide width x base height would not fit
// the chosen monitor's visible frame.
bool IsWindowTooLarge(const ScreenFitInput& in);

// 0, or an error with info and fit left partly written.
int FitScreen(const ScreenFitInput& in, InitInfo& info, ScreenFitMembers& fit);

} // namespace framework
