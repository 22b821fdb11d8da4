#include "render/ImageDataDevil.h"

#include "base/BitContainer.h"
#include "base/Stream.h"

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

std::uint32_t BE32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

unsigned LE16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

std::uint32_t LE32(const unsigned char* p)
{
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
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
bool SkipGifSubBlocks(const unsigned char* data, std::size_t size, std::size_t& at)
{
    while (at < size) {
        const std::size_t length = data[at++];
        if (length == 0)
            return true;
        if (length > size - at)
            return false;
        at += length;
    }
    return false;
}

// DevIL writes every frame into the screen's buffer without checking that
// the frame lies inside it, so a frame reaching outside the screen (or an
// odd code size) must never get to DevIL. True when every frame up to the
// trailer lies inside the screen.
bool GifFramesFitTheScreen(const unsigned char* data, std::size_t size)
{
    if (size < kGifHeaderBytes + kGifScreenBytes)
        return false;
    const unsigned screenWidth = LE16(data + kGifHeaderBytes);
    const unsigned screenHeight = LE16(data + kGifHeaderBytes + 2);
    if (!SizeFits(screenWidth, screenHeight))
        return false;
    std::size_t at = kGifHeaderBytes + kGifScreenBytes;
    const std::size_t globalTable = GifTableBytes(data[kGifHeaderBytes + 4]);
    if (globalTable > size - at)
        return false;
    at += globalTable;
    while (at < size) {
        const unsigned char mark = data[at++];
        if (mark == kGifTrailer)
            return true;
        if (mark == kGifExtensionMark) {
            if (at >= size)
                return false;
            ++at; // the extension's label
            if (!SkipGifSubBlocks(data, size, at))
                return false;
            continue;
        }
        if (mark != kGifFrameMark || kGifFrameBytes > size - at)
            return false;
        const unsigned left = LE16(data + at);
        const unsigned top = LE16(data + at + 2);
        const unsigned width = LE16(data + at + 4);
        const unsigned height = LE16(data + at + 6);
        const std::size_t localTable = GifTableBytes(data[at + 8]);
        at += kGifFrameBytes;
        if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight)
            return false;
        if (localTable >= size - at)
            return false;
        at += localTable;
        const unsigned codeBits = data[at++];
        if (codeBits < kGifMinCodeBits || codeBits > kGifMaxCodeBits || !SkipGifSubBlocks(data, size, at))
            return false;
    }
    return false; // no trailer
}

// PNG: the IHDR chunk follows the 8-byte signature.
constexpr std::size_t kPngWidthAt = 16;
// BMP: the info header's size, then its width and height (16-bit in the old
// 12-byte form, else 32-bit with a negative height for top-down rows).
constexpr std::size_t kBmpInfoSizeAt = 14;
constexpr std::size_t kBmpWidthAt = 18;
constexpr std::uint32_t kBmpCoreInfoBytes = 12;
// Where the pixels start, which DevIL seeks to unchecked.
constexpr std::size_t kBmpPixelsAt = 10;
// The palette's entry count, which DevIL allocates by.
constexpr std::size_t kBmpColoursUsedAt = 46;
constexpr std::uint32_t kBmpMaxColours = 256;
// TGA: width and height at 12 and 14.
constexpr std::size_t kTgaWidthAt = 12;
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

bool JpegSizeFits(const unsigned char* data, std::size_t size)
{
    if (size < 4 || data[0] != kJpegMarker || data[1] != kJpegStartOfImage)
        return false;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != kJpegMarker)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == kJpegMarker) {
            ++at; // fill byte
            continue;
        }
        const std::size_t length = (std::size_t(data[at + 2]) << 8) | data[at + 3];
        if (marker >= kJpegFirstFrame && marker <= kJpegLastFrame && marker != kJpegHuffmanTables &&
            marker != kJpegReserved && marker != kJpegArithmeticInfo) {
            if (length < 7 || at + 9 > size)
                return false;
            const unsigned height = (data[at + 5] << 8) | data[at + 6];
            const unsigned width = (data[at + 7] << 8) | data[at + 8];
            return SizeFits(width, height);
        }
        if (marker == kJpegStartOfScan || length < 2)
            return false; // pixels before any frame header
        at += 2 + length;
    }
    return false;
}

bool DeclaredSizeFits(ImageDataDevil::EFileType type, const unsigned char* data, std::size_t size)
{
    switch (type) {
    case ImageDataDevil::kFilePng:
        return size >= kPngWidthAt + 8 && SizeFits(BE32(data + kPngWidthAt), BE32(data + kPngWidthAt + 4));
    case ImageDataDevil::kFileBmp: {
        if (size < kBmpWidthAt + 8)
            return false;
        if (LE32(data + kBmpInfoSizeAt) == kBmpCoreInfoBytes)
            return SizeFits(LE16(data + kBmpWidthAt), LE16(data + kBmpWidthAt + 2));
        if (LE32(data + kBmpPixelsAt) > size)
            return false;
        if (size < kBmpColoursUsedAt + 4 || LE32(data + kBmpColoursUsedAt) > kBmpMaxColours)
            return false;
        const std::int64_t height = std::int32_t(LE32(data + kBmpWidthAt + 4));
        return SizeFits(std::int32_t(LE32(data + kBmpWidthAt)) < 0 ? 0 : LE32(data + kBmpWidthAt),
                        std::uint64_t(height < 0 ? -height : height));
    }
    case ImageDataDevil::kFileTga:
        return size >= kTgaWidthAt + 4 && SizeFits(LE16(data + kTgaWidthAt), LE16(data + kTgaWidthAt + 2));
    case ImageDataDevil::kFileDds: {
        if (size < kDdsHeaderBytes)
            return false;
        const std::uint32_t depth = LE32(data + kDdsDepthAt);
        return SizeFits(LE32(data + kDdsHeightAt + 4), LE32(data + kDdsHeightAt), depth == 0 ? 1 : depth) &&
               LE32(data + kDdsLinearSizeAt) <= kDdsMaxLinearBytes &&
               LE32(data + kDdsMipmapsAt) <= kDdsMaxMipmaps && LE32(data + kDdsBitCountAt) <= kDdsMaxBitCount &&
               (LE32(data + kDdsCaps2At) & kDdsCubeMapOrVolume) == 0;
    }
    case ImageDataDevil::kFileJpg:
        return JpegSizeFits(data, size);
    case ImageDataDevil::kFileGif:
        return GifFramesFitTheScreen(data, size);
    case ImageDataDevil::kFileUnknown:
        break;
    }
    return false;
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
    ilInit();
    mInCycle = true;
    mStream = stream;
    mExt = ext != nullptr ? ext : L"";
    ilGenImages(1, &mImageName);
    ilBindImage(mImageName);
    TakeErrors();

    std::vector<unsigned char> bytes;
    if (stream != nullptr) {
        bytes.resize(stream->GetSize());
        bytes.resize(bytes.empty() ? 0 : stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    }
    if (bytes.empty())
        return 1;

    const EFileType fileType = GetFileType(mExt.c_str());
    if (!DeclaredSizeFits(fileType, bytes.data(), bytes.size()))
        return 1;
    const ILenum type = ToILType(fileType);
    if (!ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size())) || TakeErrors())
        return 1;
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) || TakeErrors())
        return 1;

    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    const int bpp = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    mFlip = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    mData = ilGetData();
    if (TakeErrors() || mData == nullptr || width <= 0 || height <= 0 || bpp < 3) {
        mData = nullptr;
        return 1;
    }
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = bpp;
    mType = kTypePixels32;
    return 0;
}

int ImageDataDevil::LoadData(int pitch, int, void* pixels, base::BitContainer& mask, unsigned*)
{
    if (mData == nullptr || pixels == nullptr) {
        EndCycle();
        return 1;
    }
    const std::size_t width = static_cast<std::size_t>(mWidth);
    const std::size_t height = static_cast<std::size_t>(mHeight);
    const std::size_t bpp = static_cast<std::size_t>(mBytesPerPixel);
    const bool hasAlpha = bpp >= 4;
    unsigned char* outRows = static_cast<unsigned char*>(pixels);
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t srcRow = mFlip ? height - 1 - y : y;
        const unsigned char* src = mData + srcRow * width * bpp;
        std::uint32_t* out = reinterpret_cast<std::uint32_t*>(outRows + y * static_cast<std::size_t>(pitch));
        for (std::size_t x = 0; x < width; ++x, src += bpp) {
            const unsigned alpha = hasAlpha ? src[3] : kOpaque;
            out[x] = (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(src[0]) << 16) |
                     (static_cast<std::uint32_t>(src[1]) << 8) | src[2];
            mask.Set(alpha >= kVisibleAlpha, static_cast<unsigned>(y * width + x));
        }
    }
    EndCycle();
    return 0;
}

} // namespace render
