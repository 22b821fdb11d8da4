#include "td/data/TDEmitterWrapper.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

TDEmitterWrapper::TDEmitterWrapper(const std::string& effectName)
    : emitter(render::ParticleSystem::Instance()->CreateEmitter(effectName))
{
}

TDEmitterWrapper::~TDEmitterWrapper()
{
    if (emitter == nullptr)
        return;
    if (emitter->GetState() == render::ParticleEmitter::STATE_PLAYING)
        emitter->SetState(render::ParticleEmitter::STATE_INTERRUPTED);
    delete emitter;
}

void TDEmitterWrapper::update(float dt)
{
    const float step = speed * dt;
    elapsed += step;
    if (emitter != nullptr)
        emitter->Update(step);
}

bool TDEmitterWrapper::isFinished() const
{
    return emitter == nullptr || emitter->GetState() == render::ParticleEmitter::STATE_STOPPED;
}
