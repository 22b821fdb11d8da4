#pragma once
// A timer that measures wall-clock steps on a monotonic clock.
// Here the clock is std::chrono::steady_clock; the OSX suffix is a name only.
#include <chrono>

#include "App/TimerBase.h"

namespace app {

class TimerLocalOSX : public TimerBase
{
public:
    void DoReset() override;
    void DoUpdate() override;

private:
    std::chrono::steady_clock::time_point mLastDate = std::chrono::steady_clock::now();
};

} // namespace app
