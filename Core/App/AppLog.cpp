#include "App/AppLog.h"

namespace app {

base::Log& ShellLog()
{
    if (!base::Singletone<base::MainLog>::sm_pInstance)
        base::Singletone<base::MainLog>::sm_pInstance = base::MainLog::Create();
    return *base::Singletone<base::MainLog>::sm_pInstance;
}

} // namespace app
