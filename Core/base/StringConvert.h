#pragma once
// Conversions between narrow text and wide text. A wide string always holds
// UTF-16 code units, one per element, even though wchar_t is 32 bits here.
#include <string>

namespace base {

// Encoding of a narrow string. Values outside 0..3 convert to "".
enum EStringEncoding : int
{
    SE_FAST = 0,  // one byte per code unit (low 8 bits)
    SE_UTF8 = 1,
    SE_ASCII = 2, // 7-bit; every other character becomes '?'
    SE_OEM = 3,   // same as fast
};

std::wstring StringToWString(const std::string& text, EStringEncoding encoding);
std::string WStringToString(const std::wstring& text, EStringEncoding encoding);
// Re-encodes narrow text; a 0 on either side copies it unchanged.
std::string StringEncoding(const std::string& text, EStringEncoding from, EStringEncoding to);

namespace detail {

// Malformed input never fails: every bad UTF-8 sequence, unpaired surrogate
// or element above 0xFFFF becomes U+FFFD.
void StringToWStringFast(const std::string& in, std::wstring& out);
void WStringToStringFast(const std::wstring& in, std::string& out);
void Utf8ToUtf16(const std::string& in, std::wstring& out);
void Utf16ToUtf8(const std::wstring& in, std::string& out);
void AsciiToUtf16(const std::string& in, std::wstring& out);
void Utf16ToAscii(const std::wstring& in, std::string& out);
void OemToUtf16(const std::string& in, std::wstring& out);
void Utf16ToOem(const std::wstring& in, std::string& out);
void AsciiToOem(const std::string& in, std::string& out);
void OemToAscii(const std::string& in, std::string& out);

} // namespace detail
} // namespace base
