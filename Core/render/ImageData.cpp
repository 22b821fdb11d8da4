#include "render/ImageData.h"

namespace render {

std::size_t ImageData::GetMinBufferSize()
{
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * kBytesPerPixel;
}

int ImageData::Refuse(const char* reason)
{
    mRefusal.clear();
    for (const char* c = reason; c != nullptr && *c != '\0'; ++c)
        mRefusal.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return 1;
}

} // namespace render
