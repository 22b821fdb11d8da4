#pragma once
// The thread task the engine's classes derive from (the application's task
// among them).
#include "App/ThreadOSX.h"

namespace app {

class Thread : public ThreadOSX
{
public:
    Thread(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe);

    void SetPriority(EThreadPriority priority) override;
};

} // namespace app
