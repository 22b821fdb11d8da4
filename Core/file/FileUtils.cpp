/*
 * Creates chains of folders and reads whole files, both by way of the FileManager instance.
 * ReadFileAsString does the reading: it takes a stream from OpenDataStream, tests the first three
 * bytes for a byte-order mark and fills text. GetFileAsString wraps it and drops the result, so
 * its callers cannot tell an empty file from a failed read.
 */
#include "file/FileUtils.h"

#include "base/Stream.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "file/Path.h"

#include <cstring>
#include <memory>
#include <new>

namespace file {

namespace {

const unsigned char kUtf8Bom[3] = {0xEF, 0xBB, 0xBF};

// Recursion stops at a folder that exists or at a path with no parent left, such as "a" or "/a".
// With only "a" present, "a/b/c" makes "a/b" on the way back, then "a/b/c".
int CreateRecursively(FileManager* manager, const std::wstring& path)
{
    if (manager->IsDirExist(path))
        return 0;
    const size_t slash = path.find_last_of(L'/');
    if (slash != std::wstring::npos) {
        const std::wstring parent = RemoveBackSlashes(path.substr(0, slash));
        if (!parent.empty()) {
            const int rc = CreateRecursively(manager, parent);
            if (rc != 0)
                return rc;
        }
    }
    return manager->CreateFolder(path);
}

} // namespace

int ValidatePath(const std::wstring& path)
{
    return CreateRecursively(FileManager::Instance(), RemoveBackSlashes(FixDir(path)));
}

std::unique_ptr<base::Stream> OpenDataStream(const std::wstring& path)
{
    std::unique_ptr<FileInfo> info(FileManager::Instance()->CreateFileInfo(path, nullptr, 0, nullptr));
    if (!info)
        return nullptr;
    return std::unique_ptr<base::Stream>(info->CreateStream());
}

bool ReadFileAsString(const std::wstring& path, std::string& text, bool* bom)
{
    text.clear();
    if (bom)
        *bom = false;
    std::unique_ptr<base::Stream> stream = OpenDataStream(path);
    if (!stream)
        return false;
    const unsigned size = stream->GetSize();
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(size) + 1]);
    if (!buffer)
        return false;
    unsigned length = size;
    if (size < 3) {
        if (stream->Read(buffer.get(), size) != size)
            return false;
    } else {
        if (stream->Read(buffer.get(), 3) != 3)
            return false;
        char* rest = buffer.get() + 3;
        if (std::memcmp(buffer.get(), kUtf8Bom, 3) == 0) {
            if (bom)
                *bom = true;
            // The mark is overwritten by what follows it: a 10-byte file leaves 7 bytes of text at
            // the start of the buffer.
            rest = buffer.get();
            length = size - 3;
        }
        if (stream->Read(rest, size - 3) != size - 3) {
            if (bom)
                *bom = false;
            return false;
        }
    }
    buffer[length] = '\0';
    text = buffer.get(); // ends at the first zero byte
    return true;
}

std::string GetFileAsString(const std::wstring& path, bool* bom)
{
    std::string text;
    ReadFileAsString(path, text, bom);
    return text;
}

} // namespace file
