#pragma once
// A read-only window of another stream, such as one file inside a pack.
#include "base/Stream.h"

namespace base {

class FrameStream : public Stream
{
public:
    FrameStream();
    FrameStream(Stream* inner, bool ownsInner, unsigned offset, unsigned size);
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;
    // Deletes the inner stream when it owns it.
    ~FrameStream() override;

    // For a stream made with the default constructor.
    void InitFrameStream(Stream* inner, bool ownsInner, unsigned offset, unsigned size);

    bool IsEndOfStream() override { return mPosition == mSize; }
    unsigned GetSize() override { return mSize; }
    // Seeks the inner stream to the window's position before every read.
    unsigned Read(void* buffer, unsigned count) override;
    unsigned Write(const void*, unsigned) override { return 0; }
    // Moves within the window only; the inner stream is not touched.
    int Seek(int offset, ESeekOffset origin) override;
    virtual void SetSize(unsigned) {}

private:
    Stream* mInner = nullptr;
    bool mOwnsInner = false;
    unsigned mOffset = 0;
    unsigned mPosition = 0;
    unsigned mSize = 0;
};

// Opens a window on a stream of the inner creator; the windows it makes own
// their inner stream.
class FrameStreamCreator : public StreamCreator
{
public:
    FrameStreamCreator(StreamCreator* inner, bool ownsInner, unsigned offset, unsigned size);
    FrameStreamCreator(const FrameStreamCreator&) = delete;
    FrameStreamCreator& operator=(const FrameStreamCreator&) = delete;
    ~FrameStreamCreator() override;

    // 1 without an inner creator, else the inner creator's code.
    int CreateStream(Stream*& out) override;

private:
    StreamCreator* mInner;
    bool mOwnsInner;
    unsigned mOffset;
    unsigned mSize;
};

} // namespace base
