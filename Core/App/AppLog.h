#pragma once
// Errors that end the program before it runs. Other lines of the shell go
// to the process log through LOG_LINE (base/Log.h).
#include "base/Log.h"

#include <string>

namespace app {

// An error that ends the program before it runs: logged, and also written to
// standard error as "<program>: text", where a user who started the game
// from a terminal or a launcher looks for it.
void ReportStartUpError(const std::wstring& text);

} // namespace app
