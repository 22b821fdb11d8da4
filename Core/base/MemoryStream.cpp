/*
 * Keeps a byte array with one position shared by reads and writes. The position never exceeds the
 * size, which lets Read subtract the two without wrapping; SetSize and Seek clamp it to keep that
 * so. An empty stream has a null array, hence the size checks before the copies.
 */
#include "base/MemoryStream.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace base {

namespace {

const unsigned kMaxStreamSize = std::numeric_limits<unsigned>::max();

} // namespace

MemoryStream::MemoryStream() = default;

// The bytes stay unset until something writes them.
MemoryStream::MemoryStream(unsigned size)
    : mData(size ? new unsigned char[size] : nullptr)
    , mSize(size)
{
}

MemoryStream::MemoryStream(const void* data, unsigned long size)
{
    // Sizes are 32-bit in this interface.
    mSize = size > kMaxStreamSize ? kMaxStreamSize : static_cast<unsigned>(size);
    if (mSize) {
        mData = new unsigned char[mSize];
        if (data != nullptr)
            std::memcpy(mData, data, mSize);
        else
            std::memset(mData, 0, mSize);
    }
}

// The delegated constructor has finished before CopyFrom runs, so an exception from the source
// still runs the destructor and frees the array.
MemoryStream::MemoryStream(Stream* source)
    : MemoryStream(source ? source->GetSize() : 0u)
{
    CopyFrom(source);
}

MemoryStream::MemoryStream(const MemoryStream& other)
    : Stream()
    , mData(other.mSize ? new unsigned char[other.mSize] : nullptr)
    , mPosition(other.mPosition)
    , mSize(other.mSize)
{
    if (mSize)
        std::memcpy(mData, other.mData, mSize);
}

MemoryStream& MemoryStream::operator=(const MemoryStream& other)
{
    // SetSize without keep would discard the very bytes to be copied.
    if (this == &other)
        return *this;
    // A subclass's SetSize may leave another size than asked for, so the copy and the position
    // below are limited to the smaller one.
    SetSize(other.mSize, false);
    if (mSize)
        std::memcpy(mData, other.mData, mSize < other.mSize ? mSize : other.mSize);
    mPosition = other.mPosition > mSize ? mSize : other.mPosition;
    return *this;
}

MemoryStream& MemoryStream::operator=(Stream* source)
{
    // Assigning a stream to itself keeps its bytes and only rewinds it; a null source empties it.
    if (source != static_cast<Stream*>(this)) {
        const unsigned size = source ? source->GetSize() : 0;
        SetSize(size, false);
        CopyFrom(source);
    }
    Seek(0, SEEK_OFFSET_BEGIN);
    return *this;
}

MemoryStream::~MemoryStream()
{
    delete[] mData;
}

void MemoryStream::CopyFrom(Stream* source)
{
    // The array already has the source's size; a short read leaves zeros.
    if (mSize == 0)
        return;
    unsigned got = 0;
    if (source != nullptr) {
        source->Seek(0, SEEK_OFFSET_BEGIN);
        // This moves the source's own position, which is not restored. If 10 bytes are wanted and
        // 6 arrive, the last 4 are zeroed below.
        got = source->Read(mData, mSize);
        if (got > mSize)
            got = mSize;
    }
    std::memset(mData + got, 0, mSize - got);
}

void MemoryStream::SetSize(unsigned size, bool keep)
{
    // Allocated before the old array is freed, so a failed allocation leaves the stream as it was.
    unsigned char* data = size ? new unsigned char[size] : nullptr;
    if (keep && mData != nullptr && size)
        std::memcpy(data, mData, mSize < size ? mSize : size);
    delete[] mData;
    mData = data;
    mSize = size;
    if (mPosition > mSize)
        mPosition = mSize;
}

unsigned MemoryStream::Read(void* buffer, unsigned count)
{
    // At position 7 of 10, a request for 5 bytes delivers 3.
    const unsigned left = mSize - mPosition;
    const unsigned n = count < left ? count : left;
    if (n == 0)
        return 0;
    std::memcpy(buffer, mData + mPosition, n);
    mPosition += n;
    return n;
}

unsigned MemoryStream::Write(const void* buffer, unsigned count)
{
    if (count == 0)
        return 0;
    // position + count must stay within 32 bits.
    if (count > kMaxStreamSize - mPosition)
        return 0;
    // A write ending inside the array keeps the size; 4 bytes at position 8 of 10 grow it to 12.
    // Growing frees the old array, so buffer must not point into it.
    const unsigned end = mPosition + count;
    if (end > mSize)
        SetSize(end, true);
    // A subclass's SetSize may refuse to grow.
    if (end > mSize)
        return 0;
    std::memcpy(mData + mPosition, buffer, count);
    mPosition = end;
    return count;
}

int MemoryStream::Seek(int offset, ESeekOffset origin)
{
    // Signed and 64 bits wide, so a target before the start stays negative until it is clamped to
    // 0.
    const std::int64_t target = detail::StreamSeekTarget(mPosition, mSize, offset, origin);
    mPosition = detail::ClampStreamPosition(target, mSize);
    return static_cast<int>(mPosition);
}

} // namespace base
