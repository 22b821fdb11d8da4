#include "td/data/GetFileAsString.h"

#include "base/Stream.h"
#include "file/FileUtils.h"

#include <memory>
#include <new>

std::string GetFileAsString(const std::wstring& path)
{
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(path);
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
    return std::string(buffer.get());
}
