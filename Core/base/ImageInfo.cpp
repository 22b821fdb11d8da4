/*
 * Fills an image record from layout values; at scale 1.5 a rectangle x of 10 becomes 15.0, while
 * the atlas fields and texture rectangle keep their defaults.
 */
#include "base/ImageInfo.h"

namespace base {

ImageInfo::ImageInfo(const std::wstring& name, const math::Rect<int>& rect, int opacity, int index, bool isImage,
                     bool rawPixels, float scale)
    : mName(name)
    , mOpacity(opacity)
    , mIndex(index)
    , mIsImage(isImage)
    , mRawPixels(rawPixels)
    , mScale(scale)
    , mPixelRect(static_cast<float>(rect.x) * scale, static_cast<float>(rect.y) * scale,
                 static_cast<float>(rect.width) * scale, static_cast<float>(rect.height) * scale)
{
}

} // namespace base
