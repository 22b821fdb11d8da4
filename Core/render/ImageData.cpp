#include "render/ImageData.h"

namespace render {

std::size_t ImageData::GetMinBufferSize()
{
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * kBytesPerPixel;
}

} // namespace render
