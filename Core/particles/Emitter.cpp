#include "particles/Emitter.h"

#include "base/Prefetch.h"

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

// Inlined: evaluated for every particle drawn, mostly on curves of a key or two.
[[gnu::always_inline]] inline void Evaluate(const Curve& curve, float at, int components, float* out)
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

// Out of line: few types scale their speed, and the loops that move
// particles stay small without it.
[[gnu::noinline]] float SpeedScale(const Curve& curve, float at)
{
    float scale = 1.0f;
    Evaluate(curve, at, 1, &scale);
    return scale;
}

// Turn's body, inlined where a particle is drawn.
[[gnu::always_inline]] inline void TurnBy(double degrees, double& c, double& s)
{
    const double quarter = degrees / 90.0;
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e9) {
        static const double kCos[4] = {1.0, 0.0, -1.0, 0.0};
        static const double kSin[4] = {0.0, 1.0, 0.0, -1.0};
        const long long q = static_cast<long long>(quarter);
        const int i = static_cast<int>(((q % 4) + 4) % 4);
        c = kCos[i];
        s = kSin[i];
        return;
    }
    c = std::cos(degrees * (kPi / 180.0));
    s = std::sin(degrees * (kPi / 180.0));
}

} // namespace

void Turn(double degrees, double& c, double& s)
{
    TurnBy(degrees, c, s);
}

Emitter::Emitter(std::shared_ptr<const EmitterDefinition> definition)
    : mDef(std::move(definition)),
      mTypes(mDef->types.size()),
      mBursts(mDef->types.size()),
      mInterpolation(mDef->interpolation),
      mRandom(mDef->random),
      mLoop(mDef->loop)
{
    for (const ParticleTypeDefinition& type : mDef->types)
        mHasBursts = mHasBursts || !type.bursts.empty();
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
    mParticles.clear();
    mLooks.clear();
    // Room for the first bursts at once: an emitter's lists then lie next
    // to it in memory instead of growing type by type wherever the heap
    // has room, which thousands of short effects, each updated every frame,
    // otherwise pay for in cache misses.
    std::size_t first = 0;
    std::size_t firstLooks = 0;
    for (const ParticleTypeDefinition& type : mDef->types) {
        first += type.burst;
        if (type.individual)
            firstLooks += type.burst;
    }
    mParticles.reserve(std::min<std::size_t>(first, kMaxLiveParticles));
    mLooks.reserve(std::min<std::size_t>(firstLooks, kMaxLiveParticles));
    std::fill(mTypes.begin(), mTypes.end(), TypeState{});
    for (std::size_t t = 0; t < mBursts.size(); ++t)
        mBursts[t].assign(mDef->types[t].bursts.size(), BurstState{mDef->delay, 0.0});
    mTime = 0.0;
    mNextBurst = mDef->delay;
    mAlive = true;
    mWarmupPending = mDef->warmup > 0.0;
    Reseed();
}

void Emitter::ToInterval1()
{
    Restart();
    mTime = mDef->delay;
}

void Emitter::Stop()
{
    mParticles.clear();
    mLooks.clear();
    for (TypeState& state : mTypes)
        state.end = state.lookEnd = 0;
    mAlive = false;
}

void Emitter::SetLoop(int mode)
{
    mLoop = (mode >= kLoopOnce && mode <= kLoopForever) ? mode : kLoopOnce;
}

std::uint32_t Emitter::LiveCount() const
{
    return static_cast<std::uint32_t>(mParticles.size());
}

std::uint32_t Emitter::CountInGroup(std::uint32_t group) const
{
    std::size_t n = 0;
    if (group < mDef->groupTypes.size())
        for (std::uint32_t t : mDef->groupTypes[group])
            n += mTypes[t].end - Begin(t);
    return static_cast<std::uint32_t>(n);
}

void Emitter::StartPoint(const ParticleTypeDefinition& t, double r4, double r5, double c, double s, double& x,
                         double& y) const
{
    const double w = t.shapeWidth;
    const double h = t.shapeHeight;
    double lx = 0.0;
    double ly = 0.0;
    switch (t.shape) {
    case EmissionShape::Point: break;
    case EmissionShape::Line: lx = t.shapeEdge ? (r4 < 0.5 ? -0.5 * w : 0.5 * w) : (r4 - 0.5) * w; break;
    case EmissionShape::Circle:
    case EmissionShape::Ring: {
        const double outer = t.shapeRadius;
        const double inner = t.shape == EmissionShape::Ring ? t.shapeInnerRadius : 0.0;
        double radius = outer;
        if (!t.shapeEdge)
            radius = std::sqrt(inner * inner + r4 * (outer * outer - inner * inner));
        else if (inner > 0.0 && r4 >= outer / (outer + inner))
            radius = inner;
        const double a = 2.0 * kPi * r5;
        lx = radius * std::cos(a);
        ly = radius * std::sin(a);
        break;
    }
    case EmissionShape::Rectangle:
        if (!t.shapeEdge) {
            lx = (r4 - 0.5) * w;
            ly = (r5 - 0.5) * h;
            break;
        }
        // Clockwise round the sides from the top-left corner.
        {
            double d = r4 * 2.0 * (w + h);
            if (d < w) {
                lx = -0.5 * w + d;
                ly = -0.5 * h;
            } else if ((d -= w) < h) {
                lx = 0.5 * w;
                ly = -0.5 * h + d;
            } else if ((d -= h) < w) {
                lx = 0.5 * w - d;
                ly = 0.5 * h;
            } else {
                d -= w;
                lx = -0.5 * w;
                ly = 0.5 * h - std::min(d, h);
            }
        }
        break;
    }
    x = lx * c - ly * s;
    y = lx * s + ly * c;
}

void Emitter::EmitPending(std::size_t added, std::size_t addedLooks)
{
    // Each type's new particles go at the end of its group. The groups move
    // up once, from the last one down, by the new particles of the groups
    // before them: one insert per type moved the later groups once for every
    // type that emitted, which an emitter of many types paid for at length.
    mParticles.resize(mParticles.size() + added);
    mLooks.resize(mLooks.size() + addedLooks);
    std::size_t shift = added;
    std::size_t lookShift = addedLooks;
    for (std::size_t t = mTypes.size(); t-- > 0 && (shift > 0 || lookShift > 0);) {
        TypeState& state = mTypes[t];
        const bool individual = mDef->types[t].individual;
        shift -= state.pending;
        if (individual)
            lookShift -= state.pending;
        const auto particles = mParticles.begin();
        std::move_backward(particles + static_cast<std::ptrdiff_t>(Begin(t)),
                           particles + static_cast<std::ptrdiff_t>(state.end),
                           particles + static_cast<std::ptrdiff_t>(state.end + shift));
        const auto looks = mLooks.begin();
        std::move_backward(looks + static_cast<std::ptrdiff_t>(LookBegin(t)),
                           looks + static_cast<std::ptrdiff_t>(state.lookEnd),
                           looks + static_cast<std::ptrdiff_t>(state.lookEnd + lookShift));
        state.end += static_cast<std::uint32_t>(shift + state.pending);
        state.lookEnd += static_cast<std::uint32_t>(lookShift + (individual ? state.pending : 0));
    }
    // Then the new particles are made type by type, in type order.
    for (std::uint32_t t = 0; t < mTypes.size(); ++t) {
        const std::uint32_t count = mTypes[t].pending;
        if (count == 0)
            continue;
        mTypes[t].pending = 0;
        Emit(t, mTypes[t].end - count, mTypes[t].lookEnd - (mDef->types[t].individual ? count : 0), count);
    }
}

void Emitter::Emit(std::uint32_t type, std::size_t at, std::size_t lookAt, std::uint32_t count)
{
    const ParticleTypeDefinition& t = mDef->types[type];
    // The emitter's direction, turning the start points of shaped types.
    double turnC = 1.0;
    double turnS = 0.0;
    if (t.shape != EmissionShape::Point)
        Turn(mDirection, turnC, turnS);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The numbers drawn depend on the type's keys alone, always in the
        // same order, so every run of one definition draws the same sequence.
        const double r1 = Random();
        const double speed = t.speed + (2.0 * Random() - 1.0) * t.speedVariation;
        const double life = std::max(kMinLife, t.life + (2.0 * Random() - 1.0) * t.lifeVariation);
        Particle& p = mParticles[at + i];
        double x = mPosition[0];
        double y = mPosition[1];
        double angle;
        if (t.shape == EmissionShape::Point) {
            angle = (t.direction + mDirection + (r1 - 0.5) * t.spread) * (kPi / 180.0);
        } else {
            const double r4 = Random();
            const double r5 = Random();
            double ox = 0.0;
            double oy = 0.0;
            StartPoint(t, r4, r5, turnC, turnS, ox, oy);
            x += ox;
            y += oy;
            const double base =
                !t.radial ? mDirection : (ox == 0.0 && oy == 0.0 ? 0.0 : std::atan2(oy, ox) * (180.0 / kPi));
            angle = (t.direction + base + (r1 - 0.5) * t.spread) * (kPi / 180.0);
        }
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        p.vx = static_cast<float>(speed * std::cos(angle) / 1000.0);
        p.vy = static_cast<float>(speed * std::sin(angle) / 1000.0);
        p.age = 0.0;
        p.life = life;
        if (!t.individual)
            continue;
        Look& look = mLooks[lookAt + i];
        double turn = t.angle;
        if (t.angleVariation > 0.0)
            turn += (2.0 * Random() - 1.0) * t.angleVariation;
        double spin = t.spin;
        if (t.spinVariation > 0.0)
            spin += (2.0 * Random() - 1.0) * t.spinVariation;
        look.angle = static_cast<float>(turn);
        look.spin = static_cast<float>(spin);
        look.sizeScale = 1.0f;
        if (t.sizeVariation > 0.0f)
            look.sizeScale = static_cast<float>(1.0 + (2.0 * Random() - 1.0) * t.sizeVariation);
        for (float& c : look.colorShift)
            c = 0.0f;
        if (t.colorVariation[0] > 0.0f || t.colorVariation[1] > 0.0f || t.colorVariation[2] > 0.0f ||
            t.colorVariation[3] > 0.0f)
            for (int c = 0; c < 4; ++c)
                look.colorShift[c] = static_cast<float>((2.0 * Random() - 1.0) * t.colorVariation[c]);
        look.startFrame = 0;
        if (t.randomFrame && t.frames > 1)
            look.startFrame = std::min(t.frames - 1, static_cast<std::uint32_t>(Random() * t.frames));
    }
}

// Inlined: called once per type, its entry and exit would otherwise cost
// as much as moving a few particles.
template <bool kIndividual, bool kMoves, bool kScaled>
[[gnu::always_inline]] inline void Emitter::MoveType(const ParticleTypeDefinition& type, double step, double damping,
                                                     std::size_t end, std::size_t& at, std::size_t& lookAt,
                                                     std::size_t& keptAt, std::size_t& keptLooksAt)
{
    // Places and velocities move in float arithmetic, as they are kept.
    const float fstep = static_cast<float>(step);
    const float dvx = static_cast<float>(type.accelerationX * step);
    const float dvy = static_cast<float>(type.accelerationY * step);
    const float fdamping = static_cast<float>(damping);
    // Ages the particle and moves it; false when it is gone.
    auto step1 = [&](Particle& p) {
        p.age += step;
        if (p.age >= p.life)
            return false;
        if (!kMoves) {
            p.x += p.vx * fstep;
            p.y += p.vy * fstep;
        } else {
            p.vx = (p.vx + dvx) * fdamping;
            p.vy = (p.vy + dvy) * fdamping;
            if (kScaled) {
                const float scale = SpeedScale(type.speedScale, static_cast<float>(p.age / p.life));
                p.x += p.vx * scale * fstep;
                p.y += p.vy * scale * fstep;
            } else {
                // A factor of 1 changes no bit.
                p.x += p.vx * fstep;
                p.y += p.vy * fstep;
            }
        }
        return true;
    };
    Particle* particles = mParticles.data();
    Look* looks = mLooks.data();
    std::size_t i = at;
    std::size_t look = lookAt;
    std::size_t kept = keptAt;
    std::size_t keptLooks = keptLooksAt;
    // Until the first gone particle nothing moves up: the particles and
    // their looks stay where they are.
    if (kept == i && (!kIndividual || keptLooks == look)) {
        while (i < end && step1(particles[i]))
            ++i;
        if (kIndividual) {
            look += i - kept;
            keptLooks = look;
        }
        kept = i;
        // Particle i, if any, is gone.
        if (i < end) {
            ++i;
            if (kIndividual)
                ++look;
        }
    }
    for (; i < end; ++i) {
        Particle p = particles[i];
        const bool alive = step1(p);
        if (kIndividual) {
            if (alive)
                looks[keptLooks++] = looks[look];
            ++look;
        }
        if (alive)
            particles[kept++] = p;
    }
    at = i;
    lookAt = look;
    keptAt = kept;
    keptLooksAt = keptLooks;
}

void Emitter::MoveParticles(double step)
{
    // One pass over the shared lists, type by type, closing the gaps the
    // gone particles leave.
    std::size_t i = 0;
    std::size_t look = 0;
    std::size_t kept = 0;
    std::size_t keptLooks = 0;
    for (std::size_t t = 0; t < mTypes.size(); ++t) {
        const std::size_t end = mTypes[t].end;
        if (i < end) {
            const ParticleTypeDefinition& type = mDef->types[t];
            TypeState& state = mTypes[t];
            if (state.dampingStep != step) {
                state.dampingStep = step;
                state.damping = type.drag > 0.0 ? std::exp(-type.drag * step) : 1.0;
            }
            const double damping = state.damping;
            const bool scaled = !type.speedScale.empty();
            // Individual types keep one look per particle.
            if (type.individual) {
                if (!type.moves)
                    MoveType<true, false, false>(type, step, damping, end, i, look, kept, keptLooks);
                else if (!scaled)
                    MoveType<true, true, false>(type, step, damping, end, i, look, kept, keptLooks);
                else
                    MoveType<true, true, true>(type, step, damping, end, i, look, kept, keptLooks);
            } else {
                if (!type.moves)
                    MoveType<false, false, false>(type, step, damping, end, i, look, kept, keptLooks);
                else if (!scaled)
                    MoveType<false, true, false>(type, step, damping, end, i, look, kept, keptLooks);
                else
                    MoveType<false, true, true>(type, step, damping, end, i, look, kept, keptLooks);
            }
        }
        mTypes[t].end = static_cast<std::uint32_t>(kept);
        mTypes[t].lookEnd = static_cast<std::uint32_t>(keptLooks);
    }
    mParticles.resize(kept);
    mLooks.resize(keptLooks);
}

double Emitter::DueBursts(const BurstDefinition& b, BurstState& s, double t1) const
{
    const double duration = mDef->duration;
    const bool repetitions = mLoop == kLoopRepeat && duration > 0.0;
    // The last burst of one run of the interval: its repeats, and with loops
    // 0 and 1 the interval's end (inclusive once, exclusive per repetition).
    double last = b.repeat;
    if (mLoop == kLoopOnce)
        last = std::min(last, std::floor((duration - b.at) / b.interval));
    else if (repetitions)
        last = std::min(last, std::ceil((duration - b.at) / b.interval) - 1.0);
    double due = 0.0;
    // The repetition the update started in, then the one it ends in.
    for (int pass = 0; pass < 2; ++pass) {
        if (s.next <= last && s.origin + b.at + s.next * b.interval <= t1) {
            const double reached = std::min(last, std::floor((t1 - s.origin - b.at) / b.interval));
            const double upTo = std::max(reached, s.next);
            due += upTo - s.next + 1.0;
            s.next = upTo + 1.0;
        }
        if (!repetitions || s.origin + duration > t1)
            break;
        s.origin += std::floor((t1 - s.origin) / duration) * duration;
        s.next = 0.0;
    }
    return due;
}

void Emitter::WarmUp()
{
    const double total = mDef->warmup;
    double updates = std::ceil(total / mDef->step);
    double step = mDef->step;
    if (updates > kMaxWarmupUpdates) {
        updates = kMaxWarmupUpdates;
        step = total / kMaxWarmupUpdates;
    }
    for (double i = 0.0; i < updates; i += 1.0) {
        const double span = i + 1.0 < updates ? step : total - i * step;
        if (!Advance(span))
            return;
    }
}

bool Emitter::Update(double milliseconds)
{
    if (!mAlive)
        return false;
    if (mWarmupPending) {
        mWarmupPending = false;
        WarmUp();
        if (!mAlive)
            return false;
    }
    return Advance(milliseconds);
}

bool Emitter::Advance(double milliseconds)
{
    const double step = (std::isfinite(milliseconds) && milliseconds > 0.0) ? milliseconds : 0.0;
    const double t0 = mTime;
    const double t1 = t0 + step;

    MoveParticles(step);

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
    const double lo = std::max(t0, start);
    const double hi = std::min(t1, end);
    // Outside the interval and without a burst only burst elements can
    // still come due (most effects, once their first update is past).
    const bool emitting = burst || hi > lo;
    const std::uint32_t types = (emitting || mHasBursts) ? static_cast<std::uint32_t>(mDef->types.size()) : 0;
    // New particles beyond the live cap are dropped, the earlier types first served.
    std::size_t added = 0;
    std::size_t addedLooks = 0;
    for (std::uint32_t t = 0; t < types; ++t) {
        const ParticleTypeDefinition& type = mDef->types[t];
        if (!emitting && type.bursts.empty())
            continue;
        // Burst elements come due whether or not the emitter is interrupted.
        double due = 0.0;
        for (std::size_t b = 0; b < type.bursts.size(); ++b)
            due += DueBursts(type.bursts[b], mBursts[t][b], t1) * type.bursts[b].count;
        if (mInterrupt)
            continue;
        double n = burst ? type.burst : 0;
        if (hi > lo && type.rate > 0.0) {
            mTypes[t].emitCarry += (hi - lo) * type.rate / 1000.0;
            const double whole = std::floor(mTypes[t].emitCarry);
            mTypes[t].emitCarry -= whole;
            n += std::min(whole, static_cast<double>(kMaxLiveParticles));
        }
        n = std::min(n + due, static_cast<double>(kMaxLiveParticles));
        const std::size_t live = mParticles.size() + added;
        const std::size_t room = kMaxLiveParticles - std::min<std::size_t>(live, kMaxLiveParticles);
        const auto count = static_cast<std::uint32_t>(std::min(static_cast<std::size_t>(n), room));
        mTypes[t].pending = count;
        added += count;
        if (type.individual)
            addedLooks += count;
    }
    if (added > 0)
        EmitPending(added, addedLooks);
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
    const double dx = static_cast<double>(xy[0]) - mPosition[0];
    const double dy = static_cast<double>(xy[1]) - mPosition[1];
    for (std::size_t t = 0; t < mTypes.size(); ++t) {
        const int follow = mDef->types[t].moveWithEmitter;
        if (follow == 0 || (follow < 0 && !mMoveParticles))
            continue;
        for (std::size_t i = Begin(t); i < mTypes[t].end; ++i) {
            mParticles[i].x = static_cast<float>(mParticles[i].x + dx);
            mParticles[i].y = static_cast<float>(mParticles[i].y + dy);
        }
    }
    mPosition[0] = xy[0];
    mPosition[1] = xy[1];
}

void Emitter::FillVertexes(const ParticleTypeDefinition& type, const Particle& p, const Look* look,
                           ParticleVertexes* out) const
{
    const float at = static_cast<float>(std::clamp(p.age / p.life, 0.0, 1.0));
    float size = 0.0f;
    Evaluate(type.size, at, 1, &size);
    float rgba[4];
    Evaluate(type.color, at, 4, rgba);
    // Only individual types have looks; a look without variation scales by 1
    // and shifts by 0.
    if (look) {
        size *= look->sizeScale;
        for (int c = 0; c < 4; ++c)
            rgba[c] += look->colorShift[c];
    }
    float u0 = type.u0;
    float v0 = type.v0;
    float u1 = type.u1;
    float v1 = type.v1;
    if (type.frames > 1) {
        double k = type.frameRate > 0.0 ? std::floor(p.age * type.frameRate / 1000.0)
                                        : std::min<double>(type.frames - 1, std::floor(p.age / p.life * type.frames));
        if (look)
            k += look->startFrame;
        // k is a whole number (or not finite): below 2^32 the remainder of
        // integers is fmod's, exactly, without the library call.
        const std::uint32_t frame = k >= 0.0 && k < 4294967296.0
                                        ? static_cast<std::uint32_t>(k) % type.frames
                                        : static_cast<std::uint32_t>(std::fmod(k, static_cast<double>(type.frames)));
        u0 += static_cast<float>(frame % type.frameColumns) * type.frameWidth;
        v0 += static_cast<float>(frame / type.frameColumns) * type.frameHeight;
        u1 = u0 + type.frameWidth;
        v1 = v0 + type.frameHeight;
    }
    const float h = 0.5f * size;
    const float x = p.x;
    const float y = p.y;
    if (!type.turns) {
        out->corners[0] = {x - h, y - h, u0, v0};
        out->corners[1] = {x + h, y - h, u1, v0};
        out->corners[2] = {x + h, y + h, u1, v1};
        out->corners[3] = {x - h, y + h, u0, v1};
    } else {
        // Turned types always have a look.
        double degrees = look->angle;
        if (!type.alignToMotion)
            degrees += look->spin * p.age / 1000.0;
        else if (p.vx != 0.0 || p.vy != 0.0)
            degrees += std::atan2(p.vy, p.vx) * (180.0 / kPi);
        double c = 1.0;
        double s = 0.0;
        TurnBy(degrees, c, s);
        // The unturned corners (-h, -h), (h, -h), (h, h), (-h, h), turned
        // clockwise on screen.
        const float hc = h * static_cast<float>(c);
        const float hs = h * static_cast<float>(s);
        out->corners[0] = {x - hc + hs, y - hs - hc, u0, v0};
        out->corners[1] = {x + hc + hs, y + hs - hc, u1, v0};
        out->corners[2] = {x + hc - hs, y + hs + hc, u1, v1};
        out->corners[3] = {x - hc - hs, y - hs + hc, u0, v1};
    }
    out->color = ColorByte(rgba[3]) << 24 | ColorByte(rgba[0]) << 16 | ColorByte(rgba[1]) << 8 | ColorByte(rgba[2]);
}

bool Emitter::NextInGroup(std::uint32_t group, std::uint32_t& place, std::uint32_t& index, ParticleVertexes* out) const
{
    if (group >= mDef->groupTypes.size())
        return false;
    const std::vector<std::uint32_t>& types = mDef->groupTypes[group];
    for (; place < types.size(); ++place, index = 0) {
        const std::uint32_t type = types[place];
        const ParticleTypeDefinition& def = mDef->types[type];
        if (index < mTypes[type].end - Begin(type)) {
            const Look* look = def.individual ? &mLooks[LookBegin(type) + index] : nullptr;
            FillVertexes(def, mParticles[Begin(type) + index], look, out);
            ++index;
            return true;
        }
    }
    return false;
}

std::uint32_t Emitter::FillFromGroup(std::uint32_t group, std::uint32_t& place, std::uint32_t& index,
                                     ParticleVertexes* out, std::uint32_t count) const
{
    std::uint32_t filled = 0;
    if (group >= mDef->groupTypes.size())
        return 0;
    const std::vector<std::uint32_t>& types = mDef->groupTypes[group];
    for (; place < types.size(); ++place, index = 0) {
        const std::uint32_t type = types[place];
        const ParticleTypeDefinition& def = mDef->types[type];
        const std::size_t begin = Begin(type);
        const std::uint32_t live = static_cast<std::uint32_t>(mTypes[type].end - begin);
        const Particle* particles = mParticles.data() + begin;
        if (def.individual) {
            const Look* looks = mLooks.data() + LookBegin(type);
            for (; index < live && filled < count; ++index)
                FillVertexes(def, particles[index], &looks[index], out + filled++);
        } else {
            for (; index < live && filled < count; ++index)
                FillVertexes(def, particles[index], nullptr, out + filled++);
        }
        // Full: the next call goes on from here.
        if (filled == count)
            break;
    }
    return filled;
}

} // namespace particles
