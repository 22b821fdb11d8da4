#pragma once
// The particle runtime as the engine's particle front end sees it: every call
// render::ParticleSystem and render::ParticleEmitter make of it, and nothing
// more. The front end reaches it only through particles::GetRuntime(), so
// tests can install a scripted fake with particles::SetRuntime().
//
// Our implementation is particles::EffectsRuntime (EffectsRuntime.h); the
// effects file format it reads is described in docs/particle-effects.md.
//
// All calls run on the main thread. Times are milliseconds, angles degrees,
// positions screen pixels (y grows downwards).
#include <cstdint>

namespace particles {

// 0 is never a valid emitter handle.
using EmitterHandle = std::uint32_t;
// Values below 1 are never a valid file handle.
using FileHandle = int;

// FindFirst's mode: enumerate both folders and emitters.
constexpr int kFindFoldersAndEmitters = 3;

// Loop modes (SetLoopMode).
enum : int
{
    kLoopOnce = 0,    // the emission interval runs once; the emitter then finishes
    kLoopRepeat = 1,  // the emission interval starts over each time it ends
    kLoopForever = 2, // the emitter keeps emitting after its interval's end
};

// Filled by FindFirst / FindNext; the cursor belongs to the runtime.
struct FindRecord
{
    std::uint32_t cursor = 0;
    std::uint32_t folder = 0;    // the runtime's folder being enumerated
    std::uint32_t isEmitter = 0; // non-zero: the entry is an emitter; 0: a folder
};

// Filled by GetStaticAtlas.
struct StaticAtlas
{
    const char* file = nullptr; // atlas image file name, valid while the runtime lives
    int width = 0;              // pixel size declared by the effects file
    int height = 0;
};

// One rendered particle list: the live particles of one emitter that share a
// static atlas and a blend. Filled by CreateFirst/NextRenderedParticlesList.
struct RenderedList
{
    std::uint32_t count = 0; // particles in this list; 0 ends the enumeration
    std::uint32_t atlas = 0; // static atlas number
    bool intense = false;    // additive blending
    // The runtime's cursor: the emitter and the next list to hand out.
    EmitterHandle emitter = 0;
    std::uint32_t next = 0;
};

// One particle of the current list: the quad's corners in the order
// top-left, top-right, bottom-right, bottom-left, then its colour.
struct ParticleVertexes
{
    struct Corner
    {
        float x, y, u, v;
    };
    Corner corners[4];
    std::uint32_t color; // A in bits 24-31, R 16-23, G 8-15, B 0-7
};

class Runtime
{
public:
    virtual ~Runtime() = default;

    // Opens an effects file from its bytes followed by a zero byte. The runtime
    // copies what it keeps: the bytes may be freed at once. Files are never
    // closed. Below 1 when the data is not an effects file.
    virtual FileHandle OpenFileInMemory(const void* data) = 0;

    // "" is the root, ".." the parent, anything else a child of the current
    // folder. 0 on success.
    virtual int SetCurrentFolder(FileHandle file, const char* folder) = 0;
    // Entries of the current folder in file order; null after the last one.
    // Names stay valid as long as the runtime lives.
    virtual const char* FindFirst(FileHandle file, FindRecord* record, int mode) = 0;
    virtual const char* FindNext(FileHandle file, FindRecord* record) = 0;
    // A new emitter for the emitter of that name in the current folder; 0 when
    // there is none.
    virtual EmitterHandle LoadEmitter(FileHandle file, const char* name) = 0;

    // The effects file's own texture name, or null.
    virtual const char* GetFileName(FileHandle file) = 0;
    virtual bool HasTextures(FileHandle file) = 0;
    virtual int GetStaticAtlasCount(FileHandle file) = 0;
    // 0 on success.
    virtual int GetStaticAtlas(FileHandle file, int index, StaticAtlas* atlas) = 0;

    virtual void SetInterpolationMode(EmitterHandle emitter, bool on) = 0;
    virtual bool IsInterpolationMode(EmitterHandle emitter) = 0;
    virtual void SetLoopMode(EmitterHandle emitter, int mode) = 0;
    // Off: every run of the emitter draws the same random sequence.
    virtual void SetRandomMode(EmitterHandle emitter, bool on) = 0;

    // A new independent copy, with the same definition and state; 0 on failure.
    virtual EmitterHandle DuplicateEmitter(EmitterHandle emitter) = 0;
    virtual void UnloadEmitter(EmitterHandle emitter) = 0;

    // Whether the emitter has a first interval that starts after its start.
    virtual bool IsInterval1(EmitterHandle emitter) = 0;
    // Between the start of the emission interval and the emitter's end.
    virtual bool InInterval(EmitterHandle emitter) = 0;
    virtual bool IsInterrupt(EmitterHandle emitter) = 0;
    // Drops every particle and puts the emitter at the start of its emission
    // interval. The front end passes (1.0, null); our runtime ignores both.
    virtual void EmitterToInterval1(EmitterHandle emitter, float speed, const char* reserved) = 0;
    // Drops every particle and puts the emitter at its very start.
    virtual void Restart(EmitterHandle emitter) = 0;
    // While set, no new particles are created; the live ones go on.
    virtual void SetInterrupt(EmitterHandle emitter, bool on) = 0;
    // Drops every particle; the emitter has ended.
    virtual void Stop(EmitterHandle emitter) = 0;

    // The emitter's own time step in milliseconds.
    virtual double GetUpdateTime(EmitterHandle emitter) = 0;
    // Advances by milliseconds; false when the emitter has finished (no more
    // emission to come and no live particle) or the handle is unknown.
    virtual bool Update(EmitterHandle emitter, double milliseconds) = 0;
    // Advances by a frame of `seconds`, as these calls do it: with
    // interpolation mode the emitter follows the caller's clock, without it
    // the emitter moves by its own step whatever time passed. A runtime may
    // do it faster.
    virtual bool UpdateByFrame(EmitterHandle emitter, double seconds)
    {
        const double step = IsInterpolationMode(emitter) ? seconds * 1000.0 : GetUpdateTime(emitter);
        return Update(emitter, step);
    }
    // Whether the calls for distinct emitters (their updates, stops,
    // positions and states) may run on several threads at once, while
    // nothing loads, copies or unloads an emitter meanwhile.
    virtual bool EmittersSideBySide() const { return false; }

    virtual void GetEmitterPosition(EmitterHandle emitter, float* xy) = 0;
    virtual void SetEmitterPosition(EmitterHandle emitter, const float* xy) = 0;
    // True: live particles move along when the position changes; false: only
    // new particles start at the new position.
    virtual void SetEmitterPositionMode(EmitterHandle emitter, bool moveParticles) = 0;
    // Turns the emitter's emission direction, in degrees clockwise on screen.
    virtual void SetEmitterDirection(EmitterHandle emitter, const float* degrees) = 0;

    // The rendered lists of an emitter, one per (atlas, intense) pair in the
    // order of the emitter's particle types; the enumeration ends with a list
    // of count 0. Each call makes the filled list the current one.
    virtual void CreateFirstRenderedParticlesList(EmitterHandle emitter, RenderedList* list) = 0;
    virtual void CreateNextRenderedParticlesList(RenderedList* list) = 0;
    // The next particle of the current list.
    virtual void GetNextParticleVertexes(ParticleVertexes* vertexes) = 0;
    // The next `count` particles of the current list, as that many calls of
    // GetNextParticleVertexes give them; a runtime may do it faster.
    virtual void FillNextParticleVertexes(ParticleVertexes* vertexes, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            GetNextParticleVertexes(vertexes + i);
    }

    // A hint that the emitter is updated soon: false asks for the emitter
    // itself, true (once that has had time to arrive) for what its update
    // reads next. Changes nothing; a runtime may ignore it.
    virtual void Prefetch(EmitterHandle, bool) {}
};

namespace detail {
// The runtime in use once asked for; null until then.
extern Runtime* gRuntime;
Runtime& FirstRuntime();
} // namespace detail

// The runtime the front end uses: the one set last, else our own. Inline,
// as every call of the front end, thousands a frame, asks for it.
inline Runtime& GetRuntime()
{
    Runtime* runtime = detail::gRuntime;
    return runtime ? *runtime : detail::FirstRuntime();
}
// Installs a runtime (not owned); null restores our own.
void SetRuntime(Runtime* runtime);

} // namespace particles
