// Text routines every reader goes through: narrow and wide conversions in
// every encoding (malformed UTF-8 and UTF-16 included), the tokenizer over
// the text, and the formatter with the text as its format.
#include "FuzzSupport.h"

#include "base/Format.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const base::EStringEncoding kEncodings[] = {base::SE_FAST, base::SE_UTF8, base::SE_ASCII, base::SE_OEM};
const char kDelimiter = ';';

void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "text: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The same bytes as UTF-16 code units, low byte first.
    std::wstring units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(wchar_t(data[i] | (data[i + 1] << 8)));

    size_t total = 0;
    for (base::EStringEncoding from : kEncodings) {
        const std::wstring wide = base::StringToWString(text, from);
        for (wchar_t c : wide)
            Expect(unsigned(c) <= 0xFFFF, "a wide string holds more than a UTF-16 unit");
        total += base::WStringToString(wide, base::SE_UTF8).size();
        total += base::WStringToString(units, from).size();
        for (base::EStringEncoding to : kEncodings)
            total += base::StringEncoding(text, from, to).size();
    }
    // Valid UTF-8 of the basic plane comes back as it was.
    const std::wstring decoded = base::StringToWString(text, base::SE_UTF8);
    if (decoded.find(wchar_t(0xFFFD)) == std::wstring::npos)
        Expect(base::WStringToString(decoded, base::SE_UTF8) == text, "UTF-8 does not survive a round trip");

    for (bool skipEmpty : {false, true}) {
        base::basic_val_chain<char> chain(text, kDelimiter, skipEmpty);
        const int count = chain.count();
        int pieces = 0;
        std::string piece;
        while (chain.get(&piece))
            ++pieces;
        Expect(pieces == count, "the tokenizer counts other pieces than it gives");
    }

    const std::string formatted = base::str_format<char>(text.c_str()) % 42 % -7 % 3.25 % 1e300 % 'x' % "word" % 9u;
    const std::wstring wideFormatted = base::str_format<wchar_t>(units.c_str()) % 42 % 0.1f % L"wide";
    total += formatted.size() + wideFormatted.size();
    fuzz_support::Keep(unsigned(total));
    return 0;
}
