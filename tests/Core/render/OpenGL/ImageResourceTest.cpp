// Texture resources found by name, images over them, atlas members and
// render-target images, on the OpenGL back end.
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/VertexTypes.h"

#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"
#include "base/Log.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include "../../file/PsdWriter.h"
#include "../ImageFileWriter.h"
#include "GLTestContext.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <vector>

namespace {

using testing_images::Rgba;

// Each wide character is cut down to one char, which suits the plain ASCII text these tests log;
// it only feeds failure messages.
std::string Joined(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& line : lines)
        out += std::string(line.begin(), line.end()) + "\n";
    return out;
}

// Every test gets its own window and renderer, built with the fixture and destroyed after the
// test's local images, so those images can still release their textures through a live renderer.
class ImageResourceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mGL.IsReady()); }

    // The image is handed to out whatever the result. A failed call that leaves the pointer null
    // therefore also destroys any image out held before, and tests can check for null after a
    // failure.
    ZUResultEnum Create(const std::wstring& path, std::unique_ptr<render::Image>& out,
                        file::ImageContainer* container = nullptr)
    {
        render::Image* image = nullptr;
        const ZUResultEnum result = mGL.Render().CreateImage(path, container, image, nullptr);
        out.reset(image);
        return result;
    }

    // This is the manager's own map, not a copy, so a test sees at once which names are still
    // loaded. The manager is reached through a static Instance(), so an image leaked elsewhere
    // could upset the checks for an empty map.
    resource::ResMap<resource::ResourceTexture>& Textures()
    {
        return resource::ResourceManager::Instance()->GetResMap<resource::ResourceTexture>();
    }

    GLTestContext mGL;
};

TEST_F(ImageResourceTest, PlainImagesAreFoundThroughTheExtensionList)
{
    ASSERT_TRUE(testing_support::WriteFile("ui/button.png",
                                           testing_images::WritePng(3, 2, std::vector<Rgba>(6, {9, 9, 9, 255}))));
    ASSERT_TRUE(testing_support::WriteFile("ui/logo.png",
                                           testing_images::WritePng(5, 1, std::vector<Rgba>(5, {1, 1, 1, 255}))));
    ASSERT_TRUE(testing_support::WriteFile("ui/bottom.tga",
                                           testing_images::WriteTga(1, 4, std::vector<Rgba>(4, {1, 1, 1, 255}), true)));

    std::unique_ptr<render::Image> button;
    ASSERT_EQ(0, Create(L"ui/button", button));
    EXPECT_EQ(3, button->GetWidth());
    EXPECT_EQ(2, button->GetHeight());
    const resource::ResourceTexture* res = button->mResource.Get();
    ASSERT_NE(nullptr, res);
    EXPECT_EQ(3.0f, res->mPixelRect.width) << "the decoded size";
    EXPECT_EQ(button->GetTexture(), res->mTexture);
    // An image outside any atlas starts at the texture's origin with scale 1, so its own pixels
    // are the texture's pixels.
    EXPECT_EQ(0, button->mAtlasX);
    EXPECT_EQ(1.0f, button->mAtlasScaleX);

    // A name with its own extension matches the empty entry and decodes by it.
    std::unique_ptr<render::Image> logo;
    ASSERT_EQ(0, Create(L"ui/logo.png", logo));
    EXPECT_EQ(5, logo->GetWidth());
    std::unique_ptr<render::Image> bottom;
    ASSERT_EQ(0, Create(L"ui/bottom", bottom));
    EXPECT_EQ(4, bottom->GetHeight());

    // The same name gives the same resource; another spelling another one.
    std::unique_ptr<render::Image> again;
    ASSERT_EQ(0, Create(L"ui/button", again));
    EXPECT_EQ(button->mResource.Get(), again->mResource.Get());
    // Two images give a count of exactly two, so the manager's map entry adds no reference of its
    // own. That is what lets a resource go when its last image does.
    EXPECT_EQ(2, *again->mResource.GetCount());
    std::unique_ptr<render::Image> missing;
    // The capital letter makes a different name, and no file matches it under any listed
    // extension.
    EXPECT_EQ(1, Create(L"ui/Button", missing));
    EXPECT_EQ(nullptr, missing);
}

// Checks three things about a failed load: the caller gets 1 and no image, the manager forgets the
// name, and the log gets one line that says which image failed and why.
TEST_F(ImageResourceTest, UndecodableFileFailsInsteadOfLoadingEmptyAndIsLogged)
{
    // The captured lines are shared by the whole process, so they are cleared to keep earlier
    // tests out of the counts below.
    std::vector<std::wstring>* lines = &testing_support::LoggedLines();
    lines->clear();
    // Counts the lines that contain the text, each match adding 1. Expecting exactly 1 catches a
    // repeated message as well as an absent one.
    auto logged = [lines](const std::wstring& text) {
        int n = 0;
        for (const std::wstring& line : *lines)
            n += line.find(text) != std::wstring::npos;
        return n;
    };

    ASSERT_TRUE(testing_support::WriteFile("ui/broken.png", "this is not a png"));
    std::unique_ptr<render::Image> image;
    EXPECT_EQ(1, Create(L"ui/broken", image));
    EXPECT_EQ(nullptr, image);
    EXPECT_EQ(0u, Textures().count(L"ui/broken")) << "the failed resource is not kept";
    EXPECT_EQ(1, logged(L"image ui/broken not loaded: its header is cut short"));

    // By its container and name when it comes from one.
    ASSERT_TRUE(testing_support::WriteFile(
        "panel/layers.xml", "<Layers><Layer name=\"frame\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/></Layers>"));
    // The escape ends at P, which is no hex digit, so the file starts with the real first four
    // bytes of a PNG signature and then goes wrong.
    ASSERT_TRUE(testing_support::WriteFile("panel/frame.png", "\x89PNG but no more"));
    std::unique_ptr<file::ImageContainer> panel(file::FileManager::Instance()->CreateImageContainer(L"panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(1, Create(L"frame", image, panel.get()));
    EXPECT_EQ(1, logged(L"image panel: frame not loaded: its header is cut short")) << Joined(*lines);
}

// Works on the resource directly, with no image over it, so that loading and unloading can be
// driven by hand.
TEST_F(ImageResourceTest, UnloadDeletesTheTextureAndALaterLoadMakesANewOne)
{
    ASSERT_TRUE(testing_support::WriteFile("ui/dot.png", testing_images::WritePng(1, 1, {{1, 2, 3, 255}})));
    resource::ResPtr<resource::ResourceTexture> tex =
        resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(L"ui/dot");
    // The resource needs the renderer before its first Load. It keeps it through UnLoad, which is
    // why the second Load below works without another InitTexture.
    tex->InitTexture(&mGL.Render());
    ASSERT_EQ(0, tex->Load());
    ASSERT_NE(nullptr, tex->mTexture);
    // Taken while the texture is loaded, so the count includes it and has to drop by exactly one
    // after UnLoad.
    const std::size_t live = mGL.Render().GetTextures().size();
    ASSERT_EQ(0, tex->UnLoad());
    EXPECT_EQ(nullptr, tex->mTexture);
    EXPECT_EQ(live - 1, mGL.Render().GetTextures().size());
    ASSERT_EQ(0, tex->Load());
    EXPECT_NE(nullptr, tex->mTexture);
}

// Adds a container with three layers: play covers a small part of the atlas, quit covers all of
// it, and loop names itself as its atlas.
class AtlasTest : public ImageResourceTest
{
protected:
    // The XML measures v from the bottom edge and the rectangle from the top. For play, the top is
    // 1 - tv2 = 1 - 0.75 = 0.25 and the height is tv2 - tv1 = 0.75 - 0.671875 = 0.078125; the left
    // is tu1 and the width tu2 - tu1 = 0.1953125.
    void SetUp() override
    {
        // The override replaces the base SetUp, so the renderer check has to be called by name.
        ImageResourceTest::SetUp();
        // A 512 x 512 atlas, clear except pixel (266, 133).
        std::vector<Rgba> pixels(512 * 512, Rgba{0, 0, 0, 0});
        // Pixels are stored row by row, so (266, 133) is at 133 * 512 + 266 = 68362.
        pixels[133 * 512 + 266] = Rgba{255, 255, 255, 255};
        ASSERT_TRUE(testing_support::WriteFile("menu/atlas.png", testing_images::WritePng(512, 512, pixels)));
        // tu1, tv1, tu2, tv2 give the rectangle (0.5, 0.25, 0.1953125, 0.078125).
        ASSERT_TRUE(testing_support::WriteFile(
            "menu/layers.xml",
            "<Layers>"
            "<Layer name=\"play\" x=\"0\" y=\"0\" width=\"100\" height=\"40\" opacity=\"255\" ind=\"0\" "
            "atlas=\"atlas.png\" tu1=\"0.5\" tv1=\"0.671875\" tu2=\"0.6953125\" tv2=\"0.75\"/>"
            "<Layer name=\"quit\" x=\"0\" y=\"50\" width=\"512\" height=\"512\" opacity=\"255\" ind=\"1\" "
            "atlas=\"atlas.png\" tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
            "<Layer name=\"loop\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" opacity=\"255\" ind=\"2\" "
            "atlas=\"loop\"/>"
            "</Layers>"));
        // The container is made last because it finds its layers in the files written above.
        mContainer.reset(file::FileManager::Instance()->CreateImageContainer(L"menu"));
        ASSERT_TRUE(mContainer);
    }

    std::unique_ptr<file::ImageContainer> mContainer;
};

TEST_F(AtlasTest, MembersShareTheAtlasTextureAndMapPointsIntoIt)
{
    std::unique_ptr<render::Image> play;
    std::unique_ptr<render::Image> quit;
    ASSERT_EQ(0, Create(L"play", play, mContainer.get()));
    ASSERT_EQ(0, Create(L"quit", quit, mContainer.get()));
    resource::ResourceTexture* playRes = play->mResource.Get();
    resource::ResourceTexture* quitRes = quit->mResource.Get();
    // The resource name includes the container's path, so layers with the same name in two
    // containers stay separate resources.
    EXPECT_EQ(mContainer->GetAbsolutPath() + L"play", playRes->GetName());
    EXPECT_EQ(nullptr, playRes->mTexture) << "a member makes no texture of its own";
    EXPECT_EQ(nullptr, quitRes->mTexture);
    ASSERT_TRUE(playRes->mAtlas);
    EXPECT_EQ(playRes->mAtlas.Get(), quitRes->mAtlas.Get()) << "one atlas resource";
    EXPECT_EQ(play->GetTexture(), quit->GetTexture());
    EXPECT_EQ(play->GetTexture(), playRes->mAtlas->mTexture);

    EXPECT_EQ(100, play->GetWidth());
    EXPECT_EQ(40, play->GetHeight());
    // The rectangle's corner in texels: 0.5 * 512 = 256 and 0.25 * 512 = 128.
    EXPECT_EQ(256, play->mAtlasX);
    EXPECT_EQ(128, play->mAtlasY);
    // The rectangle is 0.1953125 * 512 = 100 texels wide and 0.078125 * 512 = 40 high, the same as
    // the layer's size, so nothing is scaled.
    EXPECT_FLOAT_EQ(1.0f, play->mAtlasScaleX);
    EXPECT_FLOAT_EQ(1.0f, play->mAtlasScaleY);
    // The point is offset by the corner: 256 + 10 = 266 and 128 + 5 = 133, the one opaque pixel.
    EXPECT_TRUE(play->IsPixelVisible(10, 5)) << "texture pixel (266, 133)";
    EXPECT_FALSE(play->IsPixelVisible(11, 5));
    // Points beyond the image count as not visible; valid x runs from 0 to 99 and valid y from 0
    // to 39.
    EXPECT_FALSE(play->IsPixelVisible(-1, 0));
    EXPECT_FALSE(play->IsPixelVisible(100, 0));
    EXPECT_FALSE(play->IsPixelVisible(0, 40));
    // This layer spans the whole atlas, so its own coordinates are already the texture's.
    EXPECT_TRUE(quit->IsPixelVisible(266, 133));

    // Texture coordinates written relative to the image land in its rectangle.
    render::SVertex2D v[2] = {};
    // The first vertex stays at (0, 0) from the zero initialiser, so the pair covers opposite
    // corners. The far one becomes 0.5 + 0.1953125 = 0.6953125 across and 0.25 + 0.078125 =
    // 0.328125 down.
    v[1].tutv = math::Point2<float>(1.0f, 1.0f);
    ASSERT_EQ(0, play->FixTexCoords(v, 2, 0, render::BaseVertex<render::SVertex2D>::mTypeInfo));
    EXPECT_FLOAT_EQ(0.5f, v[0].tutv.x);
    EXPECT_FLOAT_EQ(0.25f, v[0].tutv.y);
    EXPECT_FLOAT_EQ(0.6953125f, v[1].tutv.x);
    EXPECT_FLOAT_EQ(0.328125f, v[1].tutv.y);
    render::SVertexGeom g[1] = {};
    EXPECT_EQ(1, play->FixTexCoords(g, 1, 0, render::BaseVertex<render::SVertexGeom>::mTypeInfo))
        << "a format without texture coordinates";

    // Releasing both members releases the atlas too.
    play.reset();
    // After the first reset this image still holds the atlas; this one lets it go. From here
    // playRes and quitRes point at released resources and must not be used.
    quit.reset();
    EXPECT_TRUE(Textures().empty());
}

// The layer's atlas attribute is its own name, so following it without a check would never end.
// The map must be empty afterwards, so the failed load leaves no half-built resource behind.
TEST_F(AtlasTest, AnImageThatIsItsOwnAtlasFailsInsteadOfRecursing)
{
    std::unique_ptr<render::Image> loop;
    EXPECT_EQ(1, Create(L"loop", loop, mContainer.get()));
    EXPECT_EQ(nullptr, loop);
    EXPECT_TRUE(Textures().empty());
}

TEST_F(ImageResourceTest, PsdLayersAreReadAsRawPixelsWithTheirRecordsSize)
{
    psd_writer::Document doc;
    doc.width = 16;
    doc.height = 16;
    psd_writer::Layer dot = psd_writer::Plain("dot", 2, 3, 3, 2);
    // Alpha 10 is the first that counts as visible in raw pixels.
    dot.pixels = {0xFF0000FFu, 0x0A00FF00u, 0x09FF0000u, 0x00000000u, 0xFFFFFFFFu, 0x80808080u};
    // The lowest layer is the document's background and names no image.
    doc.layers = {psd_writer::Plain("bottom", 0, 0, 1, 1), dot};
    ASSERT_TRUE(testing_support::WriteFile("art.psd", psd_writer::Write(doc)));
    std::unique_ptr<file::ImageContainer> psd(file::FileManager::Instance()->CreateImageContainer(L"art"));
    ASSERT_TRUE(psd);
    // The document has two layers, but the container counts only the one above the background.
    ASSERT_EQ(1u, psd->GetImageInfoCount());

    std::unique_ptr<render::Image> image;
    ASSERT_EQ(0, Create(L"dot", image, psd.get()));
    EXPECT_TRUE(image->mResource->mRawPixels);
    EXPECT_EQ(3, image->GetWidth());
    EXPECT_EQ(2, image->GetHeight());
    ASSERT_NE(nullptr, image->GetTexture());
    EXPECT_EQ(3u, image->GetTexture()->mWidth);
    // The alphas by row are 255, 10, 9 and then 0, 255, 128, so 9 and 0 are the only pixels that
    // miss. A threshold of 50, as for decoded files, would hide the second pixel too.
    const bool visible[2][3] = {{true, true, false}, {false, true, true}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(visible[y][x], image->IsPixelVisible(x, y)) << x << "," << y;
    }
}

// The call still succeeds with no atlas to map into. The comparison is exact, not approximate,
// because the values must not be touched at all.
TEST_F(ImageResourceTest, ImagesOutsideAnAtlasKeepTheirCoordinates)
{
    ASSERT_TRUE(testing_support::WriteFile("ui/dot.png", testing_images::WritePng(1, 1, {{1, 2, 3, 255}})));
    std::unique_ptr<render::Image> dot;
    ASSERT_EQ(0, Create(L"ui/dot", dot));
    render::SVertex2D v[1] = {};
    v[0].tutv = math::Point2<float>(0.3f, 0.7f);
    ASSERT_EQ(0, dot->FixTexCoords(v, 1, 0, render::BaseVertex<render::SVertex2D>::mTypeInfo));
    EXPECT_EQ(0.3f, v[0].tutv.x);
    EXPECT_EQ(0.7f, v[0].tutv.y);
}

TEST_F(ImageResourceTest, RenderTargetImagesOwnTheirTexture)
{
    render::RenderOSX& r = mGL.Render();
    // The baseline for the counts below: each successful target adds one texture and must take it
    // away again when deleted.
    const std::size_t live = r.GetTextures().size();
    render::RenderTargetImage* plain = nullptr;
    ASSERT_EQ(0, r.CreateRenderTargetImage(32, 16, plain, false));
    EXPECT_EQ(32, plain->GetWidth());
    EXPECT_EQ(16, plain->GetHeight());
    EXPECT_EQ(math::Matrix4(), plain->mProjection) << "identity without its own projection";
    // A render target comes from no named file, so it has no resource, and its pixels do not count
    // as visible in hit tests.
    EXPECT_FALSE(plain->mResource);
    EXPECT_FALSE(plain->IsPixelVisible(1, 1));
    EXPECT_EQ(live + 1, r.GetTextures().size());
    delete plain;
    EXPECT_EQ(live, r.GetTextures().size()) << "deleting the image deletes its texture";

    render::RenderTargetImage* own = nullptr;
    ASSERT_EQ(0, r.CreateRenderTargetImage(32, 16, own, true));
    math::Matrix4 expected;
    r.BuildOrthoProjectionMatrix(32, 16, true, expected);
    EXPECT_EQ(expected, own->mProjection);
    // Deleted before the failing call, because the last check compares with the count from before
    // any target existed.
    delete own;

    render::RenderTargetImage* none = nullptr;
    // A size of zero is refused with 1 and no image, and the texture count must come back to the
    // baseline.
    EXPECT_EQ(1, r.CreateRenderTargetImage(0, 0, none, true));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(live, r.GetTextures().size()) << "the failed target's texture is deleted";
}

} // namespace

// A PNG's rows are uploaded as DevIL holds them, a bottom-up TGA's through
// the converted copy: the same texels and the same hit mask either way, for
// a width that is no whole number of mask bytes and alphas on both sides of
// the visible threshold (50).
TEST_F(ImageResourceTest, ImagesUploadTheirTexelsAndHitMaskWhicheverWayTheyAreDecoded)
{
    // 13 pixels need two mask bytes with three bits unused in the second, so a mask that ran on
    // from row to row without padding would shift the later rows.
    constexpr int kWidth = 13;
    constexpr int kHeight = 3;
    std::vector<Rgba> pixels;
    // Seven alphas against rows of 13 start each row at a different place in the list: entry 0,
    // then 13 % 7 = 6, then 26 % 7 = 5. Rows that were swapped or flipped would therefore show in
    // the mask.
    const unsigned char alphas[] = {0, 49, 50, 51, 255, 10, 200};
    // The largest i is 38, so the colours reach at most 190 and 115 and go down to 217 without
    // wrapping. Each pixel has its own colour, and a misplaced texel cannot match by chance.
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels.push_back({static_cast<unsigned char>(i * 5), static_cast<unsigned char>(255 - i),
                          static_cast<unsigned char>(i * 3 + 1), alphas[i % 7]});
    ASSERT_TRUE(testing_support::WriteFile("ui/rows.png", testing_images::WritePng(kWidth, kHeight, pixels)));
    ASSERT_TRUE(testing_support::WriteFile("ui/rows.tga", testing_images::WriteTga(kWidth, kHeight, pixels, true)));
    // Both files share the stem ui/rows, so the extension is spelled out to make sure each decoder
    // is tried.
    for (const wchar_t* name : {L"ui/rows.png", L"ui/rows.tga"}) {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        std::unique_ptr<render::Image> image;
        ASSERT_EQ(0, Create(name, image));
        auto* texture = dynamic_cast<render::TextureOSX*>(image->GetTexture());
        ASSERT_NE(nullptr, texture);
        std::vector<unsigned char> texels(4 * kWidth * kHeight);
        glBindTexture(GL_TEXTURE_2D, texture->GetGLTexture());
        // A row is 13 * 4 = 52 bytes, a multiple of GL's default pack alignment of 4, so it
        // arrives without padding and fits the buffer exactly. Texel i is compared with source
        // pixel i, so the top row has to be the first one uploaded.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const Rgba& p = pixels[static_cast<size_t>(i)];
            const unsigned char* t = &texels[4 * static_cast<size_t>(i)];
            // Compared as int vectors so that a failure prints all four channels as numbers
            // instead of characters.
            EXPECT_EQ(std::vector<int>({p.r, p.g, p.b, p.a}), std::vector<int>({t[0], t[1], t[2], t[3]})) << i;
            // The threshold itself counts as visible: in the first row x = 1 has alpha 49 and
            // misses, while x = 2 has 50 and hits.
            EXPECT_EQ(p.a >= 50, image->IsPixelVisible(i % kWidth, i / kWidth)) << i;
        }
    }
}
