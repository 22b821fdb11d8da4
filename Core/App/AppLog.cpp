/*
 * Reports a fatal start-up error to the process log, then as UTF-8 to standard error, flushed at
 * once.
 */
#include "App/AppLog.h"

#include "base/StringConvert.h"

#include <cerrno>
#include <cstdio>

namespace app {

void ReportStartUpError(const std::wstring& text)
{
    LOG_LINE(L"%s") % text;
    const std::string utf8 = base::WStringToString(text, base::SE_UTF8);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, utf8.c_str());
    std::fflush(stderr);
}

} // namespace app
