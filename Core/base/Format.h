/*
 * Turns a format string and a chain of arguments into text, always staying one placeholder ahead.
 * The constructor scans up to the first complete placeholder, writing the literal text on the way.
 * Each operator% then prints its argument under the settings held in the shared state block and
 * scans on to the next placeholder. Converting to a string copies what is left of the format and
 * returns the collected output. Inside a placeholder, a table indexed by character picks a handler
 * that changes the settings and returns a rank, by which the scanner checks the order.
 */
#pragma once
// A printf-like formatter fed one argument at a time with operator%. The
// argument's type decides how it prints (signed, unsigned, floating point,
// one character, a text); the placeholder only adjusts the printing.
//   std::wstring s = base::str_format<wchar_t>(L"level_%02d_%s") % 7 % name;
#include "base/FloatText.h"
#include "base/FormatPrint.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>

namespace base {
namespace detail {

// Working record of one placeholder, cleared at every "%".
template <class Ch>
struct parcer_state
{
    int rank = 0;               // highest handler rank so far
    bool number_started = false; // a width digit or "." was seen: "0" is a digit
    int width = 0;
    bool in_precision = false;
    int precision = 0;
    Ch current = Ch();
    bool showbase = false;

    void clear() { *this = parcer_state(); }
};

// Handler ranks: a placeholder is "%" flags digits length conversion, and a
// rank may repeat but never fall.
enum EHandlerRank : int
{
    HR_INVALID = 0,
    HR_FLAG = 1,
    // Shared by width digits, the dot and precision digits, so "%5.2f" never falls in rank;
    // in_precision tells the two numbers apart.
    HR_DIGIT = 2,
    HR_LENGTH = 4,
    HR_CONVERSION = 5,
};

// Covers the 7-bit codes; parce must test a code against this before indexing.
constexpr unsigned kHandlerTableSize = 128;

template <class Ch>
struct format_handlers
{
    // A handler acts before parce judges the rank it returns, so even a flag that comes too late
    // has already changed the settings.
    typedef int (*handler)(stateblock&, parcer_state<Ch>&);

    // Appends a decimal digit, saturating at 4096 before the multiplication could overflow. With
    // value 409, digit 6 gives 4096 exactly; digit 7 makes the bound (4096 - 7) / 10 = 408, so the
    // result is 4096 again.
    static void add_digit(int& value, int digit)
    {
        const int limit = static_cast<int>(kMaxFormatWidth);
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // In "%05d" the zero comes before any number and asks for zero fill; in "%10d" the 1 has set
    // number_started, so the zero makes the width ten.
    static int CharZero(stateblock& s, parcer_state<Ch>& p)
    {
        if (!p.number_started)
        {
            s.zerofill = true;
            return HR_FLAG;
        }
        add_digit(p.in_precision ? p.precision : p.width, 0);
        return HR_DIGIT;
    }
    static int WidthDigit(stateblock&, parcer_state<Ch>& p)
    {
        p.number_started = true;
        add_digit(p.in_precision ? p.precision : p.width, static_cast<int>(p.current - Ch('0')));
        return HR_DIGIT;
    }
    // A second dot is malformed. With no digits after the dot the precision stays 0, which the
    // float printer treats as not given.
    static int WidthDot(stateblock&, parcer_state<Ch>& p)
    {
        if (p.in_precision)
            return HR_INVALID;
        p.number_started = true;
        p.in_precision = true;
        return HR_DIGIT;
    }
    // A width taken from an argument is refused, since each argument is printed by one
    // placeholder: "%*d" leaves "*d" in the output.
    static int WidthStar(stateblock&, parcer_state<Ch>&) { return HR_INVALID; }
    static int FlagLeft(stateblock& s, parcer_state<Ch>&) { s.alignment = AL_LEFT; return HR_FLAG; }
    static int FlagCenter(stateblock& s, parcer_state<Ch>&) { s.alignment = AL_CENTER; return HR_FLAG; }
    static int FlagSign(stateblock& s, parcer_state<Ch>&) { s.sign = true; return HR_FLAG; }
    static int FlagSpace(stateblock& s, parcer_state<Ch>&) { s.space = true; return HR_FLAG; }
    static int FlagShowBase(stateblock&, parcer_state<Ch>& p) { p.showbase = true; return HR_FLAG; }
    // Accepted and ignored, because the argument's C++ type already fixes its size. An equal rank
    // may repeat, so "%lld" passes.
    static int Length(stateblock&, parcer_state<Ch>&) { return HR_LENGTH; }
    // Leaves the settings as they are, so the argument's type alone decides: "%d" fed 2.5 prints
    // "2.5". The letter n prints its argument too and stores nothing through it.
    static int Spec(stateblock&, parcer_state<Ch>&) { return HR_CONVERSION; }
    static int Spec_e(stateblock& s, parcer_state<Ch>&) { s.floatform = FF_EXPONENT; return HR_CONVERSION; }
    static int Spec_E(stateblock& s, parcer_state<Ch>&) { s.floatform = FF_EXPONENT; s.upper = true; return HR_CONVERSION; }
    static int Spec_f(stateblock& s, parcer_state<Ch>&) { s.floatform = FF_FIXED; return HR_CONVERSION; }
    static int Spec_g(stateblock& s, parcer_state<Ch>&) { s.floatform = FF_SHORTEST; return HR_CONVERSION; }
    static int Spec_G(stateblock& s, parcer_state<Ch>&) { s.floatform = FF_SHORTEST; s.upper = true; return HR_CONVERSION; }
    static int Spec_o(stateblock& s, parcer_state<Ch>&) { s.base = NB_OCTAL; return HR_CONVERSION; }
    static int Spec_b(stateblock& s, parcer_state<Ch>&) { s.base = NB_BINARY; return HR_CONVERSION; }
    static int Spec_x(stateblock& s, parcer_state<Ch>&) { s.base = NB_HEX; return HR_CONVERSION; }
    static int Spec_X(stateblock& s, parcer_state<Ch>&) { s.base = NB_HEX; s.upper = true; return HR_CONVERSION; }
    static int FmtNone(stateblock&, parcer_state<Ch>&) { return HR_INVALID; }

    struct table
    {
        handler funcs[kHandlerTableSize];

        table()
        {
            // Filling every slot first means no lookup meets a null pointer. "%" keeps this
            // handler, which is how "%%" comes to print one percent sign.
            for (handler& h : funcs)
                h = &FmtNone;
            funcs['0'] = &CharZero;
            for (char c = '1'; c <= '9'; ++c)
                funcs[static_cast<unsigned char>(c)] = &WidthDigit;
            funcs['-'] = &FlagLeft;
            funcs['='] = &FlagCenter;
            funcs['+'] = &FlagSign;
            funcs[' '] = &FlagSpace;
            funcs['#'] = &FlagShowBase;
            funcs['*'] = &WidthStar;
            funcs['.'] = &WidthDot;
            for (char c : {'h', 'l', 'L'})
                funcs[static_cast<unsigned char>(c)] = &Length;
            for (char c : {'c', 'd', 'i', 's', 'u', 'p', 'n'})
                funcs[static_cast<unsigned char>(c)] = &Spec;
            funcs['e'] = &Spec_e;
            funcs['E'] = &Spec_E;
            funcs['f'] = &Spec_f;
            funcs['g'] = &Spec_g;
            funcs['G'] = &Spec_G;
            funcs['o'] = &Spec_o;
            funcs['b'] = &Spec_b;
            funcs['x'] = &Spec_x;
            funcs['X'] = &Spec_X;
        }
    };

    // Built once, on the first scan.
    static const table& get()
    {
        // The language runs this initialisation once even if several threads make their first scan
        // together.
        static const table instance;
        return instance;
    }
};

// The format scanner: copies literal text to the output up to the next
// complete placeholder and keeps that placeholder's settings in the state.
template <class Ch, class Out, class Derived>
class basic_format : public state_out_holder<Ch, Out>
{
public:
    typedef std::basic_string<Ch> string_type;

    // Keeps its own copy of the format and scans nothing yet; the derived class must call start()
    // before the first argument is fed.
    basic_format(Out out, const string_type& format)
        : state_out_holder<Ch, Out>(out), m_format(format), m_position(0), m_faulty(false), m_finished(false)
    {
    }

    // 0 when a placeholder is complete and wants its argument, 1 at the end
    // of the format.
    int parce()
    {
        const typename format_handlers<Ch>::table& table = format_handlers<Ch>::get();
        // Wipes the settings of the placeholder just printed, so an argument has to be printed
        // before parce is called again.
        this->state.clear();
        const size_t size = m_format.size();
        while (m_position < size)
        {
            Ch c = m_format[m_position];
            if (c != Ch('%'))
            {
                *this->out++ = c;
                ++m_position;
                continue;
            }
            ++m_position;
            if (m_position >= size)
            {
                *this->out++ = c;
                return 1;
            }
            // Width, precision and showbase wait here until a conversion letter completes the
            // placeholder, so a malformed one loses them.
            parcer_state<Ch> ps;
            for (;;)
            {
                c = m_format[m_position];
                ps.current = c;
                // Compared as an unsigned code unit: negative chars are malformed.
                const std::uint32_t code = static_cast<std::uint32_t>(static_cast<typename unsigned_of<Ch>::type>(c));
                // The range test must come before the lookup, or a wide character such as code
                // 1046 would read past the table.
                const int rank = code == 0 || code >= kHandlerTableSize ? HR_INVALID : table.funcs[code](this->state, ps);
                if (rank == HR_CONVERSION)
                {
                    ++m_position;
                    this->state.width = static_cast<unsigned>(ps.width);
                    this->state.precision = static_cast<unsigned>(ps.precision);
                    this->state.showbase = ps.showbase;
                    return 0;
                }
                if (rank == HR_INVALID || rank < ps.rank)
                {
                    // The placeholder so far is dropped; its flags stay set.
                    *this->out++ = c;
                    if (c != Ch('%'))
                        m_faulty = true;
                    ++m_position;
                    break;
                }
                ps.rank = rank;
                ++m_position;
                // A format that ends inside a placeholder leaves just its last character: "ab%-5"
                // gives "ab5".
                if (m_position >= size)
                {
                    *this->out++ = c;
                    return 1;
                }
            }
        }
        return 1;
    }

    // Copies the rest of the format verbatim.
    void print_end()
    {
        for (; m_position < m_format.size(); ++m_position)
            *this->out++ = m_format[m_position];
    }

    bool faulty() const { return m_faulty; }
    bool finished() const { return m_finished; }

protected:
    // Prints one argument under the current placeholder and scans on.
    template <class T>
    void feed(const T& argument)
    {
        // Surplus arguments are dropped without output.
        if (m_finished)
            return;
        put(argument);
        m_finished = parce() == 1;
    }

    void start() { m_finished = parce() == 1; }

private:
    template <class C>
    struct unsigned_of
    {
        typedef typename std::make_unsigned<C>::type type;
    };

    // Overload resolution picks the printer: short, bool and, in a wide format, plain char promote
    // to int, and float promotes to double. A long or long long matches several overloads equally
    // well and does not compile.
    void put(int value) { fmtprint::print_signed(*this, value, Ch()); }
    void put(unsigned value) { fmtprint::print_unsigned(*this, value, Ch()); }
    void put(double value) { fmtprint::print_double(*this, value); }
    // Width and alignment are not applied to a single character.
    void put(Ch c) { *this->out++ = c; }
    // A null pointer counts as an empty text but is still padded: "%4s" gives four blanks.
    void put(const Ch* text)
    {
        if (text)
            fmtprint::print_aligned(*this, text, std::char_traits<Ch>::length(text));
        else
            fmtprint::print_aligned(*this, text, 0);
    }
    // Uses the stored size, so embedded null characters are kept, unlike in the pointer overload.
    void put(const string_type& text) { fmtprint::print_aligned(*this, text.data(), text.size()); }

    string_type m_format;
    unsigned m_position;
    // Once set it stays set; scanning and printing carry on regardless.
    bool m_faulty;
    bool m_finished;
};

// Owns the output string; a base of its own so that the string exists before
// the scanner's output iterator is pointed at it.
template <class Ch>
struct format_output
{
    std::basic_string<Ch> m_output;
};

} // namespace detail

template <class Ch, class Derived>
class basic_str_format : private detail::format_output<Ch>,
                         public detail::basic_format<Ch, std::back_insert_iterator<std::basic_string<Ch>>, Derived>
{
    typedef detail::basic_format<Ch, std::back_insert_iterator<std::basic_string<Ch>>, Derived> scanner;

public:
    // A null format acts as an empty one: the scan finishes at once and all arguments are ignored.
    explicit basic_str_format(const Ch* format)
        : scanner(std::back_inserter(this->m_output), format ? format : std::basic_string<Ch>())
    {
        this->start();
    }
    // A copied output iterator would still append to the source object's string, so copying is
    // ruled out.
    basic_str_format(const basic_str_format&) = delete;
    basic_str_format& operator=(const basic_str_format&) = delete;

    template <class T>
    Derived& operator%(const T& argument)
    {
        this->feed(argument);
        return static_cast<Derived&>(*this);
    }

    // A placeholder still waiting for its argument has already been consumed and leaves no text:
    // "level_%02d_%s" fed only 7 gives "level_07_". Placeholders after the waiting one are copied
    // unchanged.
    operator std::basic_string<Ch>()
    {
        this->print_end();
        return this->m_output;
    }
};

// Passes itself as Derived, so a chain of % keeps this type and can convert at its end. Assign the
// result to a string, as auto would need the deleted copy.
template <class Ch>
class str_format : public basic_str_format<Ch, str_format<Ch>>
{
public:
    using basic_str_format<Ch, str_format<Ch>>::basic_str_format;
};

} // namespace base
