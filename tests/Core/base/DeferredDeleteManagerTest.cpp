/*
 * Objects that write their name to a log as they are destroyed are queued, the manager is run, and
 * the log is compared with the expected deletion order. The log is declared before the manager in
 * each test, so it is still there for any destructor that writes to it. An object can also queue
 * another one from its own destructor, which changes the queue while it is being processed.
 */
#include "base/DeferredDeleteManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Tracked : public base::DeferredDeletable
{
public:
    Tracked(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    ~Tracked() override
    {
        mLog->push_back(mName);
        // Only this pointer is tested, so a test that sets it must set mManager too.
        if (mQueueOnDelete != nullptr)
            mManager->AddDeferredDeletable(mQueueOnDelete);
    }

    std::string mName;
    std::vector<std::string>* mLog;
    base::DeferredDeleteManager* mManager = nullptr;
    base::DeferredDeletable* mQueueOnDelete = nullptr;
};

TEST(DeferredDeleteManagerTest, DeletesInQueueOrderAndEmptiesTheQueue)
{
    std::vector<std::string> log;
    base::DeferredDeleteManager manager;
    manager.AddDeferredDeletable(new Tracked("a", &log));
    manager.AddDeferredDeletable(nullptr);
    manager.AddDeferredDeletable(new Tracked("b", &log));
    manager.ProcessDeferredDeletable();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The names would be logged again if the pointers were still queued after the first run.
    manager.ProcessDeferredDeletable();
    EXPECT_EQ(log.size(), 2u);
}

TEST(DeferredDeleteManagerTest, ObjectQueuedByADestructorGoesInTheSameCall)
{
    std::vector<std::string> log;
    base::DeferredDeleteManager manager;
    Tracked* first = new Tracked("first", &log);
    first->mManager = &manager;
    // The test does not queue "second" itself; it enters the queue only while "first" is being
    // destroyed.
    first->mQueueOnDelete = new Tracked("second", &log);
    manager.AddDeferredDeletable(first);
    manager.ProcessDeferredDeletable();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(DeferredDeleteManagerTest, ObjectQueuedTwiceIsDeletedOnce)
{
    std::vector<std::string> log;
    base::DeferredDeleteManager manager;
    Tracked* twice = new Tracked("twice", &log);
    manager.AddDeferredDeletable(twice);
    manager.AddDeferredDeletable(twice);
    EXPECT_TRUE(manager.IsDeferredDeletable(twice));
    manager.ProcessDeferredDeletable();
    EXPECT_EQ(log, (std::vector<std::string>{"twice"}));
}

TEST(DeferredDeleteManagerTest, ObjectAlreadyWaitingRequeuedByADestructorIsDeletedOnce)
{
    std::vector<std::string> log;
    base::DeferredDeleteManager manager;
    Tracked* first = new Tracked("first", &log);
    Tracked* waiting = new Tracked("waiting", &log);
    first->mManager = &manager;
    first->mQueueOnDelete = waiting;
    manager.AddDeferredDeletable(first);
    // By the time the destructor of "first" adds this pointer again, it is already in the queue
    // behind "first".
    manager.AddDeferredDeletable(waiting);
    manager.ProcessDeferredDeletable();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "waiting"}));
}

TEST(DeferredDeleteManagerTest, DestroyingTheManagerLeavesQueuedObjects)
{
    std::vector<std::string> log;
    // This object is on the stack, so a manager that deleted its leftovers would log the name here
    // and destroy the object twice.
    Tracked survivor("survivor", &log);
    {
        base::DeferredDeleteManager manager;
        manager.AddDeferredDeletable(&survivor);
    }
    EXPECT_TRUE(log.empty());
}

} // namespace
