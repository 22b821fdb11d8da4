/*
 * Shows that Ratio::Set divides both numbers by their greatest common divisor: 1366 and 768 share
 * 2, which gives 683 / 384.
 */
#include "base/Ratio.h"

#include <gtest/gtest.h>

namespace {

TEST(RatioTest, KeepsLowestTerms)
{
    struct Case
    {
        unsigned a, b, numerator, denominator;
    };
    // When one number is zero the other is the divisor, so 0 and 5 become 0 / 1.
    const Case cases[] = {
        {1024, 768, 4, 3},
        {1366, 768, 683, 384},
        {0, 5, 0, 1},
        {5, 0, 1, 0},
        {7, 7, 1, 1},
        // No divisor: stored as 0 / 0 instead of dividing by zero.
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        base::Ratio r;
        r.Set(c.a, c.b);
        EXPECT_EQ(r.mNumerator, c.numerator) << c.a << "/" << c.b;
        EXPECT_EQ(r.mDenominator, c.denominator) << c.a << "/" << c.b;
    }
}

} // namespace
