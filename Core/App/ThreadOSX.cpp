/*
 * Binds a thread task to one platform thread object. InitThread registers the task and creates
 * that object, and Run starts it afterwards; before creation Run returns 0 and SetPriority has no
 * effect.
 */
#include "App/ThreadOSX.h"

#include "App/Application.h"
#include "App/ThreadOSXProc.h"

namespace app {

ThreadOSX::ThreadOSX(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe)
    : ThreadBase(deleteWhenFinished, shutdownWhenNoMainChild, isMain, threadSafe)
{
}

ThreadOSX::~ThreadOSX()
{
    // The platform thread goes first: its loop still uses this task.
    mNSThread.reset();
}

int ThreadOSX::InitThread(EThreadPriority priority)
{
    GetApplication()->AddThread(this);
    return CreateThread(priority);
}

int ThreadOSX::CreateThread(EThreadPriority priority)
{
    mNSThread.reset(new ThreadOSXProc(this));
    SetPriority(priority);
    return 1;
}

int ThreadOSX::Run()
{
    if (!mNSThread)
        return 0;
    return mNSThread->Start() ? 1 : 0;
}

void ThreadOSX::SetPriority(EThreadPriority priority)
{
    if (mNSThread)
        mNSThread->SetPriority(GetOSXThreadPriority(priority));
}

double ThreadOSX::GetOSXThreadPriority(EThreadPriority priority)
{
    // As unsigned, a negative value becomes a huge index and falls back to 0.5 like one past the
    // end; ThreadPriorityHigh, index 4, gives 0.85.
    const unsigned index = static_cast<unsigned>(priority);
    return index < kPriorityCount ? kPriorities[index] : kDefaultPriority;
}

} // namespace app
