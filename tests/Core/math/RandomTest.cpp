/*
 * Checks a generator whose draws are hashes of a counter. A pure function turns a seed into 32
 * bits, and the draw functions scale those bits to a unit, symmetric or chosen range in float or
 * double. A draw with seed 0 steps the shared counter and hashes its new value, while a non-zero
 * seed is hashed itself and left in the counter. Because the counter is global, the fixture zeroes
 * it around each test, and the expected draws are then the hashes of 1, 2, 3 and so on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "math/Random.h"

namespace {

class RandomTest : public ::testing::Test
{
protected:
    void SetUp() override { math::RandomSeed() = 0; }
    void TearDown() override { math::RandomSeed() = 0; }
};

// Lets floats be compared bit for bit, so a difference in the last place or in the sign of zero
// fails the test.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST_F(RandomTest, HashOfKnownSeeds)
{
    struct Case { uint32_t seed; uint32_t hash; };
    const Case cases[] = {
        {0, 0x09449553u}, {1, 0x20B1B623u}, {2, 0x71CABD6Fu}, {3, 0x0CF6A810u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(math::Random(c.seed), c.hash) << "seed " << c.seed;
    EXPECT_EQ(math::RandomSeed(), 0u) << "the bare hash must not touch the counter";
}

TEST_F(RandomTest, FirstZeroSeedDrawsOfARun)
{
    const float expected[] = {0.12771167f, 0.44449982f, 0.050638679f};
    for (float e : expected)
        EXPECT_EQ(Bits(math::RandomUnit(0)), Bits(e));
    EXPECT_EQ(math::RandomSeed(), 3u);

    math::RandomSeed() = 0;
    for (uint32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(math::RandomUnitD(0), math::Random(n) / 4294967295.0);
}

TEST_F(RandomTest, NonZeroSeedRestartsTheCount)
{
    math::RandomUnit(7);
    EXPECT_EQ(math::RandomSeed(), 7u);
    float next = math::RandomUnit(0);
    EXPECT_EQ(Bits(next), Bits(static_cast<float>(math::Random(8)) * 2.3283064365386963e-10f));
    EXPECT_EQ(math::RandomSeed(), 8u);
}

TEST_F(RandomTest, EveryDrawKindAdvancesTheSameCounter)
{
    float h1 = static_cast<float>(math::Random(1));
    EXPECT_EQ(math::RandomSymmetric(0), (h1 + h1) * 2.3283064365386963e-10f - 1.0f);
    EXPECT_EQ(math::RandomSymmetricD(0), 2.0 * math::Random(2) / 4294967295.0 - 1.0);
    float h3 = static_cast<float>(math::Random(3));
    EXPECT_EQ(math::RandomInterval(2.0f, 6.0f, 0), 4.0f * h3 * 2.3283064365386963e-10f + 2.0f);
    EXPECT_EQ(math::RandomIntervalD(-1.0, 1.0, 0), 2.0 * math::Random(4) / 4294967295.0 - 1.0);
    EXPECT_EQ(math::RandomSeed(), 4u);
}

TEST_F(RandomTest, RangesHoldOverManyDraws)
{
    for (int i = 0; i < 2000; ++i) {
        float u = math::RandomUnit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        float s = math::RandomSymmetric();
        EXPECT_GE(s, -1.0f);
        EXPECT_LE(s, 1.0f);
        float r = math::RandomInterval(-3.0f, 5.0f);
        EXPECT_GE(r, -3.0f);
        EXPECT_LE(r, 5.0f);
    }
}

TEST_F(RandomTest, TopOfTheHashRangeReachesTheUpperBound)
{
    // float(H) rounds up to 2^32 for H >= 2^32 - 128: callers that make an
    // index from a unit draw must clamp it.
    const uint32_t seed = 26244664;
    // 0xFFFFFFA2 is 2^32 - 94, so the float conversion gives 2^32 and the scaled draw is exactly
    // 1. The double draw keeps all 32 bits and divides by 2^32 - 1, which leaves it just below 1.
    ASSERT_EQ(math::Random(seed), 0xFFFFFFA2u);
    EXPECT_EQ(math::RandomUnit(seed), 1.0f);
    EXPECT_EQ(math::RandomInterval(2.0f, 6.0f, seed), 6.0f);
    EXPECT_LT(math::RandomUnitD(seed), 1.0);
}

} // namespace
