/*
 * Decides for each request whether a mounted pack or the container's own storage answers it.
 * GetChildContainer looks for a mount at the start of the path; if one applies, the same call is
 * repeated on the pack's container with the prefix cut off, and otherwise the derived class's
 * local operation runs. The pack's container routes the remaining path through the same mounts
 * again, which is how packs inside packs are reached. Pack containers are made on first use and
 * kept until the destructor.
 */
#include "file/FileContainer.h"

#include "base/Owned.h"
#include "file/Archiver.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "file/Path.h"
#include "file/PsdFile.h"
#include "file/PsdFolder.h"

namespace file {

namespace {

// A file with ".psd" appended is preferred over one named like the container.
const wchar_t* kPsdExtensions[] = {L".psd", L""};
const unsigned kPsdExtensionCount = 2;

} // namespace

FileContainer::~FileContainer()
{
    base::DeleteAllValues(mChildContainers);
}

FileContainer* FileContainer::GetChildContainer(const std::wstring& path, std::wstring& rest)
{
    // At depth 8 mounts stop applying and the path is looked up in the pack's own entries, which
    // ends the recursion.
    if (mNesting >= kMaxPackNesting)
        return nullptr;
    FileManager* manager = FileManager::Instance();
    // Ascending key order: a prefix comes before its extensions.
    for (const auto& mount : manager->GetMounts()) {
        // The first usable mount wins, not the longest. With "ui/" and "ui/menu/" mounted,
        // "ui/menu/a.png" goes to the pack at "ui/" as "menu/a.png"; the second is tried only if
        // the first pack file is absent.
        const std::wstring& prefix = mount.first;
        const std::wstring& packPath = mount.second;
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The pack is sought in this container's own storage, without mounts, since a routed test
        // would come straight back here. Inside a pack, a mount therefore applies only if an entry
        // bears the pack's path.
        if (!IsLocalFileExist(packPath, nullptr, 0, nullptr))
            continue;
        // A first request inserts a null pointer, filled in below. The key is the pack path, so
        // two prefixes on one pack share a container.
        FileContainer*& child = mChildContainers[packPath];
        if (!child) {
            Archiver* pack = new Archiver(prefix, packPath, this);
            pack->mNesting = mNesting + 1;
            child = pack;
        }
        rest = path.substr(prefix.size());
        return child;
    }
    return nullptr;
}

FileInfo* FileContainer::CreateFileInfo(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                        unsigned* index)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(path, rest))
        return child->CreateFileInfo(rest, extensions, count, index);
    // A null list counts as empty, so extensions[found] below is not reached with a null pointer.
    if (!extensions)
        count = 0;
    unsigned found = 0;
    if (!IsLocalFileExist(path, extensions, count, &found))
        return nullptr;
    if (index)
        *index = found;
    // With path "a/b", extensions ".png" and ".jpg" and only "a/b.jpg" present, found is 1 and
    // matched is "a/b.jpg".
    const std::wstring matched = count > 0 ? path + extensions[found] : path;
    return new FileInfo(GetFileNameExt(path), matched, this, mIsPack);
}

bool FileContainer::IsFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count, unsigned* index)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(path, rest))
        return child->IsFileExist(rest, extensions, count, index);
    if (!extensions)
        count = 0;
    return IsLocalFileExist(path, extensions, count, index);
}

bool FileContainer::IsDirExist(const std::wstring& path)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(path, rest))
        return child->IsDirExist(rest);
    return IsLocalDirExist(path);
}

int FileContainer::GetFileList(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out,
                               bool namesOnly)
{
    const std::wstring dir = FixDir(folder);
    // The folder goes in twice: the first copy stays as the caller named it, while the second
    // loses a prefix at each pack it enters.
    return GetFileListRecursive(dir, dir, recursive, out, namesOnly);
}

int FileContainer::GetDirList(const std::wstring& folder, std::vector<std::wstring>& out, bool namesOnly)
{
    const std::wstring dir = FixDir(folder);
    return GetDirListRecursive(dir, dir, out, namesOnly);
}

int FileContainer::GetFileListRecursive(const std::wstring& requested, const std::wstring& path, bool recursive,
                                        std::vector<std::wstring>& out, bool namesOnly)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(path, rest))
        return child->GetFileListRecursive(requested, rest, recursive, out, namesOnly);
    return GetLocalFileList(requested, path, std::wstring(), recursive, out, namesOnly);
}

int FileContainer::GetDirListRecursive(const std::wstring& requested, const std::wstring& path,
                                       std::vector<std::wstring>& out, bool namesOnly)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(path, rest))
        return child->GetDirListRecursive(requested, rest, out, namesOnly);
    return GetLocalDirList(requested, path, std::wstring(), out, namesOnly);
}

ImageContainer* FileContainer::CreateImageContainer(const std::wstring& name)
{
    std::wstring rest;
    if (FileContainer* child = GetChildContainer(name, rest))
        return child->CreateImageContainer(rest);
    // The folder test comes first, so a folder "menu" hides a file "menu.psd".
    if (IsLocalDirExist(name))
        return new PsdFolder(name, this);
    unsigned found = 0;
    if (IsLocalFileExist(name, kPsdExtensions, kPsdExtensionCount, &found))
        return new PsdFile(name + kPsdExtensions[found], this);
    return nullptr;
}

} // namespace file
