#pragma once
// Lines of the application shell to the process log (made when missing):
//   APP_LOG(L"Data path: %s") % path;
#include "base/Log.h"

namespace app {

base::Log& ShellLog();

} // namespace app

#define APP_LOG(format) base::LogMultiFormat(app::ShellLog(), format, __FILE__, "", nullptr, __LINE__)
