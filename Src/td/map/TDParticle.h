#pragma once
// Groups of looping particle emitters drawn with one transform, and the
// beam a teleport tower holds its enemy with: a row of small emitters laid
// from the tower's muzzle to the enemy every 30 pixels, growing out of the
// muzzle in a tenth of a second and following the enemy as it moves. The
// map keeps them in its particles list, advances and draws them while a
// level is played and deletes each once it is no longer alive.
#include "math/Point2.h"
#include "math/Transform2D.h"

#include <string>
#include <vector>

namespace render {
class Graphics;
class ParticleEmitter;
} // namespace render

class TDEnemy;
class TDMap;

class TDParticle
{
public:
    // No emitter for an empty name, nor for a name the effects file lacks;
    // otherwise one emitter of the effect, looping and playing.
    explicit TDParticle(const std::string& effectName);
    // Deletes the emitters.
    virtual ~TDParticle();
    TDParticle(const TDParticle&) = delete;
    TDParticle& operator=(const TDParticle&) = delete;

    // Every emitter with the group's transform.
    virtual void render(render::Graphics* graphics);
    // Advances every emitter.
    virtual void update(float dt);
    // At least one emitter, every one playing.
    bool isAlive() const;
    // The emitters stop emitting and end once their particles are gone.
    virtual void stop();
    // The enemy leaves play: nothing may reach it through the group.
    virtual void forgetEnemy(TDEnemy* enemy);

    // Owned, in creation order.
    std::vector<render::ParticleEmitter*> emitters;
    math::Transform2D transform;

protected:
    // A new emitter of the effect, looping and playing; null when the
    // effects file lacks it.
    static render::ParticleEmitter* loopingEmitter(const std::string& effectName);
};

class TDBeamParticle : public TDParticle
{
public:
    // Pixels between the emitters along the beam.
    static constexpr float kSpacing = 30.0f;
    // Per second: the beam reaches its full length in a tenth of a second.
    static constexpr float kGrowSpeed = 10.0f;
    // Seconds: each new emitter of a beam starts up to this far into its
    // effect, so that they do not pulse together.
    static constexpr float kWarmUp = 3.5f;

    // A beam of the effect from origin to the target's drawing point, with
    // as many emitters as spacings fit in the distance (rounded up).
    TDBeamParticle(const math::Point2<float>& origin, TDEnemy* target, const std::string& effectName);

    // The emitters along the beam's direction, the last one a spacing short
    // of the end.
    void render(render::Graphics* graphics) override;
    // Grows the beam, follows the target, sheds one emitter per update
    // when it got shorter or adds the missing ones at once when longer, and
    // advances every emitter.
    void update(float dt) override;
    // Also lets go of the target: a stopped beam keeps the end point it had.
    void stop() override;
    void forgetEnemy(TDEnemy* enemy) override;

    // Degrees from +y towards +x of the direction from origin to end, in
    // [0, 360).
    static float beamAngle(const math::Point2<float>& origin, const math::Point2<float>& end);
    // Distance along the beam of emitter k of count, at full length.
    float emitterDistance(size_t k, size_t count) const;
    // Where emitter k is drawn: turned along the beam and moved out by the
    // grown share of its distance.
    math::Transform2D emitterTransform(size_t k) const;

    std::string effectName;
    float spacing = kSpacing;
    // 0 at creation, 1 at full length.
    float grow = 0.0f;
    math::Point2<float> origin;
    // Not owned; null once the beam stopped or the enemy left play.
    TDEnemy* target = nullptr;
    // The target's drawing point at the last update, kept when it goes.
    math::Point2<float> endPoint;

private:
    void aim();
    float length() const;
};

namespace td {

// The map's beams and particle groups for one game step: each one no longer
// alive (stopped or finished since the last step) is deleted, and no tower
// keeps it as its beam; the others are advanced, in their order.
void UpdateParticles(TDMap& map, float dt);

} // namespace td
