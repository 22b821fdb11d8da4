/*
 * Turns a design size, a wider limit and the monitor list into a window position, a render size, a
 * view rectangle and the scales between screen pixels and game units. FitScreen picks a monitor,
 * settles windowed or full screen, works out the used area and its bars, then sets up either an
 * off-screen target or a direct projection. Results go only to the caller's info and fit, and
 * IsWindowTooLarge applies the same frame test without producing either.
 */
#include "ScreenFit.h"

#include "base/Ratio.h"
#include "math/Point3.h"

namespace framework {

namespace {

// FitScreen divides by terms of the screen ratio, so a monitor without a size must not be chosen.
bool HasSize(const app::MonitorData& m)
{
    return m.mWidth > 0 && m.mHeight > 0;
}

math::Point2<int> FrameOf(const ScreenFitInput& in, const math::Point2<int>& client)
{
    // Without a callback the frame is taken to add nothing to the client area.
    return in.mFrameSize ? in.mFrameSize(client) : client;
}

bool FrameExceeds(const math::Point2<int>& frame, const app::MonitorData& m)
{
    return frame.x > m.mVisibleWidth || frame.y > m.mVisibleHeight;
}

} // namespace

// Prefers the first main monitor that has a size, then the first sized one in the list. The result
// is -1 when there is none, so check it before indexing.
int ChooseMonitor(const std::vector<app::MonitorData>& monitors)
{
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].mIsMain && HasSize(monitors[i]))
            return static_cast<int>(i);
    for (size_t i = 0; i < monitors.size(); ++i)
        if (HasSize(monitors[i]))
            return static_cast<int>(i);
    return -1;
}

bool IsWindowTooLarge(const ScreenFitInput& in)
{
    const int index = ChooseMonitor(in.mMonitors);
    if (index < 0)
        return true;
    const math::Point2<int> client(static_cast<int>(in.mWideWidth), static_cast<int>(in.mBaseHeight));
    return FrameExceeds(FrameOf(in, client), in.mMonitors[static_cast<size_t>(index)]);
}

int FitScreen(const ScreenFitInput& in, InitInfo& info, ScreenFitMembers& fit)
{
    // These sizes become divisors below. Both early returns leave info and fit untouched, but a
    // failing mOrtho leaves them partly filled, so use them only after a zero result.
    if (in.mBaseWidth == 0 || in.mBaseHeight == 0 || in.mWideWidth == 0)
        return kFitNoDesignSize;
    const int index = ChooseMonitor(in.mMonitors);
    if (index < 0)
        return kFitNoUsableMonitor;
    const app::MonitorData& monitor = in.mMonitors[static_cast<size_t>(index)];

    const base::Ratio baseRatio(in.mBaseWidth, in.mBaseHeight);
    const base::Ratio wideRatio(in.mWideWidth, in.mBaseHeight);

    info.mForcedFullScreen = false;
    info.mMonitorX = monitor.mX;
    info.mMonitorY = monitor.mY;
    bool fullScreen = !in.mWindowed;
    if (in.mWindowed) {
        const math::Point2<int> client(static_cast<int>(in.mWideWidth), static_cast<int>(in.mBaseHeight));
        const math::Point2<int> frame = FrameOf(in, client);
        if (FrameExceeds(frame, monitor)) {
            // Tells a window that did not fit from a full screen that was asked for; mWindowed
            // ends up false in both cases.
            info.mForcedFullScreen = true;
            fullScreen = true;
        } else {
            // Centres the whole frame in the visible area: a 1366x796 frame in 1920x1040 visible
            // at (0, 40) lands at (277, 162). The render size below is the client area, without
            // the frame.
            info.mWindowX = (monitor.mVisibleWidth - frame.x) / 2 + monitor.mVisibleX;
            info.mWindowY = (monitor.mVisibleHeight - frame.y) / 2 + monitor.mVisibleY;
            info.mWindowWidth = frame.x;
            info.mWindowHeight = frame.y;
            info.mRenderParam.mWidth = static_cast<unsigned>(client.x);
            info.mRenderParam.mHeight = static_cast<unsigned>(client.y);
            info.mWindowed = true;
        }
    }
    if (fullScreen) {
        info.mWindowX = monitor.mX;
        info.mWindowY = monitor.mY;
        info.mWindowWidth = monitor.mWidth;
        info.mWindowHeight = monitor.mHeight;
        info.mRenderParam.mWidth = static_cast<unsigned>(monitor.mWidth);
        info.mRenderParam.mHeight = static_cast<unsigned>(monitor.mHeight);
        info.mWindowed = false;
    }

    const unsigned W = info.mRenderParam.mWidth;
    const unsigned H = info.mRenderParam.mHeight;
    const base::Ratio screenRatio(W, H);
    const unsigned bw = baseRatio.mNumerator, bh = baseRatio.mDenominator;
    const unsigned ww = wideRatio.mNumerator, wh = wideRatio.mDenominator;
    const unsigned sw = screenRatio.mNumerator, sh = screenRatio.mDenominator;

    fit.mHasBars = false;
    fit.mBarsLeftRight = false;
    fit.mBarRect1 = math::Rect<float>();
    fit.mBarRect2 = math::Rect<float>();

    // The comparisons and sizes below are unsigned and truncate, as the
    // stored sizes are; only the view's x and the bars are signed.
    unsigned usedWidth = W;
    unsigned usedHeight = H;
    base::Ratio viewRatio = screenRatio;
    float stretch = 1.0f;
    const float fw = static_cast<float>(W);
    const float fh = static_cast<float>(H);
    // Truncation keeps the first test exact: for 5:4 against 4:3, 3 * 5 / 4 gives 3, below 4. A
    // 1280x1024 screen then uses 960 rows for a 1024x768 design, with bars of 32.
    if (bh * sw / sh < bw || sw < bw * sh / bh) {
        // Narrower than the design area: bars above and below.
        usedHeight = bh * W / bw;
        const float bar = (fh - static_cast<float>(usedHeight)) * 0.5f;
        fit.mBarRect1 = math::Rect<float>(0.0f, 0.0f, fw, bar);
        fit.mBarRect2 = math::Rect<float>(0.0f, fh - bar, fw, bar);
        fit.mHasBars = true;
        viewRatio = baseRatio;
    } else if (sh * ww / wh < sw || ww < sw * wh / sh) {
        // Wider than the wide area.
        usedWidth = ww * H / wh;
        viewRatio = wideRatio;
        if (in.mUseSideBars) {
            const float bar = (fw - static_cast<float>(usedWidth)) * 0.5f;
            fit.mBarRect1 = math::Rect<float>(0.0f, 0.0f, bar, fh);
            fit.mBarRect2 = math::Rect<float>(fw - bar, 0.0f, bar, fh);
            fit.mHasBars = true;
            fit.mBarsLeftRight = true;
        } else {
            stretch = fw / static_cast<float>(usedWidth);
        }
    }
    const float u = static_cast<float>(usedWidth) * stretch;
    const float usedH = static_cast<float>(usedHeight);

    // The view keeps the design height and varies in width: 1920x1200 with a 1024x768 design gives
    // 1228, so vx is -102 and the design area stays centred.
    const unsigned viewWidth = viewRatio.mNumerator * in.mBaseHeight / viewRatio.mDenominator;
    const float vw = static_cast<float>(viewWidth);
    const float vh = static_cast<float>(in.mBaseHeight);
    // Signed: the view is wider than the design area on every wide screen.
    const float vx =
        static_cast<float>(static_cast<long long>(in.mBaseWidth) - static_cast<long long>(viewWidth)) * 0.5f;
    const float vy = 0.0f;
    fit.mViewRect = math::Rect<float>(vx, vy, vw, vh);

    fit.mPointScale = math::Point2<float>(vw / u, vh / usedH);
    // The offset is in screen pixels, to be added before scaling: the used area's left edge, (fw -
    // u) / 2, then maps to vx.
    fit.mPointOffset = math::Point2<float>((u - fw) * 0.5f + vx / fit.mPointScale.x, (usedH - fh) * 0.5f);

    // Taken when the used area is taller than the design: the scene is rendered at view size and
    // enlarged afterwards by mTargetScale. The bars stay in screen pixels on this path.
    if (usedHeight > in.mBaseHeight) {
        info.mUseRenderTarget = true;
        info.mRenderParam.mBuildOrthoProjection = true;
        info.mRenderParam.mScaleX = 1.0f;
        info.mRenderParam.mScaleY = 1.0f;
        info.mRenderParam.mOffsetX = 0.0f;
        info.mRenderParam.mOffsetY = 0.0f;
        info.mTargetWidth = viewWidth;
        info.mTargetHeight = in.mBaseHeight;
        info.mTargetViewMatrix.MakeIdentity();
        info.mTargetViewMatrix.ApplyTranslation(math::Point3(-vx, -vy, 0.0f));
        math::Matrix4 ortho;
        if (const int rc = in.mOrtho ? in.mOrtho(vw, vh, true, ortho) : 0)
            return rc;
        info.mTargetViewMatrix *= ortho;
        info.mTargetOffsetX = -vx;
        info.mTargetOffsetY = -vy;
        info.mTargetScaleX = 1.0f;
        info.mTargetScaleY = 1.0f;
        fit.mTargetScale = math::Point2<float>(u / vw, usedH / vh);
        fit.mTargetOffset = math::Point2<float>(fw * 0.5f, fh * 0.5f);
        return 0;
    }

    info.mUseRenderTarget = false;
    info.mRenderParam.mBuildOrthoProjection = false;
    const float sx = u / vw;
    const float sy = usedH / vh;
    const float left = (fw - u) * 0.5f;
    const float top = (fh - usedH) * 0.5f;
    math::Matrix4& projection = info.mRenderParam.mProjection;
    projection.MakeIdentity();
    projection.ApplyTranslation(math::Point3(-vx, -vy, 0.0f));
    projection.ApplyScale(math::Point3(sx, sy, 1.0f));
    projection.ApplyTranslation(math::Point3(left, top, 0.0f));
    math::Matrix4 ortho;
    if (const int rc = in.mOrtho ? in.mOrtho(fw, fh, false, ortho) : 0)
        return rc;
    projection *= ortho;
    info.mRenderParam.mScaleX = sx;
    info.mRenderParam.mScaleY = sy;
    // Offsets are in game units, applied before the scale: (x + left / sx - vx) * sx equals the
    // projection's (x - vx) * sx + left.
    info.mRenderParam.mOffsetX = left / sx - vx;
    info.mRenderParam.mOffsetY = top / sy - vy;
    fit.mTargetScale = math::Point2<float>(1.0f, 1.0f);
    fit.mTargetOffset = math::Point2<float>(0.0f, 0.0f);

    // Bars go through the same projection as the scene, so they are converted to game units. On
    // 640x512 with a 1024x768 design, the scale is 0.625 and top is 16: the lower bar moves from y
    // 496 to 768, just under the view, and its height from 16 to 25.6.
    if (fit.mHasBars) {
        for (math::Rect<float>* bar : {&fit.mBarRect1, &fit.mBarRect2}) {
            bar->x = (bar->x - left) / sx + vx;
            bar->y = (bar->y - top) / sy + vy;
            bar->width /= sx;
            bar->height /= sy;
        }
    }
    return 0;
}

} // namespace framework
