/*
 * Copies the text in one pass, looking one character ahead to recognise the two sequences it
 * replaces.
 */
#include "td/data/TextFill.h"

std::wstring fillNumber(const std::wstring& text, int value)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    bool filled = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        // Tested before "%d", so "%%d" gives "%d" and no number. With 5, "%d%% of %d" becomes "5%
        // of %d".
        if (text[i] == L'%' && next == L'%') {
            out += L'%';
            ++i;
        } else if (text[i] == L'%' && next == L'd' && !filled) {
            out += std::to_wstring(value);
            filled = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
