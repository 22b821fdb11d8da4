/*
 * Holds two double-to-int conversions to one table: both drop the fraction, and outside the int
 * range one stops at the nearer limit while the other gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Truncate.h"

namespace {

struct TruncCase {
    double value;
    int clamped;
    int orZero;
};

TEST(TruncateTest, BothRulesAgreeInsideTheIntRangeAndPartBeyondIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The range applies to the truncated value, so 2147483647.9 still fits while 2147483648.0 does
    // not. NaN gives 0 under both rules.
    const TruncCase cases[] = {
        {0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.0, 2147483647, 2147483647},
        {2147483647.9, 2147483647, 2147483647},
        {-2147483648.0, -2147483647 - 1, -2147483647 - 1},
        {-2147483648.9, -2147483647 - 1, -2147483647 - 1},
        {2147483648.0, 2147483647, 0},
        {-2147483649.0, -2147483647 - 1, 0},
        {1e30, 2147483647, 0},
        {-1e30, -2147483647 - 1, 0},
        {inf, 2147483647, 0},
        {-inf, -2147483647 - 1, 0},
        {std::nan(""), 0, 0},
        {double(3.0e9f), 2147483647, 0},
    };
    for (const TruncCase& c : cases) {
        EXPECT_EQ(c.clamped, math::TruncToIntClamped(c.value)) << c.value;
        EXPECT_EQ(c.orZero, math::TruncToIntOrZero(c.value)) << c.value;
    }
}

} // namespace
