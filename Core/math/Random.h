#pragma once
// The engine's only random-number generator: a hash of a process-wide
// counter. Every caller passes seed 0, so the n-th draw of a run hashes n and
// each run draws the same sequence. A non-zero seed s makes that draw hash s
// and later zero-seed draws continue at s + 1.
#include <cstdint>

namespace math {

// The hash; does not touch the counter.
uint32_t Random(uint32_t seed);
// The counter (0 at start); tests reset it.
uint32_t& RandomSeed();

// [0, 1]; 1.0 is reachable because float(H) rounds up near 2^32.
float RandomUnit(uint32_t seed = 0);
double RandomUnitD(uint32_t seed = 0);
// [-1, 1].
float RandomSymmetric(uint32_t seed = 0);
double RandomSymmetricD(uint32_t seed = 0);
// [a, b]; b itself is reachable.
float RandomInterval(float a, float b, uint32_t seed = 0);
double RandomIntervalD(double a, double b, uint32_t seed = 0);

} // namespace math
