#pragma once
// The lines of the process log, for tests that check what was logged.
#include "base/Log.h"

#include <string>
#include <vector>

namespace testing_support {

// Every line the process log prints from the first call on, one element a
// line. It lives until the process ends, since the log prints into its
// outputs until then; a test clears it (or notes its size) before it acts.
inline std::vector<std::wstring>& LoggedLines()
{
    class Capture : public base::LogOutput
    {
    public:
        explicit Capture(std::vector<std::wstring>* to) : mLines(to) {}
        void PrintString(const std::wstring& text) override { mLines->push_back(text); }

    private:
        std::vector<std::wstring>* mLines;
    };
    static std::vector<std::wstring>* lines = nullptr;
    if (lines == nullptr) {
        lines = new std::vector<std::wstring>;
        base::ProcessLog().AddTextOutput(new Capture(lines));
    }
    return *lines;
}

// Debug lines (LOG_DEBUG) on while it lives, for tests that check them.
class DebugLines
{
public:
    DebugLines() : mWas(base::DebugLogOn()) { base::SetDebugLog(true); }
    ~DebugLines() { base::SetDebugLog(mWas); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

private:
    bool mWas;
};

// Whether a line logged since the last clear holds both parts (the file a
// reader names and what it says of it, say).
inline bool LoggedLineWith(const std::wstring& first, const std::wstring& second)
{
    for (const std::wstring& line : LoggedLines())
        if (line.find(first) != std::wstring::npos && line.find(second) != std::wstring::npos)
            return true;
    return false;
}

} // namespace testing_support
