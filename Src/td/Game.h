#pragma once
// The game's application object: it sets the design size and the
// user-data folders, takes the window title and the screen mode from the
// data and the profile, shows the main board and stores every screen-mode
// change in the profile.
#include "GameApplication.h"
#include "Resource/ResPtr.h"
#include "td/CurrentGame.h"
#include "td/TMobShader.h"

class GameWindow;
namespace render {
class Graphics;
class Image;
} // namespace render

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
    // The side images in the bars left and right of the game area, on the
    // screens that show a wide picture; black bars elsewhere.
    int DrawSideRects(render::Graphics* graphics) override;
    // The side images beside the design area, inside the wide area, for the
    // screens that draw them themselves.
    int ForceDrawSideRects(render::Graphics* graphics);
    // Draws the loading picture and shows it at once, outside the frame.
    void doLoading();

    // The level map; game code reaches it only this way. Null until the
    // main board holds one.
    TDMap* getMap();

    static Game* mGame;

    // The main board; the frame manager owns it once it is shown.
    GameWindow* mGameWindow = nullptr;
    // Owned; null until InitGame, and when the data lacks them.
    render::Image* mLeftSideImage = nullptr;
    render::Image* mRightSideImage = nullptr;
    render::Image* mLoadingImage = nullptr;
    // Enemy drawing binds it; empty until InitGame.
    resource::ResPtr<TMobShader> mMobShader;

    // The container of the side images "l" and "r", and the loading picture.
    static const wchar_t* const kSidesContainer;
    static const wchar_t* const kLoadingImage;

private:
    // Both side images scaled to height, the left one ending at leftEdge,
    // the right one starting at rightX; nothing without them.
    bool drawSideImages(render::Graphics* graphics, float leftEdge, float rightX, float top, float height);
};
