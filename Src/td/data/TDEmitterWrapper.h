#pragma once
// An owned particle emitter made by effect name and advanced with a speed
// factor; the map's effect lists hold these and delete each once it has
// stopped.
//
// An effect name the effects file does not hold gives a wrapper without
// emitter. Such a wrapper counts as finished, so that the lists delete it,
// and updating it does nothing.
#include "math/Point2.h"
#include "render/ParticleEmitter.h"

#include <optional>
#include <string>
#include <vector>

class TDEmitterWrapper
{
public:
    // A stopped copy of the named emitter (the particle system is made when
    // missing); the caller places, loops and starts it.
    explicit TDEmitterWrapper(const std::string& effectName);
    // A playing emitter is interrupted first, then deleted.
    ~TDEmitterWrapper();
    TDEmitterWrapper(const TDEmitterWrapper&) = delete;
    TDEmitterWrapper& operator=(const TDEmitterWrapper&) = delete;

    // Advances the emitter by speed x dt.
    void update(float dt);
    // True once the emitter has stopped, and always without emitter.
    bool isFinished() const;

    float speed = 1.0f;
    // Sum of the scaled steps.
    float elapsed = 0.0f;
    // Points into the wrapper itself; null for an unknown effect name.
    render::ParticleEmitter* emitter = nullptr;

private:
    // Kept inline: a busy level updates thousands of effects a frame, each
    // walk through its pieces waiting on memory once per piece.
    std::optional<render::ParticleEmitter> mEmitter;
};

namespace td {

// A new wrapper of the named effect placed at the point (with the
// emitter's position mode), playing, and looping when asked, appended to the list.
// Null, with nothing appended, when the effects file lacks the effect: a
// wrapper without emitter is finished and its list would delete it at once,
// under whoever kept it.
TDEmitterWrapper* StartEffect(std::vector<TDEmitterWrapper*>& list, const std::string& effectName,
                              const math::Point2<float>& at, bool loop, bool positionMode = true);

// Lets a playing effect finish its particles; the list deletes it once it
// has stopped.
void InterruptEffect(TDEmitterWrapper* wrapper);

} // namespace td
