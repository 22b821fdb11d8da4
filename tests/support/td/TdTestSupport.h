#pragma once
// Helpers of the game data tests: a fresh working folder (the resources
// folder as the file manager sees it) and user-data folder for one test, and
// wide shorthands.
#include "TempDir.h"

#include "base/StringConvert.h"
#include "file/UserDataFileContainer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace td_test {

// Also gives the test a user-data folder of its own: a profiles file that an
// earlier test of the same process left is never found, so every test runs
// as it would alone.
class WorkingFolder
{
public:
    WorkingFolder() : mSaved(std::filesystem::current_path())
    {
        if (::chdir(mDir.Path().c_str()) != 0)
            std::abort();
        if (const char* xdg = std::getenv(kXdgDataHome))
            mSavedXdg = xdg;
        ::setenv(kXdgDataHome, (mDir / "xdg-data").c_str(), 1);
        // A fresh container has no root yet, as in a new process.
        delete file::UserDataFileContainer::sm_pInstance;
    }
    ~WorkingFolder()
    {
        delete file::UserDataFileContainer::sm_pInstance;
        if (mSavedXdg.empty())
            ::unsetenv(kXdgDataHome);
        else
            ::setenv(kXdgDataHome, mSavedXdg.c_str(), 1);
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
    static constexpr const char* kXdgDataHome = "XDG_DATA_HOME";

    testing_support::TempDir mDir;
    std::filesystem::path mSaved;
    std::string mSavedXdg;
};

inline std::wstring W(const std::string& utf8)
{
    return base::StringToWString(utf8, base::SE_UTF8);
}

inline std::string U(const std::wstring& wide)
{
    return base::WStringToString(wide, base::SE_UTF8);
}

// A mono 16-bit PCM WAV file of frames samples of a constant level.
inline std::string FlatWav(std::uint32_t frames, std::uint32_t rate = 44100, std::int16_t level = 1000)
{
    std::string out;
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&out](std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    const std::uint32_t dataBytes = frames * 2;
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(level));
    return out;
}

} // namespace td_test
