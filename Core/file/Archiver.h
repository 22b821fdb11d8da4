#pragma once
// A read-only file container over one pack file, serving paths relative to
// the prefix it is mounted under. The directory is read once; every stream
// opens the pack anew, so streams stay usable after the container is gone.
#include "file/ArchiverHeader.h"
#include "file/FileContainer.h"

namespace file {

class Archiver : public FileContainer
{
public:
    // Reads the directory at once; a missing or damaged pack leaves it
    // empty (or holding the entries before the damage).
    Archiver(const std::wstring& mountPrefix, const std::wstring& packPath, FileContainer* parent);

    // A window on a fresh stream of the pack; null when the path is no entry.
    base::Stream* CreateStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;
    // The parent's path followed by the mount prefix.
    std::wstring GetAbsolutPath() override;

    int GetLocalFileList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                         bool recursive, std::vector<std::wstring>& out, bool namesOnly) override;
    int GetLocalDirList(const std::wstring& requested, const std::wstring& folder, const std::wstring& subPath,
                        std::vector<std::wstring>& out, bool namesOnly) override;
    bool IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                          unsigned* index) override;
    // A folder exists when some entry's name runs through it.
    bool IsLocalDirExist(const std::wstring& path) override;

    const ArchiverHeader& GetHeader() const { return mHeader; }

private:
    FileContainer* mParent;
    std::wstring mMountPrefix;
    std::wstring mPackPath;
    ArchiverHeader mHeader;
};

} // namespace file
