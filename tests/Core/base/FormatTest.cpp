/*
 * Formats and arguments are turned into text, and both the text and the malformed flag are
 * checked. The argument's type decides how it is printed; the placeholder letter adds details such
 * as base and letter case. A malformed placeholder loses its percent sign, sets the flag and lets
 * the rest of the format go on, while missing or surplus arguments leave the flag alone.
 */
#include "base/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Result
{
    std::wstring text;
    bool faulty;
};

// The fold feeds the arguments from left to right and does nothing when there are none. The flag
// is read before the text is taken, so rows such as "%q" without arguments expect it to be set by
// then.
template <class... Args>
Result Format(const wchar_t* format, const Args&... args)
{
    base::str_format<wchar_t> f(format);
    ((void)(f % args), ...);
    const bool faulty = f.faulty();
    return {f, faulty};
}

struct Case
{
    const wchar_t* format;
    Result result;
    std::wstring expected;
    bool faulty;
};

void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result.text, c.expected) << "format \"" << c.format << '"';
        EXPECT_EQ(c.result.faulty, c.faulty) << "format \"" << c.format << '"';
    }
}

// The ## drops the comma before an empty argument list, so a row may consist of a format alone.
#define ROW(expected, faulty, format, ...) Case{format, Format(format, ##__VA_ARGS__), expected, faulty}

TEST(Format, WidthAndAlignment)
{
    // Centring puts the odd space on the right: 42 in width 5 has three spare columns, one before
    // and two after. Zero fill wins over left alignment for numbers but is ignored for text, a
    // single character ignores its width, and longer text is not cut.
    Check({
        ROW(L"   42", false, L"%5d", 42),
        ROW(L"42   |", false, L"%-5d|", 42),
        ROW(L"  42  ", false, L"%=6d", 42),
        ROW(L" 42  ", false, L"%=5d", 42),
        ROW(L"00042", false, L"%-05d", 42),
        ROW(L"07", false, L"%02d", 7),
        ROW(L"123", false, L"%02d", 123),
        ROW(L"       abc", false, L"%10s", L"abc"),
        ROW(L"abcdef", false, L"%2s", std::wstring(L"abcdef")),
        ROW(L"   ab", false, L"%05s", L"ab"),
        ROW(L" ab  |", false, L"%=5s|", L"ab"),
        ROW(L"x", false, L"%5c", L'x'),
    });
}

TEST(Format, SignsAndZeroFill)
{
    // The sign counts towards the width, so -42 in width 5 has two zeros. INT_MIN is a case of its
    // own because negating it as an int overflows.
    Check({
        ROW(L"-0042", false, L"%05d", -42),
        ROW(L"+5", false, L"%+d", 5),
        ROW(L" 5", false, L"% d", 5),
        ROW(L"5", false, L"%+u", 5u),
        ROW(L"-5", false, L"%+d", -5),
        ROW(L"+0042", false, L"%+05d", 42),
        ROW(L"-2147483648", false, L"%d", INT_MIN),
        ROW(L"4294967295", false, L"%u", UINT_MAX),
        ROW(L"-3", false, L"%d", static_cast<short>(-3)),
    });
}

TEST(Format, Bases)
{
    // The prefix counts towards the width: 0x and six digits fill eight columns. Zero fill goes
    // after the prefix, spaces before it. Octal zero still gets its prefix, binary has none, and
    // negative numbers print as their 32-bit pattern.
    Check({
        ROW(L"0x0000ff", false, L"%#08x", 255),
        ROW(L"0X0000FF", false, L"%#08X", 255),
        ROW(L"000ff", false, L"%05x", 255),
        ROW(L" 0xff", false, L"%#5x", 255),
        ROW(L"010", false, L"%#o", 8),
        ROW(L"00", false, L"%#o", 0),
        ROW(L"ffffffff", false, L"%x", -1),
        ROW(L"FFFFFFFE", false, L"%X", 0xFFFFFFFEu),
        ROW(L"101", false, L"%b", 5),
        ROW(std::wstring(32, L'1'), false, L"%b", -1),
        ROW(L"101", false, L"%#b", 5),
        ROW(L"ff", false, L"%+x", 255),
    });
}

TEST(Format, ArgumentTypeDecidesThePrinting)
{
    Check({
        ROW(L"12", false, L"%s", 12),
        ROW(L"abc", false, L"%d", L"abc"),
        ROW(L"2.5", false, L"%d", 2.5),
        ROW(L"7", false, L"%ld", 7),
        ROW(L"7", false, L"%hd", 7),
        ROW(L"level_07_03.cache", false, L"level_%02d_%02d.cache", 7, 3),
    });
}

TEST(Format, LiteralsAndMalformedPlaceholders)
{
    // Parsing stops at the first character that does not fit, and the text goes on from there:
    // "%5-d" gives "-d". Flags read before that point stay in force, so in "x%-q%5d|" the minus
    // makes the 7 left aligned. A format that ends inside a placeholder is not malformed.
    Check({
        ROW(L"100%", false, L"100%"),
        ROW(L"%", false, L"%%"),
        ROW(L"%", false, L"%5%"),
        ROW(L"q", true, L"%q"),
        ROW(L"-d", true, L"%5-d"),
        ROW(L"*d", true, L"%*d"),
        ROW(L".3f", true, L"%1.2.3f"),
        ROW(L"-d", true, L"%l-d"),
        ROW(L"5", false, L"%-5"),
        ROW(L"xq7    |", true, L"x%-q%5d|", 7),
        ROW(L"\u00e9d", true, L"%\u00e9d"),
        ROW(L"\u20ac", true, L"%\u20ac"),
    });
}

TEST(Format, MissingAndSurplusArguments)
{
    // With no argument the first placeholder disappears and the second stays as written. With one
    // argument it is the second that disappears.
    Check({
        ROW(L"a7bc", false, L"a%db%dc", 7),
        ROW(L"ab%dc", false, L"a%db%dc"),
        ROW(L"1", false, L"%d", 1, 2),
        ROW(L"abc", false, L"abc", 1),
    });
}

// A width in the format text cannot ask for an unbounded fill.
TEST(Format, HugeWidthIsCapped)
{
    // The printed digit takes one of the capped columns, hence the cap minus 1. The second width
    // is larger than 64 bits can hold, so reading it must not wrap round to a small number.
    const Result r = Format(L"%999999999d|", 1);
    EXPECT_EQ(r.text, std::wstring(base::detail::kMaxFormatWidth - 1, L' ') + L"1|");
    const Result s = Format(L"%99999999999999999999s|", L"ab");
    EXPECT_EQ(s.text, std::wstring(base::detail::kMaxFormatWidth - 2, L' ') + L"ab|");
}

// Narrow text: a byte above 127 after "%" is printed and malformed, never
// used as a (negative) table index.
TEST(Format, NarrowFormatTreatsHighBytesAsMalformed)
{
    base::str_format<char> f("%\xC3\xA9|%\x80%d|%s");
    f % 5 % "z";
    EXPECT_TRUE(f.faulty());
    // The literal is split because a 5 right after \x80 would be read as part of the hex escape.
    EXPECT_EQ(std::string(f), "\xC3\xA9|\x80" "5|z");

    base::str_format<char> g("%3d|%c|%s");
    g % 7 % 'q' % std::string("abc");
    EXPECT_FALSE(g.faulty());
    EXPECT_EQ(std::string(g), "  7|q|abc");
}

// Game code prints numbers without a format through a cleared state block.
TEST(Format, PrintersWorkWithoutAFormat)
{
    std::wstring out;
    // The holder appends straight to the string, so bars can be added between the calls.
    base::detail::state_out_holder<wchar_t, std::back_insert_iterator<std::wstring>> holder(std::back_inserter(out));
    base::detail::fmtprint::print_signed(holder, -12, L'0');
    out += L'|';
    base::detail::fmtprint::print_double(holder, static_cast<double>(0.1f));
    out += L'|';
    base::detail::fmtprint::print_double(holder, 2.0 / 3.0);
    EXPECT_EQ(out, L"-12|0.1|0.666667");
}

} // namespace
