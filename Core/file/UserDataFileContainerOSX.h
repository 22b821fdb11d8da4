#pragma once
// The platform part of the user-data container: the per-user data folder
// ($XDG_DATA_HOME when it is set, absolute and non-empty, else
// ~/.local/share) with the company and product folders below it. Every file
// operation goes to the file manager with the folder's path put in front.
// The OSX suffix is a name only. Main thread only.
#include "file/FileContainer.h"

namespace file {

class UserDataFileContainerOSX : public FileContainer
{
public:
    // Sets the root to the data folder + "/" + subPath + "/" and creates it
    // with its parents; always 0.
    int SetCurrentFolder(const std::wstring& subPath);
    // The root; empty before SetCurrentFolder, so paths are then relative to
    // the working directory.
    std::wstring GetAbsolutPath() override { return mRoot; }

    // For reading only; null when the file cannot be opened.
    base::Stream* CreateStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;

    int GetLocalFileList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                         bool recursive, std::vector<std::wstring>& out, bool namesOnly) override;
    int GetLocalDirList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                        std::vector<std::wstring>& out, bool namesOnly) override;
    bool IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                          unsigned* index) override;
    bool IsLocalDirExist(const std::wstring& path) override;

    // The user's data folder without a trailing "/".
    static std::wstring GetUserDataFolder();

private:
    // Absolute, ending in "/".
    std::wstring mRoot;
};

} // namespace file
