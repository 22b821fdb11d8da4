/*
 * Reports a broken invariant, then aborts or returns to the caller. Standard error comes first
 * because the process log may have no outputs.
 */
#include "base/Invariant.h"

#include "base/Log.h"
#include "base/StringConvert.h"

#include <cstdio>
#include <cstdlib>

namespace base {

void InvariantBroken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "broken invariant at %s:%d: %s\n", file, line, condition);
    LOG_LINE(L"Broken invariant at %s:%d: %s") % StringToWString(file, SE_UTF8) % line %
        StringToWString(condition, SE_UTF8);
#if defined(TD_SANITIZED_BUILD)
    const bool stop = true;
#else
    // Only the variable's presence counts: a value of 0 stops the program too.
    const bool stop = std::getenv("TD_STOP_AT_BROKEN_INVARIANTS") != nullptr;
#endif
    if (stop)
        std::abort();
}

} // namespace base
