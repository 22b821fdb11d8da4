#include "render/ImageDataDevil.h"

#include "base/BitContainer.h"
#include "base/ByteReader.h"
#include "base/Stream.h"
#include "render/ImageDecodeAhead.h"
#include "render/PlainPng.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace render {

namespace {

constexpr std::size_t kExtChars = 4;
constexpr unsigned kOpaque = 255;

struct ExtType
{
    const wchar_t* ext;
    ImageDataDevil::EFileType type;
    ILenum ilType;
};

const ExtType kExtTypes[] = {
    {L".bmp", ImageDataDevil::kFileBmp, IL_BMP}, {L".dds", ImageDataDevil::kFileDds, IL_DDS},
    {L".gif", ImageDataDevil::kFileGif, IL_GIF}, {L".jpg", ImageDataDevil::kFileJpg, IL_JPG},
    {L".png", ImageDataDevil::kFilePng, IL_PNG}, {L".tga", ImageDataDevil::kFileTga, IL_TGA},
};

ILenum ToILType(ImageDataDevil::EFileType type)
{
    for (const ExtType& e : kExtTypes) {
        if (e.type == type)
            return e.ilType;
    }
    return IL_TYPE_UNKNOWN;
}

// DevIL keeps a stack of errors; true when any was pending, which empties it.
bool TakeErrors()
{
    bool any = false;
    while (ilGetError() != IL_NO_ERROR)
        any = true;
    return any;
}

using base::ByteReader;

// The headers are read through byte readers, every field checked against
// the end of the file; one at a fixed place that the file does not reach
// reads as 0 (the checks below test the size first, to say why).
std::uint32_t U32At(const ByteReader& file, std::size_t at)
{
    std::uint32_t v = 0;
    file.From(at).U32(v);
    return v;
}

unsigned U8At(const ByteReader& file, std::size_t at)
{
    std::uint8_t v = 0;
    file.From(at).U8(v);
    return v;
}

unsigned U16At(const ByteReader& file, std::size_t at)
{
    std::uint16_t v = 0;
    file.From(at).U16(v);
    return v;
}

ByteReader LittleEndian(const std::vector<unsigned char>& bytes)
{
    return ByteReader(bytes.data(), bytes.size(), ByteReader::kLittleEndian);
}

// Whether an image of this size may be decoded (depth: layers of a volume).
bool SizeFits(std::uint64_t width, std::uint64_t height, std::uint64_t depth = 1)
{
    return width > 0 && height > 0 && depth > 0 && width <= ImageDataDevil::kMaxDecodeSide &&
           height <= ImageDataDevil::kMaxDecodeSide && depth <= ImageDataDevil::kMaxDecodeSide &&
           width * height * depth <= ImageDataDevil::kMaxDecodePixels;
}

// GIF layout: "GIF87a" or "GIF89a", the screen (width, height, flags, two
// bytes), the global colour table, then blocks up to the trailer 0x3B.
constexpr std::size_t kGifHeaderBytes = 6;
constexpr std::size_t kGifScreenBytes = 7;
constexpr std::size_t kGifFrameBytes = 9; // left, top, width, height, flags
constexpr unsigned char kGifFrameMark = 0x2C;
constexpr unsigned char kGifExtensionMark = 0x21;
constexpr unsigned char kGifTrailer = 0x3B;
constexpr unsigned kGifTableFlag = 0x80;
constexpr unsigned kGifMinCodeBits = 2;
constexpr unsigned kGifMaxCodeBits = 8;

// Bytes of a colour table that the flags byte announces (0 without one).
std::size_t GifTableBytes(unsigned flags)
{
    return (flags & kGifTableFlag) ? 3u << ((flags & 7) + 1) : 0;
}

// Passes a chain of data sub-blocks; false when the file ends inside it.
bool SkipGifSubBlocks(ByteReader& in)
{
    std::uint8_t length = 0;
    while (in.U8(length)) {
        if (length == 0)
            return true;
        if (!in.Skip(length))
            return false;
    }
    return false;
}

// DevIL writes every frame into the screen's buffer without checking that
// the frame lies inside it, so a frame reaching outside the screen (or an
// odd code size) must never get to DevIL. Null when every frame up to the
// trailer lies inside the screen; firstFrameEnd is then where the first
// frame's data ends.
const char* GifProblem(const unsigned char* data, std::size_t size, std::size_t& firstFrameEnd)
{
    ByteReader in(data, size, ByteReader::kLittleEndian);
    std::uint16_t screenWidth = 0;
    std::uint16_t screenHeight = 0;
    std::uint8_t screenFlags = 0;
    if (!in.Skip(kGifHeaderBytes) || !in.U16(screenWidth) || !in.U16(screenHeight) || !in.U8(screenFlags) ||
        !in.Skip(kGifScreenBytes - 5))
        return "its header is cut short";
    if (!SizeFits(screenWidth, screenHeight))
        return "its screen size is empty or beyond the decoder's limits";
    if (!in.Skip(GifTableBytes(screenFlags)))
        return "its colour table is cut short";
    firstFrameEnd = 0;
    std::uint8_t mark = 0;
    while (in.U8(mark)) {
        if (mark == kGifTrailer)
            return firstFrameEnd != 0 ? nullptr : "it has no frame";
        if (mark == kGifExtensionMark) {
            // The extension's label, then its sub-blocks.
            if (!in.Skip(1) || !SkipGifSubBlocks(in))
                return "a block is cut short";
            continue;
        }
        std::uint16_t left = 0;
        std::uint16_t top = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::uint8_t flags = 0;
        if (mark != kGifFrameMark || in.Left() < kGifFrameBytes)
            return "a block is damaged or cut short";
        in.U16(left);
        in.U16(top);
        in.U16(width);
        in.U16(height);
        in.U8(flags);
        if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight)
            return "a frame is empty or reaches outside the screen";
        // The local colour table, then at least the code size.
        const std::size_t localTable = GifTableBytes(flags);
        std::uint8_t codeBits = 0;
        if (localTable >= in.Left() || !in.Skip(localTable) || !in.U8(codeBits))
            return "a frame is cut short";
        if (codeBits < kGifMinCodeBits || codeBits > kGifMaxCodeBits)
            return "a frame has a code size outside 2 to 8 bits";
        if (!SkipGifSubBlocks(in))
            return "a frame is cut short";
        if (firstFrameEnd == 0)
            firstFrameEnd = static_cast<std::size_t>(in.Taken());
    }
    return "it has no trailer";
}

// PNG: the IHDR chunk follows the 8-byte signature.
constexpr std::size_t kPngWidthAt = 16;
// BMP: the file header (pixel offset at 10), then the info header: its size,
// width and height (16-bit in the old 12-byte form, else 32-bit with a
// negative height for top-down rows), planes, bits per pixel, compression,
// ... the palette's entry count at 46; from 52 bytes on, the colour masks.
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoSizeAt = 14;
constexpr std::size_t kBmpWidthAt = 18;
constexpr std::size_t kBmpHeightAt = 22;
constexpr std::size_t kBmpBitsAt = 28;
constexpr std::size_t kBmpCompressionAt = 30;
constexpr std::uint32_t kBmpCoreInfoBytes = 12;
constexpr std::uint32_t kBmpInfoBytes = 40;
// Where the pixels start, which DevIL seeks to unchecked.
constexpr std::size_t kBmpPixelsAt = 10;
// The palette's entry count, which DevIL allocates by.
constexpr std::size_t kBmpColoursUsedAt = 46;
constexpr std::uint32_t kBmpMaxColours = 256;
constexpr std::size_t kBmpRedMaskAt = 54;
constexpr std::size_t kBmpAlphaMaskAt = 66;
constexpr std::size_t kBmpMaskBytes = 12; // red, green, blue
// The larger info headers DevIL does not read: 52 and 56 bytes (with the
// colour masks), V4 (108) and V5 (124). The first 40 bytes of each are the
// ordinary header.
constexpr std::uint32_t kBmpLargerInfoSizes[] = {52, 56, 108, 124};
constexpr std::uint32_t kBmpRgb = 0;
constexpr std::uint32_t kBmpRle8 = 1;
constexpr std::uint32_t kBmpRle4 = 2;
constexpr std::uint32_t kBmpBitFields = 3;
constexpr std::uint32_t kBmpAlphaBitFields = 6;
// TGA: the id's length at 0, the colour map's kind at 1, the image's type
// at 2, the colour map's first index, length and entry size at 3, 5 and 7;
// width and height at 12 and 14, the bits per pixel at 16.
constexpr std::size_t kTgaIdLengthAt = 0;
constexpr std::size_t kTgaMapKindAt = 1;
constexpr std::size_t kTgaTypeAt = 2;
constexpr std::size_t kTgaMapFirstAt = 3;
constexpr std::size_t kTgaMapLengthAt = 5;
constexpr unsigned kTgaMaxIndexedColours = 256;
constexpr std::size_t kTgaMapEntryBitsAt = 7;
constexpr std::size_t kTgaWidthAt = 12;
constexpr std::size_t kTgaPixelBitsAt = 16;
constexpr unsigned char kTgaMapped = 1;
constexpr unsigned char kTgaMappedRle = 9;
constexpr std::size_t kTgaHeaderBytes = 18;
constexpr unsigned char kTgaTrueColour = 2;
constexpr unsigned char kTgaAlphaBits = 8;
constexpr unsigned char kTgaTopDown = 0x20;
// DDS: "DDS " and its header; volume depth and mipmap count, the linear size
// of compressed data and the bits per pixel are all sizes DevIL allocates by.
constexpr std::size_t kDdsHeightAt = 12;
constexpr std::size_t kDdsLinearSizeAt = 20;
constexpr std::size_t kDdsDepthAt = 24;
constexpr std::size_t kDdsMipmapsAt = 28;
constexpr std::size_t kDdsBitCountAt = 88;
// Cube maps and volumes have no use in a 2D renderer, and DevIL's cube map
// reader crashes on faces the file does not hold: only plain 2D files pass.
constexpr std::size_t kDdsCaps2At = 112;
constexpr std::uint32_t kDdsCubeMapOrVolume = 0x200 | 0x200000;
constexpr std::size_t kDdsHeaderBytes = 128;
constexpr std::uint32_t kDdsMaxBitCount = 128;
constexpr std::uint32_t kDdsMaxMipmaps = 32;
constexpr std::uint64_t kDdsMaxLinearBytes = std::uint64_t(ImageDataDevil::kMaxDecodePixels) * 16;
// JPEG: markers after the start of image; a start-of-frame segment holds the
// precision, the height and the width (big-endian).
constexpr unsigned char kJpegMarker = 0xFF;
constexpr unsigned char kJpegStartOfImage = 0xD8;
constexpr unsigned char kJpegFirstFrame = 0xC0;
constexpr unsigned char kJpegLastFrame = 0xCF;
constexpr unsigned char kJpegHuffmanTables = 0xC4;
constexpr unsigned char kJpegArithmeticInfo = 0xCC;
constexpr unsigned char kJpegReserved = 0xC8;
constexpr unsigned char kJpegStartOfScan = 0xDA;

const char kCutShort[] = "its header is cut short";
const char kTooLarge[] = "its declared size is empty or beyond the decoder's limits";

const char* JpegProblem(const unsigned char* data, std::size_t size)
{
    ByteReader in(data, size, ByteReader::kBigEndian);
    std::uint8_t mark = 0;
    std::uint8_t marker = 0;
    if (size < 4 || !in.U8(mark) || !in.U8(marker) || mark != kJpegMarker || marker != kJpegStartOfImage)
        return "it does not start as a JPEG file";
    // Each segment: a marker byte, its code, then (but for fill bytes) a
    // length that counts itself and the segment's data.
    while (in.Left() >= 4) {
        ByteReader segment = in;
        std::uint16_t length = 0;
        segment.U8(mark);
        segment.U8(marker);
        if (mark != kJpegMarker)
            return "a segment is damaged";
        if (marker == kJpegMarker) {
            in.Skip(1); // fill byte
            continue;
        }
        segment.U16(length);
        if (marker >= kJpegFirstFrame && marker <= kJpegLastFrame && marker != kJpegHuffmanTables &&
            marker != kJpegReserved && marker != kJpegArithmeticInfo) {
            std::uint8_t precision = 0;
            std::uint16_t height = 0;
            std::uint16_t width = 0;
            if (length < 7 || !segment.U8(precision) || !segment.U16(height) || !segment.U16(width))
                return kCutShort;
            return SizeFits(width, height) ? nullptr : kTooLarge;
        }
        if (marker == kJpegStartOfScan || length < 2)
            return "its pixels come before any frame header";
        if (!in.Skip(2u + length))
            return kCutShort;
    }
    return kCutShort;
}

// DevIL sizes a TGA's palette by the colour map's fields and converts a
// mapped image through it: an empty or odd map made it ask for gigabytes.
const char* TgaProblem(const ByteReader& le, std::size_t size)
{
    if (size < kTgaHeaderBytes)
        return kCutShort;
    const unsigned mapKind = U8At(le, kTgaMapKindAt);
    const unsigned type = U8At(le, kTgaTypeAt);
    const bool mapped = type == kTgaMapped || type == kTgaMappedRle;
    if (mapKind > 1)
        return "its colour map kind is unknown";
    if (mapped && mapKind != 1)
        return "its pixels index a colour map it does not have";
    if (mapKind == 1) {
        const unsigned length = U16At(le, kTgaMapLengthAt);
        const unsigned entryBits = U8At(le, kTgaMapEntryBitsAt);
        const unsigned pixelBits = U8At(le, kTgaPixelBitsAt);
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            return "its colour map entries have an unknown size";
        if (length == 0 || (mapped && pixelBits != 8))
            return "its colour map is empty or its pixels are not 8-bit indices";
        if (mapped && (U16At(le, kTgaMapFirstAt) != 0 || length > kTgaMaxIndexedColours))
            return "its colour map does not start at the first index or is longer than 8-bit indices reach";
        const std::uint64_t mapEnd =
            kTgaHeaderBytes + U8At(le, kTgaIdLengthAt) + std::uint64_t(length) * ((entryBits + 7) / 8);
        if (mapEnd > size)
            return "its colour map runs past the end of the file";
    }
    return SizeFits(U16At(le, kTgaWidthAt), U16At(le, kTgaWidthAt + 2)) ? nullptr : kTooLarge;
}

// Why the header of a file must not reach DevIL; null when it may.
const char* DeclaredSizeProblem(ImageDataDevil::EFileType type, const unsigned char* data, std::size_t size)
{
    const ByteReader le(data, size, ByteReader::kLittleEndian);
    switch (type) {
    case ImageDataDevil::kFilePng: {
        const ByteReader be(data, size, ByteReader::kBigEndian);
        if (size < kPngWidthAt + 8)
            return kCutShort;
        return SizeFits(U32At(be, kPngWidthAt), U32At(be, kPngWidthAt + 4)) ? nullptr : kTooLarge;
    }
    case ImageDataDevil::kFileBmp: {
        if (size < kBmpWidthAt + 8)
            return kCutShort;
        if (U32At(le, kBmpInfoSizeAt) == kBmpCoreInfoBytes)
            return SizeFits(U16At(le, kBmpWidthAt), U16At(le, kBmpWidthAt + 2)) ? nullptr : kTooLarge;
        if (U32At(le, kBmpPixelsAt) > size)
            return "its pixels would start past the end of the file";
        if (size < kBmpColoursUsedAt + 4)
            return kCutShort;
        if (U32At(le, kBmpColoursUsedAt) > kBmpMaxColours)
            return "its palette has more than 256 colours";
        const std::int32_t width = std::int32_t(U32At(le, kBmpWidthAt));
        const std::int64_t height = std::int32_t(U32At(le, kBmpHeightAt));
        const bool fits = SizeFits(width < 0 ? 0 : std::uint64_t(width), std::uint64_t(height < 0 ? -height : height));
        return fits ? nullptr : kTooLarge;
    }
    case ImageDataDevil::kFileTga: return TgaProblem(le, size);
    case ImageDataDevil::kFileDds: {
        if (size < kDdsHeaderBytes)
            return kCutShort;
        if ((U32At(le, kDdsCaps2At) & kDdsCubeMapOrVolume) != 0)
            return "it is a cube map or a volume, not a 2D image";
        const std::uint32_t depth = U32At(le, kDdsDepthAt);
        const bool fits = SizeFits(U32At(le, kDdsHeightAt + 4), U32At(le, kDdsHeightAt), depth == 0 ? 1 : depth) &&
                          U32At(le, kDdsLinearSizeAt) <= kDdsMaxLinearBytes &&
                          U32At(le, kDdsMipmapsAt) <= kDdsMaxMipmaps && U32At(le, kDdsBitCountAt) <= kDdsMaxBitCount;
        return fits ? nullptr : kTooLarge;
    }
    case ImageDataDevil::kFileJpg: return JpegProblem(data, size);
    case ImageDataDevil::kFileGif: {
        std::size_t firstFrameEnd = 0;
        return GifProblem(data, size, firstFrameEnd);
    }
    case ImageDataDevil::kFileUnknown: break;
    }
    return "no decoder takes its extension";
}

void PutLE16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void SetLE32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// The 32-bit pixels of a BMP with an alpha mask as an uncompressed 32-bit
// TGA, whose alpha DevIL keeps (it drops a BMP's fourth byte): the same rows
// in the same order, blue, green, red, alpha in both.
const char* BmpAlphaToTga(std::vector<unsigned char>& bytes)
{
    const ByteReader file = LittleEndian(bytes);
    const std::uint32_t width = U32At(file, kBmpWidthAt);
    const std::int32_t height = std::int32_t(U32At(file, kBmpHeightAt));
    const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
    const std::uint64_t pixelBytes = std::uint64_t(width) * rows * 4;
    const std::uint32_t pixelsAt = U32At(file, kBmpPixelsAt);
    if (pixelsAt > bytes.size() || pixelBytes > bytes.size() - pixelsAt)
        return "its pixels are cut short";
    std::vector<unsigned char> tga;
    tga.reserve(kTgaHeaderBytes + pixelBytes);
    tga.push_back(0); // no id
    tga.push_back(0); // no colour map
    tga.push_back(kTgaTrueColour);
    tga.insert(tga.end(), 5, 0); // colour map fields
    PutLE16(tga, 0);             // origin
    PutLE16(tga, 0);
    PutLE16(tga, width);
    PutLE16(tga, static_cast<unsigned>(rows));
    tga.push_back(32);
    tga.push_back(static_cast<unsigned char>(kTgaAlphaBits | (height < 0 ? kTgaTopDown : 0)));
    tga.insert(tga.end(), bytes.begin() + pixelsAt, bytes.begin() + pixelsAt + static_cast<std::ptrdiff_t>(pixelBytes));
    bytes.swap(tga);
    return nullptr;
}

// A BMP with one of the larger info headers rewritten with the ordinary
// 40-byte one (colour masks after it, as that form keeps them): the pixel
// layout of these files does not depend on the header's size. type becomes
// TGA for 32-bit pixels with alpha. Null when the file is fine as it is or
// was rewritten.
const char* NormaliseBmp(std::vector<unsigned char>& bytes, ImageDataDevil::EFileType& type)
{
    const ByteReader file = LittleEndian(bytes);
    const std::uint32_t infoSize = U32At(file, kBmpInfoSizeAt);
    bool larger = false;
    for (std::uint32_t s : kBmpLargerInfoSizes)
        larger = larger || infoSize == s;
    if (!larger)
        return nullptr;
    const std::size_t headerEnd = kBmpFileHeaderBytes + infoSize;
    const std::uint32_t pixelsAt = U32At(file, kBmpPixelsAt);
    if (bytes.size() < headerEnd || pixelsAt < headerEnd)
        return "its info header is cut short or overlaps the pixels";
    const unsigned bits = U16At(file, kBmpBitsAt);
    const std::uint32_t compression = U32At(file, kBmpCompressionAt);
    bool keepMasks = false;
    if (compression == kBmpBitFields || compression == kBmpAlphaBitFields) {
        const std::uint32_t red = U32At(file, kBmpRedMaskAt);
        const std::uint32_t green = U32At(file, kBmpRedMaskAt + 4);
        const std::uint32_t blue = U32At(file, kBmpRedMaskAt + 8);
        const std::uint32_t alpha = infoSize > 52 ? U32At(file, kBmpAlphaMaskAt) : 0;
        const bool rgb888 = red == 0x00FF0000 && green == 0x0000FF00 && blue == 0x000000FF;
        const bool rgb565 = red == 0xF800 && green == 0x07E0 && blue == 0x001F;
        const bool rgb555 = red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
        if (bits == 32 && rgb888 && alpha == 0xFF000000u) {
            type = ImageDataDevil::kFileTga;
            return BmpAlphaToTga(bytes);
        }
        if (!((bits == 32 && rgb888) || (bits == 16 && (rgb565 || rgb555))) || (alpha != 0 && bits != 32))
            return "its colour masks are not a layout the decoder takes (8-8-8 with or without alpha, 5-6-5, 5-5-5)";
        keepMasks = true;
    } else if (compression != kBmpRgb && compression != kBmpRle8 && compression != kBmpRle4) {
        return "it holds JPEG, PNG or another compression the decoder does not take";
    }
    // File header, the ordinary info header, the masks it needs, then the
    // palette and pixels as they were.
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + kBmpFileHeaderBytes + kBmpInfoBytes);
    SetLE32(out, kBmpInfoSizeAt, kBmpInfoBytes);
    if (keepMasks) {
        out.insert(out.end(), bytes.begin() + kBmpRedMaskAt, bytes.begin() + kBmpRedMaskAt + kBmpMaskBytes);
        SetLE32(out, kBmpCompressionAt, kBmpBitFields);
    }
    const std::size_t dropped = headerEnd - out.size();
    out.insert(out.end(), bytes.begin() + headerEnd, bytes.end());
    SetLE32(out, kBmpPixelsAt, static_cast<std::uint32_t>(pixelsAt - dropped));
    SetLE32(out, 2, static_cast<std::uint32_t>(out.size()));
    bytes.swap(out);
    return nullptr;
}

// Only the first frame of a GIF is used, and DevIL fails on many later
// frames (those of optimised animations): the file goes on with the trailer
// right after the first frame.
void CutGifAfterTheFirstFrame(std::vector<unsigned char>& bytes)
{
    std::size_t firstFrameEnd = 0;
    if (GifProblem(bytes.data(), bytes.size(), firstFrameEnd) != nullptr || firstFrameEnd == 0)
        return;
    bytes.resize(firstFrameEnd);
    bytes.push_back(kGifTrailer);
}

// DevIL looks an index up in the colour map unchecked: a map shorter than
// 256 entries is padded with black ones, so that every 8-bit index lands
// inside it. The header has been checked.
void PadTgaColourMap(std::vector<unsigned char>& bytes)
{
    const ByteReader file = LittleEndian(bytes);
    const unsigned type = U8At(file, kTgaTypeAt);
    const unsigned length = U16At(file, kTgaMapLengthAt);
    if ((type != kTgaMapped && type != kTgaMappedRle) || length >= kTgaMaxIndexedColours)
        return;
    const std::size_t entryBytes = (U8At(file, kTgaMapEntryBitsAt) + 7) / 8;
    const std::size_t mapEnd = kTgaHeaderBytes + U8At(file, kTgaIdLengthAt) + length * entryBytes;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(mapEnd), (kTgaMaxIndexedColours - length) * entryBytes, 0);
    bytes[kTgaMapLengthAt] = static_cast<unsigned char>(kTgaMaxIndexedColours & 0xFF);
    bytes[kTgaMapLengthAt + 1] = static_cast<unsigned char>(kTgaMaxIndexedColours >> 8);
}

// Forms of a file that DevIL does not read rewritten into ones it does, the
// pixels unchanged; null, or why there is no such form.
const char* NormaliseForDevil(std::vector<unsigned char>& bytes, ImageDataDevil::EFileType& type)
{
    if (type == ImageDataDevil::kFileTga)
        PadTgaColourMap(bytes);
    if (type == ImageDataDevil::kFileBmp)
        return NormaliseBmp(bytes, type);
    if (type == ImageDataDevil::kFileGif)
        CutGifAfterTheFirstFrame(bytes);
    return nullptr;
}

} // namespace

ImageDataDevil::EFileType ImageDataDevil::GetFileType(const wchar_t* ext)
{
    if (ext == nullptr)
        return kFileUnknown;
    for (const ExtType& e : kExtTypes) {
        if (std::wcsncmp(ext, e.ext, kExtChars) == 0)
            return e.type;
    }
    return kFileUnknown;
}

ImageDataDevil::~ImageDataDevil()
{
    EndCycle();
}

void ImageDataDevil::EndCycle()
{
    mStreamRows.reset();
    std::vector<unsigned char>().swap(mStreamFile);
    mStreamedRows = 0;
    if (!mDecodedAhead.empty()) {
        std::vector<unsigned char>().swap(mDecodedAhead);
        mDecodedAheadMask.Resize(0, false);
        mData = nullptr;
    }
    if (!mInCycle)
        return;
    ilDeleteImages(1, &mImageName);
    ilShutDown();
    mInCycle = false;
    mImageName = 0;
    mData = nullptr;
}

int ImageDataDevil::Init(base::Stream* stream, const wchar_t* ext)
{
    EndCycle();
    mRefusal.clear();
    mStream = stream;
    mExt = ext != nullptr ? ext : L"";

    std::vector<unsigned char> bytes;
    if (stream != nullptr) {
        bytes.resize(stream->GetSize());
        bytes.resize(bytes.empty() ? 0 : stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    }
    if (bytes.empty())
        return Refuse("the file is empty or cannot be read");

    EFileType fileType = GetFileType(mExt.c_str());
    if (const char* problem = DeclaredSizeProblem(fileType, bytes.data(), bytes.size()))
        return Refuse(problem);
    if (fileType == kFilePng) {
        ImageDecodeAhead::Rows ahead;
        if (ImageDecodeAhead::Take(bytes.data(), bytes.size(), ahead)) {
            mDecodedAhead = std::move(ahead.rgba);
            mDecodedAheadMask = ahead.mask;
            mData = mDecodedAhead.data();
            mWidth = ahead.width;
            mHeight = ahead.height;
            mBytesPerPixel = 4;
            mFlip = false;
            mType = kTypePixels32;
            return 0;
        }
        // Anything else than a whole plain PNG goes to DevIL, which says why
        // it does not decode.
        // The reader that read the header reads the rows; moving the bytes
        // keeps their buffer where it reads them.
        auto rows = std::make_unique<PlainPngRows>(bytes.data(), bytes.size());
        if (rows->IsPlain() && PlainPngRows::ChunksWhole(bytes.data(), bytes.size())) {
            mWidth = rows->GetWidth();
            mHeight = rows->GetHeight();
            mBytesPerPixel = 4;
            mFlip = false;
            mType = kTypePixels32;
            mStreamFile = std::move(bytes);
            mStreamRows = std::move(rows);
            return 0;
        }
    }
    if (const char* problem = NormaliseForDevil(bytes, fileType))
        return Refuse(problem);

    ilInit();
    mInCycle = true;
    ilGenImages(1, &mImageName);
    ilBindImage(mImageName);
    TakeErrors();
    const ILenum type = ToILType(fileType);
    if (!ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size())) || TakeErrors())
        return Refuse("the decoder cannot read it");
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) || TakeErrors())
        return Refuse("the decoder cannot convert its pixels");

    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    const int bpp = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    mFlip = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    mData = ilGetData();
    if (TakeErrors() || mData == nullptr || width <= 0 || height <= 0 || bpp < 3) {
        mData = nullptr;
        return Refuse("the decoder gave no pixels");
    }
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = bpp;
    mType = kTypePixels32;
    return 0;
}

const unsigned char* ImageDataDevil::GetRgbaRows()
{
    return mData != nullptr && mBytesPerPixel == 4 && !mFlip ? mData : nullptr;
}

int ImageDataDevil::LoadRgbaMask(base::BitContainer& mask)
{
    if (GetRgbaRows() == nullptr)
        return 1;
    const std::size_t pixels = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
    if (!mDecodedAhead.empty() && mDecodedAheadMask.GetCount() == pixels && mask.GetCount() == pixels) {
        mask = mDecodedAheadMask;
        return 0;
    }
    MaskFromAlpha(mData, static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), kVisibleAlpha, mask);
    return 0;
}

int ImageDataDevil::StreamRgbaRows(unsigned char* rows, int count, base::BitContainer& mask)
{
    if (!mStreamRows)
        return 1;
    if (!mStreamRows->Read(rows, count))
        return Refuse("the decoder cannot read it");
    const std::size_t width = static_cast<std::size_t>(mWidth);
    MaskFromAlpha(rows, width * static_cast<std::size_t>(count), kVisibleAlpha, mask,
                  width * static_cast<std::size_t>(mStreamedRows));
    mStreamedRows += count;
    return 0;
}

namespace {

// One row of red, green, blue (alpha) pixels as 32-bit pixels and its bits
// of the mask.
void ConvertRow(const unsigned char* src, std::size_t bpp, std::size_t width, std::size_t y, std::uint32_t* out,
                base::BitContainer& mask)
{
    const bool hasAlpha = bpp >= 4;
    for (std::size_t x = 0; x < width; ++x, src += bpp) {
        const unsigned alpha = hasAlpha ? src[3] : kOpaque;
        out[x] = (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(src[0]) << 16) |
                 (static_cast<std::uint32_t>(src[1]) << 8) | src[2];
        mask.Set(alpha >= ImageDataDevil::kVisibleAlpha, static_cast<unsigned>(y * width + x));
    }
}

} // namespace

int ImageDataDevil::LoadData(int pitch, int, void* pixels, base::BitContainer& mask, unsigned*)
{
    const std::size_t width = static_cast<std::size_t>(mWidth);
    const std::size_t height = static_cast<std::size_t>(mHeight);
    unsigned char* outRows = static_cast<unsigned char*>(pixels);
    auto outRow = [&](std::size_t y) {
        return reinterpret_cast<std::uint32_t*>(outRows + y * static_cast<std::size_t>(pitch));
    };
    if (!mStreamFile.empty() && pixels != nullptr) {
        std::vector<unsigned char> row(width * 4);
        PlainPngRows png(mStreamFile.data(), mStreamFile.size());
        for (std::size_t y = 0; y < height; ++y) {
            if (!png.Read(row.data(), 1)) {
                EndCycle();
                return Refuse("the decoder cannot read it");
            }
            ConvertRow(row.data(), 4, width, y, outRow(y), mask);
        }
        EndCycle();
        return 0;
    }
    if (mData == nullptr || pixels == nullptr) {
        EndCycle();
        return 1;
    }
    const std::size_t bpp = static_cast<std::size_t>(mBytesPerPixel);
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t srcRow = mFlip ? height - 1 - y : y;
        ConvertRow(mData + srcRow * width * bpp, bpp, width, y, outRow(y), mask);
    }
    EndCycle();
    return 0;
}

} // namespace render
