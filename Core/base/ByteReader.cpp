/*
 * Turns raw bytes into numbers, strings and sub-ranges, with Bytes as the one place that copies
 * data out. Bytes and Skip test mLeft first, then move the source, mLeft and mTaken by the same
 * amount. String and Count read a length and then validate it, so they call Back to return its
 * four bytes when it does not fit.
 */
#include "base/ByteReader.h"

#include "base/Stream.h"

#include <climits>
#include <cstring>

namespace base {

ByteReader::ByteReader(const void* data, size_t size, Order order)
    : mPos(static_cast<const uint8_t*>(data)),
      mLeft(data != nullptr ? size : 0),
      mOrder(order)
{
}

ByteReader::ByteReader(Stream& stream, Order order) : mStream(&stream), mOrder(order)
{
    const int position = stream.Seek(0, SEEK_OFFSET_CURRENT);
    const unsigned size = stream.GetSize();
    // A negative position, or one past the size, gives an empty reader; the unsigned subtraction
    // would otherwise wrap to a huge count.
    mLeft = position >= 0 && static_cast<unsigned>(position) <= size ? size - static_cast<unsigned>(position) : 0;
}

bool ByteReader::Skip(uint64_t n)
{
    if (n > mLeft)
        return false;
    if (mStream != nullptr) {
        // Stream offsets are ints: a longer skip goes in steps.
        for (uint64_t rest = n; rest > 0;) {
            // With a 32-bit int, skipping 3000000000 bytes seeks 2147483647 and then 852516353.
            const int step = rest > INT_MAX ? INT_MAX : static_cast<int>(rest);
            mStream->Seek(step, SEEK_OFFSET_CURRENT);
            rest -= static_cast<uint64_t>(step);
        }
    } else {
        mPos += n;
    }
    mLeft -= n;
    mTaken += n;
    return true;
}

bool ByteReader::Bytes(void* out, size_t n)
{
    if (n > mLeft)
        return false;
    if (mStream != nullptr) {
        // What is left was measured when the reader was made; a stream that
        // gives less (a failing device) is put back where it was.
        if (n > UINT_MAX)
            return false;
        const unsigned got = mStream->Read(out, static_cast<unsigned>(n));
        if (got != n) {
            mStream->Seek(-static_cast<int>(got), SEEK_OFFSET_CURRENT);
            return false;
        }
    } else if (n > 0) {
        std::memcpy(out, mPos, n);
        mPos += n;
    }
    mLeft -= n;
    mTaken += n;
    return true;
}

bool ByteReader::U16(uint16_t& v)
{
    uint8_t b[2];
    if (!Bytes(b, sizeof b))
        return false;
    // Bytes 12 34 (hex) give 0x1234 in big-endian order and 0x3412 in little-endian order.
    v = mOrder == kBigEndian ? static_cast<uint16_t>((b[0] << 8) | b[1]) : static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::I16(int16_t& v)
{
    uint16_t u;
    if (!U16(u))
        return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool ByteReader::U32(uint32_t& v)
{
    uint8_t b[4];
    if (!Bytes(b, sizeof b))
        return false;
    // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    if (mOrder == kBigEndian)
        v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    else
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool ByteReader::I32(int32_t& v)
{
    uint32_t u;
    if (!U32(u))
        return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool ByteReader::F32(float& v)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "32-bit floats");
    uint32_t bits;
    if (!U32(bits))
        return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool ByteReader::String(std::string& out)
{
    uint32_t length;
    if (!U32(length))
        return false;
    // Tested before the string is allocated, so a corrupt length cannot request gigabytes.
    if (length > mLeft) {
        Back(sizeof length);
        return false;
    }
    // Filled as a local, so out keeps its old value when the read fails.
    std::string text(length, '\0');
    if (length > 0 && !Bytes(&text[0], length)) {
        Back(sizeof length);
        return false;
    }
    out = std::move(text);
    return true;
}

bool ByteReader::Count(uint32_t& out, size_t recordBytes)
{
    uint32_t count;
    if (!U32(count))
        return false;
    // Dividing avoids the overflow that count * recordBytes could have. With 100 bytes left and
    // 36-byte records, 2 pass and 3 are refused. A recordBytes of 0 turns the test off.
    if (recordBytes != 0 && count > mLeft / recordBytes) {
        Back(sizeof count);
        return false;
    }
    out = count;
    return true;
}

// n must not exceed what was just read, or the cursor would land before its start.
void ByteReader::Back(unsigned n)
{
    if (mStream != nullptr)
        mStream->Seek(-static_cast<int>(n), SEEK_OFFSET_CURRENT);
    else
        mPos -= n;
    mLeft += n;
    mTaken -= n;
}

ByteReader ByteReader::From(uint64_t offset) const
{
    if (mStream != nullptr || offset > mLeft)
        return ByteReader(mOrder);
    ByteReader out(mPos + offset, static_cast<size_t>(mLeft - offset), mOrder);
    // Sharing the buffer keeps the new reader valid after this one is gone; over the caller's
    // memory mOwned is null and the caller must keep the bytes alive.
    out.mOwned = mOwned;
    return out;
}

bool ByteReader::Sub(uint64_t n, ByteReader& out)
{
    if (n > mLeft)
        return false;
    if (mStream == nullptr) {
        out = ByteReader(mPos, static_cast<size_t>(n), mOrder);
        out.mOwned = mOwned;
        mPos += n;
        mLeft -= n;
        mTaken += n;
        return true;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(n));
    if (!Bytes(bytes->data(), bytes->size()))
        return false;
    out = ByteReader(bytes->data(), bytes->size(), mOrder);
    // Moving the shared pointer leaves the vector in place, so the address given to out stays
    // valid.
    out.mOwned = std::move(bytes);
    return true;
}

} // namespace base
