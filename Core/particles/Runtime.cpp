#include "particles/Runtime.h"

#include "particles/EffectsRuntime.h"

namespace particles {

namespace {
Runtime* gInstalled = nullptr;
}

Runtime& GetRuntime()
{
    if (gInstalled)
        return *gInstalled;
    return EffectsRuntime::Instance();
}

void SetRuntime(Runtime* runtime)
{
    gInstalled = runtime;
}

} // namespace particles
