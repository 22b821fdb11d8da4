/*
 * Decodes a PNG held in memory through libpng, a band of rows at a time, and can check a PNG's
 * chunks without decoding them. The constructor reads the header and decides whether the picture
 * is plain; Read then hands out rows in order, counting them in mRow, and a failed call ends the
 * reader for good. libpng reports errors by a long jump, so the constructor and Read each set a
 * landing point before the calls that read the file. ChunksWhole shares no state with the reader.
 */
#include "render/PlainPng.h"

#include "render/ImageDataDevil.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace render {

namespace {

constexpr std::size_t kSignatureBytes = 8;
// Each chunk: its length and type before its data, its checksum after.
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kChunkTail = 4;

// Each byte is widened before its shift, because a bare byte is promoted to a signed int, which a
// shift by 24 can overflow. Bytes 0, 0, 1, 2 give 258.
std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void ReadInput(png_structp png, png_bytep out, png_size_t count)
{
    // The position never passes the size, so the subtraction below cannot wrap.
    auto* in = static_cast<PlainPngRows::Input*>(png_get_io_ptr(png));
    if (in->size - in->at < count)
        png_error(png, "cut short");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

// libpng's error handler must not return; this one jumps to the setjmp made last on this reader.
[[noreturn]] void Fail(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void Ignore(png_structp, png_const_charp) {}

} // namespace

bool PlainPngRows::SizeFits(std::uint64_t width, std::uint64_t height)
{
    // The sides are tested first, so the product is formed only from sides within their limit.
    return width > 0 && height > 0 && width <= ImageDataDevil::kMaxDecodeSide &&
           height <= ImageDataDevil::kMaxDecodeSide && width * height <= ImageDataDevil::kMaxDecodePixels;
}

PlainPngRows::PlainPngRows(const unsigned char* bytes, std::size_t size) : mInput{bytes, size, 0}
{
    if (bytes == nullptr || size < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0)
        return;
    mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (mPng == nullptr)
        return;
    mInfo = png_create_info_struct(mPng);
    if (mInfo == nullptr)
        return;
    // A header that does not read lands here with mPlain still false; the destructor frees what
    // was made.
    if (setjmp(png_jmpbuf(mPng)) != 0)
        return;
    png_set_read_fn(mPng, &mInput, ReadInput);
    png_read_info(mPng, mInfo);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(mPng, mInfo, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    const bool plain = depth == 8 && interlace == PNG_INTERLACE_NONE && SizeFits(width, height) &&
                       (colour == PNG_COLOR_TYPE_RGBA ||
                        (colour == PNG_COLOR_TYPE_RGB && !png_get_valid(mPng, mInfo, PNG_INFO_tRNS))) &&
                       !png_get_valid(mPng, mInfo, PNG_INFO_gAMA);
    if (!plain)
        return;
    // Filling RGB out to four bytes gives both colour types the row size that Read relies on.
    if (colour == PNG_COLOR_TYPE_RGB)
        png_set_filler(mPng, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(mPng, mInfo);
    mWidth = int(width);
    mHeight = int(height);
    mPlain = true;
}

PlainPngRows::~PlainPngRows()
{
    if (mPng != nullptr)
        png_destroy_read_struct(&mPng, mInfo != nullptr ? &mInfo : nullptr, nullptr);
}

bool PlainPngRows::Read(unsigned char* rgba, int count)
{
    if (!mPlain || rgba == nullptr || count < 0 || count > mHeight - mRow) {
        mPlain = false;
        return false;
    }
    const std::size_t stride = std::size_t(mWidth) * 4;
    // The constructor's landing point ended with its frame, so each call needs its own.
    if (setjmp(png_jmpbuf(mPng)) != 0) {
        mPlain = false;
        return false;
    }
    for (int i = 0; i < count; ++i)
        png_read_row(mPng, rgba + std::size_t(i) * stride, nullptr);
    mRow += count;
    // The rest of the file is read too, so a file that ends badly fails
    // with its last rows.
    if (mRow == mHeight && count > 0)
        png_read_end(mPng, nullptr);
    return true;
}

bool PlainPngRows::ChunksWhole(const unsigned char* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0)
        return false;
    bool first = true;
    bool data = false;
    for (std::size_t at = kSignatureBytes; size - at >= kChunkHead + kChunkTail;) {
        const std::size_t length = BigEndian32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > size - at - kChunkHead - kChunkTail)
            return false;
        // The checksum covers the type and the data, not the length. For a 13-byte IHDR at 8, the
        // type is at 12, the checksum at 29 and the next chunk at 33.
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), type, uInt(4 + length));
        if (sum != BigEndian32(type + 4 + length))
            return false;
        if (first && std::memcmp(type, "IHDR", 4) != 0)
            return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0)
            data = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            return data;
        at += kChunkHead + length + kChunkTail;
    }
    return false;
}

} // namespace render
