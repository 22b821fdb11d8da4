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

// Where new particles of a type start, around the emitter's position.
enum class EmissionShape : std::uint8_t
{
    Point,
    Line,
    Circle,
    Ring,
    Rectangle,
};

// A timed group of new particles: `count` at `at` + k * `interval` after the
// start of the emission interval, k = 0 .. `repeat`.
struct BurstDefinition
{
    double at = 0.0; // ms
    std::uint32_t count = 0;
    double repeat = 0.0;     // further bursts; infinity: without end
    double interval = 100.0; // ms, at least 1
};

struct ParticleTypeDefinition
{
    std::uint32_t atlas = 0;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f; // frame 0 in texture coordinates
    bool intense = false;
    double rate = 0.0;          // particles per second during the emission interval
    std::uint32_t burst = 0;    // particles at each start of the emission interval
    double life = 1000.0;       // ms
    double lifeVariation = 0.0; // ms, +/-
    double speed = 0.0;         // pixels per second
    double speedVariation = 0.0;
    double direction = 0.0;  // degrees, clockwise on screen from +x
    double spread = 0.0;     // degrees, full width of the cone
    Curve size;              // one component: the quad's side in pixels
    Curve color;             // four components: r, g, b, a in 0..255
    std::uint32_t group = 0; // index of its (atlas, intense) rendered list

    // Motion.
    double accelerationX = 0.0, accelerationY = 0.0; // pixels per ms per ms
    double drag = 0.0;                               // per ms
    Curve speedScale;                                // empty: a factor of 1
    int moveWithEmitter = -1;                        // -1: as the emitter's position mode; 0 never; 1 always

    // Rotation of the quad.
    double angle = 0.0;          // degrees
    double angleVariation = 0.0; // degrees, +/-
    double spin = 0.0;           // degrees per second
    double spinVariation = 0.0;
    bool alignToMotion = false;

    // Emission shape, turned by the emitter's direction.
    EmissionShape shape = EmissionShape::Point;
    double shapeWidth = 0.0, shapeHeight = 0.0;       // pixels
    double shapeRadius = 0.0, shapeInnerRadius = 0.0; // pixels, inner <= outer
    bool shapeEdge = false;
    bool radial = false;

    // Per-particle variation of the look.
    float sizeVariation = 0.0f;                         // fraction, +/-
    float colorVariation[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // r, g, b, a, +/-

    // Frame animation over a grid of frames the size of frame 0.
    std::uint32_t frames = 1;
    std::uint32_t frameColumns = 1;
    double frameRate = 0.0; // frames per second; 0: once over the life
    bool randomFrame = false;
    float frameWidth = 1.0f, frameHeight = 1.0f; // one grid cell in texture coordinates

    std::vector<BurstDefinition> bursts;

    // Derived when read: which of the costlier steps the type needs.
    bool moves = false;      // acceleration, drag or a speed scale
    bool turns = false;      // any rotation
    bool varies = false;     // size or colour variation
    bool individual = false; // turns, varies or starts on a random frame: each particle keeps its own look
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
    double warmup = 0.0; // ms run through at the first update after a start
    std::vector<ParticleTypeDefinition> types;
    std::uint32_t groupCount = 0;
    // Per rendered list, the types in it in type order.
    std::vector<std::vector<std::uint32_t>> groupTypes;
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
