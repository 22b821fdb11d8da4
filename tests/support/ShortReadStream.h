#pragma once
// Failure injection for readers of streams: a stream over bytes in memory
// whose reads deliver at most maxRead bytes each while its size says more,
// as a failing device does. It counts its seeks.
#include "base/MemoryStream.h"

namespace testing_support {

class ShortReadStream : public base::MemoryStream
{
public:
    ShortReadStream(const void* data, unsigned size, unsigned maxRead)
        : base::MemoryStream(data, size),
          mMaxRead(maxRead)
    {
    }

    unsigned Read(void* buffer, unsigned count) override
    {
        return base::MemoryStream::Read(buffer, count < mMaxRead ? count : mMaxRead);
    }
    int Seek(int offset, base::ESeekOffset origin) override
    {
        ++mSeeks;
        return base::MemoryStream::Seek(offset, origin);
    }

    int mSeeks = 0;

private:
    unsigned mMaxRead;
};

} // namespace testing_support
