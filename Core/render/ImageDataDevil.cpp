#include "render/ImageDataDevil.h"

#include "base/BitContainer.h"
#include "base/Stream.h"

#include <IL/il.h>

#include <cstdint>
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

    const ILenum type = ToILType(GetFileType(mExt.c_str()));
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
