#pragma once
// Image files decoded by DevIL (.bmp, .dds, .gif, .jpg, .png, .tga). Each
// decode runs DevIL through a whole cycle: Init starts it and loads the file,
// LoadData copies the pixels out and shuts it down again. Decoders therefore
// run one after another, never interleaved. Plain PNGs, the game's own, are
// taken decoded ahead or read by libpng as a texture takes their rows.
#include "render/ImageData.h"
#include "render/PlainPng.h"

#include "base/BitContainer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace render {

class ImageDataDevil : public ImageData
{
public:
    // The DevIL image types, by the first four characters of an extension.
    enum EFileType
    {
        kFileUnknown = 0,
        kFileBmp,
        kFileDds,
        kFileGif,
        kFileJpg,
        kFilePng,
        kFileTga,
    };
    // Alpha from which a pixel counts as visible to hit tests.
    static constexpr unsigned kVisibleAlpha = 50;
    // Largest image a file may declare. DevIL allocates what a header
    // declares before it reads the pixels, so a header past these caps fails
    // the load instead of making a small damaged file claim gigabytes.
    static constexpr unsigned kMaxDecodeSide = 16384;                 // pixels
    static constexpr std::size_t kMaxDecodePixels = 8192u * 8192u;   // 256 MB as RGBA

    ImageDataDevil() = default;
    // Ends a cycle that LoadData did not end.
    ~ImageDataDevil() override;
    ImageDataDevil(const ImageDataDevil&) = delete;
    ImageDataDevil& operator=(const ImageDataDevil&) = delete;

    // Only the first four characters of ext count, in lower case: ".pngx"
    // is a PNG, ".PNG" and ".jpeg" are nothing.
    static EFileType GetFileType(const wchar_t* ext);

    // 1 on any DevIL error; the size then stays 0 x 0.
    int Init(base::Stream* stream, const wchar_t* ext) override;
    // Rows come out top first whatever the file's origin; 1 without a decoded
    // image.
    int LoadData(int pitch, int level, void* pixels, base::BitContainer& mask, unsigned* size) override;
    // DevIL's own rows, when they are four bytes a pixel and top first (a
    // PNG's always are): uploaded as they are. Releasing them ends the cycle.
    const unsigned char* GetRgbaRows() override;
    int LoadRgbaMask(base::BitContainer& mask) override;
    void ReleaseRgbaRows() override { EndCycle(); }
    // A plain PNG that was not decoded ahead is decoded by libpng as its
    // rows are taken; Init then only checks that its chunks are whole.
    bool StreamsRgbaRows() const override { return !mStreamFile.empty(); }
    int StreamRgbaRows(unsigned char* rows, int count, base::BitContainer& mask) override;

    // Hooks of the loader's lifetime; DevIL is started per decode instead.
    static void StaticInit() {}
    static void StaticFree() {}

private:
    void EndCycle();

    base::Stream* mStream = nullptr;
    std::wstring mExt;
    bool mFlip = false;
    const unsigned char* mData = nullptr;
    // The rows when the file was decoded ahead (mData points into them).
    std::vector<unsigned char> mDecodedAhead;
    base::BitContainer mDecodedAheadMask{0};
    // The file of a picture whose rows are streamed, and their reader.
    std::vector<unsigned char> mStreamFile;
    std::unique_ptr<PlainPngRows> mStreamRows;
    int mStreamedRows = 0;
    unsigned mImageName = 0;
    bool mInCycle = false;
};

} // namespace render
