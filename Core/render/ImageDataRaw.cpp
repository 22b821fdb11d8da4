/*
 * Copies uncompressed 32-bit pixels from a stream into the caller's buffer and marks the visible
 * ones in a hit mask. Init reads nothing from the stream: it keeps the pointer and fixes the size,
 * so it must run before LoadData, which then reads row by row.
 */
#include "render/ImageDataRaw.h"

#include "base/BitContainer.h"
#include "base/Stream.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace render {

namespace {

bool ToSide(float value, int& out)
{
    // As a float INT_MAX rounds up to 2147483648, so >= refuses every value the cast could not
    // hold.
    if (!std::isfinite(value) || value < 0.0f || value >= static_cast<float>(INT_MAX))
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

int ImageDataRaw::Init(base::Stream* stream, const wchar_t*)
{
    mStream = stream;
    // Both sides are converted before either member changes, so a bad height leaves mWidth as it
    // was.
    int width = 0;
    int height = 0;
    if (!ToSide(mInfo.mPixelRect.width, width) || !ToSide(mInfo.mPixelRect.height, height))
        return Refuse("its record's size is not a usable pixel size");
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = kBytesPerPixel;
    mType = kTypePixels32;
    return 0;
}

int ImageDataRaw::LoadData(int pitch, int, void* pixels, base::BitContainer& mask, unsigned*)
{
    // An empty image succeeds even with a null stream or buffer.
    if (mWidth == 0 || mHeight == 0)
        return 0;
    if (mStream == nullptr || pixels == nullptr)
        return 1;
    const std::size_t width = static_cast<std::size_t>(mWidth);
    if (width > UINT_MAX / kBytesPerPixel)
        return 1;
    std::vector<unsigned char> row(width * kBytesPerPixel);
    unsigned char* outRows = static_cast<unsigned char*>(pixels);
    for (std::size_t y = 0; y < static_cast<std::size_t>(mHeight); ++y) {
        const unsigned got = mStream->Read(row.data(), static_cast<unsigned>(row.size()));
        // A trailing partial pixel is dropped: 10 bytes give 2 pixels.
        const std::size_t whole = got / kBytesPerPixel;
        std::uint32_t* out = reinterpret_cast<std::uint32_t*>(outRows + y * static_cast<std::size_t>(pitch));
        for (std::size_t x = 0; x < whole; ++x) {
            const unsigned char* b = &row[x * kBytesPerPixel];
            const std::uint32_t value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                        (static_cast<std::uint32_t>(b[2]) << 16) |
                                        (static_cast<std::uint32_t>(b[3]) << 24);
            out[x] = value;
            // Mask bits are packed by width, not pitch: x 3 of row 2 at width 10 is bit 23.
            mask.Set(value >= kVisibleFrom, static_cast<unsigned>(y * width + x));
        }
        if (whole < width)
            return 1;
    }
    return 0;
}

} // namespace render
