#pragma once
// A task that runs on a thread of its own: its loop updates the task with
// measured steps until the task is finished and has no children left.
#include <atomic>

#include "base/Task.h"

namespace app {

// Index into the platform's priority range; see ThreadOSX::GetOSXThreadPriority.
enum EThreadPriority
{
    ThreadPriorityLowest = 0,
    ThreadPriorityLow = 1,
    ThreadPriorityNormal = 2,
    ThreadPriorityAboveNormal = 3,
    ThreadPriorityHigh = 4,
    ThreadPriorityHighest = 5,
};

class ThreadBase : public base::Task
{
public:
    ThreadBase(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe);

    virtual int InitThread(EThreadPriority priority);
    // Runs on the thread; returns once the task is finished and childless.
    virtual void Loop();

    // While set the loop keeps measuring time but does not update the task.
    // Written from other threads, hence atomic.
    std::atomic<bool> mPaused{false};
};

} // namespace app
