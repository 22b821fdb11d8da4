/*
 * Checks on a live OpenGL context how textures, vertex and index buffers and shader programs are
 * built, filled, locked and refused. Each test gets a fresh context from the fixture, makes its
 * objects through the renderer, casts them to their OpenGL classes and compares what they report
 * with what GL itself reads back. Picture data comes either from a fake decoder with chosen pixels
 * or from a PNG written in memory. Calls answer 0 for success and 1 for refusal, and the refusal
 * tests also check what is left behind: names, pointers, masks and log lines.
 */
#include "render/OpenGL/IndexBufferImplOSX.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/ShaderImplOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/OpenGL/VertexBufferImplOSX.h"

#include "base/BitContainer.h"
#include "base/MemoryStream.h"
#include "render/Image.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"
#include "render/VertexTypes.h"

#include "../ImageFileWriter.h"
#include "GLTestContext.h"
#include "LogCapture.h"
#include "render/OpenGL/GLHeaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Decoded pixels handed over as they are: a fake decoder of any size.
class FakeImageData : public render::ImageData
{
public:
    // Pixels are 0xAARRGGBB, row by row. Their number is not checked against w * h, so an empty
    // vector with a real size is usable only where LoadData is never reached, as in the refusal
    // test.
    FakeImageData(int w, int h, std::vector<unsigned> pixels, int type = kTypePixels32) : mPixels(std::move(pixels))
    {
        mWidth = w;
        mHeight = h;
        mBytesPerPixel = 4;
        mType = type;
    }
    int Init(base::Stream*, const wchar_t*) override { return 0; }
    // Plays the decoder's part: writes the colours into the caller's memory and fills the
    // visibility mask in the same pass. A pixel counts as visible from alpha 50 on.
    int LoadData(int pitch, int, void* pixels, base::BitContainer& mask, unsigned*) override
    {
        ++mLoads;
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const unsigned v = mPixels[static_cast<std::size_t>(y * mWidth + x)];
                // The pitch counts bytes, so the row offset is added to a char pointer before the
                // cast. With a pitch of 8, pixel (1, 1) lands at byte 8 + 4 = 12.
                reinterpret_cast<unsigned*>(static_cast<char*>(pixels) + y * pitch)[x] = v;
                // Mask bits are packed by picture width, not by pitch: in a picture 2 wide, pixel
                // (0, 1) is bit 2.
                mask.Set((v >> 24) >= 50, static_cast<unsigned>(y * mWidth + x));
            }
        }
        return 0;
    }
    std::vector<unsigned> mPixels;
    // Lets a test prove that a picture was refused before any decoding, not merely that the call
    // failed.
    int mLoads = 0;
};

class TextureAndBufferTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a context.
    void SetUp() override { ASSERT_TRUE(mGL.IsReady()); }

    // The caller owns the result. It has no picture yet; one of the Init calls must succeed before
    // it can be drawn or read.
    std::unique_ptr<render::TextureOSX> NewTexture()
    {
        render::Texture* t = nullptr;
        EXPECT_EQ(0, mGL.Render().CreateTexture(t));
        return std::unique_ptr<render::TextureOSX>(render::RenderOSX::CastTexture(t));
    }

    // Declared in the fixture, so it outlives the textures, buffers and programs that are locals
    // of a test body; they need the context to delete their GL names.
    GLTestContext mGL;
};

TEST_F(TextureAndBufferTest, DecodedTextureUploadsBgraAndKeepsItsVisibilityMask)
{
    std::unique_ptr<render::TextureOSX> t = NewTexture();
    // Opaque red, invisible green (alpha 49), visible blue (alpha 50), clear.
    FakeImageData data(2, 2, {0xFFFF0000u, 0x3100FF00u, 0x320000FFu, 0x00000000u});
    ASSERT_EQ(0, t->InitFromImageData(&data));
    EXPECT_EQ(1, data.mLoads);
    EXPECT_EQ(2u, t->mWidth);
    EXPECT_NE(0u, t->GetGLTexture());
    EXPECT_FALSE(t->IsRenderTarget());

    // Reading back as RGBA shows whether the channel order survived. Pixel 0 is 0xFFFF0000, so
    // byte 0 (red) must be 255 and byte 2 (blue) 0; swapped channels would exchange them. Byte 5
    // is the green of pixel 1, which keeps its colour although its alpha of 49 makes it invisible
    // to the mask.
    glBindTexture(GL_TEXTURE_2D, t->GetGLTexture());
    unsigned char px[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(255, px[0]);
    EXPECT_EQ(0, px[2]);
    EXPECT_EQ(255, px[3]);
    EXPECT_EQ(255, px[5]) << "green";
    EXPECT_EQ(255, px[10]) << "blue";
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &filter);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, filter);

    // The last four lie just outside, one past each edge. Without a range check (2, 0) would read
    // bit 0 * 2 + 2 = 2, which is the visible pixel (0, 1), and wrongly give true.
    struct Case
    {
        int x, y;
        bool visible;
    } cases[] = {{0, 0, true},   {1, 0, false}, {0, 1, true},  {1, 1, false},
                 {-1, 0, false}, {2, 0, false}, {0, 2, false}, {0, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, t->IsPixelVisible(c.x, c.y)) << c.x << "," << c.y;

    unsigned pixels[4] = {};
    // A texture made from a picture refuses the whole dynamic interface, each call with 1.
    EXPECT_EQ(1, t->SetDynamicTextureData(pixels)) << "not a dynamic texture";
    unsigned w = 0, h = 0;
    unsigned* p = nullptr;
    EXPECT_EQ(1, t->LockDynamicTexture(w, h, p));
    EXPECT_EQ(1, t->UnlockDynamicTexture());
    EXPECT_FALSE(t->IsDynamicTextureLockable());
}

TEST_F(TextureAndBufferTest, AStreamedPictureUploadsBandByBandAndOneWhosePixelsDoNotInflateLeavesNoTexture)
{
    // Wide enough for a few bands, the last one short.
    constexpr int kWidth = 2048;
    constexpr int kHeight = 70;
    std::vector<testing_images::Rgba> pixels;
    // The width is 8 * 256, so red, blue and alpha repeat exactly from row to row. Only green, the
    // row number 0 to 69, tells rows apart and exposes a band uploaded at the wrong height. Alpha
    // steps by 13 and so falls on both sides of 50: 39 at i = 3, 52 at i = 4.
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(i / kWidth),
                          static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i * 13)});
    const std::string png = testing_images::WritePng(kWidth, kHeight, pixels);
    base::MemoryStream stream(png.data(), png.size());
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(&stream, L".png", nullptr));
    ASSERT_TRUE(data);
    // Makes sure the row-streaming path is the one under test; a decoder that delivers the picture
    // whole would not exercise the bands.
    ASSERT_TRUE(data->StreamsRgbaRows());
    std::unique_ptr<render::TextureOSX> t = NewTexture();
    ASSERT_EQ(0, t->InitFromImageData(data.get()));

    std::vector<unsigned char> uploaded(std::size_t(kWidth) * kHeight * 4);
    glBindTexture(GL_TEXTURE_2D, t->GetGLTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    // Mismatches are counted instead of expected one by one, since 143360 pixels could otherwise
    // print as many failures.
    int wrongPixels = 0;
    int wrongMask = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const testing_images::Rgba& p = pixels[std::size_t(i)];
        const unsigned char* u = &uploaded[std::size_t(i) * 4];
        wrongPixels += u[0] != p.r || u[1] != p.g || u[2] != p.b || u[3] != p.a;
        wrongMask += t->IsPixelVisible(i % kWidth, i / kWidth) != (p.a >= 50);
    }
    EXPECT_EQ(0, wrongPixels);
    EXPECT_EQ(0, wrongMask);

    // Its chunks are whole, so only the rows find the damage.
    std::string damaged = png.substr(0, 33);
    // The 33 bytes kept from the good file are the PNG signature (8) and the whole header chunk
    // (25), so the picture still announces 2048 x 70. PutChunk wraps the bad data as a proper
    // chunk, which lets the decoder be created and puts the failure into the upload.
    testing_images::PutChunk(damaged, "IDAT", std::string("\x78\x01not deflate", 13));
    testing_images::PutChunk(damaged, "IEND", std::string());
    base::MemoryStream damagedStream(damaged.data(), damaged.size());
    data.reset(render::ImageLoader::Instance()->CreateImageData(&damagedStream, L".png", nullptr));
    ASSERT_TRUE(data);
    std::unique_ptr<render::TextureOSX> broken = NewTexture();
    EXPECT_EQ(1, broken->InitFromImageData(data.get()));
    // A failure halfway through the rows must take back the GL name and the mask, and the reason
    // stays with the decoder, not the texture.
    EXPECT_EQ(0u, broken->GetGLTexture());
    EXPECT_FALSE(broken->IsPixelVisible(0, 0));
    EXPECT_EQ(L"the decoder cannot read it", data->GetRefusal());
}

TEST_F(TextureAndBufferTest, ImagesTheDeviceCannotHoldAreRefusedBeforeAllocating)
{
    // The limit is asked of the device, so the two oversized cases are exactly one past it, once
    // in width and once in height. The last case has a good size and fails by its type alone.
    const unsigned max = mGL.Render().GetMaxTextureWidth();
    struct Case
    {
        int w, h, type;
    } cases[] = {
        {0, 4, 0}, {4, 0, 0}, {-3, 4, 0}, {static_cast<int>(max) + 1, 1, 0}, {1, static_cast<int>(max) + 1, 0},
        {1, 1, 7},
    };
    for (const Case& c : cases) {
        std::unique_ptr<render::TextureOSX> t = NewTexture();
        FakeImageData data(c.w, c.h, {}, c.type);
        EXPECT_EQ(1, t->InitFromImageData(&data)) << c.w << "x" << c.h << " type " << c.type;
        EXPECT_EQ(0, data.mLoads);
        EXPECT_EQ(0u, t->GetGLTexture());
    }
    std::unique_ptr<render::TextureOSX> t = NewTexture();
    EXPECT_EQ(1, t->InitFromImageData(nullptr));
}

TEST_F(TextureAndBufferTest, RenderTargetsAndDynamicTextures)
{
    std::unique_ptr<render::TextureOSX> target = NewTexture();
    ASSERT_EQ(0, target->InitRenderTarget(16, 8));
    EXPECT_TRUE(target->IsRenderTarget());
    EXPECT_NE(0u, target->GetFramebuffer());
    // Callers that draw elsewhere after making a target must bind their own framebuffer again,
    // because InitRenderTarget does not restore the earlier binding.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(target->GetFramebuffer()), bound) << "the new framebuffer stays bound";
    EXPECT_FALSE(target->IsPixelVisible(0, 0)) << "a render target has no mask";
    EXPECT_EQ(0, target->InitVolatileData());

    std::unique_ptr<render::TextureOSX> empty = NewTexture();
    EXPECT_EQ(1, empty->InitRenderTarget(0, 0)) << "an incomplete framebuffer";
    EXPECT_NE(0u, empty->GetFramebuffer()) << "names are kept until the texture goes";

    std::unique_ptr<render::TextureOSX> dynamic = NewTexture();
    ASSERT_EQ(0, dynamic->InitDynamicTexture(2, 1));
    EXPECT_TRUE(dynamic->IsDynamic());
    // Given as 0xAARRGGBB and read back as BGRA bytes: 0xFF112233 gives 33 22 11 FF, so byte 0 is
    // 0x33 and byte 2 is 0x11. Byte 7 is the second pixel's alpha, 0x80.
    unsigned pixels[2] = {0xFF112233u, 0x80445566u};
    ASSERT_EQ(0, dynamic->SetDynamicTextureData(pixels));
    unsigned char px[8] = {};
    glBindTexture(GL_TEXTURE_2D, dynamic->GetGLTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(0x33, px[0]);
    EXPECT_EQ(0x11, px[2]);
    EXPECT_EQ(0x80, px[7]);
    EXPECT_EQ(1, dynamic->SetDynamicTextureData(nullptr));

    // release() gives up the pointer without deleting the texture, so dynamic is null from here on
    // and the image is the way to reach it.
    render::DynamicImage image(dynamic.release());
    EXPECT_EQ(2, image.GetWidth());
    EXPECT_FALSE(image.IsLockable());
    EXPECT_EQ(0, image.SetData(pixels));
}

TEST_F(TextureAndBufferTest, BuffersMapWriteOnlyAndRefuseWrongStates)
{
    render::RenderOSX& r = mGL.Render();
    render::VertexBufferImpl* vb = nullptr;
    ASSERT_EQ(0, r.CreateVertexBufferImpl(render::BaseVertex<render::SVertex2D>::mTypeInfo, 16, false, vb));
    std::unique_ptr<render::VertexBufferImplOSX> v(render::RenderOSX::CastVertexBufferImpl(vb));
    EXPECT_EQ(32u, v->mElementSize);
    EXPECT_EQ(16u, v->mElementCount);
    EXPECT_EQ(render::BaseVertex<render::SVertex2D>::mTypeInfo.mTypeId, v->mVertexTypeId);
    EXPECT_FALSE(v->IsDynamic());
    EXPECT_NE(0u, v->GetVertexArray());

    EXPECT_EQ(1, v->CheckPointerIsValid());
    EXPECT_EQ(1, v->UnLock()) << "not mapped";
    ASSERT_EQ(0, v->Lock());
    void* first = v->mData;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, v->CheckPointerIsValid());
    // A marker: the refused second Lock must leave both the pointer and this count alone, while
    // the next proper Lock starts again from 0.
    v->mUsed = 5;
    EXPECT_EQ(1, v->Lock()) << "already mapped";
    EXPECT_EQ(first, v->mData);
    EXPECT_EQ(5u, v->mUsed);
    ASSERT_EQ(0, v->UnLock());
    EXPECT_EQ(nullptr, v->mData);
    ASSERT_EQ(0, v->Lock());
    EXPECT_EQ(0u, v->mUsed);
    ASSERT_EQ(0, v->UnLock());

    render::IndexBufferImpl* ib = nullptr;
    ASSERT_EQ(0, r.CreateIndexBufferImpl(4, 8, true, ib));
    std::unique_ptr<render::IndexBufferImplOSX> i(render::RenderOSX::CastIndexBufferImpl(ib));
    EXPECT_EQ(4u, i->mElementSize);
    ASSERT_EQ(0, i->Lock());
    EXPECT_EQ(1, i->Lock());
    ASSERT_EQ(0, i->UnLock());
    const unsigned before = i->GetGLBuffer();
    // GL may hand out the same name again, so the two names are not compared with each other, only
    // with 0.
    EXPECT_EQ(0, i->InitVolatileData());
    EXPECT_NE(0u, i->GetGLBuffer());
    EXPECT_FALSE(before == 0);
}

TEST_F(TextureAndBufferTest, AFailedMappingFailsTheLockInsteadOfHandingOutNull)
{
    // A buffer of no bytes cannot be mapped.
    render::IndexBufferImpl* ib = nullptr;
    // Creating the empty buffer succeeds; it is Lock that fails, and it must leave the buffer
    // unlocked with a null pointer, so that a later UnLock is refused too.
    ASSERT_EQ(0, mGL.Render().CreateIndexBufferImpl(2, 0, true, ib));
    std::unique_ptr<render::IndexBufferImpl> i(ib);
    EXPECT_EQ(1, i->Lock());
    EXPECT_FALSE(i->mLocked);
    EXPECT_EQ(nullptr, i->mData);
    EXPECT_EQ(1, i->CheckPointerIsValid());
    EXPECT_EQ(1, i->UnLock());
    // The failed mapping raises GL errors on purpose. glGetError clears one flag a call, so it is
    // repeated until none is left for later checks to trip over.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(TextureAndBufferTest, ProgramsThatDoNotBuildAreRefusedAndMatricesGoUpAsStored)
{
    render::RenderOSX& r = mGL.Render();
    // Shader and program names come from one pool; the failed builds below
    // must give back every name they take.
    const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
    // Freed at once, so that the name is available to the builds that follow and marks where their
    // names are looked for.
    glDeleteShader(probe);
    // Each refusal says why, with the driver's own words after the colon.
    std::vector<std::wstring>& lines = testing_support::LoggedLines();
    // True if exactly one line since the last call holds the text and goes on for more than two
    // characters after it: a bare colon with a line end does not count as a reason. It empties the
    // log, so each check sees only its own build.
    auto saidOnce = [&lines](const std::wstring& text) {
        int n = 0;
        for (const std::wstring& line : lines)
            n += line.find(text) != std::wstring::npos && line.size() > line.find(text) + text.size() + 2;
        lines.clear();
        return n == 1;
    };
    lines.clear();
    render::ShaderImpl* bad = nullptr;
    EXPECT_EQ(1, r.CreateShaderImpl("void main() { this is not GLSL }", render::ShaderImplOSX::kGeomPixelSource, bad));
    EXPECT_EQ(nullptr, bad);
    EXPECT_TRUE(saidOnce(L"OpenGL: the vertex shader does not compile:"));
    EXPECT_EQ(1, r.CreateShaderImpl(render::ShaderImplOSX::kGeomVertexSource, "void main() {", bad));
    EXPECT_EQ(nullptr, bad);
    EXPECT_TRUE(saidOnce(L"OpenGL: the pixel shader does not compile:"));
    // Sources that compile but do not link: no main in the fragment stage.
    EXPECT_EQ(1, r.CreateShaderImpl(render::ShaderImplOSX::kGeomVertexSource, "varying vec4 colorVarying;", bad));
    EXPECT_EQ(nullptr, bad);
    EXPECT_TRUE(saidOnce(L"OpenGL: the shader program does not link:"));
    // Four names from the probe on are tested both as shader and as program, because the two kinds
    // share the numbering.
    for (GLuint name = probe; name < probe + 4; ++name) {
        EXPECT_FALSE(glIsShader(name)) << name;
        EXPECT_FALSE(glIsProgram(name)) << name;
    }

    render::ShaderImpl* good = nullptr;
    ASSERT_EQ(
        0, r.CreateShaderImpl(render::ShaderImplOSX::kGeomVertexSource, render::ShaderImplOSX::kGeomPixelSource, good));
    std::unique_ptr<render::ShaderImplOSX> program(render::RenderOSX::CastShaderImpl(good));
    EXPECT_EQ(nullptr, program->CreateScalarVariableImplByName("Proj2", render::SHADER_VERTEX));
    std::unique_ptr<render::ShaderScalarVariableImpl> proj(
        program->CreateScalarVariableImplByName("Proj", render::SHADER_VERTEX));
    ASSERT_NE(nullptr, proj);

    math::Matrix4 m;
    // Sixteen different values, so a transposed upload shows: elements 1 and 4 would come back as
    // 4.5 and 1.5.
    for (int k = 0; k < 16; ++k)
        m[k] = static_cast<float>(k) + 0.5f;
    // Uniform uploads act on the program in use, so it must be current before ApplyToShader.
    glUseProgram(program->GetProgram());
    ASSERT_EQ(0, proj->ApplyToShader(m));
    GLfloat back[16] = {};
    glGetUniformfv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), "Proj"), back);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m[k], back[k]) << k;
    // GL only marks a program for deletion while it is in use; were it still current, glIsProgram
    // below would stay true after the object is gone.
    glUseProgram(0);

    const GLuint name = program->GetProgram();
    program.reset();
    EXPECT_FALSE(glIsProgram(name)) << "the program goes with its object";
}

} // namespace
