/*
 * Saves the context's drawing state on construction, puts the layer's in its place, and restores
 * the saved state on destruction. An instance therefore spans exactly one draw, and both the
 * context and the layer must outlive it, since the context holds a pointer to the layer's
 * transform meanwhile.
 */
#include "layer/ContentDraw.h"

#include "layer/Layer.h"
#include "render/Graphics.h"

namespace layer {

ContentDraw::ContentDraw(render::Graphics* graphics, const Layer& layer, render::EBlendType blend)
    : mGraphics(graphics), mTinted(layer.mTint), mColorizeType(graphics->mColorizeType),
      mShaderTex(graphics->mShaderTex), mColor(graphics->mColor), mTintWeight(graphics->mTintWeight),
      mTransform(graphics->mTransform)
{
    graphics->mTransform = &layer.mGlobalTransform;
    const render::Color color(layer.mColor.r, layer.mColor.g, layer.mColor.b, layer.mGlobalAlpha);
    if (mTinted) {
        graphics->SetColorizeType(render::COLORIZE_TINT);
        graphics->mTintWeight = layer.mTintWeight;
    } else {
        graphics->SetColorizeType(render::COLORIZE_MULTIPLY);
    }
    graphics->SetColor(color);
    graphics->SetBlend(blend);
}

ContentDraw::~ContentDraw()
{
    mGraphics->SetColorizeType(mColorizeType);
    if (mColorizeType == render::COLORIZE_CUSTOM)
        mGraphics->SetShaderTex(mShaderTex);
    // The weight was overwritten only for a tinted layer, so only then is it put back.
    if (mTinted)
        mGraphics->mTintWeight = mTintWeight;
    mGraphics->SetColor(mColor);
    mGraphics->mTransform = mTransform;
}

} // namespace layer
