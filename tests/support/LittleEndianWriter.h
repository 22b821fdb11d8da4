#pragma once
// Little-endian field writers for the test-side writers of the engine's
// binary formats (numbers unaligned, strings as a 32-bit length and bytes).
#include <cstdint>
#include <cstring>
#include <string>

namespace testing_support {

inline void PutU32(std::string& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void PutF32(std::string& out, float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(out, bits);
}

inline void PutString(std::string& out, const std::string& s)
{
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

} // namespace testing_support
