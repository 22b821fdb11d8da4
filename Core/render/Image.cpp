/*
 * Connects an image to the texture that holds its pixels and turns image-relative coordinates into
 * that texture's. SetTexture derives size and atlas mapping from a resource, so it has to succeed
 * before the mapping and hit-test methods give anything useful; images built over their own
 * texture take its size instead. Whether mResource is set decides who deletes the texture and
 * which path the hit test takes.
 */
#include "render/Image.h"

#include "Resource/ResourceTexture.h"
#include "math/Truncate.h"
#include "render/Render.h"
#include "render/Texture.h"
#include "render/VertexTypes.h"

#include <cmath>
#include <cstddef>

namespace render {

namespace {

// size / (texture size * fraction), 1 when that is no size at all.
float Scale(int size, unsigned textureSize, float fraction)
{
    const float denominator = static_cast<float>(textureSize) * fraction;
    // The negated test also catches NaN, and a negative fraction passes. A 64-pixel image on a
    // quarter of a 256-pixel texture gives 64 / (256 * 0.25) = 1.
    if (!(std::fabs(denominator) > 0.0f) || !std::isfinite(denominator))
        return 1.0f;
    return static_cast<float>(size) / denominator;
}

} // namespace

Image::Image(Texture* owned) : mTexture(owned)
{
    if (owned != nullptr) {
        mWidth = static_cast<int>(owned->mWidth);
        mHeight = static_cast<int>(owned->mHeight);
    }
}

Image::~Image()
{
    // With a resource set, the texture belongs to that resource and other images may be using it.
    if (!mResource && mTexture != nullptr)
        DeleteGpuObject(mTexture);
    mTexture = nullptr;
}

ZUResultEnum Image::SetTexture(const resource::ResPtr<resource::ResourceTexture>& tex)
{
    // Everything is reset before the checks, so a failed call never leaves the previous texture or
    // mapping behind.
    mResource = tex;
    mTexture = nullptr;
    mWidth = mHeight = 0;
    mAtlasX = mAtlasY = 0;
    mAtlasScaleX = mAtlasScaleY = 1.0f;
    resource::ResourceTexture* first = mResource.Get();
    if (first == nullptr)
        return 1;

    resource::ResourceTexture* last = first;
    // Eight links are followed and a ninth is refused, which also ends a chain that loops back on
    // itself.
    for (unsigned links = 0; last->mAtlas; ++links) {
        if (links == kMaxAtlasLinks)
            return 1;
        last = last->mAtlas.Get();
    }
    // The size comes from the image's own resource, the pixels from the last in the chain. It
    // stays set even when the missing texture below makes the call fail.
    mWidth = math::TruncToIntOrZero(first->mPixelRect.width);
    mHeight = math::TruncToIntOrZero(first->mPixelRect.height);
    mTexture = last->mTexture;
    if (mTexture == nullptr)
        return 1;

    const math::Rect<float>& rect = first->mTextureRect;
    const unsigned w = mTexture->mWidth;
    const unsigned h = mTexture->mHeight;
    // Adding 0.5 before truncating rounds to the nearest pixel: 0.1 of 256 is 25.6, which becomes
    // 26.
    mAtlasX = math::TruncToIntOrZero(rect.x * static_cast<float>(w) + 0.5f);
    mAtlasY = math::TruncToIntOrZero(rect.y * static_cast<float>(h) + 0.5f);
    mAtlasScaleX = Scale(mWidth, w, rect.width);
    mAtlasScaleY = Scale(mHeight, h, rect.height);
    return 0;
}

ZUResultEnum Image::FixTexCoords(void* verts, unsigned count, unsigned set, const tagVertexTypeInfo& type)
{
    const resource::ResourceTexture* res = mResource.Get();
    if (res == nullptr || !res->mInAtlas)
        return 0;
    if (set >= type.mTuTvs.size() || type.mTuTvs[set].mCount < 2)
        return 1;
    const std::size_t offset = type.mTuTvs[set].mOffset;
    unsigned char* bytes = static_cast<unsigned char*>(verts);
    for (unsigned k = 0; k < count; ++k) {
        // Coordinates are overwritten in place, so a second call on the same vertices would map
        // them twice.
        float* st = reinterpret_cast<float*>(bytes + static_cast<std::size_t>(type.mStride) * k + offset);
        MapTexCoord(st[0], st[1]);
    }
    return 0;
}

void Image::MapTexCoord(float& u, float& v) const
{
    const resource::ResourceTexture* res = mResource.Get();
    if (res == nullptr || !res->mInAtlas)
        return;
    const math::Rect<float>& rect = res->mTextureRect;
    // With rect.x 0.5 and width 0.25, u = 1 becomes 0.75. Values outside 0 to 1 are not clamped
    // and land outside the rectangle.
    u = rect.x + u * rect.width;
    v = rect.y + v * rect.height;
}

bool Image::IsPixelVisible(int x, int y)
{
    // Checked in image pixels, since a position beyond the image could hit a neighbour in the
    // atlas.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mTexture == nullptr)
        return false;
    if (mResource) {
        const int tx =
            math::TruncToIntOrZero(static_cast<float>(mAtlasX) + static_cast<float>(x) * mAtlasScaleX + 0.5f);
        const int ty =
            math::TruncToIntOrZero(static_cast<float>(mAtlasY) + static_cast<float>(y) * mAtlasScaleY + 0.5f);
        return mTexture->IsPixelVisible(tx, ty);
    }
    return mTexture->IsPixelVisible(x, y);
}

RenderTargetImage::RenderTargetImage(Texture* texture, bool ownProjection) : Image(texture)
{
    if (ownProjection && texture != nullptr && texture->mRender != nullptr)
        texture->mRender->BuildOrthoProjectionMatrix(static_cast<float>(texture->mWidth),
                                                     static_cast<float>(texture->mHeight), true, mProjection);
}

DynamicImage::DynamicImage(Texture* texture) : Image(texture) {}

bool DynamicImage::IsLockable() const
{
    return mTexture != nullptr && mTexture->IsDynamicTextureLockable();
}

ZUResultEnum DynamicImage::Lock(unsigned& width, unsigned& height, unsigned*& pixels)
{
    // Without a texture the three outputs are left untouched.
    return mTexture != nullptr ? mTexture->LockDynamicTexture(width, height, pixels) : 1;
}

ZUResultEnum DynamicImage::Unlock()
{
    return mTexture != nullptr ? mTexture->UnlockDynamicTexture() : 1;
}

ZUResultEnum DynamicImage::SetData(unsigned* pixels)
{
    return mTexture != nullptr ? mTexture->SetDynamicTextureData(pixels) : 1;
}

} // namespace render
