/*
 * Checks that a pool runs each submitted job on threads of its own and that its destructor waits
 * for the jobs still queued.
 */
#include "base/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

TEST(WorkerPool, EveryJobGivenRunsOffTheCallersThreadBeforeThePoolIsGone)
{
    for (unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(threads);
        std::atomic<int> ran{0};
        std::mutex lock;
        std::set<std::thread::id> where;
        {
            // The jobs capture the locals above by reference, so those must outlive the pool; this
            // scope ends it before the checks.
            base::WorkerPool pool(threads);
            for (int i = 0; i < 200; ++i)
                pool.Submit([&] {
                    std::lock_guard<std::mutex> guard(lock);
                    where.insert(std::this_thread::get_id());
                    ++ran;
                });
        }
        EXPECT_EQ(ran.load(), 200);
        EXPECT_EQ(where.count(std::this_thread::get_id()), 0u);
        // Asking for 0 threads still gives one worker.
        EXPECT_LE(where.size(), std::max(1u, threads));
    }
    EXPECT_GE(base::WorkerPool::DefaultThreads(), 1u);
    EXPECT_LE(base::WorkerPool::DefaultThreads(), base::WorkerPool::kMaxThreads);
}
