#pragma once

namespace base {

// A fraction kept in lowest terms.
class Ratio
{
public:
    Ratio() = default;
    Ratio(unsigned a, unsigned b) { Set(a, b); }

    // Divides both by their greatest common divisor; (0, 0) has none and is
    // stored as 0 / 0.
    void Set(unsigned a, unsigned b);

    unsigned mNumerator = 0;
    unsigned mDenominator = 0;
};

} // namespace base
