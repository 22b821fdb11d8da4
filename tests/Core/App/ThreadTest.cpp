#include "App/Application.h"
#include "App/Thread.h"
#include "App/ThreadOSXProc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits up to a generous bound for a condition set by another thread.
template <class F> bool WaitFor(F done)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A thread task that records its steps and shuts itself down after a count
// of updates, or when asked from outside.
class CountingThread : public app::Thread
{
public:
    explicit CountingThread(int updatesBeforeShutdown = -1, bool threadSafe = true)
        : app::Thread(false, false, true, threadSafe), mLimit(updatesBeforeShutdown)
    {
    }
    ~CountingThread() override { WaitForLoop(); }

    // Joins a started loop; afterwards every field is safe to read.
    void WaitForLoop()
    {
        if (mNSThread)
            mNSThread->Join();
    }

    std::atomic<int> updates{0};
    std::atomic<bool> stop{false};
    std::atomic<int> pauseAt{-1};
    std::vector<float> steps; // read only after the loop ended

protected:
    int DoUpdate(float dt) override
    {
        if (steps.size() < kKeptSteps)
            steps.push_back(dt);
        const int n = ++updates;
        if (n == pauseAt)
            mPaused = true;
        if (n == mLimit || stop)
            Shutdown();
        return 0;
    }

private:
    static constexpr size_t kKeptSteps = 100;
    int mLimit;
};

// A child that finishes on its first update.
class OneShotTask : public base::Task
{
public:
    explicit OneShotTask(std::atomic<int>* counter) : base::Task(true, false, false, false), mCounter(counter) {}

protected:
    int DoUpdate(float) override
    {
        ++*mCounter;
        Shutdown();
        return 0;
    }

private:
    std::atomic<int>* mCounter;
};

} // namespace

TEST(ThreadPriority, MapsTheSixLevelsAndDefaultsBeyondThem)
{
    const struct
    {
        int priority;
        double value;
    } cases[] = {{0, 0.0}, {1, 0.25}, {2, 0.5}, {3, 0.65}, {4, 0.85}, {5, 1.0}, {6, 0.5}, {7, 0.5}, {1000, 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(app::ThreadOSX::GetOSXThreadPriority(static_cast<app::EThreadPriority>(c.priority)), c.value)
            << c.priority;
}

TEST(ThreadLoop, UpdatesWithMeasuredStepsUntilTheTaskFinishes)
{
    CountingThread t(3);
    t.Loop();
    EXPECT_EQ(t.updates, 3);
    ASSERT_EQ(t.steps.size(), 3u);
    for (float dt : t.steps)
    {
        EXPECT_GE(dt, 0.0f);
        EXPECT_LT(dt, 5.0f);
    }
}

TEST(ThreadLoop, KeepsRunningWhileAFinishedTaskStillHasChildren)
{
    // A child that winds down over five updates once it is shut down.
    class SlowChild : public base::Task
    {
    public:
        SlowChild() : base::Task(true, false, false, false) {}

    protected:
        void DoShutdown() override { mClosing = true; }
        int DoUpdate(float) override
        {
            if (mClosing && ++mCount == 5)
                mFinished = true;
            return 0;
        }

    private:
        bool mClosing = false;
        int mCount = 0;
    };
    CountingThread t(1);
    t.AddTask(new SlowChild); // deleted by the parent once finished
    t.Loop();
    // The first update joins the child and shuts both down; the child's five
    // updates follow, and the parent removes it in the last of them.
    EXPECT_EQ(t.updates, 6);
    EXPECT_TRUE(t.IsFinished());
    EXPECT_TRUE(t.IsChildsTerminated());
}

TEST(ThreadRun, WithoutAPlatformThreadNothingStarts)
{
    CountingThread t(1);
    EXPECT_EQ(t.Run(), 0);
    EXPECT_EQ(t.updates, 0);
}

TEST(ThreadRun, InitThreadJoinsTheApplicationsThreadListAndMakesThePlatformThread)
{
    CountingThread t(1);
    EXPECT_EQ(t.InitThread(app::ThreadPriorityHigh), 1);
    app::Application* application = app::GetApplication();
    EXPECT_EQ(application->mThreads.back(), &t);
    EXPECT_EQ(t.Run(), 1);
    t.WaitForLoop();
    EXPECT_EQ(t.updates, 1);
    application->mThreads.remove(&t);
}

TEST(ThreadRun, RunsTheLoopOnItsOwnThreadAndPauses)
{
    CountingThread t;
    t.pauseAt = 2;
    EXPECT_EQ(t.CreateThread(app::ThreadPriorityHigh), 1);
    EXPECT_EQ(t.Run(), 1);
    EXPECT_EQ(t.Run(), 0); // already running
    ASSERT_TRUE(WaitFor([&] { return t.mPaused.load(); }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(t.updates, 2); // paused: no update while time goes on

    t.stop = true;
    t.mPaused = false;
    t.WaitForLoop();
    EXPECT_TRUE(t.IsFinished());
    EXPECT_EQ(t.updates, 3);
}

TEST(ThreadSafeTask, ChildrenAddedFromManyThreadsWhileItRunsJoinExactlyOnce)
{
    constexpr int kProducers = 4;
    constexpr int kChildrenEach = 250;
    constexpr int kTotal = kProducers * kChildrenEach;

    CountingThread t;
    t.CreateThread(app::ThreadPriorityNormal);
    ASSERT_EQ(t.Run(), 1);

    std::vector<std::atomic<int>> runs(kTotal);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kChildrenEach; ++i)
                t.AddTask(new OneShotTask(&runs[p * kChildrenEach + i]));
        });
    }
    for (std::thread& th : producers)
        th.join();

    // Every child is updated once, finishes, and is removed and deleted.
    ASSERT_TRUE(WaitFor([&] {
        int done = 0;
        for (const auto& r : runs)
            done += r.load() > 0;
        return done == kTotal;
    }));
    t.stop = true;
    t.WaitForLoop();
    for (int i = 0; i < kTotal; ++i)
        EXPECT_EQ(runs[i], 1) << "child " << i;
    EXPECT_TRUE(t.IsChildsTerminated());
}
