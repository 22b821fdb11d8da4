#pragma once
// The application delegate: at launch it builds the menu, runs the
// application's post-initialisation and schedules the frame timer; it owns
// that timer, forwards activation changes, carries out the menu's commands
// and answers for the last window closing.
// Here it runs over our SDL platform layer (PlatformApplication); the OSX
// in these names is a name only. Main thread only.
namespace app {
struct FrameTimer;
class CommandTable;
}

// Menu titles, as the player sees them.
constexpr char kMenuAbout[] = "About";
constexpr char kMenuToggleFullscreen[] = "Toggle Fullscreen Mode";
constexpr char kMenuHide[] = "Hide";
constexpr char kMenuMinimize[] = "Minimize";
constexpr char kMenuQuit[] = "Quit";

class AppDelegate
{
public:
    AppDelegate() = default;
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // A failed post-initialisation logs its code and terminates with a
    // non-zero exit code: without a window the process could not be closed.
    void applicationDidFinishLaunching();
    // The timer's action: one fixed step of the application's task tree.
    // A run of failing ticks is logged once, when it starts. Once the
    // application's task has been shut down the program ends.
    void updateAll();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    void applicationWillTerminate();
    // Opens "play.url" and answers yes.
    bool applicationShouldTerminateAfterLastWindowClosed();

    // The menu's commands.
    void about();
    void switchFullscreenMode();
    void hide();
    void minimize();
    void terminate();

    // The menu, in order, with its shortcuts.
    void BuildMainMenu(app::CommandTable& menu);

    app::FrameTimer* mTimer = nullptr;

private:
    int mLastTickResult = 0;
};
