/*
 * Pins the conversions between byte strings and wide strings and the direct re-encoding of one
 * byte string into another. Table cases pair an input with its exact output, mostly for text that
 * is malformed or doesn't fit the target. Wide strings hold UTF-16 code units, so a character
 * above 0xFFFF takes two elements. Errors show up in the result itself, as replacement characters,
 * question marks or empty text.
 */
#include "base/StringConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::EStringEncoding;

// Stores one element per number without checking it, which allows broken surrogate sequences as
// well as valid ones.
std::wstring Units(std::initializer_list<unsigned> units)
{
    std::wstring w;
    for (unsigned u : units)
        w.push_back(static_cast<wchar_t>(u));
    return w;
}

const EStringEncoding kBadEncoding = static_cast<EStringEncoding>(7);

TEST(StringConvert, Utf8RoundTripsThroughUtf16)
{
    struct Case
    {
        std::string utf8;
        std::wstring utf16;
    };
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00. The split literal before "1" stops the hex escape from swallowing that
    // digit.
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", Units({0x63, 0x61, 0x66, 0xE9})},
        {"\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
        {"\xE2\x82\xAC" "1", Units({0x20AC, 0x31})},
        {"", L""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base::StringToWString(c.utf8, base::SE_UTF8), c.utf16) << c.utf8;
        EXPECT_EQ(base::WStringToString(c.utf16, base::SE_UTF8), c.utf8) << c.utf8;
    }
}

TEST(StringConvert, MalformedUtf8GivesReplacementCharacters)
{
    struct Case
    {
        std::string utf8;
        std::wstring utf16;
    };
    // A malformed sequence yields one replacement character, not one per byte: C0 AF gives a
    // single 0xFFFD. A byte that can't continue the sequence, such as 0x28 after C3, is kept and
    // read afresh.
    const std::vector<Case> cases = {
        {"\xC3\x28", Units({0xFFFD, 0x28})},            // lead byte without its trail
        {"a\xFF" "b", Units({0x61, 0xFFFD, 0x62})},     // byte that never occurs
        {"\xE2\x82", Units({0xFFFD})},                  // cut off at the end
        {"\xC0\xAF", Units({0xFFFD})},                  // overlong "/"
        {"\xED\xA0\x80", Units({0xFFFD})},              // encoded surrogate
        {"\x80x", Units({0xFFFD, 0x78})},               // lone trail byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::StringToWString(c.utf8, base::SE_UTF8), c.utf16);
}

TEST(StringConvert, MalformedUtf16GivesReplacementCharacters)
{
    struct Case
    {
        std::wstring utf16;
        std::string utf8;
    };
    // EF BF BD is U+FFFD in UTF-8. The unit after an unpaired surrogate must still be converted,
    // as the "A" shows.
    const std::vector<Case> cases = {
        {Units({0xD83D}), "\xEF\xBF\xBD"},                   // lead at the end
        {Units({0xD83D, 0x41}), "\xEF\xBF\xBD" "A"},         // lead before a plain unit
        {Units({0xDE00, 0x41}), "\xEF\xBF\xBD" "A"},         // lone trail
        {Units({0x41, 0x1F600}), "A\xEF\xBF\xBD"},           // wider than a code unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::WStringToString(c.utf16, base::SE_UTF8), c.utf8);
}

TEST(StringConvert, FastAndOemKeepBytesAsCodeUnits)
{
    // The byte must be widened as unsigned; sign extension would turn 0xE9 into a different unit.
    EXPECT_EQ(base::StringToWString("\xE9", base::SE_FAST), Units({0xE9}));
    // Narrowing keeps the low byte, so 0x0416 becomes 0x16.
    EXPECT_EQ(base::WStringToString(Units({0x0416}), base::SE_FAST), "\x16");
    EXPECT_EQ(base::StringToWString("\xE9z", base::SE_OEM), Units({0xE9, 0x7A}));
    EXPECT_EQ(base::WStringToString(Units({0x0416, 0x41}), base::SE_OEM), "\x16" "A");
    // The explicit length carries the zero byte into the string, and the conversion must not stop
    // there.
    EXPECT_EQ(base::StringToWString(std::string("a\0b", 3), base::SE_FAST), Units({0x61, 0, 0x62}));
}

TEST(StringConvert, AsciiKeepsSevenBitsAndMarksTheRest)
{
    EXPECT_EQ(base::StringToWString("abc~", base::SE_ASCII), L"abc~");
    // Bytes are judged singly here, so the two bytes of one UTF-8 letter give two question marks.
    EXPECT_EQ(base::StringToWString("caf\xC3\xA9", base::SE_ASCII), L"caf??");
    EXPECT_EQ(base::WStringToString(Units({0x63, 0xE9, 0xD83D, 0xDE00, 0x21}), base::SE_ASCII), "c?" "?!");
    EXPECT_EQ(base::WStringToString(Units({0xDE00}), base::SE_ASCII), "?");
}

TEST(StringConvert, UnknownEncodingGivesEmptyText)
{
    EXPECT_EQ(base::StringToWString("abc", kBadEncoding), L"");
    EXPECT_EQ(base::WStringToString(L"abc", kBadEncoding), "");
    // An unknown encoding empties the result whether it is the target, as here, or the source, as
    // in the next check.
    EXPECT_EQ(base::StringEncoding("abc", base::SE_UTF8, static_cast<EStringEncoding>(4)), "");
    EXPECT_EQ(base::StringEncoding("abc", kBadEncoding, base::SE_UTF8), "");
}

TEST(StringConvert, ReEncodingFollowsThePairTable)
{
    const std::string cafe = "caf\xC3\xA9";
    struct Case
    {
        EStringEncoding from, to;
        std::string text, expected;
    };
    // With SE_FAST on either side the bytes pass unchanged, even from an unknown source, and so
    // they do between ASCII and OEM. Pairs that decode UTF-8 work on characters, so the two-byte
    // letter becomes one "?" in ASCII. In the last row C3 decodes to a replacement character,
    // which ASCII turns into "?", and 0x28 stays "(".
    const std::vector<Case> cases = {
        {base::SE_FAST, base::SE_ASCII, cafe, cafe},
        {base::SE_UTF8, base::SE_FAST, cafe, cafe},
        {kBadEncoding, base::SE_FAST, cafe, cafe},
        {base::SE_UTF8, base::SE_UTF8, cafe, cafe},
        {base::SE_UTF8, base::SE_ASCII, cafe, "caf?"},
        {base::SE_UTF8, base::SE_OEM, cafe, "caf\xE9"},
        {base::SE_OEM, base::SE_UTF8, "caf\xE9", cafe},
        {base::SE_ASCII, base::SE_UTF8, "ab\xE9", "ab?"},
        {base::SE_ASCII, base::SE_OEM, "ab\xE9", "ab\xE9"},
        {base::SE_OEM, base::SE_ASCII, "ab\xE9", "ab\xE9"},
        {base::SE_UTF8, base::SE_ASCII, "\xC3\x28", "?("},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::StringEncoding(c.text, c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

} // namespace
