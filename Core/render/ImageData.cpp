/*
 * Gives image decoders their shared helpers: the output buffer size, the stored failure reason and
 * the visibility mask made from alpha.
 */
#include "render/ImageData.h"

#include "base/BitContainer.h"

namespace render {

std::size_t ImageData::GetMinBufferSize()
{
    // Tested before the casts, which would turn a negative side into a huge size.
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * kBytesPerPixel;
}

int ImageData::Refuse(const char* reason)
{
    mRefusal.clear();
    // Going through unsigned char keeps bytes above 127 from being sign-extended.
    for (const char* c = reason; c != nullptr && *c != '\0'; ++c)
        mRefusal.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return 1;
}

void ImageData::MaskFromAlpha(const unsigned char* rgba, std::size_t pixels, unsigned visibleAlpha,
                              base::BitContainer& mask, std::size_t first)
{
    std::size_t i = first;
    const std::size_t end = first + pixels;
    // A bit at a time up to a whole byte of the mask, then eight pixels a
    // byte, then the bits left.
    for (; i < end && i % 8 != 0; ++i, rgba += 4)
        mask.Set(rgba[3] >= visibleAlpha, static_cast<unsigned>(i));
    // Whole bytes are overwritten, so i must be a multiple of 8 here. With first 10 and 20 pixels,
    // bits 10 to 15 are set singly, 16 to 23 as byte 2, then 24 to 29 singly.
    unsigned char* bits = mask.GetBuffer();
    for (; end - i >= 8; i += 8, rgba += 32) {
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k)
            byte |= (rgba[4 * k + 3] >= visibleAlpha ? 1u : 0u) << k;
        bits[i / 8] = static_cast<unsigned char>(byte);
    }
    for (; i < end; ++i, rgba += 4)
        mask.Set(rgba[3] >= visibleAlpha, static_cast<unsigned>(i));
}

} // namespace render
