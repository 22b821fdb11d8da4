#pragma once
// One running emitter of our particle runtime: its timeline, its particles
// and their look at the current time. Handles and lists live in
// EffectsRuntime; this class only simulates.
#include "base/Prefetch.h"
#include "particles/EffectDefinition.h"
#include "particles/Runtime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace particles {

// cos and sin of a clockwise turn in degrees, exact at quarter turns so that
// the usual directions carry no rounding into a sideways part.
void Turn(double degrees, double& c, double& s);

// A colour component as a byte: clamped to 0..255 and rounded half away from
// zero, as std::lround of the clamped value gives it, for every float.
inline std::uint32_t ColorByte(float v)
{
    // Not above 0 catches NaN (which lround turns into 0) and -0. Below 255
    // the sum is exact up to a rounding that never reaches the next whole
    // number, so the truncation rounds as lround does.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(static_cast<double>(v) + 0.5);
}

class Emitter
{
public:
    // Live particles of one emitter, all types together; emission beyond it
    // is dropped.
    static constexpr std::uint32_t kMaxLiveParticles = 10000;
    // A warm-up takes at most this many updates; a longer one takes longer
    // updates.
    static constexpr double kMaxWarmupUpdates = 250.0;

    explicit Emitter(std::shared_ptr<const EmitterDefinition> definition);

    const EmitterDefinition& Definition() const { return *mDef; }

    void Restart();
    void ToInterval1();
    void Stop();
    bool Update(double milliseconds);

    bool HasInterval1() const { return mDef->delay > 0.0; }
    bool InInterval() const { return mAlive && mTime >= mDef->delay; }
    bool IsInterrupt() const { return mInterrupt; }
    void SetInterrupt(bool on) { mInterrupt = on; }
    bool IsInterpolation() const { return mInterpolation; }
    void SetInterpolation(bool on) { mInterpolation = on; }
    void SetLoop(int mode);
    void SetRandom(bool on) { mRandom = on; }

    void GetPosition(float* xy) const;
    void SetPosition(const float* xy);
    void SetPositionMode(bool moveParticles) { mMoveParticles = moveParticles; }
    void SetDirection(float degrees) { mDirection = degrees; }

    // Hints that the next update reads the per-type state and the particles.
    void Prefetch() const
    {
        base::Prefetch(mTypes.data());
        base::Prefetch(mParticles.data());
    }

    // Live particles in rendered list `group`.
    std::uint32_t CountInGroup(std::uint32_t group) const;
    std::uint32_t LiveCount() const;
    // The particle after (place, index) in `group`, where place counts the
    // group's types; false when there is none. Start with place = 0, index = 0.
    bool NextInGroup(std::uint32_t group, std::uint32_t& place, std::uint32_t& index, ParticleVertexes* out) const;
    // Up to `count` particles from (place, index) on, as NextInGroup hands
    // them out one by one; how many were filled.
    std::uint32_t FillFromGroup(std::uint32_t group, std::uint32_t& place, std::uint32_t& index, ParticleVertexes* out,
                                std::uint32_t count) const;

private:
    // Half a cache line: an update walks tens of thousands of them, mostly
    // out of the cache. Age and life keep the precision that decides the
    // step a particle goes at; place and velocity are floats, as the
    // corners they become are.
    struct Particle
    {
        double age, life;
        float x, y;   // pixels
        float vx, vy; // pixels per millisecond
    };
    // What makes one particle look unlike the others of its type; kept
    // apart, and only for types that have it, so plain particles stay small.
    struct Look
    {
        float angle;     // degrees at birth
        float spin;      // degrees per second
        float sizeScale; // times the size keys
        float colorShift[4];
        std::uint32_t startFrame;
    };
    // Where a burst element of one type stands: the start of the interval's
    // repetition it counts from and its next burst in that repetition.
    struct BurstState
    {
        double origin;
        double next;
    };

    void Reseed();
    double Random(); // [0, 1)
    bool Advance(double milliseconds);
    void WarmUp();
    // Where type t's particles and looks begin in the shared lists.
    std::size_t Begin(std::size_t t) const { return t == 0 ? 0 : mTypes[t - 1].end; }
    std::size_t LookBegin(std::size_t t) const { return t == 0 ? 0 : mTypes[t - 1].lookEnd; }
    void MoveParticles(double step);
    // One type's particles [i, end) moved, the live ones copied down to
    // `kept`; a template per kind of type keeps the loop free of tests that
    // are the same for every particle.
    template <bool kIndividual, bool kMoves, bool kScaled>
    void MoveType(const ParticleTypeDefinition& type, double step, double damping, std::size_t end, std::size_t& at,
                  std::size_t& lookAt, std::size_t& keptAt, std::size_t& keptLooksAt);
    double DueBursts(const BurstDefinition& burst, BurstState& state, double t1) const;
    // Makes the types' pending particles, `added` in all, `addedLooks` of
    // them of individual types.
    void EmitPending(std::size_t added, std::size_t addedLooks);
    // Fills `count` new particles of `type` at `at` in the list (and its
    // looks at `lookAt`).
    void Emit(std::uint32_t type, std::size_t at, std::size_t lookAt, std::uint32_t count);
    // Where a particle of a shaped type starts, turned by (c, s), the cos
    // and sin of the emitter's direction.
    void StartPoint(const ParticleTypeDefinition& type, double r4, double r5, double c, double s, double& x,
                    double& y) const;
    void FillVertexes(const ParticleTypeDefinition& type, const Particle& p, const Look* look,
                      ParticleVertexes* out) const;

    // Per type: the ends of its particles and looks in the shared lists, the
    // fractional particles it owes, and the drag's factor for the last step
    // (steps rarely change, an exponential per type and update would cost).
    struct TypeState
    {
        std::uint32_t end = 0;
        std::uint32_t lookEnd = 0;
        double emitCarry = 0.0;
        double dampingStep = -1.0;
        double damping = 1.0;
        std::uint32_t pending = 0; // new particles of this update, not made yet
    };

    std::shared_ptr<const EmitterDefinition> mDef;
    // Every particle of the emitter in one list, so that an update walks one
    // block of memory: grouped by type in type order, each group oldest
    // first. The looks of the individual types lie the same way in theirs.
    std::vector<Particle> mParticles;
    std::vector<Look> mLooks;
    std::vector<TypeState> mTypes;
    std::vector<std::vector<BurstState>> mBursts; // per type, per burst element
    double mTime = 0.0;                           // ms since the emitter's start
    double mNextBurst = 0.0;
    bool mAlive = true;
    bool mInterrupt = false;
    bool mInterpolation = false;
    bool mRandom = true;
    bool mMoveParticles = false;
    bool mWarmupPending = false;
    bool mHasBursts = false; // any type has burst elements
    int mLoop = kLoopOnce;
    float mPosition[2] = {0.0f, 0.0f};
    float mDirection = 0.0f;
    std::uint64_t mSeed = 0;
    std::uint64_t mDraws = 0;
};

} // namespace particles
