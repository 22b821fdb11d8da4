#pragma once
// The simulation benchmark's clocks, in seconds: elapsed, and the calling
// thread's processor time; and what the kernel did for the calling thread.
#include <ctime>
#include <sys/resource.h>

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

// Every thread's, the rasteriser's too.
inline double ProcessCpu()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The calling thread's time in the kernel, the pages it faulted in and the
// times it gave up its core or lost it, since it started; the difference of
// two readings covers the span between them.
struct KernelShare
{
    double system = 0.0; // seconds
    long minorFaults = 0, majorFaults = 0, voluntarySwitches = 0, involuntarySwitches = 0;

    static KernelShare Now()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) * 1e-6, u.ru_minflt, u.ru_majflt, u.ru_nvcsw,
                u.ru_nivcsw};
    }
    KernelShare& operator+=(const KernelShare& o)
    {
        system += o.system;
        minorFaults += o.minorFaults;
        majorFaults += o.majorFaults;
        voluntarySwitches += o.voluntarySwitches;
        involuntarySwitches += o.involuntarySwitches;
        return *this;
    }
    KernelShare operator-(const KernelShare& o) const
    {
        return {system - o.system, minorFaults - o.minorFaults, majorFaults - o.majorFaults,
                voluntarySwitches - o.voluntarySwitches, involuntarySwitches - o.involuntarySwitches};
    }
};
