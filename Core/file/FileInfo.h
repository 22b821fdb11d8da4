#pragma once
// The handle of one found file, through which its stream is opened. It must
// not outlive the container that made it.
#include <string>

namespace base {
class Stream;
class StreamCreator;
} // namespace base

namespace file {

class Container;

class FileInfo
{
public:
    FileInfo(const std::wstring& name, const std::wstring& path, Container* container, bool isPack);
    virtual ~FileInfo() = default;

    // Null when the file cannot be opened; the caller owns the stream.
    base::Stream* CreateStream();
    // Stores the container's creator for the path in out; returns 0.
    int CreateStreamCreator(base::StreamCreator*& out);

    // The requested file name with its extension, without a tried extension.
    std::wstring mFileName;
    // The requested path plus the extension that matched, inside the container.
    std::wstring mFilePath;
    Container* mContainer;
    bool mIsPack;
};

} // namespace file
