/*
 * Passes stream calls to one file handle and turns its results into plain counts, while the
 * creator keeps path, access and disposition so that each CreateStream call can open a new handle.
 */
#include "base/FileStream.h"

namespace base {

FileStream::FileStream() = default;

FileStream::FileStream(const std::wstring& path, file::EFileAccess access, file::EFileCreateDisposition disposition)
    : mFile(path, access, disposition)
{
}

unsigned FileStream::Read(void* buffer, unsigned count)
{
    unsigned got = 0;
    // A non-zero code discards whatever count arrived in got, so callers cannot tell a failed read
    // from one that found no data.
    if (mFile.Read(buffer, count, &got) != 0)
        return 0;
    return got;
}

unsigned FileStream::Write(const void* buffer, unsigned count)
{
    unsigned done = 0;
    mFile.Write(buffer, count, &done);
    return done;
}

int FileStream::Seek(int offset, ESeekOffset origin)
{
    return static_cast<int>(mFile.Seek(offset, origin));
}

FileStreamCreator::FileStreamCreator(const std::wstring& path, file::EFileAccess access,
                                     file::EFileCreateDisposition disposition)
    : mPath(path)
    , mAccess(access)
    , mDisposition(disposition)
{
}

int FileStreamCreator::CreateStream(Stream*& out)
{
    FileStream* stream = new FileStream;
    // A non-zero rc means failure: out stays unassigned, so callers must test the code before
    // using it.
    if (const int rc = stream->GetFileHandle().Open(mPath, mAccess, mDisposition)) {
        delete stream;
        return rc;
    }
    out = stream;
    return 0;
}

} // namespace base
