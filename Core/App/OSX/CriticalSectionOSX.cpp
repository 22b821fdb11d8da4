/*
 * Ties a POSIX mutex to the object's lifetime; it must be unlocked when the object is destroyed.
 */
#include "App/OSX/CriticalSectionOSX.h"

namespace app {

CriticalSectionOSX::CriticalSectionOSX()
{
    pthread_mutex_init(&mMutex, nullptr);
}

CriticalSectionOSX::~CriticalSectionOSX()
{
    pthread_mutex_destroy(&mMutex);
}

int CriticalSectionOSX::Enter()
{
    return pthread_mutex_lock(&mMutex);
}

int CriticalSectionOSX::Leave()
{
    return pthread_mutex_unlock(&mMutex);
}

} // namespace app
