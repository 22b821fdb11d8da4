#pragma once
// The drawable rectangle of a texture: a whole texture loaded from a file,
// one image of a container, or a rectangle of an atlas texture shared by
// many images. It keeps its texture resource alive, knows which GPU
// texture holds its pixels (the atlas's, for an atlas member) and how its
// own pixels map onto that texture's, for texture coordinates and for the
// per-pixel hit test.
//
// Render-target and dynamic images own a texture of their own instead.
#include "Resource/ResPtr.h"
#include "base/ZUResultEnum.h"
#include "math/Matrix4.h"

namespace resource {
class ResourceTexture;
}

namespace render {

class Texture;
struct tagVertexTypeInfo;

class Image
{
public:
    // Longest chain of atlas links an image follows to its texture.
    static constexpr unsigned kMaxAtlasLinks = 8;

    Image() = default;
    // An image without a resource owns its texture and deletes it; then the
    // handle is released (the last release unloads the resource).
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes a share of tex and the texture at the end of its atlas chain.
    // 1 when that chain is longer than kMaxAtlasLinks or ends without a
    // texture (the resource is not loaded); the image then draws nothing.
    ZUResultEnum SetTexture(const resource::ResPtr<resource::ResourceTexture>& tex);
    // Maps texture coordinates of set `set`, written relative to the image,
    // into the atlas rectangle; nothing outside an atlas. 1 when the format
    // has no such set with two components.
    ZUResultEnum FixTexCoords(void* verts, unsigned count, unsigned set, const tagVertexTypeInfo& type);
    // The same mapping of one pair of coordinates.
    void MapTexCoord(float& u, float& v) const;
    // The pixel-exact hit test, through the atlas mapping.
    bool IsPixelVisible(int x, int y);

    Texture* GetTexture() const { return mTexture; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    resource::ResPtr<resource::ResourceTexture> mResource;
    Texture* mTexture = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    // The image's top-left pixel inside mTexture.
    int mAtlasX = 0;
    int mAtlasY = 0;
    // Image size over the size of its rectangle in the texture.
    float mAtlasScaleX = 1.0f;
    float mAtlasScaleY = 1.0f;

protected:
    // Over a texture the image owns.
    explicit Image(Texture* owned);
};

// An image that can be drawn into. A drawing context on it uses mProjection
// and copies the target offset and scale into its render state.
class RenderTargetImage : public Image
{
public:
    // Owns texture. With ownProjection the projection is the y-up one of the
    // texture's renderer, so that what is drawn comes out upright when the
    // image is drawn as a texture; otherwise the identity.
    RenderTargetImage(Texture* texture, bool ownProjection);

    math::Matrix4 mProjection;
    float mTargetOffsetX = 0.0f;
    float mTargetOffsetY = 0.0f;
    float mTargetScaleX = 1.0f;
    float mTargetScaleY = 1.0f;
};

// An image whose pixels the program replaces.
class DynamicImage : public Image
{
public:
    explicit DynamicImage(Texture* texture);

    bool IsLockable() const;
    ZUResultEnum Lock(unsigned& width, unsigned& height, unsigned*& pixels);
    ZUResultEnum Unlock();
    // A whole image of 32-bit pixels of the texture's size.
    ZUResultEnum SetData(unsigned* pixels);
};

} // namespace render
