/*
 * Runs particle effects at their own speed. StartEffect makes a wrapper, starts its emitter and
 * hands it to a list; update then advances it until isFinished reports that it has stopped.
 * Interrupting is a request to wind down, so the wrapper must go on being updated afterwards.
 */
#include "td/data/TDEmitterWrapper.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

TDEmitterWrapper::TDEmitterWrapper(const std::string& effectName)
{
    // In the body: the inline place is made after the pointer's initialiser.
    emitter = render::ParticleSystem::Instance()->CreateEmitterIn(mEmitter, effectName);
}

TDEmitterWrapper::~TDEmitterWrapper()
{
    if (emitter == nullptr)
        return;
    if (emitter->GetState() == render::ParticleEmitter::STATE_PLAYING)
        emitter->SetState(render::ParticleEmitter::STATE_INTERRUPTED);
}

void TDEmitterWrapper::update(float dt)
{
    const float step = speed * dt;
    // Counted even without an emitter. At speed 2 a dt of 0.5 adds 1.
    elapsed += step;
    if (emitter != nullptr)
        emitter->Update(step);
}

bool TDEmitterWrapper::isFinished() const
{
    return emitter == nullptr || emitter->GetState() == render::ParticleEmitter::STATE_STOPPED;
}

namespace td {

TDEmitterWrapper* StartEffect(std::vector<TDEmitterWrapper*>& list, const std::string& effectName,
                              const math::Point2<float>& at, bool loop, bool positionMode)
{
    TDEmitterWrapper* wrapper = new TDEmitterWrapper(effectName);
    if (wrapper->emitter == nullptr) {
        delete wrapper;
        return nullptr;
    }
    // Position and looping are set before the emitter is switched to playing, so it never plays
    // with the defaults.
    wrapper->emitter->SetPosition(at, positionMode);
    if (loop)
        wrapper->emitter->SetLoop(render::ParticleEmitter::LOOP_REPEAT);
    wrapper->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    list.push_back(wrapper);
    // The list holds this same pointer, so the caller must not delete it.
    return wrapper;
}

void InterruptEffect(TDEmitterWrapper* wrapper)
{
    if (wrapper != nullptr && wrapper->emitter != nullptr &&
        wrapper->emitter->GetState() == render::ParticleEmitter::STATE_PLAYING)
        wrapper->emitter->SetState(render::ParticleEmitter::STATE_INTERRUPTED);
}

} // namespace td
