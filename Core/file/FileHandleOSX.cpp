#include "file/FileHandleOSX.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file {

namespace {

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string PathToUtf8(const std::wstring& path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned cp = static_cast<unsigned>(path[i]) & 0xFFFFu;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < path.size()) {
            const unsigned low = static_cast<unsigned>(path[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace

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
    if (mHandle >= 0) {
        ::close(mHandle);
        mHandle = -1;
    }
    mPath = path;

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
    const std::string native = PathToUtf8(fixed);

    int fd;
    do {
        fd = ::open(native.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return 1;

    struct stat info;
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
        if (n <= 0) {
            rc = 1;
            break;
        }
        total += static_cast<unsigned>(n);
    }
    if (done != nullptr)
        *done = total;
    return rc;
}

} // namespace file
