/*
 * Parses numbers from the start of a text and adds integers without overflow. Both scanners skip
 * leading space, ignore what follows the number and leave the output untouched when they return
 * false.
 */
#include "td/data/ScanNumber.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace td {

namespace {

const char* SkipSpace(const char* text)
{
    // The cast matters because isspace is undefined for negative char values.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

} // namespace

bool ScanInt(const char* text, int& out)
{
    if (text == nullptr)
        return false;
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    // Accumulated as a negative number, whose range reaches INT_MIN.
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Further digits are skipped once the value is at or below INT_MIN, so the long long
        // cannot overflow.
        if (value > -static_cast<long long>(INT_MAX) - 1)
            value = value * 10 - (*p - '0');
    }
    if (!negative)
        value = -value;
    // "2147483648" ends here as 2147483647, while "-2147483648" fits and passes unchanged.
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    out = static_cast<int>(value);
    return true;
}

bool ScanFloat(const char* text, float& out)
{
    if (text == nullptr)
        return false;
    const char* p = SkipSpace(text);
    char* end = nullptr;
    const float value = std::strtof(p, &end);
    // strtof sets end to the start when it converts nothing.
    if (end == p)
        return false;
    out = value;
    return true;
}

int SaturatedSum(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

} // namespace td
