#include "App/AppLog.h"

#include "base/StringConvert.h"

#include <cerrno>
#include <cstdio>

namespace app {

base::Log& ShellLog()
{
    if (!base::Singletone<base::MainLog>::sm_pInstance)
        base::Singletone<base::MainLog>::sm_pInstance = base::MainLog::Create();
    return *base::Singletone<base::MainLog>::sm_pInstance;
}

void ReportStartUpError(const std::wstring& text)
{
    APP_LOG(L"%s") % text;
    const std::string utf8 = base::WStringToString(text, base::SE_UTF8);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, utf8.c_str());
    std::fflush(stderr);
}

} // namespace app
