/*
 * Checks that ByteReader takes numbers, strings, counts and sub-ranges from memory and from a
 * stream with the same results. The main rule is that a read either succeeds whole or fails and
 * changes nothing: not the output variable, not the bytes left, not the stream position. Several
 * tests therefore run twice, through a Source that builds the reader over either kind of input,
 * and preset their outputs so that an unwanted write shows.
 */
#include "base/ByteReader.h"

#include "base/MemoryStream.h"

#include "ShortReadStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using base::ByteReader;

// 0x3F800000 is 1.0f.
const unsigned char kSample[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x3F, 0x80, 0x00, 0x00, 0xFF, 0xFE};

// Over memory and over a stream: both must behave alike.
struct Source
{
    explicit Source(const void* data, unsigned size, bool stream)
        : memory(data, size),
          reader(stream ? ByteReader(memory, kOrder) : ByteReader(data, size, kOrder))
    {
    }
    static constexpr ByteReader::Order kOrder = ByteReader::kLittleEndian;
    // Has to stay before reader: members are initialised in this order, and in the stream case the
    // reader is built on this object.
    base::MemoryStream memory;
    ByteReader reader;
};

TEST(ByteReader, NumbersInEitherOrder)
{
    struct Row
    {
        ByteReader::Order order;
        uint16_t u16;
        uint32_t u32;
        uint32_t f32Bits;
        int16_t i16;
    };
    const Row rows[] = {
        {ByteReader::kLittleEndian, 0x0201, 0x06050403, 0x0000803F, -257},
        {ByteReader::kBigEndian, 0x0102, 0x03040506, 0x3F800000, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order == ByteReader::kBigEndian ? "big-endian" : "little-endian");
        // ASSERT_TRUE returns from the function it stands in. Inside the lambda it ends only the
        // current row, and the other byte order is still tested.
        [&] {
            ByteReader in(kSample, sizeof kSample, row.order);
            uint16_t u16 = 0;
            uint32_t u32 = 0;
            float f32 = 0.0f;
            int16_t i16 = 0;
            ASSERT_TRUE(in.U16(u16) && in.U32(u32) && in.F32(f32) && in.I16(i16));
            EXPECT_EQ(u16, row.u16);
            EXPECT_EQ(u32, row.u32);
            uint32_t bits = 0;
            // Compares bits because the little-endian row yields 0x0000803F, a tiny denormal that
            // is awkward to write as a float.
            std::memcpy(&bits, &f32, sizeof bits);
            EXPECT_EQ(bits, row.f32Bits);
            EXPECT_EQ(i16, row.i16);
            EXPECT_EQ(in.Left(), 0u);
            EXPECT_EQ(in.Taken(), sizeof kSample);
        }();
    }
}

TEST(ByteReader, AFailedReadDoesNotMove)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "memory");
        Source source(kSample, 3, stream);
        ByteReader& in = source.reader;
        uint32_t u32 = 7;
        uint8_t u8 = 0;
        EXPECT_FALSE(in.U32(u32));
        EXPECT_EQ(u32, 7u);
        EXPECT_FALSE(in.Skip(4));
        EXPECT_EQ(in.Left(), 3u);
        // Holds in both modes: over memory the stream is not used at all, and over the stream the
        // failed reads must leave it in place.
        EXPECT_EQ(source.memory.GetPosition(), 0u);
        ASSERT_TRUE(in.U8(u8));
        EXPECT_EQ(u8, 0x01);
        ASSERT_TRUE(in.Skip(2));
        EXPECT_FALSE(in.U8(u8));
        EXPECT_EQ(in.Left(), 0u);
    }
}

TEST(ByteReader, StringsAndCountsThatDoNotFitAreRefusedWhole)
{
    // Length 3 with 3 bytes, then length 200 with 2 bytes; count 1 of 4-byte
    // records with 4 bytes, then count 2 of them with 4 bytes.
    const unsigned char bytes[] = {3, 0, 0, 0, 'a', 'b', 'c', 200, 0, 0, 0, 'x', 'y'};
    const unsigned char counts[] = {1, 0, 0, 0, 9, 9, 9, 9};
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "memory");
        Source text(bytes, sizeof bytes, stream);
        std::string s = "kept";
        ASSERT_TRUE(text.reader.String(s));
        EXPECT_EQ(s, "abc");
        s = "kept";
        EXPECT_FALSE(text.reader.String(s));
        EXPECT_EQ(s, "kept");
        // The length word was readable and only the text was not, so the reader has to step back
        // over the length: 4 + 2 = 6 bytes are left.
        EXPECT_EQ(text.reader.Left(), 6u);
        // The first string took 4 + 3 = 7 bytes. Over memory the stream next to the reader stays
        // at 0.
        EXPECT_EQ(text.memory.GetPosition(), stream ? 7u : 0u);

        Source records(counts, sizeof counts, stream);
        uint32_t count = 5;
        ASSERT_TRUE(records.reader.Count(count, 4));
        EXPECT_EQ(count, 1u);
        // Cut down to the count word alone, the same data promises one record of 4 bytes with 0
        // bytes left.
        Source tooMany(counts, 4, stream);
        count = 5;
        EXPECT_FALSE(tooMany.reader.Count(count, 4));
        EXPECT_EQ(count, 5u);
        EXPECT_EQ(tooMany.reader.Left(), 4u);
        EXPECT_EQ(tooMany.memory.GetPosition(), 0u);
    }
}

TEST(ByteReader, SubRangesAreBoundedAndOutliveAStream)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "memory");
        ByteReader sub;
        uint8_t u8 = 0;
        {
            Source source(kSample, sizeof kSample, stream);
            ByteReader& in = source.reader;
            EXPECT_FALSE(in.Sub(sizeof kSample + 1, sub));
            ASSERT_TRUE(in.Skip(1));
            ASSERT_TRUE(in.Sub(2, sub));
            // One byte skipped and two handed to the sub-range: the parent moves past both and
            // goes on at 0x04.
            EXPECT_EQ(in.Left(), sizeof kSample - 3);
            ASSERT_TRUE(in.U8(u8));
            EXPECT_EQ(u8, 0x04);
        }
        uint32_t u32 = 0;
        // The source is destroyed by now, so in the stream case the sub-range must hold its own
        // bytes. It ends after two of them, although the sample has more, and the failed read
        // leaves it at 0x02.
        EXPECT_FALSE(sub.U32(u32));
        ASSERT_TRUE(sub.U8(u8));
        EXPECT_EQ(u8, 0x02);
        ASSERT_TRUE(sub.U8(u8));
        EXPECT_EQ(u8, 0x03);
        EXPECT_FALSE(sub.U8(u8));
    }
}

TEST(ByteReader, FieldsAtFixedPlaces)
{
    const ByteReader in(kSample, sizeof kSample, ByteReader::kBigEndian);
    uint32_t u32 = 0;
    // From gives a separate reader at an offset from the start, so it works on a const reader and
    // does not move it. An offset past the end gives an empty reader.
    ASSERT_TRUE(in.From(6).U32(u32));
    EXPECT_EQ(u32, 0x3F800000u);
    EXPECT_EQ(in.Left(), sizeof kSample);
    uint16_t u16 = 7;
    EXPECT_FALSE(in.From(sizeof kSample - 1).U16(u16));
    EXPECT_EQ(u16, 7);
    EXPECT_EQ(in.From(sizeof kSample + 1).Left(), 0u);

    base::MemoryStream stream(kSample, sizeof kSample);
    // Over a stream, From gives an empty reader even at offset 0.
    EXPECT_EQ(ByteReader(stream, ByteReader::kBigEndian).From(0).Left(), 0u);
}

TEST(ByteReader, AStreamThatDeliversLessIsPutBack)
{
    testing_support::ShortReadStream stream(kSample, sizeof kSample, 1);
    ASSERT_EQ(stream.Seek(2, base::SEEK_OFFSET_BEGIN), 2);
    ByteReader in(stream, ByteReader::kBigEndian);
    // Counted from the stream's position at the time the reader is made, so the two bytes before
    // it are left out.
    EXPECT_EQ(in.Left(), sizeof kSample - 2);
    uint8_t u8 = 0;
    ASSERT_TRUE(in.U8(u8)); // a single byte comes whole
    EXPECT_EQ(u8, 0x03);
    uint32_t u32 = 0;
    std::string s;
    // The length check passes, but the stream hands over less than four bytes. What it did deliver
    // has to be given back, so that position and bytes left still agree: 3 used and 9 left.
    EXPECT_FALSE(in.U32(u32));
    EXPECT_FALSE(in.String(s));
    EXPECT_EQ(stream.GetPosition(), 3u);
    EXPECT_EQ(in.Left(), sizeof kSample - 3);
}

} // namespace
