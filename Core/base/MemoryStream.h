#pragma once
// A stream over an owned byte array. Writing past the end grows the array to
// exactly what the write needs through the virtual SetSize, so a subclass
// controls the growth.
#include "base/Stream.h"

namespace base {

class MemoryStream : public Stream
{
public:
    MemoryStream();
    explicit MemoryStream(unsigned size);
    MemoryStream(const void* data, unsigned long size);
    // A copy of the whole source, read from its start; bytes the source does
    // not deliver read as zero.
    explicit MemoryStream(Stream* source);
    MemoryStream(const MemoryStream& other);
    MemoryStream& operator=(const MemoryStream& other);
    MemoryStream& operator=(Stream* source);
    ~MemoryStream() override;

    bool IsEndOfStream() override { return mPosition == mSize; }
    unsigned GetSize() override { return mSize; }
    unsigned Read(void* buffer, unsigned count) override;
    unsigned Write(const void* buffer, unsigned count) override;
    // Clamps to 0 .. size; from the end is size + offset.
    int Seek(int offset, ESeekOffset origin) override;
    // With keep the first min(old, new) bytes stay; the rest is unset. The
    // position is clamped to the new size.
    virtual void SetSize(unsigned size, bool keep);

    unsigned char* GetData() { return mData; }
    const unsigned char* GetData() const { return mData; }
    unsigned GetPosition() const { return mPosition; }

protected:
    unsigned char* mData = nullptr;
    unsigned mPosition = 0;
    unsigned mSize = 0;

private:
    void CopyFrom(Stream* source);
};

} // namespace base
