#pragma once
// Float to int towards zero without undefined behaviour, under the two rules
// the engine and the game need. Both give 0 for NaN.
namespace math {

// Held to the int range: a price or count too large stays out of reach.
inline int TruncToIntClamped(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// 0 beyond the int range: a rectangle from bad data draws nothing rather
// than a huge one.
inline int TruncToIntOrZero(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return static_cast<int>(v);
}

} // namespace math
