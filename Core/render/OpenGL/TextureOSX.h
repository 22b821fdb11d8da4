#pragma once
// An OpenGL texture, optionally with a framebuffer object that makes it a
// render target, and the per-pixel visibility mask of decoded images for
// hit tests. Filtering is linear with clamped edges and no mipmaps.
// Here over OpenGL through Mesa; the OSX suffix is a name only. Main thread
// only, with the window's context current.
#include "render/Texture.h"

#include "base/BitContainer.h"

namespace render {

class RenderOSX;

class TextureOSX : public Texture
{
public:
    explicit TextureOSX(RenderOSX* render);
    // Deletes the GL texture and framebuffer.
    ~TextureOSX() override;

    // Uploads decoded pixels; 1 for missing data, a size of 0 or beyond the
    // renderer's maximum texture size, or an unknown pixel type.
    ZUResultEnum InitFromImageData(ImageData* data) override;
    // 0 when the framebuffer is complete. The framebuffer stays bound:
    // drawing returns to the screen at the next target switch or scene.
    ZUResultEnum InitRenderTarget(unsigned width, unsigned height) override;
    ZUResultEnum InitDynamicTexture(unsigned width, unsigned height) override;
    bool IsPixelVisible(int x, int y) override;
    ZUResultEnum InitVolatileData() override;
    ZUResultEnum FreeVolatileData() override { return 0; }
    // Dynamic textures are replaced whole with SetDynamicTextureData.
    bool IsDynamicTextureLockable() const override { return false; }
    ZUResultEnum LockDynamicTexture(unsigned&, unsigned&, unsigned*&) override { return 1; }
    ZUResultEnum UnlockDynamicTexture() override { return 1; }
    // 32-bit pixels, bytes blue, green, red, alpha; 1 unless dynamic.
    ZUResultEnum SetDynamicTextureData(unsigned* pixels) override;

    unsigned GetGLTexture() const { return mTexture; }
    unsigned GetFramebuffer() const { return mFramebuffer; }
    bool IsRenderTarget() const { return mIsRenderTarget; }
    bool IsDynamic() const { return mIsDynamic; }

private:
    bool FitsDevice(unsigned width, unsigned height) const;
    void ReleaseGL();
    // Generates and binds a texture with the filters and wrap modes above.
    void MakeTexture();

    RenderOSX* mRenderOSX;
    unsigned mTexture = 0;
    unsigned mFramebuffer = 0;
    base::BitContainer mMask{0};
    bool mIsRenderTarget = false;
    bool mIsDynamic = false;
};

} // namespace render
