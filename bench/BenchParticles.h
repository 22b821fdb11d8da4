#pragma once
// The particle scene's effect, made at run time: one emitter that keeps the
// runtime's cap of live particles, soft dots flying out of the window's
// centre with alpha blending. The emitter is run up to its cap once and then
// held still, so every timed frame of both paths draws the same particles.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ZUResultEnum.h"

namespace render {
class ParticleEmitter;
class Render;
} // namespace render

constexpr int kParticleImageSize = 16;

class BenchParticles
{
public:
    BenchParticles();
    ~BenchParticles();

    ZUResultEnum WriteFiles();
    // Loads the effect, plays a copy and runs it until it holds `count`
    // particles (the runtime's cap is the most it can hold).
    ZUResultEnum Load(render::Render& render, unsigned count);
    void Unload();

    render::ParticleEmitter* Emitter() const { return mEmitter.get(); }
    const std::vector<uint32_t>& ImagePixels() const { return mPixels; }

private:
    std::vector<uint32_t> mPixels;
    std::unique_ptr<render::ParticleEmitter> mEmitter;
};
