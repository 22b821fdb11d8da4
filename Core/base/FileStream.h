#pragma once
// A stream over one local file. A stream whose open failed can still be read,
// written and sized: every call answers with a neutral value.
#include "base/Stream.h"
#include "file/FileHandleOSX.h"

#include <string>

namespace base {

class FileStream : public Stream
{
public:
    // A closed handle.
    FileStream();
    // Opens at once; the outcome shows only through GetFileHandle().IsOpened.
    FileStream(const std::wstring& path, file::EFileAccess access, file::EFileCreateDisposition disposition);

    unsigned GetSize() override { return mFile.GetSize(); }
    // 0 when the handle reports failure.
    unsigned Read(void* buffer, unsigned count) override;
    // The count the handle wrote, which is short of count on a failed write.
    unsigned Write(const void* buffer, unsigned count) override;
    int Seek(int offset, ESeekOffset origin) override;

    file::FileHandleOSX& GetFileHandle() { return mFile; }

private:
    file::FileHandleOSX mFile;
};

// Opens the file anew for every stream it is asked for.
class FileStreamCreator : public StreamCreator
{
public:
    FileStreamCreator(const std::wstring& path, file::EFileAccess access, file::EFileCreateDisposition disposition);

    // The handle's open code; no stream is left behind on failure.
    int CreateStream(Stream*& out) override;

private:
    std::wstring mPath;
    file::EFileAccess mAccess;
    file::EFileCreateDisposition mDisposition;
};

} // namespace base
