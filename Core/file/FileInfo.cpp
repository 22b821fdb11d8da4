/*
 * Passes requests for one found file back to its container with the stored path; without a
 * container, the stream or creator is null.
 */
#include "file/FileInfo.h"

#include "file/Container.h"

namespace file {

FileInfo::FileInfo(const std::wstring& name, const std::wstring& path, Container* container, bool isPack)
    : mFileName(name), mFilePath(path), mContainer(container), mIsPack(isPack)
{
}

base::Stream* FileInfo::CreateStream()
{
    return mContainer ? mContainer->CreateStream(mFilePath) : nullptr;
}

int FileInfo::CreateStreamCreator(base::StreamCreator*& out)
{
    out = mContainer ? mContainer->CreateStreamCreator(mFilePath) : nullptr;
    return 0;
}

} // namespace file
