#pragma once
// A keyed curve of one float over time, evaluated the way LightWave scene
// envelopes are: per-key span shapes (TCB, Hermite, Bezier, linear, stepped,
// 2D Bezier) and a behaviour before the first and after the last key.
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"

namespace base {
class ByteReader;
class Stream;
} // namespace base

namespace animation {

class Envelope
{
public:
    // Behaviour outside the keys.
    enum EBehavior : unsigned
    {
        BEH_RESET = 0,    // 0 outside the keys
        BEH_CONSTANT = 1, // the end key's value
        BEH_REPEAT = 2,
        BEH_OSCILLATE = 3,
        BEH_OFFSET_REPEAT = 4, // repeat, shifted by the value change per span
        BEH_LINEAR = 5         // extends the end key's tangent
    };

    // Shape of the span that ends at a key.
    enum EShape : unsigned
    {
        SHAPE_TCB = 0,
        SHAPE_HERMITE = 1,
        SHAPE_BEZIER = 2,
        SHAPE_LINEAR = 3,
        SHAPE_STEPPED = 4,
        SHAPE_BEZIER_2D = 5
    };

    // Nine 32-bit words, stored as they are in animation files.
    // p by shape: TCB tension, continuity, bias in p[0..2]; Hermite and
    // Bezier incoming and outgoing tangent in p[0], p[1]; 2D Bezier incoming
    // time and value offsets in p[0], p[1], outgoing in p[2], p[3].
    // p[4] and p[5] are carried and never read.
    struct tagEnvKey
    {
        float value;
        float time; // seconds
        unsigned shape;
        float p[6];
    };
    static constexpr unsigned KEY_RECORD_SIZE = 36; // bytes

    unsigned mPreBehavior = BEH_RESET;
    unsigned mPostBehavior = BEH_RESET;
    std::vector<tagEnvKey> mKeys; // non-decreasing times assumed

    Envelope() = default;

    // Binary record: u32 key count, u32 pre, u32 post, then the key records.
    ZUResultEnum LoadFromSteam(base::Stream& stream);
    // The same record at the reader's position.
    ZUResultEnum LoadFromSteam(base::ByteReader& in);
    // The envelope block of a LightWave scene file.
    ZUResultEnum LoadFromString(const std::string& text);

    float CalculateVal(float t) const;

    float Range(float v, float lo, float hi, int* n) const;
    float Outgoing(const tagEnvKey& key0, const tagEnvKey& key1, const tagEnvKey* previous) const;
    float Incoming(const tagEnvKey& key0, const tagEnvKey& key1, const tagEnvKey* next) const;
    void Hermite(float u, float* h1, float* h2, float* h3, float* h4) const;
    float Bezier(float a, float b, float c, float d, float s) const;
    float Bez2Time(float x0, float x1, float x2, float x3, float t, float* lo, float* hi) const;
    float Bez2(const tagEnvKey& key0, const tagEnvKey& key1, float t) const;
};

static_assert(sizeof(Envelope::tagEnvKey) == Envelope::KEY_RECORD_SIZE, "key record is nine words");

} // namespace animation
