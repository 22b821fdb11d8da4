/*
 * Measures steps in seconds; one clock reading ends a step and starts the next, so no time is
 * lost.
 */
#include "App/TimerLocalOSX.h"

namespace app {

void TimerLocalOSX::DoReset() { mLastDate = std::chrono::steady_clock::now(); }

void TimerLocalOSX::DoUpdate()
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    mDt = std::chrono::duration<float>(now - mLastDate).count();
    mLastDate = now;
    FilterDt();
}

} // namespace app
