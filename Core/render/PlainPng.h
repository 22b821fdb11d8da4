#pragma once
// PNG files of the plainest kind, read with libpng a band of rows at a time:
// 8 bits a channel, RGB or RGBA, not interlaced, without a gamma chunk (the
// game's own pictures), whose pixels libpng gives exactly as DevIL does.
// Reading a band at a time lets a texture take a picture without the whole
// decoded picture ever being held beside the driver's copy of it.
#include <cstddef>
#include <cstdint>

struct png_struct_def;
struct png_info_def;

namespace render {

class PlainPngRows
{
public:
    // Reads the header of the file in bytes, which must stay valid while
    // this reads; IsPlain tells whether it is such a PNG.
    PlainPngRows(const unsigned char* bytes, std::size_t size);
    ~PlainPngRows();
    PlainPngRows(const PlainPngRows&) = delete;
    PlainPngRows& operator=(const PlainPngRows&) = delete;

    bool IsPlain() const { return mPlain; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // The next count rows, top first, tightly packed, bytes red, green,
    // blue, alpha; after the last row, the end of the file too. False when
    // they do not decode (or are past the last row): the reader is then
    // done, and every later call is false.
    bool Read(unsigned char* rgba, int count);

    // True when the file's chunks are whole: IHDR first, an IDAT, IEND, each
    // within the file with its checksum right. A damaged or cut file fails
    // here at the cost of a checksum rather than of a decode.
    static bool ChunksWhole(const unsigned char* bytes, std::size_t size);

    // Within the decoders' limits on a declared size.
    static bool SizeFits(std::uint64_t width, std::uint64_t height);

    struct Input
    {
        const unsigned char* data;
        std::size_t size;
        std::size_t at;
    };

private:
    png_struct_def* mPng = nullptr;
    png_info_def* mInfo = nullptr;
    Input mInput;
    bool mPlain = false;
    int mWidth = 0;
    int mHeight = 0;
    int mRow = 0;
};

} // namespace render
