#include "layer/ParticlesLayer.h"

#include "layer/ContentDraw.h"
#include "render/Graphics.h"
#include "render/ParticleEmitter.h"

namespace layer {

ParticlesLayer::~ParticlesLayer()
{
    if (mOwnsEmitter)
        delete mEmitter;
}

void ParticlesLayer::SetParticles(render::ParticleEmitter* emitter, bool owns)
{
    if (mOwnsEmitter && mEmitter != emitter)
        delete mEmitter;
    mEmitter = emitter;
    mOwnsEmitter = owns;
}

ZUResultEnum ParticlesLayer::Draw(render::Graphics* graphics)
{
    if (mEmitter == nullptr || graphics == nullptr)
        return 0;
    ContentDraw frame(graphics, *this, render::BLEND_ALPHA);
    graphics->DrawParticles(mEmitter);
    return 0;
}

} // namespace layer
