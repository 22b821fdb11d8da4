/*
 * Runs a tree of tasks from one Update call at the root. A task initializes itself on its first
 * update, updates its children, then does its own step; a nonzero code from any of these ends the
 * pass and travels up to the root. Shutdown does not remove a task: it leaves its parent's list in
 * a later sweep, once it is finished and its own children are gone.
 */
#include "base/Task.h"

#include "App/OSX/CriticalSectionOSX.h"

namespace base {

Task::Task(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe)
    : mShutdownWhenNoMainChild(shutdownWhenNoMainChild),
      mDeleteWhenFinished(deleteWhenFinished),
      mIsMain(isMain)
{
    if (threadSafe)
        mCriticalSection.reset(new app::CriticalSectionOSX);
}

Task::~Task() = default;

void Task::Lock()
{
    if (mCriticalSection != nullptr)
        mCriticalSection->Enter();
}

void Task::Unlock()
{
    if (mCriticalSection != nullptr)
        mCriticalSection->Leave();
}

int Task::Update(float dt)
{
    if (mFinished && mChilds.empty())
        return 0;

    if (!mInitialized) {
        // Set before the call, so a failed DoInitTask is not run again on the next update.
        mInitialized = true;
        if (const int rc = DoInitTask())
            return rc;
    }
    if (const int rc = UpdateChilds(dt))
        return rc;
    if (const int rc = DoUpdate(dt))
        return rc;

    // The test needs the lock (it reads the pending list), the shutdown must
    // not hold it: a DoShutdown that adds a task to this one would deadlock on
    // the non-recursive mutex.
    Lock();
    // A pending child holds the shutdown back, since it may be a main one. With no children at
    // all, the flag alone shuts the task down.
    const bool noMainLeft =
        !mShutdownRequested && mPendingChilds.empty() && mShutdownWhenNoMainChild && !IsAnyChildMain();
    Unlock();
    if (noMainLeft)
        Shutdown();
    return 0;
}

int Task::UpdateChilds(float dt)
{
    for (Task* child : mChilds)
        if (const int rc = child->Update(dt))
            return rc;

    // Joining after the loop means that a task queued by a child during this pass is first updated
    // in the next one.
    Lock();
    if (!mPendingChilds.empty())
        mChilds.splice(mChilds.end(), mPendingChilds);
    Unlock();

    for (auto it = mChilds.begin(); it != mChilds.end();) {
        Task* child = *it;
        if (child->mFinished && child->mChilds.empty()) {
            // Erasing first moves the iterator on before the child is deleted. A child without
            // mDeleteWhenFinished only leaves the list.
            it = mChilds.erase(it);
            if (child->mDeleteWhenFinished)
                delete child;
        } else {
            ++it;
        }
    }
    return 0;
}

bool Task::AddTask(Task* task)
{
    Lock();
    mPendingChilds.push_back(task);
    Unlock();
    return true;
}

void Task::Shutdown()
{
    ShutdownChilds();
    mShutdownRequested = true;
    DoShutdown();
}

void Task::ShutdownChilds()
{
    for (Task* child : mChilds)
        child->Shutdown();
}

bool Task::IsAnyChildMain() const
{
    for (const Task* child : mChilds)
        if (child->mIsMain)
            return true;
    return false;
}

bool Task::IsChildsTerminated() const
{
    return mChilds.empty();
}

void Task::DeleteChildTasks()
{
    for (Task* child : mChilds)
        delete child;
}

int Task::DoInitTask()
{
    return 0;
}

int Task::DoUpdate(float)
{
    return 0;
}

void Task::DoShutdown()
{
    mFinished = true;
}

} // namespace base
