#include "render/ImageDecodeAhead.h"

#include "base/WholeFile.h"
#include "render/ImageData.h"
#include "render/ImageDataDevil.h"
#include "render/PlainPng.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace render {

namespace {

ImageDecodeAhead* gCurrent = nullptr;
static_assert(ImageDecodeAhead::kVisibleAlpha == ImageDataDevil::kVisibleAlpha, "the masks DevIL's path sets");

constexpr std::size_t kSignatureBytes = 8;
// IHDR follows the signature: its length and type, then width and height.
constexpr std::size_t kWidthAt = 16;

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Bytes of the rows a PNG header declares; 0 for anything else.
std::size_t DeclaredRowBytes(const std::vector<unsigned char>& file)
{
    if (file.size() < kWidthAt + 8 || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0)
        return 0;
    const std::uint64_t width = BigEndian32(&file[kWidthAt]);
    const std::uint64_t height = BigEndian32(&file[kWidthAt + 4]);
    return PlainPngRows::SizeFits(width, height) ? std::size_t(width * height * 4) : 0;
}

} // namespace

bool ImageDecodeAhead::DecodePlainPng(const unsigned char* bytes, std::size_t size, Rows& out)
{
    out = Rows();
    PlainPngRows png(bytes, size);
    if (!png.IsPlain())
        return false;
    out.width = png.GetWidth();
    out.height = png.GetHeight();
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    if (!png.Read(out.rgba.data(), out.height)) {
        out = Rows();
        return false;
    }
    return true;
}

namespace {

// The files that are PNGs, with the bytes of the rows their headers declare.
std::vector<base::DecodeAhead<ImageDecodeAhead::Rows>::File> PngFiles(const std::vector<std::string>& paths)
{
    std::vector<base::DecodeAhead<ImageDecodeAhead::Rows>::File> files;
    for (const std::string& path : paths) {
        base::DecodeAhead<ImageDecodeAhead::Rows>::File file;
        if (!base::ReadWholeFile(path, file.bytes))
            continue;
        file.resultBytes = DeclaredRowBytes(file.bytes);
        // Not a PNG to decode here: the loader will find nothing to take.
        if (file.resultBytes != 0)
            files.push_back(std::move(file));
    }
    return files;
}

// The workers' decode: the rows and their hit mask.
bool DecodeWithMask(const unsigned char* bytes, std::size_t size, ImageDecodeAhead::Rows& rows)
{
    if (!ImageDecodeAhead::DecodePlainPng(bytes, size, rows))
        return false;
    const std::size_t pixels = std::size_t(rows.width) * std::size_t(rows.height);
    rows.mask = base::BitContainer(unsigned(pixels), false);
    ImageData::MaskFromAlpha(rows.rgba.data(), pixels, ImageDecodeAhead::kVisibleAlpha, rows.mask);
    return true;
}

} // namespace

ImageDecodeAhead::ImageDecodeAhead(const std::vector<std::string>& files, unsigned threads)
    : mQueue(PngFiles(files), threads, DecodeWithMask, kHeldBytes)
{
    mPrevious = gCurrent;
    gCurrent = this;
}

ImageDecodeAhead::~ImageDecodeAhead()
{
    // Unlinked from wherever it stands: an object kept over frames (the
    // main menu's pictures, from the start on) may end while a later one
    // is still there.
    for (ImageDecodeAhead** link = &gCurrent; *link != nullptr; link = &(*link)->mPrevious)
        if (*link == this) {
            *link = mPrevious;
            break;
        }
}

bool ImageDecodeAhead::Take(const unsigned char* bytes, std::size_t size, Rows& out)
{
    for (ImageDecodeAhead* ahead = gCurrent; ahead != nullptr; ahead = ahead->mPrevious)
        if (ahead->mQueue.Take(bytes, size, out))
            return true;
    return false;
}

void ImageDecodeAhead::WaitUntilDecoded()
{
    mQueue.WaitUntilDecoded();
}

unsigned ImageDecodeAhead::GetTaken() const
{
    return mQueue.GetTaken();
}

} // namespace render
