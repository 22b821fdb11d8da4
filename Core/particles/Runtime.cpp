/*
 * Keeps the pointer to the runtime in use and falls back to the shared EffectsRuntime when none is
 * set.
 */
#include "particles/Runtime.h"

#include "particles/EffectsRuntime.h"

namespace particles {

namespace detail {

Runtime* gRuntime = nullptr;

Runtime& FirstRuntime()
{
    gRuntime = &EffectsRuntime::Instance();
    return *gRuntime;
}

} // namespace detail

void SetRuntime(Runtime* runtime)
{
    detail::gRuntime = runtime ? runtime : &EffectsRuntime::Instance();
}

} // namespace particles
