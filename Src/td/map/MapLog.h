#pragma once
// The process log as the level map's code writes to it (made when missing,
// so that readers log also before start-up has made it, as in tests).
namespace base {
class Log;
}

namespace td {

base::Log& MapLog();

} // namespace td
