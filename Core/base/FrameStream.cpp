/*
 * Serves reads from a window of another stream by adding the window's offset to a position of its
 * own. The inner stream is sought anew for each read, so others may move it in between.
 */
#include "base/FrameStream.h"

#include "base/Owned.h"

#include <limits>

namespace base {

FrameStream::FrameStream() = default;

FrameStream::FrameStream(Stream* inner, bool ownsInner, unsigned offset, unsigned size)
    : mInner(inner),
      mOwnsInner(ownsInner),
      mOffset(offset),
      mSize(size)
{
}

FrameStream::~FrameStream()
{
    ResetOwned(mInner, mOwnsInner);
}

void FrameStream::InitFrameStream(Stream* inner, bool ownsInner, unsigned offset, unsigned size)
{
    mInner = inner;
    mOwnsInner = ownsInner;
    mOffset = offset;
    mPosition = 0;
    mSize = size;
}

unsigned FrameStream::Read(void* buffer, unsigned count)
{
    // With size 100 and position 90, a request for 64 bytes is cut to 10. The subtraction relies
    // on mPosition never exceeding mSize.
    const unsigned left = mSize - mPosition;
    const unsigned n = count < left ? count : left;
    if (n == 0 || mInner == nullptr)
        return 0;
    // Seek takes a signed 32-bit offset.
    const unsigned start = mOffset + mPosition;
    // The first test catches a wrapped sum: offset 4294967290 plus position 10 gives 4.
    if (start < mOffset || start > static_cast<unsigned>(std::numeric_limits<int>::max()))
        return 0;
    if (mInner->Seek(static_cast<int>(start), SEEK_OFFSET_BEGIN) != static_cast<int>(start))
        return 0;
    unsigned got = mInner->Read(buffer, n);
    // Keeps mPosition within the window even if the inner stream reports too much.
    if (got > n)
        got = n;
    mPosition += got;
    return got;
}

int FrameStream::Seek(int offset, ESeekOffset origin)
{
    mPosition = detail::ClampStreamPosition(detail::StreamSeekTarget(mPosition, mSize, offset, origin), mSize);
    return static_cast<int>(mPosition);
}

FrameStreamCreator::FrameStreamCreator(StreamCreator* inner, bool ownsInner, unsigned offset, unsigned size)
    : mInner(inner),
      mOwnsInner(ownsInner),
      mOffset(offset),
      mSize(size)
{
}

FrameStreamCreator::~FrameStreamCreator()
{
    ResetOwned(mInner, mOwnsInner);
}

int FrameStreamCreator::CreateStream(Stream*& out)
{
    if (mInner == nullptr)
        return 1;
    Stream* inner = nullptr;
    if (const int rc = mInner->CreateStream(inner))
        return rc;
    // Passing true hands the new inner stream to the window, which releases it on destruction.
    out = new FrameStream(inner, true, mOffset, mSize);
    return 0;
}

} // namespace base
