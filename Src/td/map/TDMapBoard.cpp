// What the main board calls on the map besides the frame: the drawing of the
// level with its screens, and the pointer. The level scene, the tower menu
// and the screen router join here as they are built; until then the map
// draws its HUD with the stacked screens and hands the pointer to them.
#include "td/map/TDMap.h"

#include "td/screens/HUD.h"

void TDMap::render(render::Graphics* graphics)
{
    if (graphics == nullptr || hud == nullptr)
        return;
    hud->render(graphics);
    hud->renderWindows(graphics, 0);
    hud->renderWindows(graphics, 1);
}

int TDMap::leftMouseDown(int x, int y)
{
    if (hud != nullptr) {
        hud->mouseMove(x, y);
        hud->mouseDown(x, y);
    }
    return 0;
}

void TDMap::leftMouseUp(int x, int y)
{
    if (hud == nullptr)
        return;
    hud->mouseUp(x, y);
    hud->mouseMove(-1, -1);
}

void TDMap::mouseMove(int x, int y)
{
    if (hud != nullptr)
        hud->mouseMove(x, y);
}

void TDMap::mouseWheel(int delta)
{
    if (hud != nullptr)
        hud->mouseWheel(delta);
}
