// What the main board calls on the map besides the frame, its drawing and the
// pointer: the wheel.
#include "td/map/TDMap.h"

#include "td/screens/HUD.h"

void TDMap::mouseWheel(int delta)
{
    if (hud != nullptr)
        hud->mouseWheel(delta);
}
