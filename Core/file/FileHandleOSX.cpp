/*
 * Wraps one POSIX descriptor, where -1 in mHandle means closed and the methods test for that
 * before touching the file. The file position lives in the system, not in this object, so anything
 * that moves it to measure must put it back. The size is cached by MeasureSize; GetSize and seeks
 * from the end rely on it, and Write keeps it in step. Read and Write loop because one system call
 * may transfer less than was asked.
 */
#include "file/FileHandleOSX.h"

#include "base/StringConvert.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file {

FileHandleOSX::FileHandleOSX() = default;

FileHandleOSX::FileHandleOSX(const std::wstring& path, EFileAccess access, EFileCreateDisposition disposition)
{
    Open(path, access, disposition);
}

FileHandleOSX::~FileHandleOSX()
{
    if (mHandle >= 0)
        ::close(mHandle);
}

int FileHandleOSX::Open(const std::wstring& path, EFileAccess access, EFileCreateDisposition)
{
    // An earlier file is closed first, so a failed Open leaves the object closed rather than on
    // the old file.
    if (mHandle >= 0) {
        ::close(mHandle);
        mHandle = -1;
    }
    mPath = path;

    // O_CLOEXEC keeps the descriptor from being inherited by a program started through exec.
    int flags = O_CLOEXEC;
    switch (access) {
    case FILE_ACCESS_READ: flags |= O_RDONLY; break;
    case FILE_ACCESS_WRITE: flags |= O_WRONLY; break;
    case FILE_ACCESS_UPDATE: flags |= O_RDWR; break;
    default: return 1;
    }

    std::wstring fixed = path;
    for (wchar_t& c : fixed)
        if (c == L'\\')
            c = L'/';
    // A NUL would silently cut the path short.
    if (fixed.empty() || fixed.find(L'\0') != std::wstring::npos)
        return 1;
    const std::string native = base::WStringToString(fixed, base::SE_UTF8);

    int fd;
    // A signal can interrupt open before it finishes; that is no failure, so the call is repeated.
    do {
        fd = ::open(native.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return 1;

    struct stat info;
    // A folder can be opened for reading, so open alone does not rule it out. The descriptor is
    // closed here because mHandle has not taken it over yet.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return 1;
    }
    mHandle = fd;
    return 0;
}

int FileHandleOSX::Close()
{
    if (mHandle < 0)
        return 1;
    ::close(mHandle);
    mHandle = -1;
    mPath.clear();
    return 0;
}

void FileHandleOSX::MeasureSize()
{
    if (mSizeKnown || mHandle < 0)
        return;
    // Measuring moves the position to the end, so the old one is saved and restored. Where seeking
    // is impossible, as on a pipe, the size stays unknown.
    const off_t here = ::lseek(mHandle, 0, SEEK_CUR);
    const off_t end = ::lseek(mHandle, 0, SEEK_END);
    if (here >= 0)
        ::lseek(mHandle, here, SEEK_SET);
    if (end < 0)
        return;
    mSize = static_cast<unsigned>(end);
    mSizeKnown = true;
}

unsigned FileHandleOSX::GetSize()
{
    if (mHandle < 0)
        return 0;
    MeasureSize();
    return mSize;
}

int FileHandleOSX::UpdateFileSize()
{
    MeasureSize();
    return 0;
}

unsigned FileHandleOSX::Seek(int offset, base::ESeekOffset origin)
{
    if (mHandle < 0)
        return 0;
    // A target before the start fails in lseek and leaves the position.
    switch (origin) {
    case base::SEEK_OFFSET_BEGIN:
        ::lseek(mHandle, static_cast<off_t>(offset), SEEK_SET);
        break;
    case base::SEEK_OFFSET_CURRENT:
        if (offset != 0)
            ::lseek(mHandle, static_cast<off_t>(offset), SEEK_CUR);
        break;
    case base::SEEK_OFFSET_END:
        // With size 100, offset -4 lands on 96. The size is widened to off_t before adding, so a
        // target before the start stays negative and is refused instead of wrapping round.
        MeasureSize();
        ::lseek(mHandle, static_cast<off_t>(mSize) + offset, SEEK_SET);
        break;
    }
    const off_t position = ::lseek(mHandle, 0, SEEK_CUR);
    return position < 0 ? 0u : static_cast<unsigned>(position);
}

int FileHandleOSX::Read(void* buffer, unsigned length, unsigned* got)
{
    if (mHandle < 0)
        return 1;
    unsigned total = 0;
    char* out = static_cast<char*>(buffer);
    while (total < length) {
        const ssize_t n = ::read(mHandle, out + total, length - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // An error after some bytes have arrived counts as a short read: those bytes are
            // reported and the result is 0.
            if (total == 0)
                return 1;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<unsigned>(n);
    }
    if (got != nullptr)
        *got = total;
    return 0;
}

int FileHandleOSX::Write(const void* buffer, unsigned length, unsigned* done)
{
    if (mHandle < 0)
        return 0;
    unsigned total = 0;
    const char* in = static_cast<const char*>(buffer);
    int rc = 0;
    while (total < length) {
        const ssize_t n = ::write(mHandle, in + total, length - total);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written also ends the loop, which could otherwise spin without progress.
        if (n <= 0) {
            rc = 1;
            break;
        }
        total += static_cast<unsigned>(n);
    }
    // A write past the end lengthens the file: the size follows, so that a
    // seek from the end lands after what was just written.
    if (mSizeKnown && total > 0) {
        // With size 100, writing 20 bytes at 90 ends at 110 and the size becomes 110; writing them
        // at 10 ends at 30 and leaves it at 100.
        const off_t position = ::lseek(mHandle, 0, SEEK_CUR);
        if (position > 0 && static_cast<unsigned>(position) > mSize)
            mSize = static_cast<unsigned>(position);
    }
    if (done != nullptr)
        *done = total;
    return rc;
}

} // namespace file
