/*
 * Checks the arithmetic that fits a 1024 x 768 design area, widened to at most 1366, onto windows
 * and screens of many sizes. Monitor and GameInput build the input, FitScreen fills an InitInfo
 * and a ScreenFitMembers, and the tests compare both with values worked out by hand. The table
 * test checks view, point conversion, off-screen target and bars together for each size; the later
 * tests take up single matters such as projection matrices, window placement, forced full screen
 * and the choice of monitor.
 */
#include "ScreenFit.h"

#include <gtest/gtest.h>

#include "math/Point3.h"

namespace {

using framework::FitScreen;
using framework::InitInfo;
using framework::ScreenFitInput;
using framework::ScreenFitMembers;

constexpr float kTolerance = 1e-4f;

// The renderer's projections: y down for the screen, y up for targets.
int Ortho(float width, float height, bool yUp, math::Matrix4& out)
{
    out.BuildProjectionMatrixOrtho2D(width, height, yUp, 0.0f);
    return 0;
}

// The visible area equals the whole screen, so a window may use every pixel unless a test shrinks
// mVisibleHeight afterwards.
app::MonitorData Monitor(int w, int h, bool isMain = true)
{
    app::MonitorData m;
    m.mWidth = w;
    m.mHeight = h;
    m.mVisibleWidth = w;
    m.mVisibleHeight = h;
    m.mIsMain = isMain;
    return m;
}

// mFrameSize and mUseSideBars keep their defaults; tests that need decorations or a stretched
// picture set them later. The views that start at x = -171 follow from the widths given here:
// (1366 - 1024) / 2 = 171.
ScreenFitInput GameInput(bool windowed, std::vector<app::MonitorData> monitors)
{
    ScreenFitInput in;
    in.mWindowed = windowed;
    in.mBaseWidth = 1024;
    in.mBaseHeight = 768;
    in.mWideWidth = 1366;
    in.mMonitors = std::move(monitors);
    in.mOrtho = Ortho;
    return in;
}

// One size with its expected fit. A game coordinate is (client pixel + pointOffset) x pointScale,
// so the offset is in pixels and the scale in game units per pixel. On 1920 x 1080 the view is
// 1920 x 768 / 1080 = 1365.3 wide, cut to 1365, and its left edge is (1024 - 1365) / 2 = -170.5.
struct FitRow
{
    const char* name;
    int width;
    int height;
    bool windowed;
    math::Rect<float> view;
    math::Point2<float> pointScale;
    math::Point2<float> pointOffset;
    bool target;
    unsigned targetWidth;
    // Client pixels per target pixel, the inverse of pointScale: 1440 / 1228 = 1.1726 against 1228
    // / 1440 = 0.8528.
    math::Point2<float> targetScale;
    math::Point2<float> targetCentre;
    // With bars, the point offset takes in the bar as well. On 2560 x 1080 the picture is 1366 x
    // 1080 / 768 = 1920.9 pixels wide, cut to 1920, which leaves 320 on each side; the offset is
    // -171 / 0.7114583 - 320 = -560.35.
    bool bars;
    math::Rect<float> bar1; // client pixels (rows with a target)
    math::Rect<float> bar2;
};

// The worked values of the game's sizes.
const FitRow kRows[] = {
    {"window1366x768", 1366, 768, true, {-171, 0, 1366, 768}, {1, 1}, {-171, 0}, false, 0, {}, {}, false, {}, {}},
    {"screen1024x768", 1024, 768, false, {0, 0, 1024, 768}, {1, 1}, {0, 0}, false, 0, {}, {}, false, {}, {}},
    {"screen1152x720",
     1152,
     720,
     false,
     {-102, 0, 1228, 768},
     {1.0659722f, 1.0666667f},
     {-95.687294f, 0},
     false,
     0,
     {},
     {},
     false,
     {},
     {}},
    {"screen1440x900",
     1440,
     900,
     false,
     {-102, 0, 1228, 768},
     {0.8527778f, 0.8533334f},
     {-119.609123f, 0},
     true,
     1228,
     {1.1726384f, 1.171875f},
     {720, 450},
     false,
     {},
     {}},
    {"screen1920x1080",
     1920,
     1080,
     false,
     {-170.5f, 0, 1365, 768},
     {0.7109375f, 0.7111111f},
     {-239.824173f, 0},
     true,
     1365,
     {1.4065934f, 1.40625f},
     {960, 540},
     false,
     {},
     {}},
    {"screen1280x1024",
     1280,
     1024,
     false,
     {0, 0, 1024, 768},
     {0.8f, 0.8f},
     {0, -32},
     true,
     1024,
     {1.25f, 1.25f},
     {640, 512},
     true,
     {0, 0, 1280, 32},
     {0, 992, 1280, 32}},
    {"screen2560x1080",
     2560,
     1080,
     false,
     {-171, 0, 1366, 768},
     {0.7114583f, 0.7111111f},
     {-560.351379f, 0},
     true,
     1366,
     {1.4055637f, 1.40625f},
     {1280, 540},
     true,
     {0, 0, 320, 1080},
     {2240, 0, 320, 1080}},
};

// A failure is reported at these lines and not at the caller's, so in the table test the traced
// row name tells which size was wrong.
void ExpectRect(const math::Rect<float>& want, const math::Rect<float>& got)
{
    EXPECT_NEAR(want.x, got.x, kTolerance);
    EXPECT_NEAR(want.y, got.y, kTolerance);
    EXPECT_NEAR(want.width, got.width, kTolerance);
    EXPECT_NEAR(want.height, got.height, kTolerance);
}

void ExpectPoint(const math::Point2<float>& want, const math::Point2<float>& got)
{
    EXPECT_NEAR(want.x, got.x, kTolerance);
    EXPECT_NEAR(want.y, got.y, kTolerance);
}

} // namespace

TEST(ScreenFit, WorkedTableOfWindowAndScreenSizes)
{
    for (const FitRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // ASSERT_EQ returns from the function it stands in. Inside this lambda it ends just the
        // current row, and the remaining sizes are still checked.
        [&] {
            InitInfo info;
            ScreenFitMembers fit;
            ASSERT_EQ(0, FitScreen(GameInput(row.windowed, {Monitor(row.width, row.height)}), info, fit));
            EXPECT_EQ(row.windowed, info.mWindowed);
            EXPECT_FALSE(info.mForcedFullScreen);
            EXPECT_EQ(row.width, info.ClientWidth());
            EXPECT_EQ(row.height, info.ClientHeight());
            ExpectRect(row.view, fit.mViewRect);
            ExpectPoint(row.pointScale, fit.mPointScale);
            ExpectPoint(row.pointOffset, fit.mPointOffset);
            // In the table, sizes of at most 768 rows are drawn directly and taller ones go
            // through the target, which also needs its own projection.
            EXPECT_EQ(row.target, info.mUseRenderTarget);
            EXPECT_EQ(row.target, info.mRenderParam.mBuildOrthoProjection);
            if (row.target) {
                EXPECT_EQ(row.targetWidth, info.mTargetWidth);
                EXPECT_EQ(768u, info.mTargetHeight);
                ExpectPoint(row.targetScale, fit.mTargetScale);
                ExpectPoint(row.targetCentre, fit.mTargetOffset);
                // Negating the left edge shifts game x so that the view begins at 0 in the target:
                // -170.5 + 170.5 = 0.
                EXPECT_FLOAT_EQ(-row.view.x, info.mTargetOffsetX);
                EXPECT_FLOAT_EQ(1.0f, info.mTargetScaleX);
            }
            EXPECT_EQ(row.bars, fit.mHasBars);
            if (row.bars) {
                ExpectRect(row.bar1, fit.mBarRect1);
                ExpectRect(row.bar2, fit.mBarRect2);
            }
        }();
    }
}

TEST(ScreenFit, PointMappingOfTheWindowCornerAndTheScreenMiddle)
{
    // A press at the left edge of a 1366 x 768 window is at game x -171.
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(GameInput(true, {Monitor(1366, 768)}), info, fit));
    EXPECT_FLOAT_EQ(-171.0f, (0.0f + fit.mPointOffset.x) * fit.mPointScale.x);
    EXPECT_FLOAT_EQ(0.0f, (0.0f + fit.mPointOffset.y) * fit.mPointScale.y);

    // Inside the top bar of a 5:4 screen the point lies above the design area;
    // the middle of the screen is the middle of the design area.
    ASSERT_EQ(0, FitScreen(GameInput(false, {Monitor(1280, 1024)}), info, fit));
    // Scale 0.8 and offset (0, -32) give 640 x 0.8 = 512 and (512 - 32) x 0.8 = 384. The first row
    // below the bar gives (32 - 32) x 0.8 = 0.
    EXPECT_FLOAT_EQ(512.0f, (640.0f + fit.mPointOffset.x) * fit.mPointScale.x);
    EXPECT_FLOAT_EQ(384.0f, (512.0f + fit.mPointOffset.y) * fit.mPointScale.y);
    EXPECT_FLOAT_EQ(0.0f, (32.0f + fit.mPointOffset.y) * fit.mPointScale.y);
}

TEST(ScreenFit, DirectProjectionMapsTheViewOntoTheClientArea)
{
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(GameInput(true, {Monitor(1366, 768)}), info, fit));
    // The view's corners land on the corners of clip space (y down).
    math::Point3 out;
    info.mRenderParam.mProjection.TransformVect(math::Point3(-171.0f, 0.0f, 0.0f), out);
    EXPECT_NEAR(-1.0f, out.x, kTolerance);
    EXPECT_NEAR(1.0f, out.y, kTolerance);
    // The right edge of the view is -171 + 1366 = 1195.
    info.mRenderParam.mProjection.TransformVect(math::Point3(1195.0f, 768.0f, 0.0f), out);
    EXPECT_NEAR(1.0f, out.x, kTolerance);
    EXPECT_NEAR(-1.0f, out.y, kTolerance);
    // Scissor rectangles: pixel = (game + offset) x scale.
    EXPECT_FLOAT_EQ(171.0f, info.mRenderParam.mOffsetX);
    EXPECT_FLOAT_EQ(1.0f, info.mRenderParam.mScaleX);
}

TEST(ScreenFit, TargetViewMatrixMapsTheViewOntoTheTarget)
{
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(GameInput(false, {Monitor(1920, 1080)}), info, fit));
    math::Point3 out;
    // The target's y axis points up, so game y 0 lands on -1 and 768 on 1, the reverse of the
    // direct projection.
    info.mTargetViewMatrix.TransformVect(math::Point3(-170.5f, 0.0f, 0.0f), out);
    EXPECT_NEAR(-1.0f, out.x, kTolerance);
    EXPECT_NEAR(-1.0f, out.y, kTolerance);
    info.mTargetViewMatrix.TransformVect(math::Point3(1194.5f, 768.0f, 0.0f), out);
    EXPECT_NEAR(1.0f, out.x, kTolerance);
    EXPECT_NEAR(1.0f, out.y, kTolerance);
}

TEST(ScreenFit, DirectBarsAreConvertedToGameCoordinates)
{
    // An 800 x 700 screen is narrower than 4:3 and not taller than 768
    // after fitting: bars above and below, drawn directly.
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(GameInput(false, {Monitor(800, 700)}), info, fit));
    ASSERT_FALSE(info.mUseRenderTarget);
    ASSERT_TRUE(fit.mHasBars);
    // The width sets the scale: 800 / 1024 = 0.78125 pixels per unit, and 768 units then take 600
    // of the 700 rows.
    EXPECT_FALSE(fit.mBarsLeftRight);
    // Used height 600: 50 pixel bars, which are 64 game units at scale 0.78125.
    ExpectRect({0, -64, 1024, 64}, fit.mBarRect1);
    ExpectRect({0, 768, 1024, 64}, fit.mBarRect2);
}

TEST(ScreenFit, WindowCentredInTheVisibleFrameWithItsDecorations)
{
    ScreenFitInput in = GameInput(true, {Monitor(2560, 1080)});
    in.mMonitors[0].mVisibleY = 30;
    in.mMonitors[0].mVisibleHeight = 1050;
    in.mFrameSize = [](const math::Point2<int>& c) { return math::Point2<int>(c.x + 2, c.y + 24); };
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(in, info, fit));
    EXPECT_TRUE(info.mWindowed);
    // The decorated size is centred, not the client area: x is (2560 - 1368) / 2 = 596, and y is
    // (1050 - 792) / 2 = 129 plus the 30 rows above the visible area.
    EXPECT_EQ((2560 - 1368) / 2, info.mWindowX);
    EXPECT_EQ((1050 - 792) / 2 + 30, info.mWindowY);
    EXPECT_EQ(1368, info.mWindowWidth);
    EXPECT_EQ(792, info.mWindowHeight);
    // The client stays the wide area.
    EXPECT_EQ(1366, info.ClientWidth());
    EXPECT_EQ(768, info.ClientHeight());
}

TEST(ScreenFit, WindowThatDoesNotFitIsForcedToFullScreen)
{
    InitInfo info;
    ScreenFitMembers fit;
    // 1280 columns cannot hold the 1366 the window needs. The call still succeeds and describes a
    // full screen fit instead.
    ASSERT_EQ(0, FitScreen(GameInput(true, {Monitor(1280, 1024)}), info, fit));
    EXPECT_TRUE(info.mForcedFullScreen);
    EXPECT_FALSE(info.mWindowed);
    EXPECT_EQ(1280, info.ClientWidth());
    EXPECT_EQ(1024, info.ClientHeight());
    EXPECT_TRUE(fit.mHasBars); // the 5:4 fit with bars above and below
    EXPECT_FALSE(fit.mBarsLeftRight);
    EXPECT_TRUE(framework::IsWindowTooLarge(GameInput(true, {Monitor(1280, 1024)})));

    // Decorations alone can make the window too tall.
    ScreenFitInput in = GameInput(true, {Monitor(1366, 768)});
    EXPECT_FALSE(framework::IsWindowTooLarge(in));
    // The bare window fills 1366 x 768 exactly and counts as fitting; 769 rows against 768 do not.
    in.mFrameSize = [](const math::Point2<int>& c) { return math::Point2<int>(c.x, c.y + 1); };
    EXPECT_TRUE(framework::IsWindowTooLarge(in));
}

TEST(ScreenFit, MonitorChoiceSkipsScreensWithoutASize)
{
    app::MonitorData broken; // a screen that could not be read
    broken.mIsMain = true;
    // The main monitor wins over an earlier entry, and without a main one the first usable entry
    // is taken. A screen without a size is passed over even when it is the main one, and -1 means
    // that none can be used.
    EXPECT_EQ(1, framework::ChooseMonitor({Monitor(800, 600, false), Monitor(1920, 1080, true)}));
    EXPECT_EQ(0, framework::ChooseMonitor({Monitor(800, 600, false), Monitor(1920, 1080, false)}));
    EXPECT_EQ(1, framework::ChooseMonitor({broken, Monitor(1024, 768, false)}));
    EXPECT_EQ(-1, framework::ChooseMonitor({broken}));
    EXPECT_EQ(-1, framework::ChooseMonitor({}));

    InitInfo info;
    ScreenFitMembers fit;
    EXPECT_NE(0, FitScreen(GameInput(false, {broken}), info, fit));
    EXPECT_NE(0, FitScreen(GameInput(false, {}), info, fit));
}

TEST(ScreenFit, FullScreenOriginIsTheDisplayBoundsOrigin)
{
    app::MonitorData second = Monitor(1920, 1080);
    // The main screen lies to the right of a 1366 wide one, so a window placed at 0 would cover
    // the wrong screen.
    second.mX = 1366;
    second.mVisibleX = 1366;
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(GameInput(false, {Monitor(1366, 768, false), second}), info, fit));
    EXPECT_EQ(1366, info.mWindowX);
    EXPECT_EQ(0, info.mWindowY);
    EXPECT_EQ(1920, info.mWindowWidth);
}

TEST(ScreenFit, WithoutSideBarsAWideScreenIsStretched)
{
    ScreenFitInput in = GameInput(false, {Monitor(2560, 1080)});
    in.mUseSideBars = false;
    InitInfo info;
    ScreenFitMembers fit;
    ASSERT_EQ(0, FitScreen(in, info, fit));
    EXPECT_FALSE(fit.mHasBars);
    ExpectRect({-171, 0, 1366, 768}, fit.mViewRect);
    // The view stays at 1366 units but now fills all 2560 columns, so the axes scale differently:
    // 1.874 across and 1.406 down.
    EXPECT_NEAR(1366.0f / 2560.0f, fit.mPointScale.x, kTolerance);
    ExpectPoint({2560.0f / 1366.0f, 1080.0f / 768.0f}, fit.mTargetScale);
}
