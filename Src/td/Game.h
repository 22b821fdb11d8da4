#pragma once
// The game's application object: it sets the design size and the
// user-data folders, takes the window title and the screen mode from the
// data and the profile, shows the main board and stores every screen-mode
// change in the profile.
#include "GameApplication.h"

class GameWindow;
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

    // The level map; game code reaches it only this way. Null until the
    // main board holds one.
    TDMap* getMap();

    static Game* mGame;

    // The main board; the frame manager owns it once it is shown.
    GameWindow* mGameWindow = nullptr;
};
