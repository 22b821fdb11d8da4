/*
 * Keeps groups of looping emitters running and lays a beam's emitters between a fixed origin and
 * an end point that follows an enemy. UpdateParticles drives them: it tests each group with
 * isAlive before updating it, so a group that was stopped is deleted on the next pass without
 * another update. A beam's update settles growth, end point and emitter count, and its render only
 * reads that state. The target is a borrowed pointer read on each update, so forgetEnemy has to
 * reach the beam before the enemy is deleted.
 */
#include "td/map/TDParticle.h"

#include "td/data/TDDrawHelpers.h"
#include "td/map/TDMap.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"

#include "base/Owned.h"
#include "math/Random.h"
#include "render/Graphics.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

TDParticle::TDParticle(const std::string& effectName)
{
    if (effectName.empty())
        return;
    if (render::ParticleEmitter* emitter = loopingEmitter(effectName))
        emitters.push_back(emitter);
}

TDParticle::~TDParticle()
{
    base::DeleteAll(emitters);
}

render::ParticleEmitter* TDParticle::loopingEmitter(const std::string& effectName)
{
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(effectName);
    if (emitter == nullptr)
        return nullptr;
    emitter->SetLoop(render::ParticleEmitter::LOOP_REPEAT);
    emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    return emitter;
}

void TDParticle::render(render::Graphics* graphics)
{
    for (render::ParticleEmitter* emitter : emitters)
        graphics->DrawParticles(emitter).Transform(transform);
}

void TDParticle::update(float dt)
{
    for (render::ParticleEmitter* emitter : emitters)
        emitter->Update(dt);
}

bool TDParticle::isAlive() const
{
    // The loop below would pass an empty group, so it is turned away here. A group whose effect
    // could not be created is therefore removed on its first pass through UpdateParticles.
    if (emitters.empty())
        return false;
    for (const render::ParticleEmitter* emitter : emitters)
        if (emitter->GetState() != render::ParticleEmitter::STATE_PLAYING)
            return false;
    return true;
}

void TDParticle::stop()
{
    for (render::ParticleEmitter* emitter : emitters)
        emitter->SetState(render::ParticleEmitter::STATE_INTERRUPTED);
}

void TDParticle::forgetEnemy(TDEnemy*) {}

TDBeamParticle::TDBeamParticle(const math::Point2<float>& from, TDEnemy* enemy, const std::string& effect)
    : TDParticle(std::string()), effectName(effect), origin(from), target(enemy)
{
    endPoint = target != nullptr ? target->drawPos : origin;
    aim();
    // endPoint must already be set, since length() reads it. A distance of 100 pixels at a spacing
    // of 30 gives 4 emitters; without a target the length is 0 and the beam has none.
    const int count = static_cast<int>(std::ceil(length() / spacing));
    for (int k = 0; k < count; ++k) {
        render::ParticleEmitter* emitter = loopingEmitter(effectName);
        if (emitter == nullptr)
            break;
        // Started at different points of the effect, so that the emitters
        // along the beam do not pulse together. A stopped emitter would not
        // move: it plays first.
        emitter->Update(0.0);
        emitter->Update(kWarmUp * math::RandomUnit());
        emitters.push_back(emitter);
    }
}

float TDBeamParticle::beamAngle(const math::Point2<float>& from, const math::Point2<float>& to)
{
    const float degrees = std::atan2(to.x - from.x, to.y - from.y) * 180.0f / kPi;
    return convertAngle2(degrees + 90.0f);
}

float TDBeamParticle::length() const
{
    return std::hypot(endPoint.x - origin.x, endPoint.y - origin.y);
}

void TDBeamParticle::aim()
{
    transform.Reset();
    transform.RotateDeg(beamAngle(origin, endPoint));
}

void TDBeamParticle::update(float dt)
{
    // Capped at 1 so that no emitter is pushed beyond its full distance. A step of 0.05 seconds
    // adds 0.5, so two such steps complete the growth.
    grow = std::min(1.0f, grow + kGrowSpeed * dt);
    if (target != nullptr)
        endPoint = target->drawPos;
    const size_t wanted = static_cast<size_t>(std::ceil(length() / spacing));
    if (wanted < emitters.size()) {
        // Shorter: one emitter less per update.
        render::ParticleEmitter* last = emitters.back();
        // The last emitter goes because places follow the index: those nearer the muzzle keep
        // theirs.
        last->SetState(render::ParticleEmitter::STATE_INTERRUPTED);
        emitters.pop_back();
        delete last;
    }
    while (emitters.size() < wanted) {
        render::ParticleEmitter* emitter = loopingEmitter(effectName);
        // Without this exit the loop would never end, as the row could not reach the wanted size.
        if (emitter == nullptr)
            break;
        emitters.push_back(emitter);
    }
    aim();
    TDParticle::update(dt);
}

float TDBeamParticle::emitterDistance(size_t k, size_t count) const
{
    // The last emitter sits one spacing short of the end, which puts the
    // only emitter of a short beam behind the muzzle.
    if (k + 1 == count)
        return length() - spacing;
    // A 100 pixel beam with 4 emitters has them at 0, 30, 60 and 70; a 20 pixel beam has its
    // single one at -10.
    return static_cast<float>(k) * spacing;
}

math::Transform2D TDBeamParticle::emitterTransform(size_t k) const
{
    const float angle = beamAngle(origin, endPoint);
    const float theta = angle * kPi / 180.0f;
    const float along = grow * emitterDistance(k, emitters.size());
    math::Transform2D placed;
    placed.RotateDeg(angle);
    // Sine goes with x and cosine with y because the angle is measured from +y. While grow is 0,
    // all the emitters sit on the origin.
    placed.Translate(origin.x + std::sin(theta) * along, origin.y + std::cos(theta) * along);
    return placed;
}

void TDBeamParticle::render(render::Graphics* graphics)
{
    for (size_t k = 0; k < emitters.size(); ++k)
        graphics->DrawParticles(emitters[k]).Transform(emitterTransform(k));
}

void TDBeamParticle::stop()
{
    TDParticle::stop();
    target = nullptr;
}

void TDBeamParticle::forgetEnemy(TDEnemy* enemy)
{
    // The emitters keep playing, so the beam stays alive with its last endPoint until it is
    // stopped.
    if (enemy != nullptr && target == enemy)
        target = nullptr;
}

namespace td {

void UpdateParticles(TDMap& map, float dt)
{
    std::vector<TDParticle*>& particles = map.particles;
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        TDParticle* particle = particles[i];
        if (!particle->isAlive()) {
            // Towers hold the beam by bare pointer, so they must let go before the delete.
            for (TDTower* tower : map.towers)
                if (tower->beam == particle)
                    tower->beam = nullptr;
            delete particle;
            continue;
        }
        particle->update(dt);
        // Survivors are packed to the front in place. kept never exceeds i, so no unread pointer
        // is overwritten.
        particles[kept++] = particle;
    }
    // Cuts off the tail, which still holds pointers that were moved forward or deleted.
    particles.resize(kept);
}

} // namespace td
