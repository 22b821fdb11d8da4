// The engine tests' stand-in for the game's application factory: a plain
// application object with both scales at 1.
#include "App/Application.h"

app::Application* app::Application::Create()
{
    return new app::Application;
}
