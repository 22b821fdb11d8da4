#pragma once
// The one reader of the engine's binary formats: a cursor over bytes in
// memory, or over a stream from its position to its end. Every read checks
// what is left, a failed read does not move the cursor, and Sub hands out a
// bounded sub-range, so a length or count read from a file can never reach
// past the bytes that are really there.
//
// Numbers are unaligned, in the byte order the reader was made with; a
// format that mixes orders makes a second reader for the other part.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace base {

class Stream;

class ByteReader
{
public:
    enum Order
    {
        kLittleEndian,
        kBigEndian,
    };

    // An empty range.
    explicit ByteReader(Order order = kLittleEndian) : ByteReader(nullptr, 0, order) {}
    ByteReader(const void* data, size_t size, Order order);
    // The stream's bytes from its position to its end, read as they are asked
    // for: the stream moves with the reader, and stays where it was when a
    // read fails. The stream must outlive the reader.
    ByteReader(Stream& stream, Order order);

    uint64_t Left() const { return mLeft; }
    // Bytes this reader has moved past since it was made.
    uint64_t Taken() const { return mTaken; }
    Order GetOrder() const { return mOrder; }

    bool Skip(uint64_t n);
    bool Bytes(void* out, size_t n);
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v);
    bool I16(int16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);

    // A 32-bit byte count, then that many bytes; no terminator.
    bool String(std::string& out);
    // A 32-bit count of records of at least recordBytes each that all fit in
    // what is left, so the count may size a buffer.
    bool Count(uint32_t& out, size_t recordBytes);
    // The next n bytes as a reader of their own in the same order; this one
    // moves past them. Over a stream, the bytes are read into memory the
    // sub-range keeps.
    bool Sub(uint64_t n, ByteReader& out);
    // Over memory, a reader of the bytes from offset on, for a field at a fixed
    // place (empty when offset is past the end); this one does not move. Over
    // a stream, which is read in order, an empty reader.
    ByteReader From(uint64_t offset) const;

private:
    // Undoes the last n bytes of a read that then failed.
    void Back(unsigned n);

    // Memory: the next byte. Null over a stream.
    const uint8_t* mPos = nullptr;
    Stream* mStream = nullptr;
    uint64_t mLeft = 0;
    uint64_t mTaken = 0;
    Order mOrder = kLittleEndian;
    // Bytes a sub-range of a stream reader was read into.
    std::shared_ptr<const std::vector<uint8_t>> mOwned;
};

} // namespace base
