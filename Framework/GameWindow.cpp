/*
 * Passes the window task's updates and focus changes to the application in
 * GameApplication::mInstance. While that is null, the window still updates itself and focus
 * changes are dropped.
 */
#include "GameWindow.h"

#include "GameApplication.h"

namespace framework {

GameWindow::GameWindow(input::InputOSX* input) : app::Window(input, false, false, true) {}

int GameWindow::DoInitTask()
{
    app::WindowOSX::DoInitTask();
    return 0;
}

int GameWindow::DoUpdate(float dt)
{
    // A non-zero code ends the update here, so the application's frame is skipped.
    if (const int rc = app::WindowOSX::DoUpdate(dt))
        return rc;
    GameApplication* application = GameApplication::mInstance;
    return application != nullptr ? application->OnWindowUpdate(dt) : 0;
}

void GameWindow::GotFocus()
{
    if (GameApplication::mInstance != nullptr)
        GameApplication::mInstance->OnApplicationActivate();
}

void GameWindow::LostFocus()
{
    if (GameApplication::mInstance != nullptr)
        GameApplication::mInstance->OnApplicationDeactivate();
}

} // namespace framework
