#pragma once
// Decoded pixels on their way into a texture. The texture asks for the size,
// allocates the pixel buffer and the visibility mask, and lets the decoder
// fill both.
//
// Output pixels: one 32-bit value per pixel, rows top to bottom, value =
// alpha << 24 | red << 16 | green << 8 | blue, so the bytes in memory read
// blue, green, red, alpha. Mask bit y * width + x is set for a visible pixel.
#include <cstddef>
#include <string>

namespace base {
class Stream;
class BitContainer;
} // namespace base

namespace render {

class ImageData
{
public:
    // Pixel types: uncompressed 32-bit pixels, or compressed block data that
    // a texture uploads as DXT1, DXT3 or DXT5.
    enum EType
    {
        kTypePixels32 = 0,
        kTypeDXT1 = 1,
        kTypeDXT3 = 2,
        kTypeDXT5 = 3,
    };
    static constexpr unsigned kBytesPerPixel = 4;

    virtual ~ImageData() = default;

    // 0 when the stream decodes; the stream must stay open until LoadData.
    virtual int Init(base::Stream* stream, const wchar_t* ext) = 0;
    // Writes height rows of width pixels, each row pitch bytes after the one
    // before, and sets the mask (sized width * height by the caller). size
    // receives the byte size of compressed data.
    virtual int LoadData(int pitch, int level, void* pixels, base::BitContainer& mask, unsigned* size) = 0;
    // width * height * 4, without overflow.
    virtual std::size_t GetMinBufferSize();
    // The decoded rows when the decoder holds them as a texture takes them
    // (top first, tightly packed, bytes red, green, blue, alpha), so that
    // they are uploaded without a converted copy; null when it does not,
    // and LoadData converts them into the caller's buffer instead.
    // LoadRgbaMask then sets the mask (sized width * height by the caller)
    // from their alpha, and ReleaseRgbaRows lets them go once uploaded.
    virtual const unsigned char* GetRgbaRows() { return nullptr; }
    virtual int LoadRgbaMask(base::BitContainer&) { return 1; }
    virtual void ReleaseRgbaRows() {}
    // Decoders that decode as the rows are taken, a band at a time, so that
    // the whole picture is never held beside the texture's copy of it.
    // StreamRgbaRows writes the next count rows (as GetRgbaRows holds them)
    // and sets their bits of the mask (sized width * height by the caller);
    // 1 when they do not decode, which ends the picture (GetRefusal says
    // why).
    virtual bool StreamsRgbaRows() const { return false; }
    virtual int StreamRgbaRows(unsigned char*, int, base::BitContainer&) { return 1; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetBytesPerPixel() const { return mBytesPerPixel; }
    int GetType() const { return mType; }
    // Why Init failed, for the log; empty after a success.
    const std::wstring& GetRefusal() const { return mRefusal; }

    // Sets mask bit first + i for pixel i of `pixels` red, green, blue,
    // alpha pixels when its alpha is visibleAlpha or more.
    static void MaskFromAlpha(const unsigned char* rgba, std::size_t pixels, unsigned visibleAlpha,
                              base::BitContainer& mask, std::size_t first = 0);

protected:
    // Stores the reason and returns 1, Init's failure.
    int Refuse(const char* reason);

    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 0;
    int mType = kTypePixels32;
    std::wstring mRefusal;
};

} // namespace render
