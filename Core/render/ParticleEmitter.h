#pragma once
// One playing copy of a particle effect. The particle runtime computes the
// particles; the emitter keeps a small state machine driven by the caller's
// frame time and turns the runtime's rendered particle lists into textured
// quads through a drawing context.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/ZUResultEnum.h"
#include "math/Point2.h"
#include "render/GraphicsFriend.h"

namespace math {
struct BBox;
}

namespace render {

class DrawParam;

// Filled by drawing.
struct ParticlesOutputInfo
{
    unsigned mCount = 0;                   // particles drawn
    math::BBox* mBox = nullptr;            // vertices before the outer draw's transform, or null
    math::BBox* mTransformedBox = nullptr; // and after it, or null
};

class ParticleEmitter : public GraphicsFriend
{
public:
    enum TEmitterState : int
    {
        STATE_STOPPED = 0,
        STATE_PLAYING = 1,
        STATE_INTERRUPTED = 2 // no new particles; the live ones finish
    };

    // Passed to the runtime unchanged; 3 and above count as 0.
    enum TLoopMode : int
    {
        LOOP_ONCE = 0,
        LOOP_REPEAT = 1,
        LOOP_FOREVER = 2
    };

    // A prototype over a loaded runtime emitter.
    explicit ParticleEmitter(std::uint32_t handle);
    // A stopped copy of a prototype with a runtime emitter of its own.
    explicit ParticleEmitter(ParticleEmitter* prototype);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Advances a playing or interrupted emitter by the frame time; an
    // emitter that finishes stops itself.
    void Update(double seconds);
    // A hint that Update comes soon, in two stages: false the runtime's
    // emitter, then true what its update reads (see particles::Runtime).
    void Prefetch(bool contents) const;
    void SetState(TEmitterState state);
    TEmitterState GetState() const { return mState; }
    // Back to the first interval, playing.
    void Restart();
    // The current particles as quads; called by the particles draw parameter.
    ZUResultEnum DrawParticles(Graphics* g, DrawParam* outer, ParticlesOutputInfo* info);

    math::Point2<float> GetPosition();
    // mode: whether live particles move along.
    void SetPosition(const math::Point2<float>& p, bool mode);
    void SetRotate(float angle);
    void SetLoop(TLoopMode mode);
    void SetRandomMode(bool on);

    std::uint32_t mHandle = 0;    // the runtime's emitter
    std::string mTextureFileName; // the effects file's, when it has textures
    bool mUsesStaticAtlas = false;
    TEmitterState mState = STATE_STOPPED;
};

// For callers that advance thousands of emitters a frame, each mostly
// waiting on memory: body(begin, end) over consecutive pieces of
// [0, count), side by side on a few threads when the particle runtime
// allows it and count is large enough to gain, else in order on this
// thread. For an item of its piece body may call only one emitter's own
// functions (Update, SetPosition, GetState ...), never make or delete one.
constexpr std::size_t kEmittersSideBySideFrom = 256;
void ForEachEmitterPiece(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body);
// Threads besides the caller's for it: base::WorkTeam::DefaultHelpers()
// unless set; 0 keeps every piece on the caller's thread.
void SetEmitterHelpers(unsigned helpers);
unsigned EmitterHelpers();

} // namespace render
