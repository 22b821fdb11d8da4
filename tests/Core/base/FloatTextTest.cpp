/*
 * Tables of format, value and expected text pin down how doubles are printed in the shortest (%g),
 * fixed (%f) and exponent (%e) forms. Exponents have at least three digits, and special values are
 * printed as words. Several rows differ from the standard printf, so code that relies on this text
 * must follow the tables.
 */
#include "base/Format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Case
{
    const wchar_t* format;
    double value;
    const wchar_t* expected;
};

// The formatter converts itself to a string on return, after its one argument has been fed in.
std::wstring Format(const wchar_t* format, double value)
{
    return base::str_format<wchar_t>(format) % value;
}

// A failed row does not stop the loop, so the message names its format and value.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.expected) << "format \"" << c.format << "\" value " << c.value;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(FloatText, ShortestForm)
{
    // Six significant digits are the default: 123456.7 has exponent 5 and rounds to 123457, while
    // 1234567 has exponent 6 and becomes 1.23457e+006. Below 0.0001 the exponent form is used as
    // well. Asking for ten digits of 2/3 gives seven, zero gets no sign even with a plus flag, and
    // %d with a double prints like %g.
    Check({
        {L"%g", 0, L"0"},
        {L"%g", 1, L"1"},
        {L"%g", 0.5, L"0.5"},
        {L"%g", 123.456, L"123.456"},
        {L"%g", -2.5, L"-2.5"},
        {L"%g", 2.0 / 3.0, L"0.666667"},
        {L"%g", 255, L"255"},
        {L"%g", 123456.7, L"123457"},
        {L"%g", 1234567, L"1.23457e+006"},
        {L"%g", 1000000, L"1e+006"},
        {L"%g", 1.5e10, L"1.5e+010"},
        {L"%g", 1e200, L"1e+200"},
        {L"%g", 0.0001, L"0.0001"},
        {L"%g", 0.00005, L"5e-005"},
        {L"%g", 0.000123456, L"0.000123456"},
        {L"%g", 9.9999999, L"10"},
        {L"%g", 99.9999999, L"100"},
        {L"%g", 0.01f, L"0.01"},
        {L"%g", 0.3f, L"0.3"},
        {L"%G", 1.5e10, L"1.5E+010"},
        {L"%d", 2.5, L"2.5"},
        {L"%.3g", 123.456, L"123"},
        {L"%.2g", 123.456, L"1.2e+002"},
        {L"%.2g", 9.96, L"10"},
        {L"%.1g", 12.5, L"1e+001"},
        {L"%.10g", 2.0 / 3.0, L"0.6666667"},
        {L"%+g", 2.5, L"+2.5"},
        {L"% g", 2.5, L" 2.5"},
        {L"%+g", 0, L"0"},
        {L"%+g", -0.0, L"0"},
    });
}

TEST(FloatText, FixedForm)
{
    // A precision of 0 counts as none given, so %.0f prints six decimals. The zero flag does not
    // fill floating values: 3.14 in width 8 gets four spaces. 1e19 is still below 2^64, about
    // 1.84e19, and stays in the fixed form.
    Check({
        {L"%f", 123.456, L"123.456000"},
        {L"%.2f", 123.456, L"123.46"},
        {L"%.0f", 123.456, L"123.456000"},
        {L"%f", -2.5, L"-2.500000"},
        {L"%f", -0.5, L"-0.500000"},
        {L"%f", 0, L"0.000000"},
        {L"%f", -0.0, L"0.000000"},
        {L"%f", 0.000123456, L"0.000123"},
        {L"%+.1f", 2.26, L"+2.3"},
        {L"%08.2f", 3.14159, L"    3.14"},
        {L"%f", 1e19, L"10000000000000000000.000000"},
    });
}

TEST(FloatText, ExponentForm)
{
    Check({
        {L"%e", 123.456, L"1.234560e+002"},
        {L"%E", 123.456, L"1.234560E+002"},
        {L"%.2e", 123.456, L"1.23e+002"},
        {L"%e", 0, L"0.000000e+000"},
        {L"%e", 1e200, L"1.000000e+200"},
        {L"%e", 0.00005, L"5.000000e-005"},
        {L"%e", -2.5, L"-2.500000e+000"},
    });
}

TEST(FloatText, SpecialsIgnoreSignFlags)
{
    // Infinity carries its plus with either sign flag and NaN gets none, but width still counts:
    // NaN in width 6 gets three spaces, on the right when left aligned.
    Check({
        {L"%g", kNaN, L"NaN"},
        {L"%+e", kNaN, L"NaN"},
        {L"% f", kInf, L"+INF"},
        {L"%+g", kInf, L"+INF"},
        {L"%e", -kInf, L"-INF"},
        {L"%f", -kInf, L"-INF"},
        {L"%6g", kNaN, L"   NaN"},
        {L"%-6g|", kNaN, L"NaN   |"},
    });
}

// A mantissa that rounds up to 10 moves into the exponent.
TEST(FloatText, ExponentMantissaStaysBelowTen)
{
    // For 9.996 with two decimals the mantissa rounds to 10.00, so it is written as 1.00 and the
    // exponent goes from 0 to 1.
    Check({
        {L"%e", 9.9999999, L"1.000000e+001"},
        {L"%.2e", 9.996, L"1.00e+001"},
        {L"%e", 0.1, L"1.000000e-001"},
        {L"%e", 1e-5, L"1.000000e-005"},
        {L"%e", -99.99999999, L"-1.000000e+002"},
    });
}

// Magnitudes from 2^64 up do not fit the integer part of the fixed form.
TEST(FloatText, FixedFormOfHugeValuesUsesTheExponentForm)
{
    // The first value is exactly 2^64, one more than 64 unsigned bits hold. The precision carries
    // over: %.2f gives two decimals in the exponent form too.
    Check({
        {L"%f", 18446744073709551616.0, L"1.844674e+019"},
        {L"%f", 1e20, L"1.000000e+020"},
        {L"%.2f", -1e300, L"-1.00e+300"},
        {L"%f", DBL_MAX, L"1.797693e+308"},
    });
}

// Scaling a subnormal value to its digits must not pass through infinity.
TEST(FloatText, SubnormalValues)
{
    // This is about 4.94e-324. One factor of 10^324 would be infinite, since the largest double is
    // about 1.8e308.
    const double smallest = std::numeric_limits<double>::denorm_min();
    Check({
        {L"%g", smallest, L"4.94066e-324"},
        {L"%e", smallest, L"4.940656e-324"},
        {L"%g", DBL_MIN, L"2.22507e-308"},
        {L"%f", smallest, L"0.000000"},
    });
}

TEST(FloatText, NarrowTextPrintsAlike)
{
    EXPECT_EQ(std::string(base::str_format<char>("%g|%.2f|%e") % 0.5f % 3.14159 % 123.456), "0.5|3.14|1.234560e+002");
}

} // namespace
