/*
 * Passes construction and priority straight on to ThreadOSX, adding no state of its own.
 */
#include "App/Thread.h"

namespace app {

Thread::Thread(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe)
    : ThreadOSX(deleteWhenFinished, shutdownWhenNoMainChild, isMain, threadSafe)
{
}

void Thread::SetPriority(EThreadPriority priority) { ThreadOSX::SetPriority(priority); }

} // namespace app
