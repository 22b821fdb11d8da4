/*
 * Runs a task's updates in a loop on the calling thread, timing each pass; InitThread just returns
 * 1.
 */
#include "App/ThreadBase.h"

#include "App/TimerLocalOSX.h"

namespace app {

ThreadBase::ThreadBase(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe)
    : base::Task(deleteWhenFinished, shutdownWhenNoMainChild, isMain, threadSafe)
{
}

int ThreadBase::InitThread(EThreadPriority) { return 1; }

void ThreadBase::Loop()
{
    TimerLocalOSX timer;
    timer.DoReset();
    // Being finished is not enough: children must have terminated too.
    while (!IsFinished() || !IsChildsTerminated())
    {
        timer.DoUpdate();
        if (!mPaused)
            Update(timer.GetDt());
    }
    timer.DoUpdate();
}

} // namespace app
