#include "App/OSX/TickSchedule.h"

namespace app {

void TickSchedule::Start(std::int64_t nowNs)
{
    mStartNs = nowNs;
    mNextNs = nowNs + mIntervalNs;
    mFired = 0;
    mSkipped = 0;
    mStarted = true;
}

void TickSchedule::Fire(std::int64_t nowNs)
{
    if (!mStarted || nowNs < mNextNs)
        return;
    ++mFired;
    // Multiples are counted from the start, so the schedule never drifts
    // however late the ticks are taken.
    const std::int64_t passed = (nowNs - mStartNs) / mIntervalNs;
    const std::int64_t next = mStartNs + (passed + 1) * mIntervalNs;
    mSkipped += static_cast<std::uint64_t>((next - mNextNs) / mIntervalNs - 1);
    mNextNs = next;
}

std::int64_t TickSchedule::TimeToNext(std::int64_t nowNs) const
{
    if (!mStarted)
        return mIntervalNs;
    return nowNs >= mNextNs ? 0 : mNextNs - nowNs;
}

} // namespace app
