#pragma once
// Lines of the application shell to the process log (made when missing):
//   APP_LOG(L"Data path: %s") % path;
#include "base/Log.h"

#include <string>

namespace app {

base::Log& ShellLog();

// An error that ends the program before it runs: logged, and also written to
// standard error as "<program>: text", where a user who started the game
// from a terminal or a launcher looks for it.
void ReportStartUpError(const std::wstring& text);

} // namespace app

#define APP_LOG(format) base::LogMultiFormat(app::ShellLog(), format, __FILE__, "", nullptr, __LINE__)
