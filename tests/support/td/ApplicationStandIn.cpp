// The application factory of the game tests: a plain application object
// with both scales at 1, so that a test of one game class never builds the
// whole game. The game's own factory sits alone in its file and is then
// never linked in.
#include "App/Application.h"

app::Application* app::Application::Create()
{
    return new app::Application;
}
