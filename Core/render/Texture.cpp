/*
 * Registers a texture on construction and removes it on destruction, skipping either when mRender
 * is null.
 */
#include "render/Texture.h"

#include "render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render)
{
    if (mRender)
        mRender->AddTexture(this);
}

Texture::~Texture()
{
    if (mRender)
        mRender->RemoveTexture(this);
}

} // namespace render
