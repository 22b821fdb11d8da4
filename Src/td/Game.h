#pragma once
// The game's application object, for now a stand-in: it sets the design
// size and the user-data folders, takes the window title and the screen
// mode from the data and the profile, shows a main board and stores every
// screen-mode change in the profile. The game's own main board and level
// map replace the board.
#include "GameApplication.h"

namespace widget {
class BaseBoard;
}

class TDMap;

class Game : public framework::GameApplication
{
public:
    Game();
    ~Game() override;

    int ApplySettings() override;
    int InitGame() override;
    int UpdateGame(float dt) override;
    int SwitchScreenMode() override;
    // Sound pauses while the application is not active.
    void OnApplicationActivate() override;
    void OnApplicationDeactivate() override;
    int KeyDown(input::KeyboardButton key) override;
    int KeyUp(input::KeyboardButton key) override;
    int KeyChar(wchar_t ch) override;

    // The level map; game code reaches it only this way. Null until a
    // board holds one (the stand-in board holds none).
    TDMap* getMap() { return mMap; }

    static Game* mGame;

    widget::BaseBoard* mGameWindow = nullptr;
    TDMap* mMap = nullptr;
};
