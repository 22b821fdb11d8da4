/*
 * Draws one particle emitter as a layer's content and releases or replaces it together with its
 * ownership flag.
 */
#include "layer/ParticlesLayer.h"

#include "base/Owned.h"
#include "layer/ContentDraw.h"
#include "render/Graphics.h"
#include "render/ParticleEmitter.h"

namespace layer {

ParticlesLayer::~ParticlesLayer()
{
    base::ResetOwned(mEmitter, mOwnsEmitter);
}

void ParticlesLayer::SetParticles(render::ParticleEmitter* emitter, bool owns)
{
    base::ResetOwned(mEmitter, mOwnsEmitter, emitter, owns);
}

ZUResultEnum ParticlesLayer::Draw(render::Graphics* graphics)
{
    // Returning 0 lets DrawAll go on to the children.
    if (mEmitter == nullptr || graphics == nullptr)
        return 0;
    // A local object, so it lives until DrawParticles has returned.
    ContentDraw frame(graphics, *this, render::BLEND_ALPHA);
    graphics->DrawParticles(mEmitter);
    return 0;
}

} // namespace layer
