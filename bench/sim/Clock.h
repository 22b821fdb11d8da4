#pragma once
// The simulation benchmark's clocks, in seconds: elapsed, and the calling
// thread's processor time.
#include <ctime>

inline double ClockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Wall()
{
    return ClockSeconds(CLOCK_MONOTONIC);
}

inline double Cpu()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}
