#pragma once
// One line to the process log from the widget toolkit (made when missing).
#include <string>

namespace widget {

void LogWidgetMessage(const std::wstring& text);

} // namespace widget
