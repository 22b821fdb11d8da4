/*
 * Holds the application's threads and ends its task once none are left. Each update sweeps out
 * threads that are finished and childless, deleting those flagged for it. Shutdown only passes the
 * request on; the threads leave the list in a later update.
 */
#include "App/Application.h"

#include "App/ThreadOSX.h"

namespace app {

namespace {

// Reads another task's creation flag.
struct TaskFlags : base::Task
{
    static bool DeleteWhenFinished(const base::Task* task)
    {
        // Naming the member through TaskFlags yields a pointer to a base::Task member, so it
        // applies to a task of another class.
        return task->*(&TaskFlags::mDeleteWhenFinished);
    }
};

} // namespace

Application::Application() : ApplicationOSX(true) {}

Application::~Application() = default;

int Application::AddThread(ThreadOSX* thread)
{
    mThreads.push_back(thread);
    return 1;
}

bool Application::IsTerminated() const
{
    for (const ThreadOSX* thread : mThreads)
        if (!thread->IsFinished() || !thread->IsChildsTerminated())
            return false;
    return true;
}

int Application::DoUpdate(float)
{
    for (auto it = mThreads.begin(); it != mThreads.end();) {
        ThreadOSX* thread = *it;
        if (thread->IsFinished() && thread->IsChildsTerminated()) {
            // Unlinked before the delete, so the list does not keep a dead pointer.
            it = mThreads.erase(it);
            if (TaskFlags::DeleteWhenFinished(thread))
                delete thread;
        } else {
            ++it;
        }
    }
    if (mThreads.empty()) {
        if (mShutdownWithLastThread)
            Shutdown();
        mFinished = true;
    }
    return 0;
}

void Application::DoShutdown()
{
    for (ThreadOSX* thread : mThreads)
        thread->Shutdown();
}

} // namespace app
