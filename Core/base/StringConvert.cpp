/*
 * Converts narrow text to wide and back, and re-encodes UTF-8 by way of the wide form. The public
 * functions pick a converter and hand it a new empty string, which matters because the UTF-8
 * converters append to their output while the fast ones overwrite it. Bad input is repaired before
 * the library's conversions see it, by replace_invalid for UTF-8 and by WellFormedUtf16 for wide
 * text. OEM shares the byte mapping of the fast form, and the ASCII converters build on the UTF-8
 * ones.
 */
#include "base/StringConvert.h"

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace base {
namespace {

constexpr std::uint32_t kReplacementChar = 0xFFFD;
constexpr std::uint32_t kMaxCodeUnit = 0xFFFF;
constexpr unsigned char kMaxAscii = 0x7F;
constexpr char kAsciiSubstitute = '?';

bool IsLeadSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrailSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The wide text as well-formed UTF-16, so that the validating encoder below
// has nothing to throw about.
std::vector<std::uint16_t> WellFormedUtf16(const std::wstring& in)
{
    std::vector<std::uint16_t> units;
    units.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        // wchar_t can be signed; as unsigned, a negative element becomes a huge value and is
        // caught by the range test below.
        const std::uint32_t u = static_cast<std::uint32_t>(in[i]);
        if (u > kMaxCodeUnit || IsTrailSurrogate(u))
        {
            units.push_back(kReplacementChar);
        }
        else if (IsLeadSurrogate(u))
        {
            // A lead surrogate in the last element gets 0 as its partner, which is no trail, so it
            // is replaced without a read past the end.
            const std::uint32_t next = i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) : 0;
            if (IsTrailSurrogate(next))
            {
                units.push_back(static_cast<std::uint16_t>(u));
                units.push_back(static_cast<std::uint16_t>(next));
                ++i;
            }
            else
            {
                // The next element is not consumed: D83D 0041 gives FFFD 0041, so the letter
                // survives.
                units.push_back(kReplacementChar);
            }
        }
        else
        {
            units.push_back(static_cast<std::uint16_t>(u));
        }
    }
    return units;
}

} // namespace

namespace detail {

void StringToWStringFast(const std::string& in, std::wstring& out)
{
    out.resize(in.size());
    // The step through unsigned char keeps high bytes positive: 0xE9 becomes U+00E9, where a
    // signed char would widen to 0xFFFFFFE9.
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(in[i]));
}

void WStringToStringFast(const std::wstring& in, std::string& out)
{
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<char>(static_cast<std::uint32_t>(in[i]) & 0xFF);
}

// Appends to out. A character above U+FFFF becomes two elements: F0 9F 98 80 turns into D83D DE00.
void Utf8ToUtf16(const std::string& in, std::wstring& out)
{
    std::string valid;
    valid.reserve(in.size());
    try
    {
        utf8::replace_invalid(in.begin(), in.end(), std::back_inserter(valid), kReplacementChar);
        utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    }
    catch (const std::exception&)
    {
        // Unreachable on cleaned input; the conversion still must not throw.
    }
}

void Utf16ToUtf8(const std::wstring& in, std::string& out)
{
    const std::vector<std::uint16_t> units = WellFormedUtf16(in);
    try
    {
        utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
    }
    catch (const std::exception&)
    {
        // Unreachable on well-formed UTF-16.
    }
}

void AsciiToUtf16(const std::string& in, std::wstring& out)
{
    // With each high byte replaced, the text is valid UTF-8 of one byte per character, so the
    // result has as many elements as the input has bytes. C3 A9 gives two '?', while Utf16ToAscii
    // gives one for the same character.
    std::string ascii(in);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) > kMaxAscii)
            c = kAsciiSubstitute;
    Utf8ToUtf16(ascii, out);
}

void Utf16ToAscii(const std::wstring& in, std::string& out)
{
    std::string utf8;
    Utf16ToUtf8(in, utf8);
    // One '?' per character: the trail bytes of a sequence are dropped.
    out.clear();
    out.reserve(utf8.size());
    for (char c : utf8)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        // U+00E9 arrives as C3 A9: C3 starts a sequence and yields the '?', A9 has the top bits 10
        // and yields nothing.
        if (b <= kMaxAscii)
            out.push_back(c);
        else if ((b & 0xC0) != 0x80)
            out.push_back(kAsciiSubstitute);
    }
}

void OemToUtf16(const std::string& in, std::wstring& out) { StringToWStringFast(in, out); }
void Utf16ToOem(const std::wstring& in, std::string& out) { WStringToStringFast(in, out); }
void AsciiToOem(const std::string& in, std::string& out) { out = in; }
void OemToAscii(const std::string& in, std::string& out) { out = in; }

} // namespace detail

std::wstring StringToWString(const std::string& text, EStringEncoding encoding)
{
    std::wstring out;
    switch (encoding)
    {
    case SE_FAST: detail::StringToWStringFast(text, out); break;
    case SE_UTF8: detail::Utf8ToUtf16(text, out); break;
    case SE_ASCII: detail::AsciiToUtf16(text, out); break;
    case SE_OEM: detail::OemToUtf16(text, out); break;
    default: break;
    }
    return out;
}

std::string WStringToString(const std::wstring& text, EStringEncoding encoding)
{
    std::string out;
    switch (encoding)
    {
    case SE_FAST: detail::WStringToStringFast(text, out); break;
    case SE_UTF8: detail::Utf16ToUtf8(text, out); break;
    case SE_ASCII: detail::Utf16ToAscii(text, out); break;
    case SE_OEM: detail::Utf16ToOem(text, out); break;
    default: break;
    }
    return out;
}

std::string StringEncoding(const std::string& text, EStringEncoding from, EStringEncoding to)
{
    // Tested before the range check, so SE_FAST paired with an out-of-range value still returns
    // the text.
    if (from == SE_FAST || to == SE_FAST)
        return text;
    if (from > SE_OEM || to > SE_OEM || from < SE_FAST || to < SE_FAST)
        return std::string();
    // Equal encodings copy without validation, so malformed UTF-8 stays as it is. From here on
    // `to` is one of the two other encodings, which is why the branches below test for just one of
    // them.
    if (from == to)
        return text;

    std::string out;
    std::wstring wide;
    switch (from)
    {
    case SE_UTF8:
        detail::Utf8ToUtf16(text, wide);
        if (to == SE_ASCII)
            detail::Utf16ToAscii(wide, out);
        else
            detail::Utf16ToOem(wide, out);
        break;
    case SE_ASCII:
        if (to == SE_UTF8)
        {
            detail::AsciiToUtf16(text, wide);
            detail::Utf16ToUtf8(wide, out);
        }
        else
        {
            detail::AsciiToOem(text, out);
        }
        break;
    default: // SE_OEM
        if (to == SE_UTF8)
        {
            detail::OemToUtf16(text, wide);
            detail::Utf16ToUtf8(wide, out);
        }
        else
        {
            detail::OemToAscii(text, out);
        }
        break;
    }
    return out;
}

} // namespace base
