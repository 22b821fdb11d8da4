#pragma once
// The frame timer's schedule: ticks fall on the start time plus whole
// multiples of the interval. A late tick fires once and the next one is the
// first multiple still ahead, so missed ticks are never made up; no time is
// handed on, every tick stands for the same fixed step. Times are counted in
// nanoseconds of a monotonic clock, which the caller reads.
#include <cstdint>

namespace app {

// The step every tick passes to the task tree, in seconds.
constexpr float kFrameStep = 0.016666668f;
// The timer interval: the step widened to double, in nanoseconds
// (0.01666666753590107 s, rounded).
constexpr std::int64_t kFrameIntervalNs = 16666668;

class TickSchedule
{
public:
    explicit TickSchedule(std::int64_t intervalNs = kFrameIntervalNs) : mIntervalNs(intervalNs) {}

    // The first tick falls one interval after now.
    void Start(std::int64_t nowNs);
    bool IsStarted() const { return mStarted; }
    void Stop() { mStarted = false; }

    bool IsDue(std::int64_t nowNs) const { return mStarted && nowNs >= mNextNs; }
    // Takes the due tick: the next one becomes the first multiple after now.
    void Fire(std::int64_t nowNs);
    // How long to wait for the next tick; 0 when it is due.
    std::int64_t TimeToNext(std::int64_t nowNs) const;

    std::int64_t NextTickNs() const { return mNextNs; }
    // Ticks taken since Start.
    std::uint64_t FiredCount() const { return mFired; }
    // Multiples that passed without a tick of their own.
    std::uint64_t SkippedCount() const { return mSkipped; }

private:
    std::int64_t mIntervalNs;
    std::int64_t mStartNs = 0;
    std::int64_t mNextNs = 0;
    std::uint64_t mFired = 0;
    std::uint64_t mSkipped = 0;
    bool mStarted = false;
};

} // namespace app
