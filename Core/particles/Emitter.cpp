#include "particles/Emitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace particles {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinLife = 1.0; // ms, after the random variation
constexpr double kNever = std::numeric_limits<double>::infinity();

// Seeds handed out in random mode; counting from 0 keeps whole runs of the
// program reproducible, while copies of one effect still differ.
std::uint64_t gSeedCounter = 0;

std::uint64_t Mix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void Evaluate(const Curve& curve, float at, int components, float* out)
{
    const CurveKey* a = &curve.front();
    const CurveKey* b = a;
    if (at >= curve.back().at) {
        a = b = &curve.back();
    } else {
        for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
            if (at < curve[i + 1].at) {
                a = &curve[i];
                b = &curve[i + 1];
                break;
            }
        }
    }
    const float span = b->at - a->at;
    const float f = span > 0.0f ? std::clamp((at - a->at) / span, 0.0f, 1.0f) : 0.0f;
    for (int i = 0; i < components; ++i)
        out[i] = a->value[i] + (b->value[i] - a->value[i]) * f;
}

std::uint32_t Byte(float v)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

Emitter::Emitter(std::shared_ptr<const EmitterDefinition> definition)
    : mDef(std::move(definition))
    , mParticles(mDef->types.size())
    , mEmitCarry(mDef->types.size(), 0.0)
    , mInterpolation(mDef->interpolation)
    , mRandom(mDef->random)
    , mLoop(mDef->loop)
{
    Restart();
}

void Emitter::Reseed()
{
    mSeed = mRandom ? Mix64(mDef->seed ^ Mix64(gSeedCounter++)) : mDef->seed;
    mDraws = 0;
}

double Emitter::Random()
{
    const std::uint64_t x = Mix64(mSeed + mDraws++ * 0xD1B54A32D192ED03ull);
    return static_cast<double>(x >> 11) * (1.0 / 9007199254740992.0);
}

void Emitter::Restart()
{
    for (auto& list : mParticles)
        list.clear();
    std::fill(mEmitCarry.begin(), mEmitCarry.end(), 0.0);
    mTime = 0.0;
    mNextBurst = mDef->delay;
    mAlive = true;
    Reseed();
}

void Emitter::ToInterval1()
{
    Restart();
    mTime = mDef->delay;
}

void Emitter::Stop()
{
    for (auto& list : mParticles)
        list.clear();
    mAlive = false;
}

void Emitter::SetLoop(int mode)
{
    mLoop = (mode >= kLoopOnce && mode <= kLoopForever) ? mode : kLoopOnce;
}

std::uint32_t Emitter::LiveCount() const
{
    std::size_t n = 0;
    for (const auto& list : mParticles)
        n += list.size();
    return static_cast<std::uint32_t>(n);
}

std::uint32_t Emitter::CountInGroup(std::uint32_t group) const
{
    std::size_t n = 0;
    for (std::size_t t = 0; t < mParticles.size(); ++t)
        if (mDef->types[t].group == group)
            n += mParticles[t].size();
    return static_cast<std::uint32_t>(n);
}

void Emitter::Emit(std::uint32_t type, std::uint32_t count)
{
    const std::uint32_t live = LiveCount();
    count = std::min(count, kMaxLiveParticles - std::min(live, kMaxLiveParticles));
    const ParticleTypeDefinition& t = mDef->types[type];
    auto& list = mParticles[type];
    for (std::uint32_t i = 0; i < count; ++i) {
        // Always three draws per particle, so that every run of one
        // definition draws the same sequence.
        const double angle = (t.direction + mDirection + (Random() - 0.5) * t.spread) * (kPi / 180.0);
        const double speed = t.speed + (2.0 * Random() - 1.0) * t.speedVariation;
        const double life = std::max(kMinLife, t.life + (2.0 * Random() - 1.0) * t.lifeVariation);
        Particle p;
        p.x = mPosition[0];
        p.y = mPosition[1];
        p.vx = speed * std::cos(angle) / 1000.0;
        p.vy = speed * std::sin(angle) / 1000.0;
        p.age = 0.0;
        p.life = life;
        list.push_back(p);
    }
}

bool Emitter::Update(double milliseconds)
{
    if (!mAlive)
        return false;
    const double step = (std::isfinite(milliseconds) && milliseconds > 0.0) ? milliseconds : 0.0;
    const double t0 = mTime;
    const double t1 = t0 + step;

    for (auto& list : mParticles) {
        std::size_t kept = 0;
        for (Particle& p : list) {
            p.age += step;
            if (p.age >= p.life)
                continue;
            p.x += p.vx * step;
            p.y += p.vy * step;
            list[kept++] = p;
        }
        list.resize(kept);
    }

    const double start = mDef->delay;
    const bool once = mLoop == kLoopOnce;
    const double end = once ? start + mDef->duration : kNever;
    bool burst = false;
    if (mNextBurst <= t1) {
        burst = true;
        // At most one burst per update, however many interval starts passed.
        if (mLoop == kLoopRepeat && mDef->duration > 0.0)
            mNextBurst += (std::floor((t1 - mNextBurst) / mDef->duration) + 1.0) * mDef->duration;
        else
            mNextBurst = kNever;
    }
    if (!mInterrupt) {
        const double lo = std::max(t0, start);
        const double hi = std::min(t1, end);
        for (std::uint32_t t = 0; t < mDef->types.size(); ++t) {
            const ParticleTypeDefinition& type = mDef->types[t];
            std::uint32_t n = burst ? type.burst : 0;
            if (hi > lo && type.rate > 0.0) {
                mEmitCarry[t] += (hi - lo) * type.rate / 1000.0;
                const double whole = std::floor(mEmitCarry[t]);
                mEmitCarry[t] -= whole;
                n += static_cast<std::uint32_t>(std::min(whole, static_cast<double>(kMaxLiveParticles)));
            }
            if (n > 0)
                Emit(t, n);
        }
    }
    mTime = t1;

    const bool emissionOver = mInterrupt || (once && t1 >= end && mNextBurst == kNever);
    if (emissionOver && LiveCount() == 0) {
        mAlive = false;
        return false;
    }
    return true;
}

void Emitter::GetPosition(float* xy) const
{
    xy[0] = mPosition[0];
    xy[1] = mPosition[1];
}

void Emitter::SetPosition(const float* xy)
{
    if (mMoveParticles) {
        const double dx = static_cast<double>(xy[0]) - mPosition[0];
        const double dy = static_cast<double>(xy[1]) - mPosition[1];
        for (auto& list : mParticles)
            for (Particle& p : list) {
                p.x += dx;
                p.y += dy;
            }
    }
    mPosition[0] = xy[0];
    mPosition[1] = xy[1];
}

void Emitter::FillVertexes(const ParticleTypeDefinition& type, const Particle& p, ParticleVertexes* out) const
{
    const float at = static_cast<float>(std::clamp(p.age / p.life, 0.0, 1.0));
    float size = 0.0f;
    Evaluate(type.size, at, 1, &size);
    float rgba[4];
    Evaluate(type.color, at, 4, rgba);
    const float h = 0.5f * size;
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    out->corners[0] = {x - h, y - h, type.u0, type.v0};
    out->corners[1] = {x + h, y - h, type.u1, type.v0};
    out->corners[2] = {x + h, y + h, type.u1, type.v1};
    out->corners[3] = {x - h, y + h, type.u0, type.v1};
    out->color = Byte(rgba[3]) << 24 | Byte(rgba[0]) << 16 | Byte(rgba[1]) << 8 | Byte(rgba[2]);
}

bool Emitter::NextInGroup(std::uint32_t group, std::uint32_t& type, std::uint32_t& index,
                          ParticleVertexes* out) const
{
    for (; type < mParticles.size(); ++type, index = 0) {
        if (mDef->types[type].group != group)
            continue;
        if (index < mParticles[type].size()) {
            FillVertexes(mDef->types[type], mParticles[type][index], out);
            ++index;
            return true;
        }
    }
    return false;
}

} // namespace particles
