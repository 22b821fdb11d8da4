#pragma once
// The process-wide root container: its loose files are those below the
// working directory, which start-up makes the resources folder. Requests
// whose path begins with a mounted prefix go to the pack mounted there.
// Main thread only, no lock.
#include "base/Singletone.h"
#include "file/FileManagerOSX.h"

#include <map>
#include <string>

namespace file {

class FileManager : public base::Singletone<FileManager>, public FileManagerOSX
{
public:
    FileManager() = default;
    ~FileManager() override;

    // Paths are relative to the working directory.
    std::wstring GetAbsolutPath() override { return std::wstring(); }

    // Serves every path that begins with prefix from the pack file at
    // packPath (a path in the local file system); a later mount of the same
    // prefix replaces the earlier one.
    void AddMount(const std::wstring& prefix, const std::wstring& packPath);
    const std::map<std::wstring, std::wstring>& GetMounts() const { return mMounts; }

    // Factor for the positions and sizes read from layer folders.
    float mLayoutScale = 1.0f;
    // Factor for bitmap font glyph rectangles.
    float mFontScale = 1.0f;

private:
    // Mount prefix -> pack path, walked in ascending prefix order.
    std::map<std::wstring, std::wstring> mMounts;
};

} // namespace file
