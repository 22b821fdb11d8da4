#pragma once
// A file container with the shared logic: finding a file through a list of
// extensions, listings, existence tests, opening image containers, and
// routing every request under a mounted prefix into its pack file.
// Derived containers supply only the local operations on their own storage.
#include "file/Container.h"

#include <map>
#include <string>
#include <vector>

namespace file {

class ImageContainer;

// How deep packs may be mounted inside packs; a mount whose pack holds an
// entry named like the pack itself would otherwise recurse for ever.
const unsigned kMaxPackNesting = 8;

class FileContainer : public Container
{
public:
    FileContainer() = default;
    FileContainer(const FileContainer&) = delete;
    FileContainer& operator=(const FileContainer&) = delete;
    // Deletes the child containers.
    ~FileContainer() override;

    FileInfo* CreateFileInfo(const std::wstring& path, const wchar_t** extensions, unsigned count,
                             unsigned* index) override;

    // Append file or sub-folder paths of a folder (bare names when namesOnly);
    // the list is never cleared. 0, or 1 when the folder cannot be listed.
    virtual int GetFileList(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out,
                            bool namesOnly);
    virtual int GetDirList(const std::wstring& folder, std::vector<std::wstring>& out, bool namesOnly);
    virtual bool IsFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                             unsigned* index);
    virtual bool IsDirExist(const std::wstring& path);

    // The container's own storage only, without mounts. `requested` is the
    // folder as the caller named it, `folder` the same folder inside this
    // container and `subPath` a further part appended to it.
    virtual int GetLocalFileList(const std::wstring& requested, const std::wstring& folder,
                                 const std::wstring& subPath, bool recursive, std::vector<std::wstring>& out,
                                 bool namesOnly) = 0;
    virtual int GetLocalDirList(const std::wstring& requested, const std::wstring& folder,
                                const std::wstring& subPath, std::vector<std::wstring>& out, bool namesOnly) = 0;
    virtual bool IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                  unsigned* index) = 0;
    virtual bool IsLocalDirExist(const std::wstring& path) = 0;

    // A layer folder when a folder of that name exists, else a PSD file of
    // the name plus ".psd" or of the name itself; null otherwise. The caller
    // owns it.
    ImageContainer* CreateImageContainer(const std::wstring& name);
    // The pack container that serves the path, with the path inside it in
    // rest; null (rest untouched) when no mount applies.
    FileContainer* GetChildContainer(const std::wstring& path, std::wstring& rest);
    int GetFileListRecursive(const std::wstring& requested, const std::wstring& path, bool recursive,
                             std::vector<std::wstring>& out, bool namesOnly);
    int GetDirListRecursive(const std::wstring& requested, const std::wstring& path,
                            std::vector<std::wstring>& out, bool namesOnly);

    bool IsPack() const { return mIsPack; }

protected:
    // Copied into every file info the container makes.
    bool mIsPack = false;
    // Packs are mounted inside packs up to kMaxPackNesting.
    unsigned mNesting = 0;
    // Containers opened for mounted packs, by pack path; owned.
    std::map<std::wstring, FileContainer*> mChildContainers;
};

} // namespace file
