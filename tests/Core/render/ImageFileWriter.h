#pragma once
// Writes small image files for tests: uncompressed TGA (true colour or
// colour-mapped) and PNG (stored
// deflate blocks, so no compressor is needed) and palette GIF. Pixels are
// given as RGBA bytes, rows top to bottom.
#include "ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_images {

struct Rgba
{
    unsigned char r, g, b, a;
};

using testing_support::PutBE32;
using testing_support::PutU16;

// 32-bit TGA; bottomUp stores the last row first with the origin bit clear,
// as many tools write them.
inline std::string WriteTga(int width, int height, const std::vector<Rgba>& pixels, bool bottomUp)
{
    std::string out;
    out.push_back(0); // no id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    out.append(5, '\0');
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(width));
    PutU16(out, static_cast<unsigned>(height));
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

// Colour-mapped TGA, top row first: 24-bit map entries, 8-bit indices.
inline std::string WriteMappedTga(int width, int height, const std::vector<Rgba>& map,
                                  const std::vector<unsigned char>& indices)
{
    std::string out;
    out.push_back(0); // no id
    out.push_back(1); // a colour map
    out.push_back(1); // uncompressed, colour-mapped
    PutU16(out, 0);   // first entry
    PutU16(out, static_cast<unsigned>(map.size()));
    out.push_back(24);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(width));
    PutU16(out, static_cast<unsigned>(height));
    out.push_back(8);
    out.push_back(0x20);
    for (const Rgba& p : map) {
        out.push_back(static_cast<char>(p.b));
        out.push_back(static_cast<char>(p.g));
        out.push_back(static_cast<char>(p.r));
    }
    out.append(indices.begin(), indices.end());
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
        PutU16(z, static_cast<unsigned>(n));
        PutU16(z, static_cast<unsigned>(~n & 0xFFFF));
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

// GIF89a with a palette of up to four colours and one frame at (left, top)
// of a screen of the given size; indices are frame pixels, rows top first.
// The codes go out with a clear code after every two, so the code width
// stays at three bits and no string table is needed.
inline std::string WriteGif(int screenWidth, int screenHeight, int left, int top, int width, int height,
                            const std::vector<Rgba>& palette, const std::vector<unsigned char>& indices)
{
    constexpr unsigned kMinCodeBits = 2;
    constexpr unsigned kClear = 1u << kMinCodeBits;
    constexpr unsigned kEnd = kClear + 1;
    constexpr unsigned kCodeBits = kMinCodeBits + 1;
    std::string out = "GIF89a";
    PutU16(out, static_cast<unsigned>(screenWidth));
    PutU16(out, static_cast<unsigned>(screenHeight));
    out += {static_cast<char>(0x81), 0, 0}; // global table of 4 colours
    for (std::size_t i = 0; i < 4; ++i) {
        const Rgba p = i < palette.size() ? palette[i] : Rgba{0, 0, 0, 255};
        out += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    }
    out.push_back(0x2C);
    PutU16(out, static_cast<unsigned>(left));
    PutU16(out, static_cast<unsigned>(top));
    PutU16(out, static_cast<unsigned>(width));
    PutU16(out, static_cast<unsigned>(height));
    out += {0, static_cast<char>(kMinCodeBits)};
    std::string packed;
    std::uint32_t bits = 0;
    unsigned count = 0;
    auto code = [&](unsigned c) {
        bits |= c << count;
        count += kCodeBits;
        while (count >= 8) {
            packed.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            code(kClear);
        code(indices[i] & 3u);
    }
    code(kEnd);
    if (count > 0)
        packed.push_back(static_cast<char>(bits & 0xFF));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    out += {0, 0x3B};
    return out;
}

} // namespace testing_images
