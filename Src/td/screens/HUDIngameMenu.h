#pragma once
// The pause menu of a running level: its own layout's pictures with one
// labelled hover button per sub-folder of its "button" folder ("resume",
// "close", "restart", "mmenu", "options", "levels"), and the menu icon drawn
// above the buttons. It reports the name of the clicked button; the screen
// router acts on it.
#include "td/screens/HUDWindow.h"

#include <vector>

class HUDButtonOver;

class HUDIngameMenu : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    // Hidden for the base's drawing, drawn above the buttons.
    static const wchar_t* const kIcon;
    static const wchar_t* const kCaptionKey;

    HUDIngameMenu();
    // The layout's container, then the buttons.
    ~HUDIngameMenu() override;

    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // The first button, in folder order, under the point, after the click
    // sound; empty and silent for none.
    std::wstring buttonClickStr(int x, int y) override;

    // Reads the layout and keeps its container: root pictures as frames,
    // one hover button per button folder, the text places.
    void parseXML2(const std::wstring& layoutName);

    // Owned, in folder order.
    std::vector<HUDButtonOver*> menuButtons;
};
