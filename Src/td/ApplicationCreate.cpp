// The engine's application factory: the game's application object. In a
// file of its own, so that tests of single game classes can link their own.
#include "td/Game.h"

app::Application* app::Application::Create()
{
    Game* game = new Game;
    Game::mGame = game;
    return game;
}
