/*
 * Builds a complete PNG in memory from RGB pixels, then writes it out in one go. The rows are
 * filtered into one buffer, deflated, and wrapped into chunks by PutChunk. The output file is
 * opened last, so a wrong size or a failed compression leaves an existing file as it was.
 */
#include "PngFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kChannels = 3;
constexpr unsigned char kFilterSub = 1;

void PutBE32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    const std::size_t stride = static_cast<std::size_t>(width) * kChannels;
    // The buffer must match the size exactly: 2 x 2 pixels need 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != stride * static_cast<std::size_t>(height))
        return false;
    std::string raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = &rgb[stride * static_cast<std::size_t>(y)];
        raw.push_back(static_cast<char>(kFilterSub));
        // The first pixel has no left neighbour and is stored as it is. Differences wrap at 256:
        // 10 after 250 gives -240, stored as 16.
        for (std::size_t i = 0; i < stride; ++i)
            raw.push_back(static_cast<char>(row[i] - (i >= kChannels ? row[i - kChannels] : 0)));
    }
    // Room for the worst case; compress2 then sets packedSize to the bytes really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBE32(header, static_cast<std::uint32_t>(width));
    PutBE32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", std::string());

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered data and can fail too. It comes first in the test so that the file
    // is closed even after a short write.
    return std::fclose(f) == 0 && written;
}
