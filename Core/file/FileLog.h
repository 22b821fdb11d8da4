#pragma once
// One line to the process log from the file system (made when missing).
#include <string>

namespace file {

void LogFileMessage(const std::wstring& text);

} // namespace file
