/*
 * Runs submitted jobs on a fixed set of threads fed from one queue under mLock. Jobs start in the
 * order given but may finish in another. On destruction the threads empty the queue before they
 * leave.
 */
#include "base/WorkerPool.h"

#include <algorithm>

namespace base {

WorkerPool::WorkerPool(unsigned threads)
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        mThreads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& t : mThreads)
        t.join();
}

void WorkerPool::Submit(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
}

unsigned WorkerPool::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // 8 cores give 4 threads, 2 give 1, and an unknown count, reported as 0, also gives 1.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxThreads);
}

void WorkerPool::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mLock);
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            // Stopping still runs what was given.
            if (mJobs.empty())
                return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        // Run without the lock, so other threads can take jobs meanwhile and a job may itself call
        // Submit.
        job();
    }
}

} // namespace base
