#pragma once
// Writes small image files for tests: uncompressed TGA and PNG (stored
// deflate blocks, so no compressor is needed). Pixels are given as RGBA
// bytes, rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_images {

struct Rgba
{
    unsigned char r, g, b, a;
};

inline void PutLE16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutBE32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// 32-bit TGA; bottomUp stores the last row first with the origin bit clear,
// as many tools write them.
inline std::string WriteTga(int width, int height, const std::vector<Rgba>& pixels, bool bottomUp)
{
    std::string out;
    out.push_back(0); // no id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    out.append(5, '\0');
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, static_cast<unsigned>(width));
    PutLE16(out, static_cast<unsigned>(height));
    out.push_back(32);
    out.push_back(static_cast<char>(8 | (bottomUp ? 0 : 0x20)));
    for (int row = 0; row < height; ++row) {
        const int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * width + x)];
            out.push_back(static_cast<char>(p.b));
            out.push_back(static_cast<char>(p.g));
            out.push_back(static_cast<char>(p.r));
            out.push_back(static_cast<char>(p.a));
        }
    }
    return out;
}

inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, Crc32(body));
}

// 8-bit RGBA (colour type 6) or, with withAlpha false, RGB (type 2).
inline std::string WritePng(int width, int height, const std::vector<Rgba>& pixels, bool withAlpha = true)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * width + x)];
            raw.push_back(static_cast<char>(p.r));
            raw.push_back(static_cast<char>(p.g));
            raw.push_back(static_cast<char>(p.b));
            if (withAlpha)
                raw.push_back(static_cast<char>(p.a));
        }
    }
    std::string z;
    z.push_back(0x78);
    z.push_back(0x01);
    constexpr std::size_t kStoredMax = 65535;
    std::size_t pos = 0;
    do {
        const std::size_t n = raw.size() - pos < kStoredMax ? raw.size() - pos : kStoredMax;
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        PutLE16(z, static_cast<unsigned>(n));
        PutLE16(z, static_cast<unsigned>(~n & 0xFFFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBE32(z, (b << 16) | a);

    std::string ihdr;
    PutBE32(ihdr, static_cast<std::uint32_t>(width));
    PutBE32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(8);
    ihdr.push_back(withAlpha ? 6 : 2);
    ihdr.append(3, '\0');

    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", std::string());
    return out;
}

// The value the decoders produce for a pixel.
inline std::uint32_t Packed(const Rgba& p)
{
    return (static_cast<std::uint32_t>(p.a) << 24) | (static_cast<std::uint32_t>(p.r) << 16) |
           (static_cast<std::uint32_t>(p.g) << 8) | p.b;
}

} // namespace testing_images
