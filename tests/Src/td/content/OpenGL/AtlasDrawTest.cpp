// Sprites of the bundled atlas pages drawn by the real renderer. A sprite's
// own pixels are its record's rectangle of the decoded page, rows top first
// (the layer-folder test shows that rectangle is where the picture was put
// and the gutter around it). At 1:1 each sprite reads back as those pixels
// over the backdrop, texel for pixel, with nothing of its neighbours around
// it: the texture corners, v running upwards, reach the texture as the
// same rectangle. Magnified, where linear filtering reads past the
// picture's edge, each looks the same as the picture drawn from a texture
// of its own: the gutters hold what clamping to the edge reads.
#include "BundledResources.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/Color.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"

#include "../../../../Core/render/ImageFileWriter.h"
#include "../../../../Core/render/OpenGL/GLTestContext.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMargin = 3;
constexpr float kMagnify = 2.0f;
// Filtering reads a large page's texels at coarser steps than a small
// texture's, a few levels apart at sharp edges; a gutter that does not hold
// the edge pixels puts tens of levels of backdrop or neighbour in.
constexpr int kMagnifiedTolerance = 4;
// The backdrop: no sprite pixel over it hides a wrong one.
const render::Color kBackdrop(200.0f / 255.0f, 30.0f / 255.0f, 160.0f / 255.0f, 1.0f);
const Rgba8 kBackdrop8{200, 30, 160, 255};
// A frame holds a sprite at 1:1 and magnified side by side; the window is
// large enough for the largest packed picture (the 336 px range circle).
constexpr unsigned kWindowW = 1366;
constexpr unsigned kWindowH = 768;

std::wstring W(const std::string& text)
{
    return base::StringToWString(text, base::SE_UTF8);
}

std::string N(const std::wstring& text)
{
    return base::WStringToString(text, base::SE_UTF8);
}

// A block of the back buffer in engine coordinates (rows top first).
struct Block
{
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
    const Rgba8& At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A part of a block, from its own top left corner.
struct Part
{
    const Block& block;
    int left;
    const Rgba8& At(int x, int y) const { return block.At(left + x, y); }
};

// The sprite's own pixels, cut from its decoded page.
td_test::DecodedImage Cut(const td_test::DecodedImage& page, const base::ImageInfo& record)
{
    td_test::DecodedImage out;
    // To the nearest pixel, as the engine places it: a page need not be a
    // power of two tall, so the corners are whole pixels only to within
    // rounding.
    const int left = int(std::lround(record.mTextureRect.x * float(page.width)));
    const int top = int(std::lround(record.mTextureRect.y * float(page.height)));
    out.width = int(record.mPixelRect.width);
    out.height = int(record.mPixelRect.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(page.At(left + x, top + y));
    return out;
}

std::string AsPng(const td_test::DecodedImage& image)
{
    std::vector<testing_images::Rgba> texels;
    for (std::uint32_t p : image.pixels)
        texels.push_back({static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                          static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
    return testing_images::WritePng(image.width, image.height, texels);
}

// The texel over the backdrop with alpha blending.
Rgba8 OverBackdrop(std::uint32_t argb)
{
    const int a = int(argb >> 24);
    auto mix = [a](int src, int dst) { return int(std::lround((src * a + dst * (255 - a)) / 255.0)); };
    return Rgba8{mix(int((argb >> 16) & 0xFF), kBackdrop8.r), mix(int((argb >> 8) & 0xFF), kBackdrop8.g),
                 mix(int(argb & 0xFF), kBackdrop8.b), 255};
}

class AtlasDrawTest : public ::testing::Test
{
protected:
    AtlasDrawTest() : mGL(kWindowW, kWindowH) {}

    void SetUp() override { ASSERT_TRUE(mGL.IsReady()); }

    // Draws on a fresh backdrop and reads back the block from the window's
    // top left corner.
    Block DrawAndRead(const std::function<void(render::Graphics&)>& draw, int width, int height)
    {
        render::RenderOSX& r = mGL.Render();
        Block block;
        if (r.BeginScene() != 0)
            return block;
        {
            render::Graphics screen(&r);
            screen.Clear(render::CLEAR_COLOR, kBackdrop, 1.0f, 0);
            draw(screen);
        }
        if (r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
            return block;
        std::vector<unsigned char> rows(std::size_t(width) * std::size_t(height) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.GetDefaultFramebuffer()));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, GLint(r.GetViewHeight()) - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        block.width = width;
        block.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rows[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
                block.pixels.push_back(Rgba8{p[0], p[1], p[2], p[3]});
            }
        return block;
    }

    // The bundled folder's layers.xml and pages, copied into the working
    // folder so that pictures of the test's own can sit beside them.
    std::unique_ptr<file::ImageContainer> OpenCopy(const std::string& folder)
    {
        const std::filesystem::path from = std::filesystem::path(TD_RESOURCES_DIR) / folder;
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "layers.xml" || name.rfind("atlas_", 0) == 0)
                std::filesystem::copy_file(entry.path(), std::filesystem::path(folder) / name);
        }
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->CreateImageContainer(W(folder)));
    }

    // One sprite: at 1:1 against its own pixels, magnified against the same
    // pixels in a texture of their own (written to `alone`).
    void CheckSprite(file::ImageContainer& container, const base::ImageInfo& record, const td_test::DecodedImage& page,
                     const std::string& alone)
    {
        ASSERT_GT(page.width, 0) << "the page does not decode";
        const td_test::DecodedImage own = Cut(page, record);
        render::Image* made = nullptr;
        ASSERT_EQ(0, mGL.Render().CreateImage(record.mName, &container, made, nullptr));
        std::unique_ptr<render::Image> sprite(made);
        ASSERT_EQ(own.width, sprite->GetWidth());
        ASSERT_EQ(own.height, sprite->GetHeight());

        ASSERT_TRUE(testing_support::WriteFile(alone, AsPng(own)));
        render::Image* madeAlone = nullptr;
        ASSERT_EQ(0, mGL.Render().CreateImage(W(alone), nullptr, madeAlone, nullptr));
        std::unique_ptr<render::Image> single(madeAlone);

        // The sprite at 1:1 and beside it magnified, then in a frame of its
        // own the picture alone magnified, each at a whole position with a
        // margin of backdrop round it. A sprite too wide for both side by
        // side is drawn magnified in a frame of its own as well.
        const int plainW = own.width + 2 * kMargin, plainH = own.height + 2 * kMargin;
        const int bigW = int(float(own.width) * kMagnify) + 2 * kMargin;
        const int bigH = int(float(own.height) * kMagnify) + 2 * kMargin;
        const bool sideBySide = plainW + bigW <= int(kWindowW);
        const Block block = DrawAndRead(
            [&](render::Graphics& g) {
                g.DrawImage(sprite.get()).Translate2D(kMargin, kMargin);
                if (sideBySide)
                    g.DrawImage(sprite.get()).Scale2D(kMagnify).Translate2D(float(plainW + kMargin), kMargin);
            },
            sideBySide ? plainW + bigW : plainW, sideBySide ? std::max(plainH, bigH) : plainH);
        const Block bigBlock = sideBySide
                                   ? Block()
                                   : DrawAndRead(
                                         [&](render::Graphics& g) {
                                             g.DrawImage(sprite.get()).Scale2D(kMagnify).Translate2D(kMargin, kMargin);
                                         },
                                         bigW, bigH);
        const Block aloneBlock = DrawAndRead(
            [&](render::Graphics& g) { g.DrawImage(single.get()).Scale2D(kMagnify).Translate2D(kMargin, kMargin); },
            bigW, bigH);
        ASSERT_EQ(block.width, sideBySide ? plainW + bigW : plainW) << "nothing drawn";
        ASSERT_EQ(aloneBlock.width, bigW) << "nothing drawn";
        ASSERT_TRUE(sideBySide || bigBlock.width == bigW) << "nothing drawn";

        // 1:1: the picture texel for pixel, the backdrop all round it.
        const Part plain{block, 0};
        int wrong = 0;
        for (int y = 0; y < plainH; ++y)
            for (int x = 0; x < plainW; ++x) {
                const int ix = x - kMargin, iy = y - kMargin;
                const bool inside = ix >= 0 && iy >= 0 && ix < own.width && iy < own.height;
                const Rgba8 want = inside ? OverBackdrop(own.At(ix, iy)) : kBackdrop8;
                const Rgba8 got = plain.At(x, y);
                if (!Near(Rgba8{want.r, want.g, want.b, 0}, Rgba8{got.r, got.g, got.b, 0}, 1) && ++wrong <= 3)
                    ADD_FAILURE() << "1:1 at " << ix << ", " << iy << ": want " << want << " got " << got;
            }
        EXPECT_EQ(wrong, 0);

        // Magnified: the same from the page as alone.
        const Part fromPage = sideBySide ? Part{block, plainW} : Part{bigBlock, 0};
        const Part fromOwn{aloneBlock, 0};
        wrong = 0;
        for (int y = 0; y < bigH; ++y)
            for (int x = 0; x < bigW; ++x)
                if (!Near(fromPage.At(x, y), fromOwn.At(x, y), kMagnifiedTolerance) && ++wrong <= 3)
                    ADD_FAILURE() << "magnified at " << x - kMargin << ", " << y - kMargin << ": from the page "
                                  << fromPage.At(x, y) << ", alone " << fromOwn.At(x, y);
        EXPECT_EQ(wrong, 0);
    }

    GLTestContext mGL;
};

TEST_F(AtlasDrawTest, EverySpriteDrawsItsOwnPixelsAndMagnifiedMatchesItsPictureAlone)
{
    int sprites = 0;
    for (const std::string& folder : td_test::BundledLayerFolders()) {
        SCOPED_TRACE(folder);
        std::unique_ptr<file::ImageContainer> container = OpenCopy(folder);
        if (container == nullptr) {
            ADD_FAILURE() << "the folder does not open";
            continue;
        }
        std::map<std::wstring, td_test::DecodedImage> pages;
        for (unsigned i = 0; i < container->GetImageInfoCount(); ++i) {
            const base::ImageInfo* record = container->GetImageInfoByInd(i);
            if (record == nullptr || !record->mInAtlas)
                continue;
            SCOPED_TRACE(N(record->mName));
            auto page = pages.find(record->mAtlasPath);
            if (page == pages.end()) {
                page = pages.emplace(record->mAtlasPath, td_test::DecodedImage()).first;
                EXPECT_TRUE(td_test::DecodeImageFile(N(record->mAtlasPath), page->second));
            }
            ++sprites;
            CheckSprite(*container, *record, page->second, "alone/" + std::to_string(sprites) + ".png");
        }
    }
    EXPECT_GT(sprites, 0) << "no bundled sprite lives in an atlas";
}

} // namespace
