// Entry point of the game.
#include "App/Application.h"
#include "App/ApplicationMain.h"

int main(int argc, char** argv)
{
    // The application singleton comes from the game's factory.
    app::GetApplication();
    return app::ApplicationMain(argc, argv);
}
