#pragma once
// Reads of the engine's little-endian binary files that refuse what the
// rest of the stream cannot hold: a count or length read from a file is
// checked against the bytes left before anything is allocated for it.
#include "base/Stream.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace lightwave {

// Bytes between the stream's position and its end.
inline unsigned BytesLeft(base::Stream& stream)
{
    const int position = stream.Seek(0, base::SEEK_OFFSET_CURRENT);
    const unsigned size = stream.GetSize();
    if (position < 0 || static_cast<unsigned>(position) > size)
        return 0;
    return size - static_cast<unsigned>(position);
}

inline bool ReadU32(base::Stream& stream, std::uint32_t& out)
{
    unsigned char b[4];
    if (stream.Read(b, sizeof(b)) != sizeof(b))
        return false;
    out = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

inline bool ReadF32(base::Stream& stream, float& out)
{
    std::uint32_t bits = 0;
    if (!ReadU32(stream, bits))
        return false;
    static_assert(sizeof(float) == sizeof(bits), "32-bit floats");
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

// A 32-bit length and that many bytes, without a terminator.
inline bool ReadString(base::Stream& stream, std::string& out)
{
    std::uint32_t length = 0;
    if (!ReadU32(stream, length) || length > BytesLeft(stream))
        return false;
    out.assign(length, '\0');
    return length == 0 || stream.Read(&out[0], length) == length;
}

// count records of at least recordSize bytes fit in what is left.
inline bool CountFits(base::Stream& stream, std::uint32_t count, unsigned recordSize)
{
    return recordSize == 0 || count <= BytesLeft(stream) / recordSize;
}

} // namespace lightwave
