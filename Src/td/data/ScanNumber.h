#pragma once
// Number prefixes of data-file texts, read the way the C library's "%d" and
// "%f" scans read them: leading white space skipped, then the longest number
// at the front; whatever follows is ignored ("12abc" reads 12).
namespace td {

// False, with out unchanged, when the text starts with no digit. Values
// beyond the int range are clamped to it.
bool ScanInt(const char* text, int& out);
// False, with out unchanged, when the text starts with no number.
bool ScanFloat(const char* text, float& out);

// a + b held to the int range: the game's sums saturate.
int SaturatedSum(int a, int b);

} // namespace td
