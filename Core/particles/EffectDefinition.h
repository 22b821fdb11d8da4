#pragma once
// What an effects file defines, as read by EffectsFileReader: plain data,
// shared read-only by every emitter made from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace particles {

// A value over a particle's life: keys at life fractions 0..1, sorted, linear
// in between, held flat before the first key and after the last.
struct CurveKey
{
    float at = 0.0f;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
using Curve = std::vector<CurveKey>;

struct ParticleTypeDefinition
{
    std::uint32_t atlas = 0;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f; // frame in texture coordinates
    bool intense = false;
    double rate = 0.0;          // particles per second during the emission interval
    std::uint32_t burst = 0;    // particles at each start of the emission interval
    double life = 1000.0;       // ms
    double lifeVariation = 0.0; // ms, +/-
    double speed = 0.0;         // pixels per second
    double speedVariation = 0.0;
    double direction = 0.0;     // degrees, clockwise on screen from +x
    double spread = 0.0;        // degrees, full width of the cone
    Curve size;                 // one component: the quad's side in pixels
    Curve color;                // four components: r, g, b, a in 0..255
    std::uint32_t group = 0;    // index of its (atlas, intense) rendered list
};

struct EmitterDefinition
{
    std::string name;
    double delay = 0.0;       // ms from the start to the emission interval
    double duration = 1000.0; // ms, length of the emission interval
    int loop = 0;
    double step = 1000.0 / 60.0; // ms, the emitter's own update time
    bool interpolation = false;
    bool random = true;
    std::vector<ParticleTypeDefinition> types;
    std::uint32_t groupCount = 0;
    std::uint64_t seed = 0; // the fixed seed used with random mode off
};

struct AtlasDefinition
{
    std::string file;
    int width = 0;
    int height = 0;
};

struct FolderDefinition
{
    struct Entry
    {
        bool isEmitter = false;
        std::uint32_t index = 0; // into the file's folders or this folder's emitters
    };
    std::string name;
    std::uint32_t parent = 0; // the root is its own parent
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<const EmitterDefinition>> emitters;
};

struct EffectsFile
{
    bool hasName = false;
    std::string name;
    std::vector<AtlasDefinition> atlases;
    std::vector<FolderDefinition> folders; // [0] is the root
};

} // namespace particles
