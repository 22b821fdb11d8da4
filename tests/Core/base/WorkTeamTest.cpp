#include "base/WorkTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every item of every loop exactly once, whatever the pieces and helpers.
TEST(WorkTeam, EveryItemIsTakenOnceInPiecesOfTheGivenSize)
{
    struct Case
    {
        unsigned helpers;
        std::size_t count, piece;
    };
    const Case cases[] = {{0, 100, 7}, {1, 100, 7}, {3, 100, 7},  {3, 1, 32}, {3, 0, 32},
                          {3, 32, 32}, {3, 33, 32}, {3, 5000, 1}, {2, 777, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.count << " items in pieces of " << c.piece);
        base::WorkTeam team(c.helpers);
        EXPECT_EQ(team.Helpers(), c.helpers);
        std::vector<std::atomic<int>> taken(c.count);
        std::atomic<bool> tooLong{false};
        const std::size_t piece = c.piece == 0 ? 1 : c.piece;
        team.ForEach(c.count, c.piece, [&](std::size_t begin, std::size_t end) {
            if (end - begin > piece || begin % piece != 0 || end > c.count)
                tooLong = true;
            for (std::size_t i = begin; i < end; ++i)
                ++taken[i];
        });
        EXPECT_FALSE(tooLong);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(taken[i].load(), 1) << "item " << i;
    }
}

// The caller takes part and waits for the helpers: once ForEach returns,
// every piece is done, loop after loop (a lost wake-up or a helper still in
// the last loop shows here as a hang or a wrong sum).
TEST(WorkTeam, LoopAfterLoopEndsWithEveryPieceDone)
{
    base::WorkTeam team(3);
    std::atomic<long> sum{0};
    for (int loop = 0; loop < 2000; ++loop) {
        sum = 0;
        team.ForEach(64, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                sum += long(i);
        });
        ASSERT_EQ(sum.load(), 64 * 63 / 2) << "loop " << loop;
    }
}

TEST(WorkTeam, HelpersTakePartAndNoneWithoutHelpers)
{
    for (unsigned helpers : {0u, 2u}) {
        SCOPED_TRACE(helpers);
        base::WorkTeam team(helpers);
        std::mutex lock;
        std::set<std::thread::id> where;
        std::atomic<int> done{0};
        team.ForEach(8, 1, [&](std::size_t, std::size_t) {
            {
                std::lock_guard<std::mutex> guard(lock);
                where.insert(std::this_thread::get_id());
            }
            ++done;
            // Each piece waits a little for another thread to come in, so
            // that one thread cannot take them all before the helpers wake.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (helpers > 0 && std::chrono::steady_clock::now() < until) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (where.size() > 1)
                        break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        EXPECT_EQ(done.load(), 8);
        EXPECT_EQ(where.count(std::this_thread::get_id()), 1u);
        if (helpers == 0)
            EXPECT_EQ(where.size(), 1u);
        else
            EXPECT_GT(where.size(), 1u);
    }
    EXPECT_LE(base::WorkTeam::DefaultHelpers(), base::WorkTeam::kMaxHelpers);
}

} // namespace
