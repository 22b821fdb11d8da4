#pragma once
// Text of a double in the formatter's three forms: shortest ("%g"), exponent
// ("%e") and fixed ("%f"). At most seven digits of precision, three-digit
// exponents, blank fill only.
#include "base/FormatPrint.h"

#include <cmath>
#include <cstdint>

namespace base {

// Characters followed by the count written; appends past the end are dropped.
template <class Ch, unsigned N>
struct fixedbuf
{
    Ch data[N];
    unsigned count = 0;

    void clear() { count = 0; }
    void append(Ch c)
    {
        if (count < N)
            data[count++] = c;
    }
};

namespace detail {
namespace fmtprint {

constexpr unsigned kFloatBufSize = 256;
constexpr unsigned kMaxFloatPrecision = 7;
constexpr unsigned kDefaultFloatPrecision = 6;
constexpr unsigned kExponentDigits = 3;
constexpr unsigned kMaxExponent = 999;
// Magnitudes from here up no longer fit the 64-bit integer part of the fixed
// form; they are printed in the exponent form instead.
constexpr double kFixedFormLimit = 18446744073709551616.0; // 2^64
// Above this |exponent| a power of ten is no longer a finite double, so
// scaling is done in two halves.
constexpr int kMaxSingleStepPower = 300;

template <class Ch>
using floatbuf = fixedbuf<Ch, kFloatBufSize>;

namespace impl {

// value x base^k, in two halves when base^k alone would leave the range of
// doubles (subnormal values scale without passing through infinity).
inline double scale_by_power(double value, double base, int k)
{
    if (k > kMaxSingleStepPower || k < -kMaxSingleStepPower)
    {
        const int half = k / 2;
        return value * std::pow(base, half) * std::pow(base, k - half);
    }
    return value * std::pow(base, k);
}

template <class Ch>
void append_uint64(floatbuf<Ch>& buf, std::uint64_t value)
{
    Ch digits[20];
    unsigned n = 0;
    do
    {
        digits[n++] = static_cast<Ch>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        buf.append(digits[--n]);
}

template <class Ch>
void append_sign(floatbuf<Ch>& buf, const stateblock& state, double value)
{
    if (value < 0)
        buf.append(Ch('-'));
    else if (state.sign)
        buf.append(Ch('+'));
    else if (state.space)
        buf.append(Ch(' '));
}

template <class Ch>
void append_exponent(floatbuf<Ch>& buf, const stateblock& state, int exponent)
{
    buf.append(Ch(state.upper ? 'E' : 'e'));
    buf.append(Ch(exponent < 0 ? '-' : '+'));
    const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    buf.append(magnitude > kMaxExponent ? Ch('9') : static_cast<Ch>('0' + magnitude / 100 % 10));
    buf.append(static_cast<Ch>('0' + magnitude / 10 % 10));
    buf.append(static_cast<Ch>('0' + magnitude % 10));
}

// Decimal exponent estimate of a > 0: trunc(log10 a), one less below 1.
inline int rough_exponent(double a)
{
    int e = static_cast<int>(std::trunc(std::log10(a)));
    if (a < 1)
        --e;
    return e;
}

} // namespace impl

// NaN and infinities print alike in every form, whatever the flags.
template <class Ch>
bool test_for_fp_specials(floatbuf<Ch>& buf, const double& value, Ch)
{
    const char* text = nullptr;
    if (std::isnan(value))
        text = "NaN";
    else if (std::isinf(value))
        text = std::signbit(value) ? "-INF" : "+INF";
    if (!text)
        return false;
    for (; *text; ++text)
        buf.append(static_cast<Ch>(*text));
    return true;
}

// Integer part, ".", then count truncated decimals of a non-negative value.
template <class Ch>
void print_double_fixed(floatbuf<Ch>& buf, const double& value, unsigned count, Ch)
{
    const double v = value > 0 ? value : 0.0;
    const std::uint64_t whole = v < kFixedFormLimit ? static_cast<std::uint64_t>(v) : UINT64_MAX;
    impl::append_uint64(buf, whole);
    buf.append(Ch('.'));
    double fraction = v - std::floor(v);
    for (unsigned i = 0; i < count; ++i)
    {
        fraction *= 10;
        const int digit = static_cast<int>(fraction);
        fraction -= digit;
        buf.append(static_cast<Ch>('0' + digit));
    }
}

template <class Ch>
void print_double_in_exp_form(floatbuf<Ch>& buf, const stateblock& state, const double& value, unsigned precision, Ch zero)
{
    if (test_for_fp_specials(buf, value, zero))
        return;
    if (value == 0)
    {
        print_double_fixed(buf, 0.0, precision, zero);
        impl::append_exponent(buf, state, 0);
        return;
    }
    const double a = std::fabs(value);
    const double half = 0.5 * std::pow(0.1, static_cast<int>(precision));
    impl::append_sign(buf, state, value);
    int e = impl::rough_exponent(a);
    double m = impl::scale_by_power(a, 0.1, e) + half;
    // The estimate is one short for exact powers of ten below 1, and rounding
    // can carry into a new digit: keep the mantissa below 10.
    if (m >= 10)
    {
        ++e;
        m = impl::scale_by_power(a, 0.1, e) + half;
    }
    print_double_fixed(buf, m, precision, zero);
    impl::append_exponent(buf, state, e);
}

template <class Ch>
void print_double_in_fixed_form(floatbuf<Ch>& buf, const stateblock& state, const double& value, unsigned precision, Ch zero)
{
    if (test_for_fp_specials(buf, value, zero))
        return;
    if (value == 0)
    {
        print_double_fixed(buf, 0.0, precision, zero);
        return;
    }
    const double rounded = std::fabs(value) + 0.5 * std::pow(0.1, static_cast<int>(precision));
    if (rounded >= kFixedFormLimit)
    {
        print_double_in_exp_form(buf, state, value, precision, zero);
        return;
    }
    impl::append_sign(buf, state, value);
    print_double_fixed(buf, rounded, precision, zero);
}

template <class Ch>
void print_double_in_shortest_form(floatbuf<Ch>& buf, const stateblock& state, const double& value, unsigned precision, Ch zero)
{
    if (test_for_fp_specials(buf, value, zero))
        return;
    if (value == 0)
    {
        buf.append(Ch('0'));
        return;
    }
    const int P = precision > 0 ? static_cast<int>(precision) : 1;
    const double a = std::fabs(value);
    impl::append_sign(buf, state, value);
    int E = impl::rough_exponent(a);

    // a scaled to P digits before the point, with half a unit of the last
    // digit added; P is at most 7, so N fits easily.
    double scaled;
    if (P - E - 1 > kMaxSingleStepPower)
        scaled = impl::scale_by_power(a, 10.0, P - E - 1) + 0.5;
    else
        scaled = (a + 5 * std::pow(0.1, P - E)) * std::pow(10.0, P - E - 1);
    const std::uint64_t N = static_cast<std::uint64_t>(scaled);

    char digits[24];
    unsigned m = 0;
    {
        char reversed[24];
        unsigned n = 0;
        std::uint64_t v = N;
        do
        {
            reversed[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (static_cast<int>(n) == P + 1)
            ++E; // the rounding carried into a new leading digit
        while (n > 0)
            digits[m++] = reversed[--n];
    }
    while (m > 1 && digits[m - 1] == '0')
        --m;

    if (E > -5 && E < P)
    {
        if (E < 0)
        {
            buf.append(Ch('0'));
            buf.append(Ch('.'));
            for (int i = 0; i < -E - 1; ++i)
                buf.append(Ch('0'));
            for (unsigned i = 0; i < m; ++i)
                buf.append(static_cast<Ch>(digits[i]));
        }
        else
        {
            const unsigned whole = static_cast<unsigned>(E + 1);
            const unsigned lead = whole < m ? whole : m;
            for (unsigned i = 0; i < lead; ++i)
                buf.append(static_cast<Ch>(digits[i]));
            for (unsigned i = m; i < whole; ++i)
                buf.append(Ch('0'));
            if (lead < m)
            {
                buf.append(Ch('.'));
                for (unsigned i = lead; i < m; ++i)
                    buf.append(static_cast<Ch>(digits[i]));
            }
        }
        return;
    }
    buf.append(static_cast<Ch>(digits[0]));
    if (m > 1)
    {
        buf.append(Ch('.'));
        for (unsigned i = 1; i < m; ++i)
            buf.append(static_cast<Ch>(digits[i]));
    }
    impl::append_exponent(buf, state, E);
}

template <class Ch, class Out>
void print_double(state_out_holder<Ch, Out>& holder, const double& value)
{
    typedef void (*form_printer)(floatbuf<Ch>&, const stateblock&, const double&, unsigned, Ch);
    static const form_printer funcs[] = {
        &print_double_in_shortest_form<Ch>,
        &print_double_in_exp_form<Ch>,
        &print_double_in_fixed_form<Ch>,
    };
    unsigned precision = holder.state.precision;
    if (precision > kMaxFloatPrecision)
        precision = kMaxFloatPrecision;
    else if (precision == 0)
        precision = kDefaultFloatPrecision;
    const int form = holder.state.floatform;
    const form_printer printer = form >= FF_SHORTEST && form <= FF_FIXED ? funcs[form] : funcs[FF_SHORTEST];

    floatbuf<Ch> buf;
    printer(buf, holder.state, value, precision, Ch('0'));
    print_aligned(holder, buf.data, buf.count);
}

} // namespace fmtprint
} // namespace detail
} // namespace base
