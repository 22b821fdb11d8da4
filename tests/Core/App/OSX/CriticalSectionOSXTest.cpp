/*
 * Four threads each add 20000 to one shared counter under the lock, and the total must come to
 * 80000. A thread that fails to enter stops early, leaving the total short.
 */
#include "App/OSX/CriticalSectionOSX.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CriticalSectionOSXTest, SerialisesThreads)
{
    app::CriticalSectionOSX lock;
    const int kThreads = 4;
    const int kRounds = 20000;
    // Not atomic on purpose: only the lock keeps the increments whole.
    long counter = 0;
    int failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (lock.Enter() != 0)
                    return;
                // Without the lock two threads could both see 5 and both store 6, losing one.
                const long seen = counter;
                counter = seen + 1;
                if (lock.Leave() != 0)
                    ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
    EXPECT_EQ(failures, 0);
}

} // namespace
