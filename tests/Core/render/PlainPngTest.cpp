// PNGs read a band of rows at a time, and the check of their chunks that
// sends a damaged file to the full decoder before a row is read.
#include "render/PlainPng.h"

#include "ImageFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_images::Rgba;

// The channels step by different amounts, so a swapped channel or a misplaced row changes the
// result. Values are cut to a byte: in the 5 by 7 picture alpha wraps at pixel 29, where 29 * 9 =
// 261 is stored as 5.
std::vector<Rgba> Pattern(int width, int height)
{
    std::vector<Rgba> px;
    for (int i = 0; i < width * height; ++i)
        px.push_back({static_cast<unsigned char>(i * 5), static_cast<unsigned char>(i * 3 + 1),
                      static_cast<unsigned char>(200 - i), static_cast<unsigned char>(i * 9)});
    return px;
}

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A PNG of the given chunks after the signature.
std::string PngOf(const std::vector<std::pair<const char*, std::string>>& chunks)
{
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (const auto& chunk : chunks)
        testing_images::PutChunk(out, chunk.first, chunk.second);
    return out;
}

// The IHDR of an 8-bit RGBA picture.
std::string Header(int width, int height)
{
    // Borrows the header from a written picture: 8 signature bytes, 4 of length and 4 of type come
    // before it, so its 13 data bytes start at offset 16.
    const std::string png = testing_images::WritePng(width, height, Pattern(width, height));
    return png.substr(16, 13);
}

} // namespace

TEST(PlainPng, ChunksAreWholeInOrderWithinTheFileAndWithTheirChecksums)
{
    const std::string png = testing_images::WritePng(6, 4, Pattern(6, 4));
    std::string damaged = png;
    // The file ends in the 12-byte IEND chunk, and the 4 bytes before that are the checksum of the
    // pixel chunk. Byte size - 20 therefore lies in that chunk's data; lengths and types stay
    // right, so it is the checksum that gives the flipped bit away.
    damaged[damaged.size() - 20] ^= 0x40;
    std::string longer = png;
    // The IEND chunk claims more data than the file has.
    longer[longer.size() - 9] = 0x10;
    // Cutting 30 bytes takes IEND, the pixel chunk's checksum and 14 data bytes. Cutting 12 takes
    // exactly IEND, so the chunks left are whole but the file has no end.
    const struct
    {
        const char* name;
        std::string bytes;
        bool whole;
    } table[] = {
        {"whole", png, true},
        {"with bytes after its end", png + "trailing", true},
        {"cut inside its pixels", png.substr(0, png.size() - 30), false},
        {"without its end", png.substr(0, png.size() - 12), false},
        {"a damaged byte", damaged, false},
        {"a chunk longer than the file", longer, false},
        {"a chunk before the header", PngOf({{"tEXt", "a"}, {"IHDR", Header(6, 4)}, {"IEND", ""}}), false},
        {"no pixels", PngOf({{"IHDR", Header(6, 4)}, {"IEND", ""}}), false},
        {"not a PNG", "GIF89a and more bytes", false},
        {"empty", "", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(render::PlainPngRows::ChunksWhole(Bytes(row.bytes), row.bytes.size()), row.whole);
    }
}

TEST(PlainPng, BandsOfRowsReadAsOneWholeReadAndNothingPastTheLastRow)
{
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "rgba" : "rgb");
        const std::vector<Rgba> pixels = Pattern(5, 7);
        const std::string png = testing_images::WritePng(5, 7, pixels, alpha);
        // The reader hands out four bytes a pixel for RGB files too, with alpha filled in as 255.
        std::vector<unsigned char> expected;
        for (const Rgba& p : pixels)
            expected.insert(expected.end(), {p.r, p.g, p.b, static_cast<unsigned char>(alpha ? p.a : 255)});

        render::PlainPngRows whole(Bytes(png), png.size());
        ASSERT_TRUE(whole.IsPlain());
        EXPECT_EQ(whole.GetWidth(), 5);
        EXPECT_EQ(whole.GetHeight(), 7);
        std::vector<unsigned char> rows(expected.size());
        ASSERT_TRUE(whole.Read(rows.data(), 7));
        EXPECT_EQ(rows, expected);
        EXPECT_FALSE(whole.Read(rows.data(), 1)) << "past the last row";

        render::PlainPngRows bands(Bytes(png), png.size());
        std::vector<unsigned char> banded(expected.size());
        // A row is 20 bytes, so the bands land at 0, 60 and 120 and together fill the 140 bytes.
        const std::size_t stride = 5 * 4;
        ASSERT_TRUE(bands.Read(banded.data(), 3));
        ASSERT_TRUE(bands.Read(banded.data() + 3 * stride, 3));
        ASSERT_TRUE(bands.Read(banded.data() + 6 * stride, 1));
        EXPECT_EQ(banded, expected);

        // The buffer holds 7 rows, so a request for 8 must be refused before an eighth is written.
        render::PlainPngRows tooMany(Bytes(png), png.size());
        EXPECT_FALSE(tooMany.Read(rows.data(), 8));
        EXPECT_FALSE(tooMany.Read(rows.data(), 1)) << "a failed read ends the reader";
    }
}

TEST(PlainPng, WholeChunksWhosePixelsDoNotInflateFailTheirRows)
{
    // 0x78 0x01 is a valid zlib header, but the next byte, 'n' (0x6e), opens a block of the
    // reserved type 3, so inflating fails although the chunk's checksum is right.
    const std::string png = PngOf({{"IHDR", Header(4, 3)}, {"IDAT", std::string("\x78\x01not deflate", 13)}, {"IEND", ""}});
    ASSERT_TRUE(render::PlainPngRows::ChunksWhole(Bytes(png), png.size()));
    render::PlainPngRows reader(Bytes(png), png.size());
    ASSERT_TRUE(reader.IsPlain()) << "its header is plain";
    std::vector<unsigned char> rows(4 * 4 * 3);
    EXPECT_FALSE(reader.Read(rows.data(), 3));
}
