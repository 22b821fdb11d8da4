#include "App/ThreadOSXProc.h"

#include "App/ThreadOSX.h"

namespace app {

ThreadOSXProc::~ThreadOSXProc() { Join(); }

void* ThreadOSXProc::Main(void* self)
{
    static_cast<ThreadOSXProc*>(self)->mThread->Loop();
    return nullptr;
}

bool ThreadOSXProc::Start()
{
    if (mStarted)
        return false;
    if (pthread_create(&mHandle, nullptr, &ThreadOSXProc::Main, this) != 0)
        return false;
    mStarted = true;
    return true;
}

void ThreadOSXProc::Join()
{
    if (!mStarted)
        return;
    if (pthread_equal(mHandle, pthread_self()))
    {
        // Deleted from its own loop: nobody is left to wait for it.
        pthread_detach(mHandle);
    }
    else
    {
        pthread_join(mHandle, nullptr);
    }
    mStarted = false;
}

} // namespace app
