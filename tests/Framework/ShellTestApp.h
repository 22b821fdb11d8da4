#pragma once
// A small game application for the shell's tests: its board records what
// reaches it, its hooks record when they ran, and a scenario drives the
// platform application by hand (no clock) or through its real loop.
#include "GameApplication.h"
#include "widget/BaseBoard.h"

#include <functional>
#include <string>
#include <vector>

namespace shell_test {

struct AppConfig
{
    std::wstring title = L"Shell Test";
    // The window icon's file in the resources folder; none when empty.
    std::wstring windowIcon;
    bool windowed = true;
    // UpdateGame fails on these ticks (counted from 1, the first frame's tick 2).
    std::vector<int> failingFrames;
    // Every recorded event is also written to standard output ("EVENT ...").
    bool echoEvents = false;
    // The board fills the wide area with white when drawn.
    bool fillWhite = false;
    // The resources folder; empty: the test fixture's.
    std::string resources;
    // The renderer refuses screen-mode switches with this code (0: never).
    int failRenderSwitch = 0;
    // Called at the start of each frame's game update with the frame's number.
    std::function<void(int frame)> onFrame;
};

class RecordingBoard : public widget::BaseBoard
{
public:
    explicit RecordingBoard(const std::string& name = "board", ZUResultEnum initResult = 0);
    ~RecordingBoard() override;
    ZUResultEnum Init() override;
    ZUResultEnum Update(float dt) override;
    ZUResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    ZUResultEnum OnWidgetMouseDown(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnWidgetMouseUp(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnWidgetMouseWheel(const math::Point3& point, short units) override;
    ZUResultEnum OnKeyDown(input::KeyboardButton key) override;
    ZUResultEnum OnKeyUp(input::KeyboardButton key) override;
    ZUResultEnum OnKeyChar(wchar_t ch) override;

    std::string mName;
    ZUResultEnum mInitResult;
    int mUpdates = 0;
    float mLastDt = 0.0f;
    int mDraws = 0;
};

class ShellTestApp : public framework::GameApplication
{
public:
    explicit ShellTestApp(const AppConfig& config);
    // The boards go with the frames, as in a game.
    ~ShellTestApp() override;

    int ApplySettings() override;
    int InitGame() override;
    int UpdateGame(float dt) override;
    int OnWindowUpdate(float dt) override;
    int KeyDown(input::KeyboardButton key) override;
    int KeyUp(input::KeyboardButton key) override;
    int KeyChar(wchar_t ch) override;
    void OnApplicationActivate() override;
    void OnApplicationDeactivate() override;
    render::Render* CreateRender() override;

    AppConfig mConfig;
    RecordingBoard* mRecordingBoard = nullptr;
    // Switches the renderer refused.
    int mRefusedSwitches = 0;
    // Frames run to their end, and frames begun.
    int mFramesFinished = 0;
    int mFramesBegun = 0;
    // What existed when the hooks ran.
    bool mSettingsBeforeWindow = false;
    bool mInitGameWithWindowPending = false;
};

// Everything the board and the hooks saw, in order.
std::vector<std::string>& Events();
void Record(const std::string& event);

// The test fixture's resources folder.
std::string FixtureResources();

// Makes the application, runs pre- and post-initialisation as the entry
// point and the delegate do, then the scenario; tears everything down.
// The child's result: 0 when no expectation failed.
int RunScenario(const AppConfig& config, const std::function<void(ShellTestApp&)>& scenario);

// Hand driving: pending events, then one tick.
void PumpAndTick(int ticks = 1);

// The X window of the application's window.
unsigned long NativeWindowId();

} // namespace shell_test
