#pragma once
// Node of the update tree. Updating a task updates its children first, then
// itself. Children are added through a pending list that joins at the parent's
// next update, so AddTask is safe from anywhere (from any thread when the
// parent was made thread-safe).
#include <list>
#include <memory>

namespace app {
class CriticalSectionOSX;
}

namespace base {

class Task
{
public:
    Task(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe);
    // The child tasks are not deleted (see DeleteChildTasks).
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    int Update(float dt);
    int UpdateChilds(float dt);

    // Queues the task as a pending child; always true.
    bool AddTask(Task* task);
    // Children first, then this task's own DoShutdown.
    void Shutdown();
    void ShutdownChilds();

    bool IsAnyChildMain() const;
    bool IsChildsTerminated() const;
    // Deletes every child but keeps the entries: only for a destructor that is
    // about to drop the list.
    void DeleteChildTasks();

    bool IsShutdownRequested() const { return mShutdownRequested; }
    bool IsFinished() const { return mFinished; }
    bool IsMain() const { return mIsMain; }
    bool IsInitialized() const { return mInitialized; }

protected:
    virtual int DoInitTask();
    virtual int DoUpdate(float dt);
    // The default marks the task finished.
    virtual void DoShutdown();

    bool mShutdownRequested = false;
    bool mFinished = false;
    std::list<Task*> mChilds;
    std::list<Task*> mPendingChilds;
    bool mShutdownWhenNoMainChild;
    bool mDeleteWhenFinished;
    bool mIsMain;
    bool mInitialized = false;
    // Guards mPendingChilds only; owned, null unless made thread-safe.
    std::unique_ptr<app::CriticalSectionOSX> mCriticalSection;

private:
    void Lock();
    void Unlock();
};

} // namespace base
