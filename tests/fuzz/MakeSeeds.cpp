// Writes the binary seeds of the fuzz targets into <folder>/<target>/: small
// valid files of every kind a target reads, made by the test writers (PSD,
// PNG, TGA, GIF, mesh libraries, animation data), by libjpeg, or by hand
// from the stored layouts (BMP, DDS, pack directories, binary envelopes, WAV
// files). The text seeds are committed instead.
#include "AnimFileWriter.h"
#include "ImageFileWriter.h"
#include "MeshFileWriter.h"
#include "PsdWriter.h"
#include "WavWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using testing_images::Rgba;

// Set by main before any seeds are made, since Put joins every path to it.
std::filesystem::path gRoot;
// Once set it stays set: a failed write does not stop the later seeds, but main then returns 1.
bool gFailed = false;

void Put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path dir = gRoot / target;
    // This form throws when a folder cannot be made, while a failed file write below only sets the
    // flag.
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        gFailed = true;
}

using testing_support::PutF32;
using testing_support::PutU16;
using testing_support::PutU32;

// Pixels come row by row. Odd cells are opaque; even cells take their alpha from the column, so x
// = 0 is fully transparent and x = 2 has alpha 60. The cast wraps from x = 9 on, where 270 becomes
// 14.
std::vector<Rgba> Checker(int width, int height)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((x + y) % 2 ? Rgba{255, 40, 0, 255} : Rgba{0, 90, 200, uint8_t(x * 30)});
    return pixels;
}

void PsdSeeds()
{
    using namespace psd_writer;
    Document plain;
    plain.width = 16;
    plain.height = 16;
    plain.layers = {Plain("background", 0, 0, 16, 16), Plain("raw", 2, 3, 5, 4), Plain("packed", 1, 1, 6, 3, true)};
    Put("psd", "plain.psd", Write(plain));

    // As the list runs from the bottom up, a group's GroupEnd stands before its members and its
    // named GroupStart after them. The first GroupEnd therefore pairs with "menu" and the second
    // with "sub".
    Document groups;
    groups.width = 12;
    groups.height = 12;
    // Bottom first: "menu" holds "pivot|center" and the group "sub".
    groups.layers = {Plain("bottom", 0, 0, 4, 4),
                     GroupEnd(),
                     Plain("pivot|center", 2, 2, 4, 4),
                     GroupEnd(),
                     Plain("inner", 1, 1, 3, 3, true),
                     Plain("area|box", 0, 0, 8, 2),
                     GroupStart("sub"),
                     GroupStart("menu"),
                     Plain("top", 0, 0, 2, 2)};
    Put("psd", "groups.psd", Write(groups));

    Document noAlpha;
    noAlpha.width = 4;
    noAlpha.height = 4;
    // Only this layer drops its alpha; the one below keeps the writer's default, so both kinds
    // meet in one document.
    Layer flat = Plain("flat", 0, 0, 4, 4);
    flat.alpha = false;
    noAlpha.layers = {Plain("bottom", 0, 0, 1, 1), flat};
    Put("psd", "noalpha.psd", Write(noAlpha));
}

// 32-bit pixels with an alpha mask behind the 124-byte info header, as
// image tools write them by default.
std::string BmpV5(int width, int height)
{
    // Four bytes a pixel need no row padding. For 3 by 2 this is 24 bytes, and the whole file is
    // 138 + 24 = 162.
    const uint32_t dataBytes = uint32_t(width * height * 4);
    const uint32_t pixelsAt = 14 + 124;
    std::string out = "BM";
    PutU32(out, pixelsAt + dataBytes);
    PutU32(out, 0);
    PutU32(out, pixelsAt);
    PutU32(out, 124);
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(height));
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 3); // colour masks
    // Five header fields, of which only the first, the size of the pixel data, is filled in.
    for (int i = 0; i < 5; ++i)
        PutU32(out, i == 0 ? dataBytes : 0);
    // Red, green, blue, alpha. Stored low byte first, these masks match the blue, green, red,
    // alpha order of the bytes written below.
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutU32(out, mask);
    // The fields so far take 70 bytes; zeros fill the other 68 of the header, so that the pixels
    // start at the offset stated above.
    out.resize(pixelsAt, '\0');
    for (const Rgba& p : Checker(width, height))
        out += {char(p.b), char(p.g), char(p.r), char(p.a)};
    return out;
}

// Two frames, the second a one-pixel change kept over the first (disposal
// "none"), as optimised animations are.
std::string GifAnimation(const std::vector<Rgba>& palette)
{
    // The length is given because the block holds zero bytes; without it the string would end
    // after five.
    const std::string control("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
    std::string first = testing_images::WriteGif(3, 2, 0, 0, 3, 2, palette, {1, 2, 3, 1, 2, 3});
    // Drops the byte that ends a GIF, so another frame can follow. The second file's own end byte
    // closes the result.
    first.pop_back();
    // The search for the image separator starts after the 6-byte signature, the 7-byte screen
    // descriptor and 12 bytes of palette, where the same byte value could occur by chance. The 12
    // holds only for a palette of four colours.
    const std::size_t frameAt = first.find('\x2C', 6 + 7 + 12);
    const std::string second = testing_images::WriteGif(3, 2, 2, 1, 1, 1, palette, {2});
    // Joins the first file's header and palette, a control block, the first frame, another control
    // block, and the second file from its separator on. The second header and palette are left
    // out.
    return first.substr(0, frameAt) + control + first.substr(frameAt) + control +
           second.substr(second.find('\x2C', 6 + 7 + 12));
}

std::string Bmp(int width, int height)
{
    // 24-bit bottom-up rows padded to 4 bytes.
    const uint32_t rowBytes = uint32_t((width * 3 + 3) & ~3);
    // A width of 3 gives 9 bytes, rounded up to 12, so two rows take 24 and the file is 54 + 24 =
    // 78 bytes.
    const uint32_t dataBytes = rowBytes * uint32_t(height);
    std::string out = "BM";
    PutU32(out, 54 + dataBytes);
    PutU32(out, 0);
    // The pixels follow the 14-byte file header and the 40-byte info header.
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(height));
    PutU16(out, 1);
    PutU16(out, 24);
    for (int i = 0; i < 6; ++i)
        PutU32(out, i == 1 ? dataBytes : 0);
    const std::vector<Rgba> pixels = Checker(width, height);
    // The last row of the picture is written first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[size_t(y * width + x)];
            row += {char(p.b), char(p.g), char(p.r)};
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

// The magic and 31 words of header make 4 + 124 = 128 bytes before the pixels, so adding or
// dropping a word would shift the whole image.
std::string Dds(int width, int height)
{
    // Uncompressed 32-bit pixels with an alpha mask.
    std::string out = "DDS ";
    PutU32(out, 124);
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    PutU32(out, uint32_t(height));
    PutU32(out, uint32_t(width));
    // Bytes in one row: 16 for a width of 4.
    PutU32(out, uint32_t(width * 4));
    PutU32(out, 0); // depth
    PutU32(out, 0); // mipmaps
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);         // pixel format size
    PutU32(out, 0x40 | 0x1); // RGB with alpha
    PutU32(out, 0);          // no FourCC
    PutU32(out, 32);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000); // texture
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    // Byte order must follow the masks above, whose lowest byte is blue.
    for (const Rgba& p : Checker(width, height))
        out += {char(p.b), char(p.g), char(p.r), char(p.a)};
    return out;
}

std::string Jpeg(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler goes in before the compressor is created, since creation itself can report
    // errors. The standard handler ends the process on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory and enlarges it as needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::vector<Rgba> pixels = Checker(width, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the source
    // row.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[size_t(info.next_scanline) * size_t(width) + size_t(x)];
            row[size_t(x) * 3] = p.r;
            row[size_t(x) * 3 + 1] = p.g;
            row[size_t(x) * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied only after finishing, which flushes the last bytes and sets the final pointer and
    // size. Destroying the compressor does not release this buffer, hence the separate free.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// The prefix bytes 0 to 5 are positions in the image target's extension table, so a change of
// order there must be made here too.
void ImageSeeds()
{
    // The first byte picks the type: png, jpg, tga, bmp, dds, gif.
    Put("image", "rgba.png", std::string(1, '\0') + testing_images::WritePng(4, 3, Checker(4, 3)));
    Put("image", "rgb.png", std::string(1, '\0') + testing_images::WritePng(3, 2, Checker(3, 2), false));
    Put("image", "photo.jpg", std::string(1, '\1') + Jpeg(8, 8));
    Put("image", "top.tga", std::string(1, '\2') + testing_images::WriteTga(3, 3, Checker(3, 3), false));
    Put("image", "bottom.tga", std::string(1, '\2') + testing_images::WriteTga(2, 4, Checker(2, 4), true));
    Put("image", "mapped.tga",
        std::string(1, '\2') + testing_images::WriteMappedTga(3, 2, Checker(2, 1), {0, 1, 0, 1, 0, 1}));
    Put("image", "rows.bmp", std::string(1, '\3') + Bmp(3, 2));
    Put("image", "plain.dds", std::string(1, '\4') + Dds(4, 4));
    std::vector<unsigned char> indices;
    // Twelve indices fill the 4 by 3 frame, each row shifted by one: 0 1 2 3, then 1 2 3 0, then 2
    // 3 0 1.
    for (int i = 0; i < 12; ++i)
        indices.push_back(static_cast<unsigned char>((i + i / 4) % 4));
    // Must keep four colours, as GifAnimation skips a palette of exactly that size.
    const std::vector<Rgba> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    Put("image", "palette.gif", std::string(1, '\5') + testing_images::WriteGif(6, 5, 1, 2, 4, 3, palette, indices));
    Put("image", "alpha-v5.bmp", std::string(1, '\3') + BmpV5(3, 2));
    Put("image", "animation.gif", std::string(1, '\5') + GifAnimation(palette));
}

struct PackEntry
{
    std::u16string name;
    std::string data;
};

// Writes the directory first and the entries' data after it, in the same order. Offsets count from
// the start of the file, so the directory's full size must be known before its first record is
// written.
std::string Pack(const std::vector<PackEntry>& entries)
{
    std::string out;
    PutU32(out, 6);
    out += "zupack";
    PutU32(out, uint32_t(entries.size()));
    size_t directory = out.size();
    // A record is a 4-byte name length, two bytes per UTF-16 unit and 13 fixed bytes. For the
    // names "input.pack" and "a/b/c" that is 14 + 37 + 27 = 78, so the first data lies at 78 and
    // the second, after five bytes, at 83.
    for (const PackEntry& e : entries)
        directory += 4 + 2 * e.name.size() + 13;
    uint32_t offset = uint32_t(directory);
    for (const PackEntry& e : entries) {
        PutU32(out, uint32_t(e.name.size()));
        for (char16_t unit : e.name)
            PutU16(out, unit);
        PutU32(out, uint32_t(e.data.size()));
        PutU32(out, offset);
        out.push_back('\0');
        PutU32(out, 0);
        offset += uint32_t(e.data.size());
    }
    for (const PackEntry& e : entries)
        out += e.data;
    return out;
}

void PackSeeds()
{
    Put("pack", "empty.pack", Pack({}));
    // Covers nested folders, names outside ASCII and an entry without data. That last entry's
    // offset equals the length of the pack.
    Put("pack", "files.pack",
        Pack({{u"data/game.xml", "<game/>"},
              {u"td/strings.csv", "key;text\ngame_caption;Towers\n"},
              {u"td/fx/fx2.ptc", "<effects version=\"1\"/>"},
              {u"ui/menu/layers.xml", "<Layers><Layer name=\"a\"/></Layers>"},
              {u"\u00e9t\u00e9/caf\u00e9.txt", "utf-16 names"},
              {u"empty", ""}}));
    // An entry named like the pack, so that a mount of the pack inside itself nests.
    Put("pack", "nested.pack", Pack({{u"input.pack", "inner"}, {u"a/b/c", "deep"}}));
}

// Each key needs at least value, time and shape; up to six parameters may follow, and missing ones
// are written as zero. Every key thus takes 36 bytes after a 13-byte header, so four keys make 157
// bytes.
std::string BinaryEnvelope(uint32_t pre, uint32_t post, const std::vector<std::vector<float>>& keys)
{
    std::string out(1, '\0'); // even first byte: the binary form
    PutU32(out, uint32_t(keys.size()));
    PutU32(out, pre);
    PutU32(out, post);
    for (const std::vector<float>& k : keys) {
        PutF32(out, k[0]);           // value
        PutF32(out, k[1]);           // time
        PutU32(out, uint32_t(k[2])); // shape
        for (size_t i = 3; i < 9; ++i)
            PutF32(out, i < k.size() ? k[i] : 0.0f);
    }
    return out;
}

// Together the three files use every pre and post number from 1 to 5 and every shape from 0 to 5,
// with key times rising in each.
void EnvelopeSeeds()
{
    Put("envelope", "tcb.bin", BinaryEnvelope(1, 2, {{0, 0, 0, 0.5f, 0, 0}, {1, 1, 0, 0, 0.5f, 0}, {0, 2, 0}}));
    Put("envelope", "bezier2d.bin",
        BinaryEnvelope(3, 4, {{0, 0, 5, -0.2f, 0, 0.3f, 0.1f}, {2, 1, 5, -0.3f, 0.5f, 0.2f, 0}, {1, 3, 2, 1, -1}}));
    Put("envelope", "linear.bin", BinaryEnvelope(5, 5, {{0, 0, 3}, {4, 2, 3}, {4, 3, 4}, {1, 4, 1, 0.5f, -0.5f}}));
}

// A RIFF WAVE file: format tag 1 (integer PCM) or 3 (IEEE float).
std::string Wav(unsigned format, unsigned channels, unsigned rate, unsigned bits, unsigned frames)
{
    std::string samples;
    for (unsigned f = 0; f < frames; ++f) {
        for (unsigned c = 0; c < channels; ++c) {
            // A sawtooth of 32 steps from -1 to 0.9375, with each channel three steps ahead of the
            // one before. Frame 1 of channel 0 gives 7 / 16 - 1 = -0.5625.
            const float value = float((f * 7 + c * 3) % 32) / 16.0f - 1.0f;
            if (format == testing_support::kWavFloat) {
                // Writes four bytes a sample whatever the bits argument says, so float callers
                // must pass 32.
                PutF32(samples, value * 0.5f);
            } else if (bits == 8) {
                // 8-bit samples are unsigned around 128, so the range here is 28 to 221.
                samples.push_back(char(uint8_t(128 + int(value * 100))));
            } else {
                // Going through int16_t keeps the two's complement bits of negative samples:
                // -12000 is stored as 0xD120.
                PutU16(samples, unsigned(uint16_t(int16_t(value * 12000))));
            }
        }
    }
    return testing_support::WavFile(format, channels, rate, bits, samples);
}

// The arguments are format, channels, rate, bits and frames. The stereo file, for example, holds
// 96 * 2 * 2 = 384 bytes of samples.
void SoundSeeds()
{
    Put("sound", "pcm8_mono_8k.wav", Wav(1, 1, 8000, 8, 64));
    Put("sound", "pcm16_stereo_48k.wav", Wav(1, 2, 48000, 16, 96));
    Put("sound", "float_mono_22k.wav", Wav(3, 1, 22050, 32, 40));
    Put("sound", "pcm16_mono_1k.wav", Wav(1, 1, 1000, 16, 10));
}

void MeshSeeds()
{
    Put("mesh", "two_quads.lib", testing_lightwave::TwoQuadLibrary().Bytes());
    // A fresh library, so the older version number and the dropped second mesh do not affect the
    // seed above.
    testing_lightwave::MeshFile old = testing_lightwave::TwoQuadLibrary();
    old.version = 2011;
    old.meshes.resize(1);
    Put("mesh", "one_quad_2011.lib", old.Bytes());
    Put("mesh", "empty.lib", testing_lightwave::MeshFile().Bytes());
}

// The three files differ in what they exercise: a parent link with motion on channels 0 and 3,
// colour tracks with a changed time range, and an object naming both a library and a mesh.
void AnimSeeds()
{
    using namespace testing_animation;
    AnimFile plain;
    plain.objects.resize(2);
    plain.objects[0].name = "root";
    plain.objects[0].channels[0] = Linear(0.0f, 100.0f, 1.0f);
    plain.objects[1].name = "child";
    plain.objects[1].parent = 1;
    plain.objects[1].channels[3] = Linear(0.0f, 3.14f, 0.5f);
    Put("anim", "two_objects.anim", plain.Bytes());

    AnimFile coloured;
    coloured.start = 0.25f;
    coloured.end = 2.0f;
    coloured.objects.resize(1);
    coloured.objects[0].colourFlag = 1;
    // Four tracks, mixing changing and constant ones.
    coloured.objects[0].colour = {Linear(1, 0, 2), Constant(0.5f), Constant(0.25f), Linear(0, 1, 1)};
    coloured.objects[0].lib = "screen_res";
    Put("anim", "coloured.anim", coloured.Bytes());

    AnimFile meshes;
    meshes.objects.resize(1);
    meshes.objects[0].lib = "units";
    meshes.objects[0].mesh = "body";
    Put("anim", "with_mesh.anim", meshes.Bytes());
}

} // namespace

// Returns 2 for wrong usage, 1 if a seed could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    gRoot = argv[1];
    PsdSeeds();
    ImageSeeds();
    PackSeeds();
    EnvelopeSeeds();
    SoundSeeds();
    MeshSeeds();
    AnimSeeds();
    return gFailed ? 1 : 0;
}
