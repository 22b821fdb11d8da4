/*
 * Hands out the shared main log, creating it on a call that finds none.
 */
#include "td/map/MapLog.h"

#include "base/Log.h"

namespace td {

base::Log& MapLog()
{
    if (!base::Singletone<base::MainLog>::sm_pInstance)
        base::Singletone<base::MainLog>::sm_pInstance = base::MainLog::Create();
    return *base::Singletone<base::MainLog>::sm_pInstance;
}

} // namespace td
