#pragma once
// The platform half of a thread task: a platform thread that runs the
// task's loop, and the mapping of priorities onto the platform's range.
// Here the platform thread is a POSIX thread; the OSX suffix is a name only.
#include <memory>

#include "App/ThreadBase.h"

namespace app {

class ThreadOSXProc;

class ThreadOSX : public ThreadBase
{
public:
    // Priorities on the platform's range 0.0-1.0, by EThreadPriority.
    static constexpr double kPriorities[] = {0.0, 0.25, 0.5, 0.65, 0.85, 1.0};
    static constexpr unsigned kPriorityCount = sizeof(kPriorities) / sizeof(kPriorities[0]);
    // Values beyond the table.
    static constexpr double kDefaultPriority = 0.5;

    ThreadOSX(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe);
    // Waits for a started thread: the owner finishes the task first.
    ~ThreadOSX() override;

    // Registers with the application's thread list, then makes the platform
    // thread (not started) with the priority; returns 1.
    int InitThread(EThreadPriority priority) override;
    // Makes the platform thread (not started) with the priority; returns 1.
    int CreateThread(EThreadPriority priority);
    // Starts the platform thread; 0 when there is none.
    virtual int Run();
    virtual void SetPriority(EThreadPriority priority);

    static double GetOSXThreadPriority(EThreadPriority priority);

protected:
    std::unique_ptr<ThreadOSXProc> mNSThread;
};

} // namespace app
