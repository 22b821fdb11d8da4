/*
 * Reduces a fraction with Euclid's algorithm, which leaves the divisor in x: 12 and 18 give 6,
 * stored as 2 / 3.
 */
#include "base/Ratio.h"

namespace base {

void Ratio::Set(unsigned a, unsigned b)
{
    unsigned x = a;
    unsigned y = b;
    while (y != 0) {
        const unsigned r = x % y;
        x = y;
        y = r;
    }
    // Zero only when both inputs are; returning here avoids dividing by it.
    if (x == 0) {
        mNumerator = 0;
        mDenominator = 0;
        return;
    }
    mNumerator = a / x;
    mDenominator = b / x;
}

} // namespace base
