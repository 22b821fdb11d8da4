#pragma once
// The settings of one printf-like placeholder and the printers that append
// one integer or one text under them. Floats are printed in FloatText.h.
#include <cstdint>

namespace base {
namespace detail {

// Widths and precisions read from a format saturate here, so a placeholder
// such as "%999999999d" cannot ask for an enormous fill. In characters.
constexpr unsigned kMaxFormatWidth = 4096;

enum EFloatForm : int { FF_SHORTEST = 0, FF_EXPONENT = 1, FF_FIXED = 2 };
enum EAlignment : int { AL_RIGHT = 0, AL_LEFT = 1, AL_CENTER = 2 };
enum ENumberBase : int { NB_DECIMAL = 0, NB_HEX = 1, NB_OCTAL = 2, NB_BINARY = 3 };

struct stateblock
{
    unsigned width = 0;     // minimum field width; 0 = none
    unsigned precision = 0; // read by the float printers only; 0 = not given
    bool zerofill = false;
    bool sign = false;  // "+" before positive signed numbers
    bool space = false; // " " before positive signed numbers
    bool upper = false;
    bool showbase = false;
    int floatform = FF_SHORTEST;
    int alignment = AL_RIGHT;
    int base = NB_DECIMAL;

    void clear() { *this = stateblock(); }
};

template <class Ch, class Out>
struct state_out_holder
{
    explicit state_out_holder(Out output) : out(output) {}

    stateblock state;
    Out out;
};

namespace fmtprint {

// Longest integer text: 32 binary digits, or 11 octal digits and "0", or
// 8 hexadecimal digits and "0x", or 10 decimal digits and a sign.
constexpr unsigned kIntTextMax = 34;

inline unsigned capped_width(const stateblock& state)
{
    return state.width < kMaxFormatWidth ? state.width : kMaxFormatWidth;
}

template <class Ch, class Out>
void put_fill(state_out_holder<Ch, Out>& holder, Ch fill, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        *holder.out++ = fill;
}

// Writes a text given last character first, with zeros after its sign or
// "0x" prefix up to the width.
template <class Ch, class Out>
void print_reverse_zerofill(state_out_holder<Ch, Out>& holder, const Ch* reversed, unsigned length)
{
    const unsigned width = capped_width(holder.state);
    unsigned i = length; // characters of the text not yet written, from the end
    if (i > 0 && (reversed[i - 1] == Ch('+') || reversed[i - 1] == Ch('-')))
    {
        *holder.out++ = reversed[--i];
    }
    else if (length >= 3 && reversed[i - 1] == Ch('0') && (reversed[i - 2] == Ch('x') || reversed[i - 2] == Ch('X')))
    {
        *holder.out++ = reversed[--i];
        *holder.out++ = reversed[--i];
    }
    if (width > length)
        put_fill(holder, Ch('0'), width - length);
    while (i > 0)
        *holder.out++ = reversed[--i];
}

template <class Ch, class Out>
void print_reverse_aligned(state_out_holder<Ch, Out>& holder, const Ch* reversed, unsigned length)
{
    const unsigned width = capped_width(holder.state);
    const unsigned fill = width > length ? width - length : 0;
    unsigned before = fill;
    if (holder.state.alignment == AL_LEFT)
        before = 0;
    else if (holder.state.alignment == AL_CENTER)
        before = fill / 2;
    put_fill(holder, Ch(' '), before);
    for (unsigned i = length; i > 0; --i)
        *holder.out++ = reversed[i - 1];
    put_fill(holder, Ch(' '), fill - before);
}

// Blank fill only: zero fill has no effect on texts and floats.
template <class Ch, class Out>
void print_aligned(state_out_holder<Ch, Out>& holder, const Ch* text, unsigned long length)
{
    const unsigned width = capped_width(holder.state);
    const unsigned long fill = width > length ? width - length : 0;
    unsigned long before = fill;
    if (holder.state.alignment == AL_LEFT)
        before = 0;
    else if (holder.state.alignment == AL_CENTER)
        before = fill / 2;
    put_fill(holder, Ch(' '), static_cast<unsigned>(before));
    for (unsigned long i = 0; i < length; ++i)
        *holder.out++ = text[i];
    put_fill(holder, Ch(' '), static_cast<unsigned>(fill - before));
}

namespace impl {

// Digits of value in the state's base, last first, with the base prefix
// ("0x" or "0") also reversed. Returns the length.
template <class Ch>
unsigned reverse_digits(Ch* buf, std::uint32_t value, const stateblock& state)
{
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* digits = state.upper ? kUpper : kLower;
    unsigned radix = 10;
    if (state.base == NB_HEX)
        radix = 16;
    else if (state.base == NB_OCTAL)
        radix = 8;
    else if (state.base == NB_BINARY)
        radix = 2;

    unsigned n = 0;
    do
    {
        buf[n++] = static_cast<Ch>(digits[value % radix]);
        value /= radix;
    } while (value != 0);

    if (state.showbase && state.base == NB_HEX)
    {
        buf[n++] = static_cast<Ch>(state.upper ? 'X' : 'x');
        buf[n++] = Ch('0');
    }
    else if (state.showbase && state.base == NB_OCTAL)
    {
        buf[n++] = Ch('0');
    }
    return n;
}

template <class Ch, class Out>
void write_number(state_out_holder<Ch, Out>& holder, const Ch* reversed, unsigned length)
{
    const unsigned width = capped_width(holder.state);
    if (width > length && holder.state.zerofill)
        print_reverse_zerofill(holder, reversed, length);
    else if (width > length)
        print_reverse_aligned(holder, reversed, length);
    else
        for (unsigned i = length; i > 0; --i)
            *holder.out++ = reversed[i - 1];
}

} // namespace impl

// Decimal gets a sign character; the other bases print the 32-bit pattern.
template <class Ch, class Out>
void print_signed(state_out_holder<Ch, Out>& holder, const int& value, Ch)
{
    Ch buf[kIntTextMax];
    const stateblock& state = holder.state;
    if (state.base != NB_DECIMAL)
    {
        const unsigned n = impl::reverse_digits(buf, static_cast<std::uint32_t>(value), state);
        impl::write_number(holder, buf, n);
        return;
    }
    const bool negative = value < 0;
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    unsigned n = impl::reverse_digits(buf, magnitude, state);
    if (negative)
        buf[n++] = Ch('-');
    else if (state.sign)
        buf[n++] = Ch('+');
    else if (state.space)
        buf[n++] = Ch(' ');
    impl::write_number(holder, buf, n);
}

template <class Ch, class Out>
void print_unsigned(state_out_holder<Ch, Out>& holder, const unsigned& value, Ch)
{
    Ch buf[kIntTextMax];
    const unsigned n = impl::reverse_digits(buf, value, holder.state);
    impl::write_number(holder, buf, n);
}

} // namespace fmtprint
} // namespace detail
} // namespace base
