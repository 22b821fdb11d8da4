#pragma once
// Abstract byte stream: every file and buffer input and output goes through it.
// Positions and sizes are 32-bit.

#include <cstdint>

namespace base {

enum ESeekOffset
{
    SEEK_OFFSET_BEGIN = 0,
    SEEK_OFFSET_CURRENT = 1,
    SEEK_OFFSET_END = 2,
};

class Stream
{
public:
    virtual bool IsEndOfStream() { return false; }
    virtual unsigned GetSize() = 0;
    virtual ~Stream() = default;
    // Both return the number of bytes moved; 0 at the end or on failure.
    virtual unsigned Read(void* buffer, unsigned count) = 0;
    virtual unsigned Write(const void* buffer, unsigned count) = 0;
    // Returns the position after the seek.
    virtual int Seek(int offset, ESeekOffset origin) = 0;
};

// Opens a fresh stream each time it is asked.
class StreamCreator
{
public:
    virtual ~StreamCreator() = default;
    // 0 with a new stream in out, owned by the caller; any other value on
    // failure, out then unchanged.
    virtual int CreateStream(Stream*& out) = 0;
};

namespace detail {

// The seek rule of the streams over memory and of windows: the target, before
// clamping, for a stream at position in size bytes. From the end is
// size + offset, as for file handles.
inline std::int64_t StreamSeekTarget(unsigned position, unsigned size, int offset, ESeekOffset origin)
{
    switch (origin) {
    case SEEK_OFFSET_BEGIN: return offset;
    case SEEK_OFFSET_CURRENT: return static_cast<std::int64_t>(position) + offset;
    case SEEK_OFFSET_END: return static_cast<std::int64_t>(size) + offset;
    }
    return position;
}

// A seek never fails: it clamps to 0 .. size.
inline unsigned ClampStreamPosition(std::int64_t target, unsigned size)
{
    if (target < 0)
        return 0;
    if (target > static_cast<std::int64_t>(size))
        return size;
    return static_cast<unsigned>(target);
}

} // namespace detail

} // namespace base
