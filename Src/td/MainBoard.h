#pragma once
// The game's main board (class GameWindow, not the framework's window task
// of that name): the one full-screen frame the game shows. It owns the level
// map and the six bitmap fonts every screen draws with, updates and draws
// the map and its two window slots, and hands the mouse and the keys to the
// map, or, while a window sits in its modal slot, the mouse to that window.
#include "Resource/ResPtr.h"
#include "widget/BaseBoard.h"

#include <memory>

namespace render {
class Font;
class ImageDecodeAhead;
} // namespace render

class HUDWindow;
class TDMap;

class GameWindow : public widget::BaseBoard
{
public:
    // The fonts, by the name the resource manager knows them under.
    static const wchar_t* const kFont32_1;
    static const wchar_t* const kFont32_2;
    static const wchar_t* const kFont42_1;
    static const wchar_t* const kFont42_2;
    static const wchar_t* const kFont80;
    static const wchar_t* const kFont42_3;
    // The effects file and the folder it and its atlases are read from.
    static const char* const kEffectsFolder;
    static const char* const kEffectsFile;

    GameWindow();
    // The map, the slot windows, then the fonts.
    ~GameWindow() override;

    std::string GetName() override { return "main"; }
    // Covers every point of the screen, loads the effects and the fonts,
    // builds the map and shows the first screen; always 0.
    ZUResultEnum Init() override;

    // The slot windows (deleting those that ended), then the map.
    ZUResultEnum Update(float step) override;
    // The map with its screens, over alpha blending.
    ZUResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    // The overlay slot's window (only while the level is played), the
    // HUD's top modal window and those above it, then the modal slot's
    // window; the topmost modal one behind a dim. A dim over everything
    // while a modal frame is above the board.
    ZUResultEnum PostDraw(render::Graphics* graphics, layer::Layer* layer) override;
    // The HUD gets every key; the developer keys act only in developer
    // mode while a level is played.
    ZUResultEnum OnKeyDown(input::KeyboardButton key) override;
    ZUResultEnum OnKeyUp(input::KeyboardButton key) override;
    ZUResultEnum OnKeyChar(wchar_t ch) override;

    // Points in game coordinates, truncated toward zero to whole pixels.
    ZUResultEnum OnWidgetMouseDown(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnWidgetMouseUp(const math::Point3& point, input::MouseButton button) override;
    ZUResultEnum OnWidgetMouseMove(const math::Point3& point) override;
    ZUResultEnum OnWidgetMouseDrag(const math::Point3& point) override;
    ZUResultEnum OnWidgetMouseWheel(const math::Point3& point, short units) override;
    virtual ZUResultEnum OnWidgetMouseDblClk(const math::Point3& point, input::MouseButton button);

    // Puts a window into a slot, which owns it from then on; a window
    // already there goes at once.
    void setModalWindow(HUDWindow* window);
    void setOverlayWindow(HUDWindow* window);
    // A modal frame of the application's frame manager (the options, their
    // message box) stands over the board.
    static bool underModalFrame();
    // The board's drawing ends under a dim: a window in its slot, a modal
    // window of the HUD, or a modal frame over it.
    bool dimsTheScreen() const;
    // The fonts loaded when first asked for, all of them at once (nothing
    // when they are loaded); released again when the screen that asked goes
    // (the shop), so that each of its visits holds the same.
    void loadLaterFonts() const;
    void releaseLaterFonts();
    // The main menu has loaded its pictures: what was decoded for it goes.
    void mainMenuLoaded();

    // Owned.
    TDMap* mMap = nullptr;
    // Never loaded: the wave data drawing uses it only when it is set.
    resource::ResPtr<render::Font> mWavesFont;
    // HUD buttons.
    resource::ResPtr<render::Font> mFont32_1;
    // Spell buttons, popups, text inputs, the tower menu, health texts.
    resource::ResPtr<render::Font> mFont32_2;
    // The label of an active tab, and of an inactive one: loaded when first
    // asked for through td::BoardFont (the start and the menus never draw
    // them).
    resource::ResPtr<render::Font> mFont42_1;
    resource::ResPtr<render::Font> mFont42_2;
    // Menus, dialogs, captions.
    resource::ResPtr<render::Font> mFont80;
    // The default font of every window.
    resource::ResPtr<render::Font> mFont42_3;
    // Owned. Takes the mouse instead of the map while set.
    HUDWindow* mModalWindow = nullptr;
    // Owned. Updated and drawn above the map; takes no input.
    HUDWindow* mOverlayWindow = nullptr;
    // The last mouse-move position in whole game pixels.
    int mLastMouseX = 0;
    int mLastMouseY = 0;

private:
    // The main menu's pictures, decoded on worker threads from the start
    // on while the splash screens show; until the main menu first opens.
    std::unique_ptr<render::ImageDecodeAhead> mMenuPictures;

    // Registers the font; loads it too unless it is one of those loaded
    // when first asked for.
    void loadFont(const wchar_t* name, resource::ResPtr<render::Font>& font);

    void applyDeveloperKey(input::KeyboardButton key);
};

namespace td {

// That font of the running game's board; none without a board.
resource::ResPtr<render::Font> BoardFont(resource::ResPtr<render::Font> GameWindow::*which);

} // namespace td
