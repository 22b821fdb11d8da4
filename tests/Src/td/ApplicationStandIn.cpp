// The game's application factory, for as long as the game defines none of
// its own: a plain application object with both scales at 1.
#include "App/Application.h"

app::Application* app::Application::Create()
{
    return new app::Application;
}
