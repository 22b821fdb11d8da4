#pragma once
// The platform thread object of a thread task. Linux gives ordinary threads
// no priority range of their own, so the priority is kept, not applied.
// The OSX suffix is a name only: the thread is a POSIX thread.
#include <pthread.h>

namespace app {

class ThreadOSX;

class ThreadOSXProc
{
public:
    explicit ThreadOSXProc(ThreadOSX* thread) : mThread(thread) {}
    ~ThreadOSXProc();
    ThreadOSXProc(const ThreadOSXProc&) = delete;
    ThreadOSXProc& operator=(const ThreadOSXProc&) = delete;

    // Starts the thread, which runs the task's loop; false when it was
    // started before or the platform refuses.
    bool Start();
    // Waits for the loop to end; a no-op when never started or when called
    // on the thread itself.
    void Join();

    void SetPriority(double priority) { mPriority = priority; }
    double GetPriority() const { return mPriority; }

private:
    static void* Main(void* self);

    ThreadOSX* mThread;
    double mPriority = 0.5;
    bool mStarted = false;
    pthread_t mHandle{};
};

} // namespace app
