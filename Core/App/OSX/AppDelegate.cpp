#include "App/OSX/AppDelegate.h"

#include "App/AppLog.h"
#include "App/Application.h"
#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/UrlOpener.h"
#include "App/SwitchScreenModeRequestMessage.h"
#include "base/Messenger.h"

#include <SDL.h>

AppDelegate::~AppDelegate()
{
    if (mTimer != nullptr)
        app::PlatformApplication::Shared().InvalidateTimer(mTimer);
    mTimer = nullptr;
}

void AppDelegate::BuildMainMenu(app::CommandTable& menu)
{
    menu.Clear();
    menu.Add(kMenuAbout, [this] { about(); });
    // The menu's key equivalents ("f", "h", "m", "q") with Ctrl, and the
    // full-screen keys of Linux games.
    menu.Add(
        kMenuToggleFullscreen, [this] { switchFullscreenMode(); },
        {{SDLK_f, app::ModCtrl}, {SDLK_F11, app::ModNone}, {SDLK_RETURN, app::ModAlt}, {SDLK_KP_ENTER, app::ModAlt}});
    menu.Add(kMenuHide, [this] { hide(); }, {{SDLK_h, app::ModCtrl}});
    menu.Add(kMenuMinimize, [this] { minimize(); }, {{SDLK_m, app::ModCtrl}});
    menu.Add(kMenuQuit, [this] { terminate(); }, {{SDLK_q, app::ModCtrl}});
}

void AppDelegate::applicationDidFinishLaunching()
{
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    BuildMainMenu(shared.GetMainMenu());

    app::Application* application = app::GetApplication();
    application->mDelegate = this;
    const int rc = application->PostInitApplication();
    if (rc != 0) {
        app::ReportStartUpError(base::str_format<wchar_t>(L"post-initialisation failed: code %d") % rc);
        application->mExitCode = app::kExitPostInitFailed;
        shared.Terminate();
        return;
    }
    mTimer = shared.ScheduleTimer([this] { updateAll(); });
}

void AppDelegate::updateAll()
{
    if (app::gApp == nullptr)
        return;
    const int rc = app::gApp->Update(app::kFrameStep);
    if (rc != 0 && mLastTickResult == 0)
        LOG_LINE(L"frame failed (code %d); the game goes on with the next one") % rc;
    mLastTickResult = rc;
    // The application's task was shut down (the game's own quit button):
    // its window is released, so the program ends as "Quit" ends it.
    if (app::gApp->IsShutdownRequested())
        app::PlatformApplication::Shared().Terminate();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (app::gApp != nullptr)
        app::gApp->OnApplicationActivate();
}

void AppDelegate::applicationDidResignActive()
{
    if (app::gApp != nullptr)
        app::gApp->OnApplicationDeactivate();
}

void AppDelegate::applicationWillTerminate()
{
    if (mTimer != nullptr)
        app::PlatformApplication::Shared().InvalidateTimer(mTimer);
    mTimer = nullptr;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    // Relative: the current folder is the resources folder by now.
    app::OpenShortcutFile(app::kPlayUrlFile, app::PlatformApplication::Shared().GetUrlOpener());
    return true;
}

void AppDelegate::about()
{
    app::PlatformApplication::Shared().ShowAboutPanel();
}

void AppDelegate::switchFullscreenMode()
{
    base::Messenger::Send(SwitchScreenModeRequestMessage());
}

void AppDelegate::hide()
{
    // A hidden window could not be brought back without a dock: hiding
    // minimises, as Minimize does.
    minimize();
}

void AppDelegate::minimize()
{
    if (MacWindow* window = app::PlatformApplication::Shared().GetKeyWindow())
        window->Miniaturize();
}

void AppDelegate::terminate()
{
    app::PlatformApplication::Shared().Terminate();
}
