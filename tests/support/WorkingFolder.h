#pragma once
// Where a test runs: a fresh temporary working folder with a user-data folder
// of its own, or an existing folder such as the bundled resources; and a
// fresh instance of a singleton service (a cache, a manager) for one test.
// Each restores what it changed when it goes, so every test runs as it
// would alone, also after others in the same process.
#include "TempDir.h"

#include "file/UserDataFileContainer.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testing_support {

// The working folder moved to path for the lifetime of the object.
class InFolder
{
public:
    explicit InFolder(const std::string& path) : mSaved(std::filesystem::current_path())
    {
        if (::chdir(path.c_str()) != 0)
            std::abort();
    }
    ~InFolder()
    {
        if (::chdir(mSaved.c_str()) != 0)
            std::abort();
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path mSaved;
};

// A fresh temporary folder as the working folder (the resources folder as
// the file manager sees it), with XDG_DATA_HOME below it: a profiles file
// that an earlier test of the same process left is never found.
class WorkingFolder
{
public:
    WorkingFolder() : mIn(mDir.Path())
    {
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
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::string& Path() const { return mDir.Path(); }
    std::string operator/(const std::string& name) const { return mDir / name; }
    // Writes a file below the folder; false on failure.
    bool Write(const std::string& name, const std::string& bytes) const { return WriteFile(mDir / name, bytes); }

private:
    static constexpr const char* kXdgDataHome = "XDG_DATA_HOME";

    TempDir mDir;
    InFolder mIn;
    std::string mSavedXdg;
};

// T's instance for one test: whatever an earlier test left goes, a new one
// is made, and it goes with this object.
template <class T>
class FreshSingleton
{
public:
    FreshSingleton()
    {
        delete T::sm_pInstance;
        T::sm_pInstance = new T;
    }
    ~FreshSingleton() { delete T::sm_pInstance; }
    FreshSingleton(const FreshSingleton&) = delete;
    FreshSingleton& operator=(const FreshSingleton&) = delete;

    T* operator->() const { return T::sm_pInstance; }
    T& operator*() const { return *T::sm_pInstance; }
};

} // namespace testing_support
