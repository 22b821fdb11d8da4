/*
 * Runs a whole application inside a test: RunScenario builds a ShellTestApp, launches it through
 * the platform application and its delegate, hands it to the scenario and tears it down. On the
 * way the hooks and the RecordingBoard append lines to one process-wide list, which a scenario
 * reads or clears through Events. Frames come from PumpAndTick or from the platform application's
 * own loop, and the counters around OnWindowUpdate tell how far they got. Failures leave the child
 * process as its exit code.
 */
#include "ShellTestApp.h"

#include "App/ApplicationMain.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/Window.h"
#include "GameWindow.h"
#include "TempDir.h"
#include "render/Graphics.h"
#include "render/OpenGL/RenderOSX.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>

namespace shell_test {

namespace {

// The z coordinate is left out, and %g drops trailing zeros: "down" at (100, 50.5) gives "down 100
// 50.5".
std::string PointText(const char* what, const math::Point3& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %g %g", what, static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The cast is unchecked, so the current instance has to be a ShellTestApp. Without an instance the
// result is null, which callers test for.
ShellTestApp* TestApp()
{
    return static_cast<ShellTestApp*>(framework::GameApplication::mInstance);
}

// The OpenGL back end, refusing switches while the application asks it to.
class SwitchRefusingRender : public render::RenderOSX
{
public:
    // Refuses one switch per application. With failRenderSwitch at 7, the first switch asked for
    // while the window is not windowed returns 7 and raises mRefusedSwitches to 1; that count then
    // lets later switches through to the real back end.
    ZUResultEnum SwitchScreenMode(const render::RenderInitParam& param) override
    {
        ShellTestApp* app = TestApp();
        if (app != nullptr && app->mConfig.failRenderSwitch != 0 && app->mWindow->IsWindowed() == false &&
            app->mRefusedSwitches == 0) {
            ++app->mRefusedSwitches;
            return app->mConfig.failRenderSwitch;
        }
        return RenderOSX::SwitchScreenMode(param);
    }
};

} // namespace

// The list is built on first use and handed out by reference, so a scenario can clear it between
// steps. A forked child fills its own copy, so the parent never sees these entries.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void Record(const std::string& event)
{
    Events().push_back(event);
    ShellTestApp* app = TestApp();
    if (app != nullptr && app->mConfig.echoEvents) {
        std::printf("EVENT %s\n", event.c_str());
        // The child's output goes to a file and is buffered; without the flush a parent waiting
        // for this text could time out.
        std::fflush(stdout);
    }
}

std::string FixtureResources()
{
    return testing_support::SourceDir() + "/Framework/fixtures/resources";
}

RecordingBoard::RecordingBoard(const std::string& name, ZUResultEnum initResult)
    : mName(name), mInitResult(initResult)
{
}

// Recorded so that a test can see at which point a board is freed relative to other events.
RecordingBoard::~RecordingBoard()
{
    Record("deleted " + mName);
}

// The event is recorded even when mInitResult makes the call fail, so a refused board still shows
// up as "init".
ZUResultEnum RecordingBoard::Init()
{
    Record("init " + mName);
    return mInitResult;
}

ZUResultEnum RecordingBoard::Update(float dt)
{
    ++mUpdates;
    mLastDt = dt;
    // Input from here on reaches the board.
    ShellTestApp* app = TestApp();
    // Printed once per board, straight to the output and not through Record, so Events stays free
    // of it.
    if (mUpdates == 1 && app != nullptr && app->mConfig.echoEvents) {
        std::printf("BOARD UPDATED %s\n", mName.c_str());
        std::fflush(stdout);
    }
    return 0;
}

ZUResultEnum RecordingBoard::PreDraw(render::Graphics* graphics, layer::Layer*)
{
    ++mDraws;
    ShellTestApp* app = TestApp();
    if (graphics != nullptr && app != nullptr && app->mConfig.fillWhite) {
        graphics->SetColor(render::Color::White);
        graphics->FillRect(GetRect());
    }
    return 0;
}

// The button is written as its number: button 1 at (100, 50) gives "down 100 50 1".
ZUResultEnum RecordingBoard::OnWidgetMouseDown(const math::Point3& point, input::MouseButton button)
{
    Record(PointText("down", point) + " " + std::to_string(button));
    return 0;
}

ZUResultEnum RecordingBoard::OnWidgetMouseUp(const math::Point3& point, input::MouseButton button)
{
    Record(PointText("up", point) + " " + std::to_string(button));
    return 0;
}

ZUResultEnum RecordingBoard::OnWidgetMouseWheel(const math::Point3& point, short units)
{
    Record(PointText("wheel", point) + " " + std::to_string(units));
    return 0;
}

ZUResultEnum RecordingBoard::OnKeyDown(input::KeyboardButton key)
{
    Record("keydown " + std::to_string(key));
    return 0;
}

ZUResultEnum RecordingBoard::OnKeyUp(input::KeyboardButton key)
{
    Record("keyup " + std::to_string(key));
    return 0;
}

// The character is written as its code: L'a' gives "char 97".
ZUResultEnum RecordingBoard::OnKeyChar(wchar_t ch)
{
    Record("char " + std::to_string(static_cast<int>(ch)));
    return 0;
}

ShellTestApp::ShellTestApp(const AppConfig& config) : mConfig(config)
{
    mBaseWidth = 1024;
    mBaseHeight = 768;
    mWideWidth = 1366;
    mCompanyName = L"Vandel";
    mProductName = L"KR-PV";
}

ShellTestApp::~ShellTestApp()
{
    // The frames are removed while mConfig still exists, because ~RecordingBoard calls Record,
    // which may read it. The boards go with them, so both pointers are cleared before the base
    // destructor runs.
    if (mFrameManager != nullptr)
        mFrameManager->RemoveAllFrames(true, false);
    mRecordingBoard = nullptr;
    mBoard = nullptr;
}

int ShellTestApp::ApplySettings()
{
    // Taken on entry, so the flag shows what existed before the settings were applied.
    mSettingsBeforeWindow = mWindow == nullptr && mInputOSX == nullptr && mRender == nullptr;
    Record("ApplySettings");
    mWindowTitle = mConfig.title;
    mWindowIcon = mConfig.windowIcon;
    mWindowed = mConfig.windowed;
    return 0;
}

int ShellTestApp::InitGame()
{
    // Sampled before the board is handed over, so it describes the state at entry: a window and a
    // frame manager, with the first child still pending.
    mInitGameWithWindowPending =
        mWindow != nullptr && mFrameManager != nullptr && mChilds.empty() && !mPendingChilds.empty();
    Record("InitGame");
    mRecordingBoard = new RecordingBoard;
    return ToBoard(mRecordingBoard);
}

// OnWindowUpdate has already raised mFramesBegun, so the first frame is number 1. The onFrame hook
// runs before the failure check and so also sees the frames that are going to fail.
int ShellTestApp::UpdateGame(float)
{
    const int frame = mFramesBegun;
    if (mConfig.onFrame)
        mConfig.onFrame(frame);
    if (std::find(mConfig.failingFrames.begin(), mConfig.failingFrames.end(), frame) != mConfig.failingFrames.end())
        return 1;
    return 0;
}

// Begun is counted before the base class works and finished after it succeeds. If the second of
// three frames returns non-zero, begun is 3 and finished is 2.
int ShellTestApp::OnWindowUpdate(float dt)
{
    ++mFramesBegun;
    const int rc = GameApplication::OnWindowUpdate(dt);
    if (rc == 0)
        ++mFramesFinished;
    return rc;
}

// Keys go straight to the recording board; before InitGame has made it they are ignored and count
// as handled.
int ShellTestApp::KeyDown(input::KeyboardButton key)
{
    return mRecordingBoard != nullptr ? mRecordingBoard->OnKeyDown(key) : 0;
}

int ShellTestApp::KeyUp(input::KeyboardButton key)
{
    return mRecordingBoard != nullptr ? mRecordingBoard->OnKeyUp(key) : 0;
}

int ShellTestApp::KeyChar(wchar_t ch)
{
    return mRecordingBoard != nullptr ? mRecordingBoard->OnKeyChar(ch) : 0;
}

// With failRenderSwitch at 0 this renderer behaves as a plain RenderOSX.
render::Render* ShellTestApp::CreateRender()
{
    return new SwitchRefusingRender;
}

void ShellTestApp::OnApplicationActivate()
{
    Record("activate");
}

void ShellTestApp::OnApplicationDeactivate()
{
    Record("deactivate");
}

// Events are pumped before the tick, so whatever was queued before the call is delivered ahead of
// that tick's frame.
void PumpAndTick(int ticks)
{
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    for (int i = 0; i < ticks; ++i) {
        shared.PumpEvents();
        shared.Tick();
    }
}

unsigned long NativeWindowId()
{
    MacWindow* window = app::PlatformApplication::Shared().GetKeyWindow();
    SDL_SysWMinfo info;
    // SDL needs the version filled in before it will describe the window. The x11 member read
    // below holds for SDL's X11 driver, which the private X server calls for.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window->GetNative(), &info))
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

int RunScenario(const AppConfig& config, const std::function<void(ShellTestApp&)>& scenario)
{
    app::ApplicationOSX::SetResourcesFolder(config.resources.empty() ? FixtureResources() : config.resources);
    ShellTestApp* application = new ShellTestApp(config);
    app::Application::sm_pInstance = application;
    // 10 tells a failed pre-initialisation apart from 1, a failed expectation. Nothing is torn
    // down here; the child process is about to end.
    if (application->PreInitApplication() != 0)
        return 10;
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    // The delegate has to be in place before FinishLaunching, which runs the post-initialisation
    // through it.
    shared.SetDelegate(new AppDelegate);
    shared.FinishLaunching();
    // A fatal assertion in the scenario returns from the scenario alone, so the teardown below
    // still runs.
    scenario(*application);
    app::DeleteSingletons();
    // Every texture and shader went while the OpenGL context still lived;
    // the context goes with the windows.
    EXPECT_NE(nullptr, SDL_GL_GetCurrentContext());
    shared.Teardown();
    EXPECT_EQ(nullptr, SDL_GL_GetCurrentContext());
    // The parent cannot see expectations that failed in the child, so they are turned into an exit
    // code.
    return ::testing::Test::HasFailure() ? 1 : 0;
}

} // namespace shell_test
