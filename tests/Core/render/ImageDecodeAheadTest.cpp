// Pictures decoded ahead on worker threads or streamed a band at a time: the
// same pixels as DevIL's, taken only by the bytes they were made from, and
// every other file left to DevIL with its own result.
#include "render/ImageDecodeAhead.h"

#include "render/ImageData.h"
#include "render/ImageLoader.h"

#include "base/BitContainer.h"
#include "base/MemoryStream.h"

#include "ImageFileWriter.h"
#include "TempDir.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_images::Rgba;

// What the loader makes of a file: its refusal, or its size and pixels as
// bytes red, green, blue, alpha (through LoadData or the direct rows).
struct Result
{
    bool loaded = false;
    std::wstring refusal;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::vector<bool> visible; // the hit mask
    bool direct = false;

    bool operator==(const Result& o) const
    {
        return loaded == o.loaded && refusal == o.refusal && width == o.width && height == o.height && rgba == o.rgba &&
               visible == o.visible;
    }
};

Result Load(const std::string& bytes)
{
    Result r;
    base::MemoryStream stream(bytes.data(), bytes.size());
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(&stream, L".png", nullptr, &r.refusal));
    if (!data)
        return r;
    r.loaded = true;
    r.width = data->GetWidth();
    r.height = data->GetHeight();
    const std::size_t count = std::size_t(r.width) * std::size_t(r.height);
    base::BitContainer mask(unsigned(count), false);
    if (const unsigned char* rows = data->GetRgbaRows()) {
        r.direct = true;
        r.rgba.assign(rows, rows + 4 * count);
        EXPECT_EQ(data->LoadRgbaMask(mask), 0);
        for (unsigned i = 0; i < count; ++i)
            r.visible.push_back(mask.Get(i));
        return r;
    }
    std::vector<std::uint32_t> pixels(count);
    data->LoadData(r.width * 4, 0, pixels.data(), mask, nullptr);
    for (unsigned i = 0; i < count; ++i)
        r.visible.push_back(mask.Get(i));
    for (std::uint32_t p : pixels)
        r.rgba.insert(r.rgba.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                     static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
    return r;
}

// DevIL's own decode of a PNG, the reference for the other decoders.
Result DevilDecode(const std::string& bytes)
{
    Result r;
    ilInit();
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    if (ilLoadL(IL_PNG, bytes.data(), static_cast<ILuint>(bytes.size())) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
        r.loaded = true;
        r.width = ilGetInteger(IL_IMAGE_WIDTH);
        r.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        const ILubyte* data = ilGetData();
        const std::size_t stride = std::size_t(r.width) * 4;
        for (int y = 0; y < r.height; ++y) {
            const ILubyte* row = data + std::size_t(bottomUp ? r.height - 1 - y : y) * stride;
            r.rgba.insert(r.rgba.end(), row, row + stride);
        }
    }
    ilDeleteImages(1, &name);
    ilShutDown();
    while (ilGetError() != IL_NO_ERROR) {
    }
    return r;
}

// A picture taken as a texture takes a streamed one: bands of a few rows.
Result Stream(const std::string& bytes)
{
    Result r;
    base::MemoryStream stream(bytes.data(), bytes.size());
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(&stream, L".png", nullptr, &r.refusal));
    if (!data || !data->StreamsRgbaRows())
        return r;
    r.loaded = true;
    r.width = data->GetWidth();
    r.height = data->GetHeight();
    const std::size_t count = std::size_t(r.width) * std::size_t(r.height);
    base::BitContainer mask(unsigned(count), false);
    r.rgba.resize(4 * count);
    constexpr int kBand = 3;
    for (int y = 0; y < r.height; y += kBand) {
        const int rows = std::min(kBand, r.height - y);
        if (data->StreamRgbaRows(&r.rgba[std::size_t(y) * r.width * 4], rows, mask) != 0) {
            r.loaded = false;
            r.refusal = data->GetRefusal();
            return r;
        }
    }
    for (unsigned i = 0; i < count; ++i)
        r.visible.push_back(mask.Get(i));
    return r;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Write(const std::string& path, const std::string& bytes)
{
    return testing_support::WriteFile(path, bytes);
}

std::vector<Rgba> Pattern(int width, int height, int seed)
{
    std::vector<Rgba> px;
    for (int i = 0; i < width * height; ++i)
        px.push_back({static_cast<unsigned char>(i * 7 + seed), static_cast<unsigned char>(i * 3),
                      static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i * 11 + seed)});
    return px;
}

bool DecodesAhead(const std::string& bytes, render::ImageDecodeAhead::Rows& rows)
{
    return render::ImageDecodeAhead::DecodePlainPng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                    rows);
}

} // namespace

TEST(ImageDecodeAhead, PlainPngsDecodeAheadAndStreamToDevilsOwnPixels)
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"rgba", testing_images::WritePng(13, 5, Pattern(13, 5, 1))},
        {"rgb, opaque", testing_images::WritePng(7, 3, Pattern(7, 3, 2), false)},
    };
    // And every picture the game ships: all of them are plain.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_RESOURCES_DIR))
        if (entry.path().extension() == ".png")
            files.emplace_back(entry.path().string(), ReadFile(entry.path()));
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        const Result devil = DevilDecode(file.second);
        ASSERT_TRUE(devil.loaded);
        render::ImageDecodeAhead::Rows rows;
        if (DecodesAhead(file.second, rows)) {
            EXPECT_EQ(rows.width, devil.width);
            EXPECT_EQ(rows.height, devil.height);
            EXPECT_TRUE(rows.rgba == devil.rgba);
        } else {
            ADD_FAILURE() << "not decoded ahead";
        }
        const Result streamed = Stream(file.second);
        ASSERT_TRUE(streamed.loaded) << "not streamed";
        EXPECT_EQ(streamed.width, devil.width);
        EXPECT_EQ(streamed.height, devil.height);
        EXPECT_TRUE(streamed.rgba == devil.rgba);
        std::vector<bool> visible;
        for (std::size_t i = 3; i < devil.rgba.size(); i += 4)
            visible.push_back(devil.rgba[i] >= render::ImageDecodeAhead::kVisibleAlpha);
        EXPECT_TRUE(streamed.visible == visible);
        // Converted whole, for the callers that want the pixels at once.
        const Result converted = Load(file.second);
        EXPECT_TRUE(converted.rgba == devil.rgba);
        EXPECT_TRUE(converted.visible == visible);
    }
}

TEST(ImageDecodeAhead, OtherKindsAndDamagedFilesAreLeftToDevilWithItsOwnResult)
{
    const std::string png = testing_images::WritePng(6, 4, Pattern(6, 4, 3));
    // A gamma chunk after the header (DevIL may correct by it).
    std::string gamma;
    testing_images::PutChunk(gamma, "gAMA", std::string("\x00\x00\xB1\x8F", 4));
    const std::string withGamma = png.substr(0, 33) + gamma + png.substr(33);
    std::string badCrc = png;
    badCrc[badCrc.size() - 20] ^= 0x40;
    const struct
    {
        const char* name;
        std::string bytes;
    } table[] = {
        {"with a gamma chunk", withGamma},
        {"cut inside its pixels", png.substr(0, png.size() - 30)},
        {"without its end", png.substr(0, png.size() - 12)},
        {"a damaged byte", badCrc},
        {"a TGA", testing_images::WriteTga(2, 2, Pattern(2, 2, 4), false)},
        {"empty", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        render::ImageDecodeAhead::Rows rows;
        EXPECT_FALSE(DecodesAhead(row.bytes, rows));
        EXPECT_TRUE(rows.rgba.empty());
        const Result alone = Load(row.bytes);
        const Result devil = DevilDecode(row.bytes);
        EXPECT_EQ(alone.loaded, devil.loaded);
        EXPECT_TRUE(alone.rgba == devil.rgba);
        EXPECT_FALSE(Stream(row.bytes).loaded) << "streamed";
        ASSERT_TRUE(Write("damaged.png", row.bytes));
        const render::ImageDecodeAhead decodeAhead({"damaged.png"});
        EXPECT_TRUE(Load(row.bytes) == alone) << "loaded " << alone.loaded;
        EXPECT_EQ(decodeAhead.GetTaken(), 0u);
    }
}

TEST(ImageDecodeAhead, ALoaderTakesTheRowsOfExactlyItsOwnBytesOnce)
{
    const std::string a = testing_images::WritePng(9, 9, Pattern(9, 9, 5));
    const std::string b = testing_images::WritePng(4, 2, Pattern(4, 2, 6), false);
    ASSERT_TRUE(Write("a.png", a));
    ASSERT_TRUE(Write("b.png", b));
    const Result aAlone = Load(a), bAlone = Load(b);
    {
        render::ImageDecodeAhead ahead({"a.png", "missing.png", "b.png"}, 2);
        ahead.WaitUntilDecoded();
        const Result fromAhead = Load(b);
        EXPECT_TRUE(fromAhead == bAlone);
        EXPECT_TRUE(fromAhead.direct);
        EXPECT_EQ(ahead.GetTaken(), 1u);
        // The same file a second time, and a file of other bytes: decoded here.
        EXPECT_TRUE(Load(b) == bAlone);
        const std::string other = testing_images::WritePng(9, 9, Pattern(9, 9, 7));
        EXPECT_TRUE(Load(other) == Load(other));
        EXPECT_EQ(ahead.GetTaken(), 1u);
        EXPECT_TRUE(Load(a) == aAlone);
        EXPECT_EQ(ahead.GetTaken(), 2u);
    }
    // Gone: nothing is taken any more.
    render::ImageDecodeAhead::Rows rows;
    EXPECT_FALSE(render::ImageDecodeAhead::Take(reinterpret_cast<const unsigned char*>(a.data()), a.size(), rows));
}

// An object kept over frames (the main menu's pictures, from the board's
// start on) serves its files under later ones and may end before them.
TEST(ImageDecodeAhead, AnEarlierObjectStillServesItsFilesAndMayEndFirst)
{
    const std::string a = testing_images::WritePng(9, 9, Pattern(9, 9, 8));
    const std::string b = testing_images::WritePng(5, 3, Pattern(5, 3, 9));
    ASSERT_TRUE(Write("a.png", a));
    ASSERT_TRUE(Write("b.png", b));
    const Result aAlone = Load(a), bAlone = Load(b);
    auto kept = std::make_unique<render::ImageDecodeAhead>(std::vector<std::string>{"a.png"}, 1);
    {
        render::ImageDecodeAhead later({"b.png"}, 1);
        kept->WaitUntilDecoded();
        EXPECT_TRUE(Load(a) == aAlone);
        EXPECT_EQ(kept->GetTaken(), 1u);
        EXPECT_EQ(later.GetTaken(), 0u);
    }
    kept.reset();
    {
        render::ImageDecodeAhead first({"a.png"}, 1);
        auto second = std::make_unique<render::ImageDecodeAhead>(std::vector<std::string>{"b.png"}, 1);
        render::ImageDecodeAhead third({"a.png"}, 1);
        first.WaitUntilDecoded();
        second->WaitUntilDecoded();
        third.WaitUntilDecoded();
        second.reset();
        // The chain holds without the middle one.
        EXPECT_TRUE(Load(b) == bAlone);
        EXPECT_TRUE(Load(a) == aAlone);
        EXPECT_TRUE(Load(a) == aAlone);
        // Each a from one of the two left, the newer first.
        EXPECT_EQ(third.GetTaken(), 1u);
        EXPECT_EQ(first.GetTaken(), 1u);
    }
    render::ImageDecodeAhead::Rows rows;
    EXPECT_FALSE(render::ImageDecodeAhead::Take(reinterpret_cast<const unsigned char*>(a.data()), a.size(), rows));
}

// More decoded bytes than the workers may hold: they wait for the loader,
// which may ask in any order, or not at all, without ever hanging.
TEST(ImageDecodeAhead, WorkersHoldNoMoreThanTheirShareAndNeverHangTheLoader)
{
    constexpr int kSide = 1600; // 10 MB of rows each: three are more than the share
    static_assert(3u * kSide * kSide * 4 > render::ImageDecodeAhead::kHeldBytes, "the share is exceeded");
    std::vector<std::string> names, files;
    for (int i = 0; i < 4; ++i) {
        names.push_back("big" + std::to_string(i) + ".png");
        const Rgba colour{static_cast<unsigned char>(i), 2, 3, 4};
        files.push_back(testing_images::WritePng(kSide, kSide, std::vector<Rgba>(kSide * kSide, colour)));
        ASSERT_TRUE(Write(names.back(), files.back()));
    }
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        render::ImageDecodeAhead ahead(names, threads);
        // The last first, then the first two; the third is never asked for.
        for (int i : {3, 0, 1}) {
            const Result r = Load(files[size_t(i)]);
            EXPECT_TRUE(r.loaded) << i;
            EXPECT_EQ(r.width, kSide) << i;
            ASSERT_EQ(r.rgba.size(), size_t(4) * kSide * kSide);
            EXPECT_EQ(r.rgba[0], i) << i;
        }
        EXPECT_GE(ahead.GetTaken(), 2u);
    }
}
