#pragma once
// The main menu: the first screen after the splash screens and the hub the
// player comes back to. It greets the current profile by name, plays the
// menu music and four effects over its artwork, and reports its buttons
// ("play", "shop", "options", "cloze") and the profile band along the
// bottom ("profile") to the screen router.
//
// Its layout is read by setupFromXML: the root pictures are frames, every
// folder under "button/" is a labelled hover button named by the second
// "_"-separated part of the folder name ("b2_play" gives "play") and
// labelled with the text of the whole folder name, and the images of "text"
// are text places named by file name.
#include "td/screens/HUDWindow.h"

#include <vector>

namespace render {
class ParticleEmitter;
}

class HUDButtonOver;

class HUDMainMenu : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    static const wchar_t* const kMusic;
    // The text place of the greeting and its keys.
    static const wchar_t* const kGreetText;
    static const wchar_t* const kGreetBefore;
    static const wchar_t* const kGreetAfter;
    static const wchar_t* const kUnnamedPlayer;
    // Any click in these rows (both included) opens the profile list.
    static constexpr int kProfileBandTop = 721;
    static constexpr int kProfileBandBottom = 1023;

    // The music, the layout, the effects, the greeting and the language's
    // title frame; the map's menu origin becomes "mmenu".
    HUDMainMenu();
    // The effects, the layout's container and the buttons.
    ~HUDMainMenu() override;

    // Frames and texts, then the buttons, then the effects over them.
    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    // The greeting for the current profile, or for an unnamed player.
    void updateView() override;
    // To every button.
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // "profile" in the profile band, silently; else the first button under
    // the point, after the click sound; else empty.
    std::wstring buttonClickStr(int x, int y) override;

    // Reads a layout with hover buttons and keeps its container.
    void setupFromXML(const std::wstring& name);

    // Owned, in the container's folder order.
    std::vector<HUDButtonOver*> menuButtons;
    // Owned; only the effects that exist.
    std::vector<render::ParticleEmitter*> emitters;
};
