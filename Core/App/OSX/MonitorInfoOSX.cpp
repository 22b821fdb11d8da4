/*
 * Asks SDL afresh for the displays and their bounds. GetMonitorData returns the address of one
 * static record, so the next successful lookup overwrites it; copy the values to compare two
 * displays.
 */
#include "App/OSX/MonitorInfoOSX.h"

#include "App/OSX/PlatformApplication.h"

#include <SDL.h>

namespace app {

int MonitorInfoOSX::Init()
{
    return 1;
}

int MonitorInfoOSX::GetMonitorCount() const
{
    if (PlatformApplication::Shared().InitVideo() != 0)
        return 0;
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

MonitorData* MonitorInfoOSX::GetMonitorData(int index) const
{
    static MonitorData record;
    // The count also starts video for the queries below; if that fails it is 0 and every index
    // gives null.
    if (index < 0 || index >= GetMonitorCount())
        return nullptr;
    record = MonitorData();
    SDL_Rect bounds;
    // The display exists but its bounds are unknown, so the caller gets a default record, not
    // null.
    if (SDL_GetDisplayBounds(index, &bounds) != 0)
        return &record;
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0)
        usable = bounds;
    record.mX = bounds.x;
    record.mY = bounds.y;
    record.mWidth = bounds.w;
    record.mHeight = bounds.h;
    record.mVisibleX = usable.x;
    record.mVisibleY = usable.y;
    record.mVisibleWidth = usable.w;
    record.mVisibleHeight = usable.h;
    // SDL lists the primary display first.
    record.mIsMain = index == 0;
    return &record;
}

} // namespace app
