/*
 * Reads a whole file through the file manager; a missing file, a failed allocation or a short read
 * gives an empty string, just as an empty file does.
 */
#include "td/GetFileAsString.h"

#include "base/Stream.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"

#include <memory>
#include <new>

std::string GetFileAsString(const std::wstring& path)
{
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->CreateFileInfo(path, nullptr, 0, nullptr));
    if (!info)
        return std::string();
    std::unique_ptr<base::Stream> stream(info->CreateStream());
    if (!stream)
        return std::string();
    const unsigned size = stream->GetSize();
    // One byte more than the data, so the text always ends in a zero.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(size) + 1]);
    if (!buffer)
        return std::string();
    if (stream->Read(buffer.get(), size) != size)
        return std::string();
    buffer[size] = '\0';
    // Built from a zero-terminated string, so the text ends at the first zero byte in the data.
    return std::string(buffer.get());
}
