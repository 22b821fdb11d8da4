#pragma once
// Numbers put into texts of the data. A text of the string table is never
// used as a format: it may hold any '%' sequence, so the one number place a
// text has is filled here and everything else is left as it stands.
#include <string>

// The first "%d" of text becomes the decimal value and each "%%" one '%';
// any other '%' sequence, a second "%d" among them, stays as written.
std::wstring fillNumber(const std::wstring& text, int value);
