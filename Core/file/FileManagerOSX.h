#pragma once
// The local part of the file manager: the container operations on loose
// files and folders below the working directory, and the file-system chores.
// Paths are UTF-16 wide strings, handed to the system as UTF-8. Nothing here
// throws; failures are the result 1, false or null. Listings come sorted by
// code unit, since callers rely on listing order.
// Here it runs over POSIX calls; the OSX suffix is a name only. Main thread
// only, like the file manager.
#include "file/FileContainer.h"

namespace file {

class FileManagerOSX : public FileContainer
{
public:
    // A file stream opened for reading; null when the open fails.
    base::Stream* CreateStream(const std::wstring& path) override;
    // Never null; its streams fail to open when the file is missing.
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;

    int GetLocalFileList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                         bool recursive, std::vector<std::wstring>& out, bool namesOnly) override;
    int GetLocalDirList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                        std::vector<std::wstring>& out, bool namesOnly) override;
    // Backslashes count as "/"; a folder is not a file.
    bool IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                          unsigned* index) override;
    bool IsLocalDirExist(const std::wstring& path) override;

    std::wstring GetCurrentFolder();
    int SetCurrentFolder(const std::wstring& path);
    // Removes a file, or a folder with everything in it.
    int EraseFile(const std::wstring& path);
    // With failIfExists an existing target is never touched and the copy
    // fails; without it an existing file is replaced through a temporary copy
    // renamed over it, so a failed copy loses nothing.
    int CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists);
    // Never replaces an existing target; a move within one file system is a
    // rename, otherwise a copy followed by erasing the source.
    int RenameFile(const std::wstring& source, const std::wstring& target);
    // Creates the folder and every missing parent; 0 also when it exists.
    int CreateFolder(const std::wstring& path);
};

} // namespace file
