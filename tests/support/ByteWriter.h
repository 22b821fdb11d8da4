#pragma once
// Field writers for the test-side writers of binary files: little-endian, as
// the engine's own formats are (numbers unaligned, strings as a 32-bit
// length and their bytes), and the two big-endian widths that PSD, PNG and
// JPEG use. Every test that builds a binary fixture writes through these.
#include <cstdint>
#include <cstring>
#include <string>

namespace testing_support {

inline void PutU8(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

inline void PutU16(std::string& out, std::uint32_t v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}

inline void PutU32(std::string& out, std::uint32_t v)
{
    PutU16(out, v);
    PutU16(out, v >> 16);
}

inline void PutF32(std::string& out, float f)
{
    std::uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(f), "32-bit floats");
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(out, bits);
}

inline void PutString(std::string& out, const std::string& s)
{
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

inline void PutBE16(std::string& out, std::uint32_t v)
{
    PutU8(out, v >> 8);
    PutU8(out, v);
}

inline void PutBE32(std::string& out, std::uint32_t v)
{
    PutBE16(out, v >> 16);
    PutBE16(out, v);
}

} // namespace testing_support
