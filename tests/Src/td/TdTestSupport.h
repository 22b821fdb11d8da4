#pragma once
// Helpers of the game data tests: a fresh working folder (the resources
// folder as the file manager sees it) for one test, and wide shorthands.
#include "TempDir.h"

#include "base/StringConvert.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace td_test {

class WorkingFolder
{
public:
    WorkingFolder() : mSaved(std::filesystem::current_path())
    {
        if (::chdir(mDir.Path().c_str()) != 0)
            std::abort();
    }
    ~WorkingFolder()
    {
        if (::chdir(mSaved.c_str()) != 0)
            std::abort();
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    std::string operator/(const std::string& name) const { return mDir / name; }
    // Writes a file below the folder; false on failure.
    bool Write(const std::string& name, const std::string& bytes) const
    {
        return testing_support::WriteFile(mDir / name, bytes);
    }

private:
    testing_support::TempDir mDir;
    std::filesystem::path mSaved;
};

inline std::wstring W(const std::string& utf8)
{
    return base::StringToWString(utf8, base::SE_UTF8);
}

inline std::string U(const std::wstring& wide)
{
    return base::WStringToString(wide, base::SE_UTF8);
}

} // namespace td_test
