#pragma once
// The root of file containers and image containers: something that finds
// files by path and opens them as streams.
#include <string>

namespace base {
class Stream;
class StreamCreator;
} // namespace base

namespace file {

class FileInfo;

class Container
{
public:
    virtual ~Container() = default;

    // The first of path + extensions[i] that exists (the path alone when
    // count is 0), with its position in the list stored through index; null
    // when none exists. The caller owns the info.
    virtual FileInfo* CreateFileInfo(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                     unsigned* index) = 0;
    // A stream for reading, owned by the caller; null when it cannot be opened.
    virtual base::Stream* CreateStream(const std::wstring& path) = 0;
    // A creator of such streams, owned by the caller.
    virtual base::StreamCreator* CreateStreamCreator(const std::wstring& path) = 0;
    virtual std::wstring GetAbsolutPath() = 0;
};

} // namespace file
