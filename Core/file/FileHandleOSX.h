#pragma once
// One open local file over a POSIX descriptor. Writing and updating need an
// existing file, which is neither created nor cut short: a shorter rewrite
// keeps the old tail, so new writers write a temporary file and rename it.
// Positions and sizes are 32-bit in this interface.
// The OSX suffix is a name only.
#include "base/Stream.h"
#include "file/EFileAccess.h"

#include <string>

namespace file {

class FileHandleOSX
{
public:
    FileHandleOSX();
    // Opens at once; the outcome shows only through IsOpened.
    FileHandleOSX(const std::wstring& path, EFileAccess access, EFileCreateDisposition disposition);
    virtual ~FileHandleOSX();
    FileHandleOSX(const FileHandleOSX&) = delete;
    FileHandleOSX& operator=(const FileHandleOSX&) = delete;

    // 0 on success, 1 otherwise (also for a folder, or another access value).
    int Open(const std::wstring& path, EFileAccess access, EFileCreateDisposition disposition);
    // 1 when not open.
    int Close();
    bool IsOpened() const { return mHandle >= 0; }

    // Measured once per handle object and cached, also across Close; a
    // write past the end lengthens it. 0 when not open.
    unsigned GetSize();
    // Measures the size when not yet measured; always 0.
    int UpdateFileSize();
    // Returns the low 32 bits of the position after the move. From the end is
    // size + offset; offset 0 from the current position does not move.
    unsigned Seek(int offset, base::ESeekOffset origin);
    // Stores the count read (0 at the end) and returns 0; returns 1, count
    // untouched, when closed or when the platform read fails at once.
    int Read(void* buffer, unsigned length, unsigned* got);
    // Stores the count written. Returns 0 when all of it was written, 1 when
    // the platform wrote less (a full disk). Closed: nothing written, count
    // untouched, 0.
    int Write(const void* buffer, unsigned length, unsigned* done);

    const std::wstring& GetPath() const { return mPath; }

private:
    void MeasureSize();

    int mHandle = -1;
    std::wstring mPath;
    bool mSizeKnown = false;
    unsigned mSize = 0;
};

} // namespace file
