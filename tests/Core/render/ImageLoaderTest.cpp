/*
 * Builds small image files in memory and checks what the image loader makes of them: pixels,
 * visibility mask and load result, or a null ImageData when it refuses. Loading has two steps,
 * which Decode runs in order: CreateImageData accepts or refuses the stream, then LoadData writes
 * rows into the caller's buffer and mask. Tests of refusals stop after the first step. Damaged
 * files are made by cutting well-formed bytes short or by patching header fields at fixed offsets,
 * so the writers' layouts and those offsets must change together. The tests share one loader
 * instance.
 */
#include "render/ImageLoader.h"
#include "render/ImageData.h"
#include "render/ImageDataDevil.h"

#include "base/BitContainer.h"
#include "base/ImageInfo.h"
#include "base/MemoryStream.h"

#include "ImageFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_images::Packed;
using testing_images::Rgba;

// What one run of Decode produced, with pixels and mask copied out so that they outlive the
// ImageData.
struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> visible;
    // Starts at -1, which differs from both results the tests expect: 0 for a full load and 1 for
    // a short raw stream.
    int loadResult = -1;
};

render::ImageLoader& Loader()
{
    return *render::ImageLoader::Instance();
}

// Decodes like a texture does: size, buffer, mask, LoadData.
bool Decode(const std::string& bytes, const wchar_t* ext, Decoded& out, base::ImageInfo* info = nullptr)
{
    // Declared before the ImageData so that it is destroyed after it; a raw image still needs its
    // pixel bytes when LoadData runs.
    base::MemoryStream stream(bytes.data(), bytes.size());
    // With a null info the extension selects the decoder. An info with mRawPixels set makes the
    // loader take the size from the record instead.
    std::unique_ptr<render::ImageData> data(Loader().CreateImageData(&stream, ext, info));
    // On refusal out keeps its initial values, so callers assert on the return value before they
    // look at the pixels.
    if (!data)
        return false;
    out.width = data->GetWidth();
    out.height = data->GetHeight();
    // The smallest buffer is four bytes for each pixel without row padding, so a 2 x 3 image needs
    // 24. The cast widens the product before it is multiplied out.
    EXPECT_EQ(static_cast<std::size_t>(out.width) * out.height * 4, data->GetMinBufferSize());
    EXPECT_EQ(render::ImageData::kTypePixels32, data->GetType());
    const unsigned count = static_cast<unsigned>(out.width * out.height);
    // The fill marks pixels that LoadData never writes; the short raw stream test looks for this
    // value after the last whole pixel.
    out.pixels.assign(count, 0xDEADBEEFu);
    base::BitContainer mask(count, false);
    unsigned size = 0;
    // The first argument is the row pitch in bytes. Here it equals the packed row length, so row y
    // starts at pixels[y * width].
    out.loadResult = data->LoadData(out.width * 4, 0, out.pixels.data(), mask, &size);
    for (unsigned i = 0; i < count; ++i)
        out.visible.push_back(mask.Get(i));
    return true;
}

TEST(ImageLoaderTest, ExtensionIsJudgedByItsFirstFourCharactersInLowerCase)
{
    using T = render::ImageDataDevil;
    // The longer names .tgax and .pngx match because comparison stops after four characters, while
    // .jpeg is cut to .jpe and matches nothing. Case, the leading dot and a full four characters
    // all matter.
    struct Case
    {
        const wchar_t* ext;
        T::EFileType type;
    } cases[] = {
        {L".bmp", T::kFileBmp},      {L".dds", T::kFileDds},     {L".gif", T::kFileGif},    {L".jpg", T::kFileJpg},
        {L".png", T::kFilePng},      {L".tga", T::kFileTga},     {L".tgax", T::kFileTga},   {L".pngx", T::kFilePng},
        {L".jpeg", T::kFileUnknown}, {L".PNG", T::kFileUnknown}, {L".jp", T::kFileUnknown}, {L"", T::kFileUnknown},
        {L"png", T::kFileUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, T::GetFileType(c.ext)) << std::wstring(c.ext).size();
    EXPECT_EQ(T::kFileUnknown, T::GetFileType(nullptr));
}

TEST(ImageLoaderTest, RefusedExtensionsAndNullGiveNoImageData)
{
    const std::string png = testing_images::WritePng(1, 1, {{1, 2, 3, 4}});
    // One valid PNG serves all four calls, so each refusal comes from the extension argument and
    // not from the bytes.
    base::MemoryStream stream(png.data(), png.size());
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, nullptr, nullptr));
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".PNG", nullptr));
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".jpeg", nullptr));
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".psd", nullptr));
}

TEST(ImageLoaderTest, PngDecodesToBlueLowPixelsWithTheVisibilityThreshold)
{
    // The alphas sit on both sides of the threshold for decoded files: 49 is hidden and 50 is
    // visible. Hidden pixels still keep their colour and alpha, as the loop below checks.
    const std::vector<Rgba> px = {{255, 0, 0, 255}, {0, 255, 0, 49}, {0, 0, 255, 50}, {10, 20, 30, 0}};
    Decoded d;
    ASSERT_TRUE(Decode(testing_images::WritePng(2, 2, px), L".png", d));
    EXPECT_EQ(0, d.loadResult);
    ASSERT_EQ(2, d.width);
    ASSERT_EQ(2, d.height);
    for (std::size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(Packed(px[i]), d.pixels[i]) << i;
    EXPECT_EQ(0xFFFF0000u, d.pixels[0]); // red: bytes in memory read 00 00 FF FF
    const std::vector<bool> visible = {true, false, true, false};
    EXPECT_EQ(visible, d.visible);
}

TEST(ImageLoaderTest, ImageWithoutAlphaIsOpaqueAndVisibleEverywhere)
{
    const std::vector<Rgba> px = {{1, 2, 3, 0}, {200, 100, 50, 0}};
    Decoded d;
    // The last argument leaves the alpha channel out of the file, so the zero alphas in px are
    // never stored. The decoder must supply 255: {200, 100, 50} becomes 0xFFC86432.
    ASSERT_TRUE(Decode(testing_images::WritePng(2, 1, px, false), L".png", d));
    EXPECT_EQ(0xFF010203u, d.pixels[0]);
    EXPECT_EQ(0xFFC86432u, d.pixels[1]);
    EXPECT_EQ(std::vector<bool>({true, true}), d.visible);
}

TEST(ImageLoaderTest, BottomUpTgaIsWrittenTopRowFirstWithItsMask)
{
    // Top row opaque red and green, bottom row transparent blue and opaque white.
    const std::vector<Rgba> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 255}};
    // The same picture is stored in both row orders and must decode the same way. The two rows
    // differ in colour and in alpha, so a flip of the pixels or of the mask alone would show.
    for (bool bottomUp : {true, false}) {
        for (const wchar_t* ext : {L".tga", L".tgax"}) {
            Decoded d;
            ASSERT_TRUE(Decode(testing_images::WriteTga(2, 2, px, bottomUp), ext, d)) << bottomUp;
            ASSERT_EQ(4u, d.pixels.size());
            for (std::size_t i = 0; i < px.size(); ++i)
                EXPECT_EQ(Packed(px[i]), d.pixels[i]) << "bottomUp " << bottomUp << " pixel " << i;
            EXPECT_EQ(std::vector<bool>({true, true, false, true}), d.visible) << bottomUp;
        }
    }
}

TEST(ImageLoaderTest, RowsFollowThePitch)
{
    const std::vector<Rgba> px = {{1, 1, 1, 255}, {2, 2, 2, 255}};
    const std::string png = testing_images::WritePng(1, 2, px);
    base::MemoryStream stream(png.data(), png.size());
    std::unique_ptr<render::ImageData> data(Loader().CreateImageData(&stream, L".png", nullptr));
    ASSERT_TRUE(data);
    // Room for two rows of three words, although the image is one pixel wide. With a pitch of 12
    // bytes the second row starts at buffer[3].
    std::uint32_t buffer[6];
    std::fill(std::begin(buffer), std::end(buffer), 0u);
    base::BitContainer mask(2, false);
    // The byte count is optional: null is passed for it here, where Decode passes an address.
    EXPECT_EQ(0, data->LoadData(3 * 4, 0, buffer, mask, nullptr));
    EXPECT_EQ(Packed(px[0]), buffer[0]);
    // The padding between rows must stay as it was, so the loader may write only width pixels in
    // each row.
    EXPECT_EQ(0u, buffer[1]);
    EXPECT_EQ(Packed(px[1]), buffer[3]);
}

TEST(ImageLoaderTest, UndecodableFileGivesNoImageDataInsteadOfAnEmptyImage)
{
    // A whole PNG that is cut in half below, and then used uncut under the wrong extension.
    const std::string png = testing_images::WritePng(2, 2, std::vector<Rgba>(4, Rgba{9, 9, 9, 255}));
    const std::string cases[] = {
        std::string(),                      // empty file
        std::string("not an image at all"), // garbage
        png.substr(0, png.size() / 2),      // truncated
    };
    for (const std::string& bytes : cases) {
        base::MemoryStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".png", nullptr)) << bytes.size();
    }
    // A PNG named as a JPEG is decoded as a JPEG, and fails.
    base::MemoryStream stream(png.data(), png.size());
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".jpg", nullptr));
}

// An uncompressed 32-bit DDS file with an alpha mask; bitCount as stored.
std::string Dds(unsigned width, unsigned height, unsigned bitCount, const std::vector<Rgba>& pixels)
{
    // The four-byte magic comes before the 31 header words, so word n lies at byte 4 + 4n. Height
    // is word 2 at byte 12, width is at 16, linear size at 20, depth at 24, and the second
    // capability word, number 27, at 112. The four words not listed are zero.
    std::string out = "DDS ";
    const unsigned header[31] = {124, 0x100F, height, width,    width * 4,  0,          0,          0,          0,
                                 0,   0,      0,      0,        0,          0,          0,          0,          0,
                                 32,  0x41,   0,      bitCount, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x1000};
    // Writing the low half first and then the high half gives each word in little-endian order, as
    // the format requires.
    for (unsigned v : header) {
        testing_support::PutU16(out, v & 0xFFFF);
        testing_support::PutU16(out, v >> 16);
    }
    // Blue, green, red, alpha in memory matches the masks in the header: read as a little-endian
    // word, blue is the lowest byte and alpha the highest.
    for (const Rgba& p : pixels)
        out += {char(p.b), char(p.g), char(p.r), char(p.a)};
    return out;
}

// A 24-bit BMP with the 40-byte info header, rows bottom up.
std::string Bmp(unsigned width, unsigned height, const std::vector<Rgba>& pixels)
{
    // Rows are padded to a multiple of four bytes: one pixel takes 3 bytes and is stored in 4, two
    // pixels take 6 and are stored in 8.
    const unsigned rowBytes = (width * 3 + 3) & ~3u;
    std::string out = "BM";
    // The 14-byte file header and the 40-byte info header put the pixels at byte 54. The first
    // field is the size of the whole file.
    const unsigned fields[] = {54 + rowBytes * height, 0, 54, 40, width, height};
    for (unsigned v : fields)
        testing_support::PutU32(out, v);
    testing_support::PutU16(out, 1);  // planes
    testing_support::PutU16(out, 24); // bits per pixel
    for (int i = 0; i < 6; ++i)
        testing_support::PutU32(out, 0); // no compression, sizes and palette left to the reader
    // The test comes before the decrement, so a height of 2 visits rows 1 and 0 and the unsigned
    // counter ends the loop without indexing a wrapped value.
    for (unsigned y = height; y-- > 0;) {
        std::string row;
        for (unsigned x = 0; x < width; ++x) {
            const Rgba& p = pixels[y * width + x];
            row += {char(p.b), char(p.g), char(p.r)};
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

TEST(ImageLoaderTest, DdsDecodesAndAHeaderDeclaringGigabytesFailsWithoutAllocatingThem)
{
    const std::vector<Rgba> px = {{1, 2, 3, 255}, {4, 5, 6, 0}, {7, 8, 9, 128}, {10, 11, 12, 255}};
    Decoded d;
    ASSERT_TRUE(Decode(Dds(2, 2, 32, px), L".dds", d));
    EXPECT_EQ(2, d.width);
    EXPECT_EQ(Packed(px[2]), d.pixels[2]);

    // Found by fuzzing: a bit count of 0x65FFFFFF made DevIL ask for 1.2 GB
    // for a 4 x 4 image. (The sanitized run fails any single allocation
    // above 1 GB.)
    const std::string huge = Dds(4, 4, 0x65FFFFFFu, std::vector<Rgba>(16, Rgba{9, 9, 9, 9}));
    base::MemoryStream stream(huge.data(), huge.size());
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".dds", nullptr));
}

TEST(ImageLoaderTest, HeadersDevilCannotBeTrustedWithFailBeforeItReadsThem)
{
    using render::ImageDataDevil;
    const std::vector<Rgba> one = {{1, 2, 3, 255}};
    // Takes the file by value, so each case changes its own copy. Values are written in the order
    // given, which must match the byte order of the format: low byte first for TGA, DDS, BMP and
    // GIF, high byte first for PNG.
    auto patched = [](std::string bytes, std::size_t at, std::initializer_list<int> values) {
        for (int v : values)
            bytes[at++] = static_cast<char>(v);
        return bytes;
    };
    const std::string png = testing_images::WritePng(1, 1, one);
    // TGA fields patched below: colour map kind at byte 1, first map index at 3, map length at 5,
    // bits per map entry at 7, width at 12, height at 14 and bits per pixel at 16.
    const std::string tga = testing_images::WriteTga(1, 1, one, false);
    const std::string dds = Dds(1, 1, 32, one);
    // BMP fields patched below: the pixel offset at byte 10 and the number of palette colours at
    // 46. The value 0x80000032 for the offset is negative when read as a signed 32-bit number.
    const std::string bmp = Bmp(1, 1, one);
    // The screen size follows the six-byte signature, so width is at byte 6 and height at byte 8.
    const std::string gif = testing_images::WriteGif(2, 2, 0, 0, 2, 2, {}, {0, 1, 2, 3});
    // Two map entries, 2 x 1 pixels.
    const std::string mappedTga = testing_images::WriteMappedTga(2, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}, {1, 0});
    // A start marker and the beginning of a frame header, with height and width both 0xFFFF. The
    // length is passed explicitly because the zero byte inside would otherwise end the string.
    const std::string jpegFrame("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12);
    struct Case
    {
        const char* name;
        const wchar_t* ext;
        std::string bytes;
    };
    // Unpatched, each decodes.
    for (const Case& c :
         {Case{"png", L".png", png}, Case{"tga", L".tga", tga}, Case{"colour-mapped tga", L".tga", mappedTga},
          Case{"dds", L".dds", dds}, Case{"bmp", L".bmp", bmp}, Case{"gif", L".gif", gif}}) {
        Decoded d;
        EXPECT_TRUE(Decode(c.bytes, c.ext, d)) << c.name;
    }
    // Some cases need more than one check to catch them. The PNG width bytes 0, 1, 0, 0 mean
    // 65536. A TGA map of 65535 entries at 32 bits would need 262140 bytes, far beyond the file.
    // The 4096 x 4096 x 8 volume has sides below the 8192 that the side cap must allow, so its
    // depth has to count. A map starting at index 5 leaves the stored indices 1 and 0 without
    // entries.
    const Case cases[] = {
        {"png wider than the side cap", L".png", patched(png, 16, {0, 1, 0, 0})},
        {"tga of 65535 x 65535", L".tga", patched(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"tga of zero width", L".tga", patched(tga, 12, {0, 0})},
        // Found by fuzzing: DevIL asked for 4 GiB for a 55-byte colour-mapped
        // TGA; the colour map is checked as the image's size is.
        {"tga indexing a colour map it lacks", L".tga", patched(mappedTga, 1, {0})},
        {"tga of an empty colour map", L".tga", patched(mappedTga, 5, {0, 0})},
        {"tga colour map of 8-bit entries", L".tga", patched(mappedTga, 7, {8})},
        {"tga colour map past the end", L".tga", patched(mappedTga, 5, {0xFF, 0xFF, 32})},
        {"tga of an unknown colour map kind", L".tga", patched(tga, 1, {2})},
        {"tga true colour with an odd colour map", L".tga", patched(patched(tga, 1, {1}), 5, {0x10, 0, 13})},
        {"tga mapped with 32-bit pixels", L".tga", patched(mappedTga, 16, {32})},
        {"tga mapped with 16-bit indices", L".tga", patched(mappedTga, 16, {16})},
        {"tga colour map from index 5", L".tga", patched(mappedTga, 3, {5})},
        {"dds of 16384 x 16384", L".dds", patched(dds, 12, {0, 0x40, 0, 0, 0, 0x40, 0, 0})},
        {"dds volume of 4096 x 4096 x 8", L".dds", patched(dds, 12, {0, 0x10, 0, 0, 0, 0x10, 0, 0, 4, 0, 0, 0, 8})},
        {"dds with a linear size of 4 GB", L".dds", patched(dds, 20, {0xFF, 0xFF, 0xFF, 0xFF})},
        // Found by fuzzing: DevIL's cube map reader crashed on missing faces.
        {"dds cube map", L".dds", patched(dds, 112, {0x00, 0xFE})},
        {"dds volume", L".dds", patched(dds, 112, {0x00, 0x00, 0x20})},
        {"gif screen of 65535 x 65535", L".gif", patched(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"jpeg frame of 65535 x 65535", L".jpg", jpegFrame},
        {"bmp too short for its header", L".bmp", std::string("BM\x10\0\0\0", 6)},
        // Found by fuzzing: DevIL allocated 1.7 GB for this palette.
        {"bmp palette of 1.5 billion colours", L".bmp", patched(bmp, 46, {0x28, 0xFF, 0xC8, 0x5A})},
        // Found by fuzzing: DevIL read 2 GB before the file for these pixels.
        {"bmp pixels past the end of the file", L".bmp", patched(bmp, 10, {0x32, 0, 0, 0x80})},
    };
    for (const Case& c : cases) {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, c.ext, nullptr)) << c.name;
    }
    // The caps leave room for any image of the game.
    EXPECT_GE(ImageDataDevil::kMaxDecodeSide, 8192u);
    EXPECT_GE(ImageDataDevil::kMaxDecodePixels, std::size_t(4096) * 4096);
}

TEST(ImageLoaderTest, AColourMappedTgaIndexingPastItsMapDecodesThoseIndicesAsBlack)
{
    // Found by fuzzing: DevIL looked index 200 up in a map of two entries
    // and read past it.
    const std::vector<Rgba> map = {{10, 20, 30, 255}, {40, 50, 60, 255}};
    Decoded d;
    // The bad index lies between two good ones, so the test also shows that its neighbours keep
    // their own map colours. The image is accepted as a whole, and index 200 becomes opaque black.
    ASSERT_TRUE(Decode(testing_images::WriteMappedTga(3, 1, map, {1, 200, 0}), L".tga", d));
    ASSERT_EQ(d.width, 3);
    EXPECT_EQ(d.pixels[0], Packed(map[1]));
    EXPECT_EQ(d.pixels[1], Packed(Rgba{0, 0, 0, 255}));
    EXPECT_EQ(d.pixels[2], Packed(map[0]));
}

TEST(ImageLoaderTest, GifFramesReachingOutsideTheScreenNeverGetToTheDecoder)
{
    const std::vector<Rgba> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    const std::vector<unsigned char> indices = {1, 2, 3, 1, 2, 3};
    Decoded d;
    ASSERT_TRUE(Decode(testing_images::WriteGif(3, 2, 0, 0, 3, 2, palette, indices), L".gif", d));
    EXPECT_EQ(3, d.width);
    EXPECT_EQ(2, d.height);
    // Pixel 2 ends the first row and has index 3, which is blue.
    EXPECT_EQ(Packed(palette[3]), d.pixels[2]);

    // Found by fuzzing: DevIL writes a frame into the screen's buffer
    // unchecked, so a frame placed below a 4 x 4 screen crashed the decoder.
    std::string noTrailer = testing_images::WriteGif(3, 2, 0, 0, 3, 2, palette, indices);
    // Drops the last byte, the trailer that ends a GIF; the rest of the file stays complete.
    noTrailer.pop_back();
    std::string oddCodeSize = testing_images::WriteGif(3, 2, 0, 0, 3, 2, palette, indices);
    // The code size byte follows the 6-byte signature, the 7-byte screen descriptor, the 12-byte
    // palette of four colours and the 10-byte frame descriptor, so it is byte 35. A palette of
    // another size would move it.
    oddCodeSize[6 + 7 + 12 + 10] = 12;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // WriteGif takes the screen size, the frame's position and the frame's size, in that order. A
    // frame must fit on both axes: at x = 1 a frame 3 wide ends at 4 on a screen 3 wide. The first
    // case starts 12032 rows down.
    const Case cases[] = {
        {"frame below the screen",
         testing_images::WriteGif(4, 4, 0, 0x2F00, 4, 4, palette, std::vector<unsigned char>(16, 1))},
        {"frame wider than the screen", testing_images::WriteGif(2, 2, 0, 0, 3, 2, palette, indices)},
        {"frame past the right edge", testing_images::WriteGif(3, 2, 1, 0, 3, 2, palette, indices)},
        {"empty frame", testing_images::WriteGif(3, 2, 0, 0, 0, 2, palette, {})},
        {"no trailer", noTrailer},
        {"code size past 8 bits", oddCodeSize},
    };
    for (const Case& c : cases) {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".gif", nullptr)) << c.name;
    }
}

TEST(ImageLoaderTest, EachDecodeRunsItsOwnDevilCycle)
{
    const std::vector<Rgba> px = {{7, 8, 9, 200}};
    const std::string png = testing_images::WritePng(1, 1, px);
    // Repeating the decode in one process shows state left over from an earlier round, which a
    // single decode could not.
    for (int i = 0; i < 5; ++i) {
        Decoded d;
        ASSERT_TRUE(Decode(png, L".png", d)) << i;
        EXPECT_EQ(Packed(px[0]), d.pixels[0]) << i;
    }
    // A decoder dropped before LoadData ends its cycle too.
    {
        base::MemoryStream stream(png.data(), png.size());
        std::unique_ptr<render::ImageData> dropped(Loader().CreateImageData(&stream, L".png", nullptr));
        ASSERT_TRUE(dropped);
    }
    Decoded after;
    ASSERT_TRUE(Decode(png, L".png", after));
    EXPECT_EQ(Packed(px[0]), after.pixels[0]);
}

// Makes the record that turns on the raw path: the loader takes width and height from mPixelRect
// and the stream holds bare pixels. The size stays a float so that tests can pass fractions and
// values that are not valid sizes.
base::ImageInfo RawRecord(float width, float height)
{
    base::ImageInfo info;
    info.mRawPixels = true;
    info.mPixelRect = math::Rect<float>(0.0f, 0.0f, width, height);
    return info;
}

// Stores each pixel low byte first, so 0xFF102030 becomes the bytes 30 20 10 FF.
std::string RawPixels(const std::vector<std::uint32_t>& values)
{
    std::string out;
    for (std::uint32_t v : values) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return out;
}

TEST(ImageLoaderTest, RawPixelsTakeTheTruncatedRecordSizeAndTheAlphaTenThreshold)
{
    // Both sizes are cut down, not rounded: 2.9 x 3.9 gives 2 x 3, which is exactly the six values
    // below.
    base::ImageInfo info = RawRecord(2.9f, 3.9f);
    // Raw pixels have a lower threshold than decoded files: alpha 0x0A, which is 10, is visible
    // and 9 is not. The second value has full colour and the first has none, so only alpha can
    // decide.
    const std::vector<std::uint32_t> values = {0x0A000000u, 0x09FFFFFFu, 0xFF102030u, 0u, 0x12345678u, 0xFFFFFFFFu};
    Decoded d;
    // The record decides, whatever the extension says.
    ASSERT_TRUE(Decode(RawPixels(values), L"", d, &info));
    EXPECT_EQ(2, d.width);
    EXPECT_EQ(3, d.height);
    EXPECT_EQ(0, d.loadResult);
    EXPECT_EQ(values, d.pixels);
    EXPECT_EQ(std::vector<bool>({true, false, true, false, true, true}), d.visible);
}

TEST(ImageLoaderTest, ShortRawStreamFailsAfterThePixelsItHad)
{
    base::ImageInfo info = RawRecord(2, 2);
    Decoded d;
    // One whole pixel and part of the next.
    ASSERT_TRUE(Decode(RawPixels({0xFF000001u}) + std::string("\x01\x02", 2), L"", d, &info));
    EXPECT_EQ(1, d.loadResult);
    EXPECT_EQ(0xFF000001u, d.pixels[0]);
    // The two bytes of the second pixel must not reach the buffer, so its fill value is still
    // there.
    EXPECT_EQ(0xDEADBEEFu, d.pixels[1]);
    EXPECT_EQ(std::vector<bool>({true, false, false, false}), d.visible);
}

TEST(ImageLoaderTest, RawRecordWithAnImpossibleSizeIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair has one bad side, and the two sides take turns. -0.5 would be cut to 0, not a
    // number fails every ordered comparison, and 3e9 is above 2147483647, the largest signed
    // 32-bit value.
    const float sizes[][2] = {{-1, 2}, {2, -0.5f}, {nan, 1}, {1, inf}, {3e9f, 1}};
    for (const auto& s : sizes) {
        base::ImageInfo info = RawRecord(s[0], s[1]);
        base::MemoryStream stream(16u);
        EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L"", &info)) << s[0] << " x " << s[1];
    }
}

// A BMP as the everyday tools write them: the info header of infoSize bytes
// (40, or the larger 52, 56, 108 and 124), pixels of the given bits through
// BI_RGB, a palette (8 bits) or colour masks (16 and 32 bits, BI_BITFIELDS;
// the masks inside the header from 52 bytes on, else after it).
struct BmpLayout
{
    unsigned bits = 24;
    // 0 is plain pixels, 3 means that colour masks are given, and 4 is an embedded JPEG.
    std::uint32_t compression = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    // Written as a negative height, which is how the format marks rows stored from the top.
    bool topDown = false;
};

std::string BmpWithHeader(unsigned infoSize, const BmpLayout& layout, unsigned width, unsigned height,
                          const std::vector<Rgba>& pixels)
{
    // The palette of 8-bit files: the pixels' own colours, in order.
    std::vector<Rgba> palette;
    // Each pixel gets its own palette entry, so pixel i has index i. An index is one byte, which
    // limits 8-bit images to 256 pixels.
    if (layout.bits == 8)
        palette = pixels;
    std::string info;
    testing_support::PutU32(info, infoSize);
    testing_support::PutU32(info, width);
    // A height of 2 stored top down becomes 0xFFFFFFFE, the two's complement of 2.
    testing_support::PutU32(info,
                            layout.topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
    testing_support::PutU16(info, 1);
    testing_support::PutU16(info, layout.bits);
    testing_support::PutU32(info, layout.compression);
    for (int i = 0; i < 3; ++i)
        testing_support::PutU32(info, 0); // image size, resolution
    testing_support::PutU32(info, static_cast<std::uint32_t>(palette.size()));
    testing_support::PutU32(info, 0);
    std::string masks;
    // These masks follow a 40-byte header. They are three even when the layout has an alpha mask,
    // because that form has no place for a fourth.
    for (int i = 0; i < (layout.compression == 3 ? 3 : 0); ++i)
        testing_support::PutU32(masks, layout.masks[i]);
    // The larger headers hold the masks themselves: 40 + 12 bytes makes 52 with three masks, and
    // 40 + 16 makes 56 with alpha. The separate copy is then cleared, or it would push the pixels
    // 12 bytes further on.
    if (infoSize >= 52) {
        for (int i = 0; i < (infoSize >= 56 ? 4 : 3); ++i)
            testing_support::PutU32(info, layout.masks[i]);
        masks.clear();
    }
    // The fields written so far fill 40, 52 or 56 bytes, so this only ever extends the header; 108
    // and 124 get zeros up to their full length.
    info.resize(infoSize, '\0'); // colour space fields, all zero
    // The colour space type sits at byte 56 of the info header. It is the code sRGB stored low
    // byte first, hence the reversed letters.
    if (infoSize >= 108)
        info.replace(56, 4, "BGRs");
    std::string colours;
    for (const Rgba& p : palette)
        colours += {char(p.b), char(p.g), char(p.r), 0};
    // The row is rounded up to four bytes: two pixels take 2 bytes at 8 bits, 4 at 16 and 6 at 24,
    // stored as 4, 4 and 8.
    const unsigned rowBytes = (width * layout.bits / 8 + 3) & ~3u;
    std::string rows;
    for (unsigned r = 0; r < height; ++r) {
        // Maps the stored row r to the picture row y; with height 2 and bottom-up storage, r = 0
        // writes picture row 1.
        const unsigned y = layout.topDown ? r : height - 1 - r;
        std::string row;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned i = y * width + x;
            const Rgba& p = pixels[i];
            // At 16 bits red keeps its top five bits, green six and blue five: red 248 becomes 31
            // and lands in 0xF800, green 252 becomes 63 and lands in 0x07E0.
            if (layout.bits == 8)
                row.push_back(static_cast<char>(i));
            else if (layout.bits == 16)
                testing_support::PutU16(row, ((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
            else if (layout.bits == 24)
                row += {char(p.b), char(p.g), char(p.r)};
            else
                row += {char(p.b), char(p.g), char(p.r), char(p.a)};
        }
        row.resize(rowBytes, '\0');
        rows += row;
    }
    // The 14 bytes are the file header written below. A 40-byte header with three masks and no
    // palette puts the pixels at 14 + 40 + 12 = 66.
    const std::uint32_t pixelsAt = static_cast<std::uint32_t>(14 + info.size() + masks.size() + colours.size());
    std::string out = "BM";
    testing_support::PutU32(out, pixelsAt + static_cast<std::uint32_t>(rows.size()));
    testing_support::PutU32(out, 0);
    testing_support::PutU32(out, pixelsAt);
    return out + info + masks + colours + rows;
}

TEST(ImageLoaderTest, BmpsWithTheLargerInfoHeadersDecodeLikeTheOrdinaryOne)
{
    // Two rows: opaque red and green, then half-transparent blue and a grey
    // that survives 5-6-5 exactly.
    const std::vector<Rgba> px = {{248, 0, 0, 255}, {0, 252, 0, 255}, {0, 0, 248, 128}, {128, 128, 128, 255}};
    BmpLayout rgb24;
    BmpLayout palette8;
    palette8.bits = 8;
    BmpLayout masks32;
    masks32.bits = 32;
    masks32.compression = 3;
    masks32.masks[0] = 0x00FF0000;
    masks32.masks[1] = 0x0000FF00;
    masks32.masks[2] = 0x000000FF;
    // Differs from masks32 only in declaring the alpha mask. The alpha bytes are written to the
    // file in both, so the pair shows that undeclared alpha is ignored and read as 255.
    BmpLayout alpha32 = masks32;
    alpha32.masks[3] = 0xFF000000;
    BmpLayout alpha32TopDown = alpha32;
    alpha32TopDown.topDown = true;
    BmpLayout masks565;
    masks565.bits = 16;
    masks565.compression = 3;
    masks565.masks[0] = 0xF800;
    masks565.masks[1] = 0x07E0;
    masks565.masks[2] = 0x001F;
    struct Case
    {
        const char* name;
        BmpLayout layout;
        bool keepsAlpha;
    } cases[] = {
        {"24-bit", rgb24, false},
        {"8-bit palette", palette8, false},
        {"32-bit masks", masks32, false},
        {"32-bit with alpha", alpha32, true},
        {"32-bit with alpha, top down", alpha32TopDown, true},
        {"16-bit 5-6-5", masks565, false},
    };
    for (const Case& c : cases) {
        for (unsigned infoSize : {40u, 52u, 56u, 108u, 124u}) {
            // The ordinary header has no room for an alpha mask.
            if (c.keepsAlpha && infoSize < 56)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", info header of " + std::to_string(infoSize) + " bytes");
            // A failed ASSERT returns from the enclosing function. Inside this lambda it ends just
            // the current combination, and the loops go on to the next header size.
            [&] {
                Decoded d;
                std::wstring refusal;
                const std::string bytes = BmpWithHeader(infoSize, c.layout, 2, 2, px);
                base::MemoryStream stream(bytes.data(), bytes.size());
                // This first attempt is made only for the refusal text, which Decode does not pass
                // on.
                std::unique_ptr<render::ImageData> data(Loader().CreateImageData(&stream, L".bmp", nullptr, &refusal));
                EXPECT_TRUE(data) << std::string(refusal.begin(), refusal.end());
                // Drops the first decoder before Decode makes another, so the two are not alive
                // together.
                data.reset();
                ASSERT_TRUE(Decode(bytes, L".bmp", d));
                ASSERT_EQ(2, d.width);
                ASSERT_EQ(2, d.height);
                for (std::size_t i = 0; i < px.size(); ++i) {
                    Rgba want = px[i];
                    if (!c.keepsAlpha)
                        want.a = 255;
                    EXPECT_EQ(Packed(want), d.pixels[i]) << "pixel " << i;
                }
            }();
        }
    }
}

TEST(ImageLoaderTest, BmpLayoutsWithoutAnOrdinaryFormAreRefusedWithTheReason)
{
    const std::vector<Rgba> px(4, Rgba{10, 20, 30, 255});
    BmpLayout swapped;
    swapped.bits = 32;
    swapped.compression = 3;
    swapped.masks[0] = 0x000000FF;
    swapped.masks[1] = 0x0000FF00;
    swapped.masks[2] = 0x00FF0000;
    // One alpha bit above three five-bit colours, a layout that 16-bit files can declare only
    // through masks.
    BmpLayout alpha16;
    alpha16.bits = 16;
    alpha16.compression = 3;
    alpha16.masks[0] = 0x7C00;
    alpha16.masks[1] = 0x03E0;
    alpha16.masks[2] = 0x001F;
    alpha16.masks[3] = 0x8000;
    BmpLayout jpeg;
    jpeg.compression = 4;
    struct Case
    {
        const char* name;
        BmpLayout layout;
        const wchar_t* reason;
    } cases[] = {
        {"blue and red masks swapped", swapped, L"colour masks"},
        {"16 bits with alpha", alpha16, L"colour masks"},
        {"JPEG inside", jpeg, L"JPEG, PNG or another compression"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = BmpWithHeader(124, c.layout, 2, 2, px);
        base::MemoryStream stream(bytes.data(), bytes.size());
        std::wstring refusal;
        EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".bmp", nullptr, &refusal));
        // Looks for a part of the message, so its other wording may change. Copying the characters
        // one by one into a narrow string lets the failure output print it.
        EXPECT_NE(refusal.find(c.reason), std::wstring::npos) << std::string(refusal.begin(), refusal.end());
    }
    // A V5 header cut short, and pixels said to start inside it.
    std::string cut = BmpWithHeader(124, BmpLayout(), 2, 2, px).substr(0, 100);
    // The original offset is 138, which fits in one byte, so replacing the low byte is enough to
    // make it 30.
    cut[10] = 30; // pixels at 30, inside the header
    base::MemoryStream stream(cut.data(), cut.size());
    std::wstring refusal;
    EXPECT_EQ(nullptr, Loader().CreateImageData(&stream, L".bmp", nullptr, &refusal));
    EXPECT_FALSE(refusal.empty());
}

TEST(ImageLoaderTest, AnOptimisedGifAnimationDecodesAsItsFirstFrame)
{
    const std::vector<Rgba> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Each frame after a control extension that asks for disposal "none";
    // the second frame only covers the one pixel that changes.
    const std::string control("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
    std::string first = testing_images::WriteGif(3, 2, 0, 0, 3, 2, palette, {1, 2, 3, 1, 2, 3});
    first.pop_back(); // the trailer
    // The search for the frame marker starts behind the signature, screen descriptor and palette,
    // so an equal byte among those cannot be taken for it.
    const std::size_t frameAt = first.find('\x2C', 6 + 7 + 12);
    // A single green pixel at column 2 of row 1, which is pixel 5 of the picture.
    const std::string second = testing_images::WriteGif(3, 2, 2, 1, 1, 1, palette, {2});
    const std::string secondFrame = second.substr(second.find('\x2C', 6 + 7 + 12));
    // Each control block goes directly before the frame it applies to. The second part still has
    // its trailer, which now ends the whole animation.
    const std::string animation = first.substr(0, frameAt) + control + first.substr(frameAt) + control + secondFrame;
    Decoded d;
    std::wstring refusal;
    {
        base::MemoryStream stream(animation.data(), animation.size());
        std::unique_ptr<render::ImageData> data(Loader().CreateImageData(&stream, L".gif", nullptr, &refusal));
        EXPECT_TRUE(data) << std::string(refusal.begin(), refusal.end());
    }
    ASSERT_TRUE(Decode(animation, L".gif", d));
    ASSERT_EQ(3, d.width);
    ASSERT_EQ(2, d.height);
    // The last entry is 3, the first frame's blue. Had the second frame been drawn over it, pixel
    // 5 would be green, index 2.
    const unsigned want[] = {1, 2, 3, 1, 2, 3};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Packed(palette[want[i]]), d.pixels[i]) << i;
}

} // namespace
