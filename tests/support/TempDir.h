#pragma once
// A temporary folder that lives as long as the object and is removed with it.
#include <string>

namespace testing_support {

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Path of a file or folder inside the temporary folder.
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Writes bytes to a file, creating parent folders; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; an unreadable file gives an empty string.
std::string ReadFile(const std::string& path);
// The folder of the test sources (fixtures live beside the tests).
std::string SourceDir();

} // namespace testing_support
