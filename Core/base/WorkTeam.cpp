/*
 * Splits one loop among the calling thread and sleeping helpers through a shared counter. ForEach
 * publishes the loop under mLock and wakes the helpers, then caller and helpers draw pieces from
 * mNext until the count is passed. The caller returns only after closing the loop and seeing
 * mTakingPart at 0, because the body must stay alive while a helper may still call it.
 */
#include "base/WorkTeam.h"

#include <algorithm>

namespace base {

WorkTeam::WorkTeam(unsigned helpers)
{
    for (unsigned i = 0; i < helpers; ++i)
        mThreads.emplace_back([this] { Run(); });
}

WorkTeam::~WorkTeam()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& t : mThreads)
        t.join();
}

unsigned WorkTeam::DefaultHelpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(cores > 1 ? cores - 1 : 0u, kMaxHelpers);
}

void WorkTeam::TakePieces()
{
    for (;;) {
        // Each fetch_add hands out a distinct start, so no piece runs twice. With 10 items in
        // pieces of 4 the starts are 0, 4 and 8 (the last cut to 8..10), and 12 ends the loop.
        const std::size_t begin = mNext.fetch_add(mPiece, std::memory_order_relaxed);
        if (begin >= mCount)
            return;
        (*mBody)(begin, std::min(mCount, begin + mPiece));
    }
}

void WorkTeam::ForEach(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)>& body)
{
    // A piece of 0 would never move the loops on.
    piece = std::max<std::size_t>(piece, 1);
    if (mThreads.empty() || count <= piece) {
        for (std::size_t begin = 0; begin < count; begin += piece)
            body(begin, std::min(count, begin + piece));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mLock);
        mBody = &body;
        mCount = count;
        mPiece = piece;
        mNext.store(0, std::memory_order_relaxed);
        mOpen = true;
        ++mLoop;
    }
    mWake.notify_all();
    TakePieces();
    // A helper that wakes from now on sits this loop out; the ones inside
    // finish the pieces they took.
    std::unique_lock<std::mutex> lock(mLock);
    mOpen = false;
    mDone.wait(lock, [this] { return mTakingPart == 0; });
    mBody = nullptr;
}

void WorkTeam::Run()
{
    std::uint64_t joined = 0;
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mWake.wait(lock, [&] { return mStopping || (mOpen && mLoop != joined); });
        if (mStopping)
            return;
        joined = mLoop;
        ++mTakingPart;
        lock.unlock();
        TakePieces();
        lock.lock();
        if (--mTakingPart == 0 && !mOpen)
            mDone.notify_one();
    }
}

} // namespace base
