#pragma once
// Non-recursive lock over one POSIX mutex with default attributes.
// The OSX suffix is a name only.
#include <pthread.h>

namespace app {

class CriticalSectionOSX
{
public:
    CriticalSectionOSX();
    ~CriticalSectionOSX();
    CriticalSectionOSX(const CriticalSectionOSX&) = delete;
    CriticalSectionOSX& operator=(const CriticalSectionOSX&) = delete;

    // Both return the platform's result, 0 on success. Entering twice from one
    // thread deadlocks: the mutex is not recursive.
    int Enter();
    int Leave();

private:
    pthread_mutex_t mMutex;
};

} // namespace app
