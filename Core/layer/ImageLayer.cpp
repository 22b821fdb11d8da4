/*
 * Shows one image as a layer's content and answers hits from its pixels. The same two alignments
 * drive the drawing, the content box and the step from local point to pixel, so the three must
 * agree. The box is cached by Layer::UpdateBBox, while drawing and hit testing read the image and
 * alignment afresh.
 */
#include "layer/ImageLayer.h"

#include "base/Owned.h"
#include "layer/ContentDraw.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace layer {

namespace {

// The content's range on one axis for a size and an alignment.
void AlignedRange(float size, int align, float& from, float& to)
{
    if (align == ImageLayer::ALIGN_END) {
        from = -size;
        to = 0.0f;
    } else if (align == ImageLayer::ALIGN_CENTER) {
        // A width of 64 gives -32 to 32 here, and -64 to 0 for ALIGN_END.
        from = -size / 2.0f;
        to = size / 2.0f;
    } else {
        from = 0.0f;
        to = size;
    }
}

// From the local point to the image's pixel space.
float AlignedOffset(float size, int align)
{
    // The negated start of AlignedRange: with width 64 and ALIGN_END, local x -10 is pixel column
    // 54.
    if (align == ImageLayer::ALIGN_END)
        return size;
    if (align == ImageLayer::ALIGN_CENTER)
        return size * 0.5f;
    return 0.0f;
}

} // namespace

ImageLayer::ImageLayer()
{
    // Without the content box, UpdateContentBBox is not called by UpdateBBox and the hit test
    // never reaches DoHitTest2D.
    mContentBBoxEnabled = true;
    mContentBBoxValid = false;
}

ImageLayer::~ImageLayer()
{
    base::ResetOwned(mImage, mOwnsImage);
}

void ImageLayer::SetImage(render::Image* image, bool owns)
{
    base::ResetOwned(mImage, mOwnsImage, image, owns);
}

ZUResultEnum ImageLayer::Draw(render::Graphics* graphics)
{
    if (mImage == nullptr || graphics == nullptr)
        return 0;
    ContentDraw frame(graphics, *this, mAdditiveBlend ? render::BLEND_ADDITIVE : render::BLEND_ALPHA);
    render::DrawUntransformedParam<render::DrawImageParam> draw = graphics->DrawImage(mImage);
    draw->mAlignX = mHAlign;
    draw->mAlignY = mVAlign;
    return 0;
}

void ImageLayer::UpdateContentBBox()
{
    if (mImage == nullptr) {
        mContentBBox = math::BBox();
        return;
    }
    const float w = static_cast<float>(mImage->GetWidth());
    const float h = static_cast<float>(mImage->GetHeight());
    AlignedRange(w, mHAlign, mContentBBox.min.x, mContentBBox.max.x);
    AlignedRange(h, mVAlign, mContentBBox.min.y, mContentBBox.max.y);
    // Flat at depth 0, because the hit test accepts only points whose local z is not above the
    // box's min.z.
    mContentBBox.min.z = 0.0f;
    mContentBBox.max.z = 0.0f;
}

bool ImageLayer::DoHitTest2D(const math::Point3& local)
{
    if (mImage == nullptr)
        return false;
    const float px = local.x + AlignedOffset(static_cast<float>(mImage->GetWidth()), mHAlign);
    const float py = local.y + AlignedOffset(static_cast<float>(mImage->GetHeight()), mVAlign);
    // Adding a half before the cast rounds non-negative values to the nearest pixel: 10.6 becomes
    // 11.
    return mImage->IsPixelVisible(static_cast<int>(px + 0.5f), static_cast<int>(py + 0.5f));
}

} // namespace layer
