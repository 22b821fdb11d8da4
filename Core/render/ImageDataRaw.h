#pragma once
// Raw 32-bit pixels of a container layer: little-endian values already in
// the output format, rows top to bottom, the size taken from the layer's
// record.
#include "render/ImageData.h"

#include "base/ImageInfo.h"

namespace render {

class ImageDataRaw : public ImageData
{
public:
    // A pixel is visible from this value up: alpha 10 or more.
    static constexpr unsigned kVisibleFrom = 0x0A000000u;

    explicit ImageDataRaw(const base::ImageInfo& info) : mInfo(info) {}

    // The size is the record's pixel size truncated toward zero; 1 for a
    // size that is negative, not a number, or beyond an int.
    int Init(base::Stream* stream, const wchar_t* ext) override;
    // 1 when the stream ends early; the pixels read before stay written.
    int LoadData(int pitch, int level, void* pixels, base::BitContainer& mask, unsigned* size) override;

private:
    base::ImageInfo mInfo;
    base::Stream* mStream = nullptr;
};

} // namespace render
