#pragma once
// Abstract base of every back-end texture. A texture registers itself with
// its renderer for as long as it lives.
#include "base/ZUResultEnum.h"

namespace render {

class Render;
class ImageData;

class Texture
{
public:
    explicit Texture(Render* render);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual ZUResultEnum InitFromImageData(ImageData* data) = 0;
    virtual ZUResultEnum InitRenderTarget(unsigned width, unsigned height) = 0;
    virtual ZUResultEnum InitDynamicTexture(unsigned width, unsigned height) = 0;
    virtual bool IsPixelVisible(int x, int y) = 0;
    virtual ZUResultEnum InitVolatileData() = 0;
    virtual ZUResultEnum FreeVolatileData() = 0;
    virtual bool IsDynamicTextureLockable() const = 0;
    virtual ZUResultEnum LockDynamicTexture(unsigned& width, unsigned& height, unsigned*& pixels) = 0;
    virtual ZUResultEnum UnlockDynamicTexture() = 0;
    virtual ZUResultEnum SetDynamicTextureData(unsigned* pixels) = 0;

    // Null once the renderer has been destroyed.
    Render* mRender;
    unsigned mWidth = 0; // pixels, 0 until initialised
    unsigned mHeight = 0;
};

} // namespace render
