#pragma once
// Draws a particle emitter. It has no content box, so it is never hit;
// updating the emitter is its owner's business.
#include "layer/Layer.h"

namespace render {
class ParticleEmitter;
}

namespace layer {

class ParticlesLayer : public Layer
{
public:
    ParticlesLayer() = default;
    ~ParticlesLayer() override;

    ZUResultEnum Draw(render::Graphics* graphics) override;

    // Deletes the previous emitter when it was owned.
    void SetParticles(render::ParticleEmitter* emitter, bool owns);

    render::ParticleEmitter* mEmitter = nullptr;
    bool mOwnsEmitter = false;
};

} // namespace layer
