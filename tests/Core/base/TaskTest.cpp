/*
 * Drives small trees of base::Task by calling Update by hand and checks which hooks ran and in
 * what order. The Probe tasks of a test append their name and hook to one shared journal, so a
 * single vector comparison covers the whole tree. An added task waits until the parent's update
 * has gone through its children, joins before the parent's own DoUpdate, and is first initialised
 * one update later. That is why tests run warm-up updates and clear the journal before the update
 * they look at.
 */
#include "base/Task.h"

#include "App/OSX/TickSchedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// A task that records its hooks into a shared journal.
class Probe : public base::Task
{
public:
    // The journal is borrowed, not owned: the hooks push into it with no lock, so it must outlive
    // their calls and be used by one thread at a time.
    Probe(std::string name, std::vector<std::string>* journal, bool deleteWhenFinished = false,
          bool shutdownWhenNoMainChild = false, bool isMain = false, bool threadSafe = false)
        : Task(deleteWhenFinished, shutdownWhenNoMainChild, isMain, threadSafe)
        , mName(std::move(name))
        , mJournal(journal)
    {
    }
    ~Probe() override
    {
        if (mDeleted)
            *mDeleted = true;
    }

    std::string mName;
    std::vector<std::string>* mJournal;
    std::function<int()> mOnUpdate;
    std::function<void()> mOnShutdown;
    bool* mDeleted = nullptr;
    int mInitResult = 0;

    std::size_t ChildCount() const { return mChilds.size(); }
    // Sets the flag directly, so the task counts as finished with no shutdown hook and no journal
    // entry.
    void MarkFinished() { mFinished = true; }

protected:
    int DoInitTask() override
    {
        mJournal->push_back(mName + ".init");
        return mInitResult;
    }
    int DoUpdate(float) override
    {
        mJournal->push_back(mName + ".update");
        return mOnUpdate ? mOnUpdate() : 0;
    }
    void DoShutdown() override
    {
        mJournal->push_back(mName + ".shutdown");
        if (mOnShutdown)
            mOnShutdown();
        Task::DoShutdown();
    }
};

const float kStep = app::kFrameStep;

TEST(TaskTest, NoMainChildShutsDownInFirstUpdateThenDoesNothing)
{
    std::vector<std::string> journal;
    Probe task("t", &journal, false, true);
    // With no child at all there is no main child either, so the first call initialises, updates
    // and shuts down in one go.
    EXPECT_EQ(task.Update(kStep), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.init", "t.update", "t.shutdown"}));
    EXPECT_TRUE(task.IsShutdownRequested());
    EXPECT_TRUE(task.IsFinished());

    journal.clear();
    // A finished task without children runs no hook and still reports success.
    EXPECT_EQ(task.Update(kStep), 0);
    EXPECT_TRUE(journal.empty());
}

TEST(TaskTest, FailedInitIsReturnedAndNotRepeated)
{
    std::vector<std::string> journal;
    Probe task("t", &journal);
    task.mInitResult = 3;
    // The failing call stops after init, so it leaves no t.update. The next one goes straight to
    // DoUpdate, since init counts as done even when it failed.
    EXPECT_EQ(task.Update(kStep), 3);
    EXPECT_EQ(task.Update(kStep), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.init", "t.update"}));
}

TEST(TaskTest, TaskAddedByAChildJoinsInTheSameParentUpdate)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    Probe child("c", &journal);
    Probe added("n", &journal);
    parent.AddTask(&child);
    parent.Update(kStep); // child joins
    parent.Update(kStep); // child initialised
    ASSERT_EQ(parent.ChildCount(), 1u);

    // Clearing the callback from inside makes it fire once, so the same task is not added again on
    // the next update.
    child.mOnUpdate = [&] {
        parent.AddTask(&added);
        child.mOnUpdate = nullptr;
        return 0;
    };
    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.update", "p.update"}));

    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.update", "n.init", "n.update", "p.update"}));
}

TEST(TaskTest, TaskAddedByTheParentItselfJoinsInTheNextUpdate)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    Probe added("n", &journal);
    parent.mOnUpdate = [&] {
        parent.AddTask(&added);
        parent.mOnUpdate = nullptr;
        return 0;
    };
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 0u);

    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update"}));

    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"n.init", "n.update", "p.update"}));
}

TEST(TaskTest, MainChildFinishingInItsOwnUpdateEndsTheParentInTheSameUpdate)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal, false, true);
    Probe child("c", &journal, false, false, true);
    // The main child joins before the parent looks for one, so the first update does not end the
    // parent.
    parent.AddTask(&child);
    parent.Update(kStep); // joins
    parent.Update(kStep); // initialised; still a main child
    EXPECT_FALSE(parent.IsShutdownRequested());

    child.mOnUpdate = [&] {
        child.Shutdown();
        return 0;
    };
    journal.clear();
    // The child is shut down, removed and missed within one call: the parent still gets its own
    // p.update, then finds no main child and shuts down.
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_TRUE(parent.IsFinished());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.update", "c.shutdown", "p.update", "p.shutdown"}));
}

TEST(TaskTest, MainChildShutDownBetweenUpdatesEndsBothInTheNextUpdate)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal, false, true);
    Probe child("c", &journal, false, false, true);
    parent.AddTask(&child);
    parent.Update(kStep);
    // Shutting down a child tells the parent nothing by itself; the parent notices in its next
    // update. The child has only joined so far, so it never gets an init.
    child.Shutdown();
    EXPECT_FALSE(parent.IsShutdownRequested());

    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_TRUE(parent.IsShutdownRequested());
    // The finished child without children is not updated again.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update", "p.shutdown"}));
}

TEST(TaskTest, NoMainChildShutdownWaitsWhileATaskIsPending)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal, false, true);
    Probe pending("n", &journal);
    // Added from DoUpdate, the task is still pending when the parent looks for a main child. It
    // might turn out to be one, so the shutdown is put off until it has joined.
    parent.mOnUpdate = [&] {
        parent.AddTask(&pending);
        parent.mOnUpdate = nullptr;
        return 0;
    };
    parent.Update(kStep);
    EXPECT_FALSE(parent.IsShutdownRequested());
    // The pending task has joined now, and it is not main.
    parent.Update(kStep);
    EXPECT_TRUE(parent.IsShutdownRequested());
}

TEST(TaskTest, FailingChildStopsSiblingsJoiningAndRemoval)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    Probe done("d", &journal);
    Probe failing("f", &journal);
    Probe later("l", &journal);
    Probe pending("n", &journal);
    parent.AddTask(&done);
    parent.AddTask(&failing);
    parent.AddTask(&later);
    parent.Update(kStep);
    parent.Update(kStep);
    ASSERT_EQ(parent.ChildCount(), 3u);

    // Finished and childless, done is skipped by the child pass but stays in the list until the
    // removal stage.
    done.MarkFinished();
    failing.mOnUpdate = [] { return 1; };
    parent.AddTask(&pending);
    journal.clear();
    // The error leaves Update at once: later is not updated, done not removed, pending not joined,
    // and the parent's own DoUpdate does not run.
    EXPECT_EQ(parent.Update(kStep), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"f.update"}));
    EXPECT_EQ(parent.ChildCount(), 3u);

    failing.mOnUpdate = nullptr;
    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"f.update", "l.update", "p.update"}));
    EXPECT_EQ(parent.ChildCount(), 3u); // done removed, pending joined
}

TEST(TaskTest, ShutdownReachesChildrenBeforeTheParent)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    Probe child("c", &journal);
    Probe grandchild("g", &journal);
    parent.AddTask(&child);
    child.AddTask(&grandchild);
    parent.Update(kStep);
    // The second update lets the grandchild join the child. It is never initialised, yet still
    // gets its shutdown hook.
    parent.Update(kStep);
    journal.clear();
    parent.Shutdown();
    EXPECT_EQ(journal, (std::vector<std::string>{"g.shutdown", "c.shutdown", "p.shutdown"}));
}

TEST(TaskTest, FinishedTaskWithChildrenKeepsUpdatingUntilTheyAreGone)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    Probe child("c", &journal);
    Probe grandchild("g", &journal);
    parent.AddTask(&child);
    child.AddTask(&grandchild);
    for (int i = 0; i < 3; ++i) // join, join below, first update below
        parent.Update(kStep);

    // A finished task goes on updating while it has children, because they are updated only
    // through it.
    child.MarkFinished();
    journal.clear();
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"g.update", "c.update", "p.update"}));

    grandchild.MarkFinished();
    parent.Update(kStep);
    // Removed by the child first, so the parent sees it childless at once.
    EXPECT_EQ(child.ChildCount(), 0u);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(TaskTest, ParentDeletesChildrenFlaggedForIt)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal);
    bool deletedFlagged = false;
    bool deletedKept = false;
    // On the heap because the parent deletes it once finished; kept lives on the stack and must
    // only be dropped from the list.
    Probe* flagged = new Probe("f", &journal, true);
    Probe kept("k", &journal, false);
    flagged->mDeleted = &deletedFlagged;
    kept.mDeleted = &deletedKept;
    parent.AddTask(flagged);
    parent.AddTask(&kept);
    parent.Update(kStep);
    flagged->Shutdown();
    kept.Shutdown();
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_TRUE(deletedFlagged);
    kept.mDeleted = nullptr;
    EXPECT_FALSE(deletedKept);
}

TEST(TaskTest, DeletingATaskLeavesItsChildrenDeleteChildTasksDeletesThem)
{
    std::vector<std::string> journal;
    bool childDeleted = false;
    Probe child("c", &journal);
    child.mDeleted = &childDeleted;
    {
        Probe* parent = new Probe("p", &journal);
        parent->AddTask(&child);
        parent->Update(kStep);
        delete parent;
    }
    EXPECT_FALSE(childDeleted);
    child.mDeleted = nullptr;

    bool heapDeleted = false;
    Probe* heapChild = new Probe("h", &journal);
    heapChild->mDeleted = &heapDeleted;
    Probe owner("o", &journal);
    owner.AddTask(heapChild);
    owner.Update(kStep);
    // Deletes the child even though it is unfinished and was built with deleteWhenFinished false,
    // so it has to come from new.
    owner.DeleteChildTasks();
    EXPECT_TRUE(heapDeleted);
}

// The no-main-child shutdown runs outside the task's lock: a DoShutdown that
// adds a task to the same thread-safe task must not deadlock.
TEST(TaskTest, ShutdownThatAddsToTheSameThreadSafeTaskDoesNotDeadlock)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal, false, true, true, true);
    Probe farewell("f", &journal);
    parent.mOnShutdown = [&] { parent.AddTask(&farewell); };

    // Runs on its own thread so that a deadlock shows as a timeout.
    auto done = std::async(std::launch::async, [&] { return parent.Update(kStep); });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "Update deadlocked";
        // Returning would hang: the future from std::async waits in its destructor for the stuck
        // thread. _Exit ends the process without running destructors.
        std::_Exit(1);
    }
    EXPECT_EQ(done.get(), 0);
    EXPECT_TRUE(parent.IsFinished());
}

TEST(TaskTest, ThreadSafeTaskTakesTasksFromOtherThreads)
{
    std::vector<std::string> journal;
    Probe parent("p", &journal, false, false, false, true);
    const int kThreads = 4;
    const int kPerThread = 200;
    // The tasks are owned here and carry no delete flag, so the parent only points at them. They
    // are plain tasks rather than probes, which leaves the journal to the updater thread alone
    // until it is joined.
    std::vector<std::unique_ptr<base::Task>> tasks;
    for (int i = 0; i < kThreads * kPerThread; ++i)
        tasks.emplace_back(new base::Task(false, false, false, false));

    std::atomic<bool> stop{false};
    std::thread updater([&] {
        while (!stop)
            parent.Update(kStep);
    });
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([&, t] {
            // Each thread takes its own block of indices, thread 2 having 400 to 599, so no task
            // is added twice.
            for (int i = 0; i < kPerThread; ++i)
                parent.AddTask(tasks[static_cast<std::size_t>(t * kPerThread + i)].get());
        });
    for (std::thread& a : adders)
        a.join();
    stop = true;
    updater.join();
    // Picks up tasks added after the updater's last joining stage.
    parent.Update(kStep);
    EXPECT_EQ(parent.ChildCount(), static_cast<std::size_t>(kThreads * kPerThread));
}

} // namespace
