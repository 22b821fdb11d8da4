/*
 * Serves the files of one pack as a mounted folder. The constructor reads the pack's header once,
 * and lookups and listings are answered from its sorted records; opening a file goes back to the
 * pack, through a stream framed by the record's offset and size. Folders are inferred from the
 * slashes in the file keys.
 */
#include "file/Archiver.h"

#include "base/FileStream.h"
#include "base/FrameStream.h"

#include <set>

namespace file {

namespace {

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

Archiver::Archiver(const std::wstring& mountPrefix, const std::wstring& packPath, FileContainer* parent)
    : mParent(parent), mMountPrefix(mountPrefix), mPackPath(packPath)
{
    mIsPack = true;
    base::FileStream pack(mPackPath, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
    mHeader.ReadFromStream(&pack);
}

base::Stream* Archiver::CreateStream(const std::wstring& path)
{
    const FileRecord* record = mHeader.Find(path);
    if (!record)
        return nullptr;
    // Each call opens the pack anew, so files read side by side do not share a read position.
    base::Stream* pack = new base::FileStream(mPackPath, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
    return new base::FrameStream(pack, true, record->mOffset, record->mSize);
}

base::StreamCreator* Archiver::CreateStreamCreator(const std::wstring& path)
{
    const FileRecord* record = mHeader.Find(path);
    if (!record)
        return nullptr;
    base::StreamCreator* pack = new base::FileStreamCreator(mPackPath, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
    return new base::FrameStreamCreator(pack, true, record->mOffset, record->mSize);
}

std::wstring Archiver::GetAbsolutPath()
{
    return (mParent ? mParent->GetAbsolutPath() : std::wstring()) + mMountPrefix;
}

int Archiver::GetLocalFileList(const std::wstring& requested, const std::wstring& folder,
                               const std::wstring& subPath, bool recursive, std::vector<std::wstring>& out,
                               bool namesOnly)
{
    const std::wstring base = folder + subPath;
    for (auto it = mHeader.mRecords.lower_bound(base); it != mHeader.mRecords.end(); ++it) {
        const std::wstring& key = it->first;
        if (!StartsWith(key, base))
            break; // keys are sorted: no later key has the prefix
        // For the base "a/b/" the key "a/b/c/d.png" leaves "c/d.png", which lies in a subfolder
        // and is listed only when recursive. The rest is joined to `requested` without a
        // separator, so any slash between them has to be in `requested` already.
        const std::wstring rest = key.substr(base.size());
        if (!recursive && rest.find(L'/') != std::wstring::npos)
            continue;
        out.push_back(namesOnly ? rest : requested + rest);
    }
    return 0;
}

int Archiver::GetLocalDirList(const std::wstring& requested, const std::wstring& folder,
                              const std::wstring& subPath, std::vector<std::wstring>& out, bool namesOnly)
{
    const std::wstring base = folder + subPath;
    // The set drops repeats: "a/b/c/1" and "a/b/c/2" under the base "a/b/" both give "c". Files
    // directly in the folder have no further slash and add nothing.
    std::set<std::wstring> dirs;
    for (auto it = mHeader.mRecords.lower_bound(base); it != mHeader.mRecords.end(); ++it) {
        const std::wstring& key = it->first;
        if (!StartsWith(key, base))
            break;
        const size_t slash = key.find(L'/', base.size());
        if (slash != std::wstring::npos)
            dirs.insert(key.substr(base.size(), slash - base.size()));
    }
    for (const std::wstring& dir : dirs)
        out.push_back(namesOnly ? dir : requested + dir);
    return 0;
}

bool Archiver::IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                unsigned* index)
{
    if (!extensions || count == 0)
        return mHeader.Find(path) != nullptr;
    // Extensions are tried in order and the first hit wins; a null entry tests the bare path. The
    // index is written only on a hit here.
    for (unsigned i = 0; i < count; ++i) {
        if (mHeader.Find(path + (extensions[i] ? extensions[i] : L""))) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool Archiver::IsLocalDirExist(const std::wstring& path)
{
    // The added slash keeps "img" from matching "images/a". One lookup is enough, since the first
    // key not below the prefix has it if any key does.
    const std::wstring prefix = path + L"/";
    auto it = mHeader.mRecords.lower_bound(prefix);
    return it != mHeader.mRecords.end() && StartsWith(it->first, prefix);
}

} // namespace file
