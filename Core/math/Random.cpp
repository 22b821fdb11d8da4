/*
 * Hashes a 32-bit seed and scales the result to a unit, symmetric or caller-given range. The
 * scaled draws go through NextHash and share one static counter: a nonzero seed sets it, zero
 * advances it. Random itself leaves the counter alone.
 */
#include "math/Random.h"

namespace math {

namespace {

constexpr uint32_t kSeedMix = 0xBC602F;
constexpr uint32_t kGolden = 0x9E3779B9;
constexpr float kInv2Pow32 = 2.3283064365386963e-10f; // 2^-32, exact
constexpr double kUint32Max = 4294967295.0;

// The seed actually used is stored back, so zero-seed draws count up from it.
uint32_t NextHash(uint32_t seed)
{
    uint32_t& counter = RandomSeed();
    // Seed 7 followed by 0 hashes 7, then 8.
    counter = seed != 0 ? seed : counter + 1;
    return Random(counter);
}

} // namespace

uint32_t Random(uint32_t seed)
{
    uint32_t a = seed ^ kSeedMix;
    uint32_t c = a * kGolden;
    // Mixes c with itself rotated left by 6 bits.
    uint32_t b = c ^ ((c << 6) | (c >> 26));
    uint32_t d = b * kGolden;
    return d + ((d << 5) ^ (d >> 12));
}

uint32_t& RandomSeed()
{
    static uint32_t aSeed = 0;
    return aSeed;
}

float RandomUnit(uint32_t seed)
{
    // Hashes near 2^32 round up in float, so exactly 1 is possible.
    return static_cast<float>(NextHash(seed)) * kInv2Pow32;
}

double RandomUnitD(uint32_t seed)
{
    return NextHash(seed) / kUint32Max;
}

float RandomSymmetric(uint32_t seed)
{
    float h = static_cast<float>(NextHash(seed));
    return (h + h) * kInv2Pow32 - 1.0f;
}

double RandomSymmetricD(uint32_t seed)
{
    // The double factor comes first, so doubling cannot overflow 32 bits.
    return 2.0 * NextHash(seed) / kUint32Max - 1.0;
}

float RandomInterval(float a, float b, uint32_t seed)
{
    return (b - a) * static_cast<float>(NextHash(seed)) * kInv2Pow32 + a;
}

double RandomIntervalD(double a, double b, uint32_t seed)
{
    return (b - a) * NextHash(seed) / kUint32Max + a;
}

} // namespace math
