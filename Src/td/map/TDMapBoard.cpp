// What the main board calls on the map besides the frame: the drawing of the
// level with its screens and the tower menu, and the wheel. The level scene
// joins here as it is built.
#include "td/map/TDMap.h"

#include "td/map/TDTowerMenu.h"
#include "td/screens/HUD.h"

void TDMap::render(render::Graphics* graphics)
{
    if (towerMenu != nullptr && !towerMenu->visible) {
        delete towerMenu;
        towerMenu = nullptr;
    }
    if (graphics == nullptr || hud == nullptr)
        return;
    hud->render(graphics);
    hud->renderWindows(graphics, 0);
    // A ring that faded out goes at its next drawing.
    if (towerMenu != nullptr && !towerMenu->visible) {
        delete towerMenu;
        towerMenu = nullptr;
    }
    if (towerMenu != nullptr)
        towerMenu->render(graphics);
    hud->renderWindows(graphics, 1);
}

void TDMap::mouseWheel(int delta)
{
    if (hud != nullptr)
        hud->mouseWheel(delta);
}
