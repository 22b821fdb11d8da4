// Whole frames through the command stream into render targets and the back
// buffer, read back with glReadPixels. Colours are sampled inside blocks;
// exact edges are PixelExactTest's.
#include "render/Image.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/Shader.h"

#include "App/OSX/ApplicationOSX.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"

#include "../ImageFileWriter.h"
#include "GLTestContext.h"
#include "TempDir.h"
#include "render/OpenGL/GLHeaders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using testing_images::Rgba;

constexpr int kTarget = 64;
constexpr int kTol = 2;

const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kWhite{255, 255, 255, 255};

// Red, green over blue, white.
const std::vector<Rgba> kFourBlocks = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// A figure of /proc/self/status in KiB.
long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Starts the peak memory over from the memory now.
bool ResetPeakMemory()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.close();
    return bool(out);
}

// A PNG of smooth colours, deflated, so that the file is small beside its
// pixels.
std::string WriteDeflatedPng(int width, int height)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            raw += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x + y), static_cast<char>(255)};
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string z(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return std::string();
    z.resize(size);
    const std::string png = testing_images::WritePng(width, height, std::vector<Rgba>(std::size_t(width) * height));
    std::string out = png.substr(0, 33); // the signature and the header
    testing_images::PutChunk(out, "IDAT", z);
    testing_images::PutChunk(out, "IEND", std::string());
    return out;
}

class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        render::RenderTargetImage* t = nullptr;
        ASSERT_EQ(0, mGL.Render().CreateRenderTargetImage(kTarget, kTarget, t, true));
        mTarget.reset(t);
    }

    std::unique_ptr<render::Image> LoadImage(const std::wstring& name)
    {
        render::Image* image = nullptr;
        if (mGL.Render().CreateImage(name, nullptr, image, nullptr) != 0)
            return nullptr;
        return std::unique_ptr<render::Image>(image);
    }

    // One scene into the target, cleared to transparent black first.
    void BeginTarget(render::RenderState& state)
    {
        render::RenderOSX& r = mGL.Render();
        ASSERT_EQ(0, r.BeginScene());
        state = GLTestContext::TargetState(*mTarget);
        r.SetExternalState(&state, true);
        ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 0), 1.0f, 0));
    }

    void EndAndReplay()
    {
        ASSERT_EQ(0, mGL.Render().EndScene());
        ASSERT_EQ(0, mGL.Render().ExecuteCommandsBuffer());
    }

    void ExpectTarget(int x, int y, const Rgba8& want, int tol = kTol)
    {
        const Rgba8 got = mGL.ReadTarget(*mTarget, x, y);
        EXPECT_TRUE(Near(want, got, tol)) << "at (" << x << ", " << y << ") want " << want << " got " << got;
    }

    GLTestContext mGL;
    std::unique_ptr<render::RenderTargetImage> mTarget;
};

TEST_F(PictureTest, PngScaledIntoATargetKeepsItsBlocksAndComesOutUprightOnTheScreen)
{
    ASSERT_TRUE(testing_support::WriteFile("pics/four.png", testing_images::WritePng(2, 2, kFourBlocks)));
    std::unique_ptr<render::Image> image = LoadImage(L"pics/four");
    ASSERT_TRUE(image);
    EXPECT_EQ(2, image->GetWidth());
    EXPECT_EQ(2, image->GetHeight());

    render::RenderState state;
    BeginTarget(state);
    ASSERT_EQ(0, mGL.DrawQuad(state, mGL.TexMultShader(), &mTarget->mProjection, image->GetTexture(), 0, 0, kTarget,
                              kTarget));
    EndAndReplay();
    // Near the corners the sample clamps to one texel, so neither linear
    // filtering nor the half-pixel step mixes colours there.
    ExpectTarget(4, 4, kRed);
    ExpectTarget(59, 4, kGreen);
    ExpectTarget(4, 59, kBlue);
    ExpectTarget(59, 59, kWhite);

    // The target drawn on the back buffer: red at the screen's top left.
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.BeginScene());
    render::RenderState screen = mGL.ScreenState();
    r.SetExternalState(&screen, true);
    ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 1), 1.0f, 0));
    ASSERT_EQ(0, mGL.DrawQuad(screen, mGL.TexMultShader(), &r.GetProjection(), mTarget->GetTexture(), 0, 0, kTarget,
                              kTarget));
    EndAndReplay();
    EXPECT_TRUE(Near(kRed, mGL.ReadScreen(4, 4), kTol)) << mGL.ReadScreen(4, 4);
    EXPECT_TRUE(Near(kGreen, mGL.ReadScreen(59, 4), kTol)) << mGL.ReadScreen(59, 4);
    EXPECT_TRUE(Near(kBlue, mGL.ReadScreen(4, 59), kTol)) << mGL.ReadScreen(4, 59);
    EXPECT_TRUE(Near(Rgba8{0, 0, 0, 255}, mGL.ReadScreen(100, 100), 0)) << mGL.ReadScreen(100, 100);
}

TEST_F(PictureTest, BlendModesAccumulateOnATransparentTarget)
{
    // Two draws of red at half alpha over (0, 0, 0, 0).
    struct Case
    {
        render::EBlendType blend;
        Rgba8 want;
        int tol;
    } cases[] = {
        {render::BLEND_ALPHA, {191, 0, 0, 255}, 2},
        {render::BLEND_ADDITIVE, {255, 0, 0, 255}, 1},
        {render::BLEND_NONE, {255, 0, 0, 128}, 1},
    };
    const unsigned halfRed = 0x800000FFu; // red low, alpha high
    for (const Case& c : cases) {
        [&] {
            render::RenderState state;
            BeginTarget(state);
            state.mBlend = c.blend;
            ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
            ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
            EndAndReplay();
            SCOPED_TRACE(c.blend);
            ExpectTarget(32, 32, c.want, c.tol);
            ExpectTarget(2, 2, Rgba8{0, 0, 0, 0}, 0);
        }();
    }

    // An unknown blend value leaves the blending of the draw before in force.
    render::RenderState state;
    BeginTarget(state);
    state.mBlend = render::BLEND_ADDITIVE;
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
    state.mBlend = static_cast<render::EBlendType>(3);
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
    EndAndReplay();
    ExpectTarget(32, 32, Rgba8{255, 0, 0, 255}, 1);
}

TEST_F(PictureTest, BlendingDoesNotLeakIntoTheNextScene)
{
    // A scene that ends additive, then one that draws without blending: the
    // cache writes no blend for the second (its default), so the device must
    // start each scene without blending.
    const unsigned halfRed = 0x800000FFu;
    render::RenderState state;
    BeginTarget(state);
    state.mBlend = render::BLEND_ADDITIVE;
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 0, 0, kTarget, kTarget, halfRed));
    EndAndReplay();

    BeginTarget(state);
    state.mBlend = render::BLEND_NONE;
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 8, 8, 56, 56, halfRed));
    EndAndReplay();
    ExpectTarget(32, 32, Rgba8{255, 0, 0, 128}, 1);
}

TEST_F(PictureTest, ScissorClipsOnTheScreenAndInATarget)
{
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.BeginScene());
    render::RenderState screen = mGL.ScreenState();
    screen.mBlend = render::BLEND_NONE;
    r.SetExternalState(&screen, true);
    ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 1), 1.0f, 0));
    screen.mScissorEnable = true;
    screen.mScissorRect = math::Rect<float>(10, 20, 100, 50);
    ASSERT_EQ(0, mGL.FillRect(screen, &r.GetProjection(), 0, 0, 200, 200, 0xFFFFFFFFu));
    EndAndReplay();
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(10, box[0]);
    EXPECT_EQ(698, box[1]);
    EXPECT_EQ(100, box[2]);
    EXPECT_EQ(50, box[3]);
    EXPECT_TRUE(Near(kWhite, mGL.ReadScreen(50, 40), 0)) << mGL.ReadScreen(50, 40);
    const Rgba8 black{0, 0, 0, 255};
    for (auto p : {std::make_pair(5, 40), std::make_pair(150, 40), std::make_pair(50, 15), std::make_pair(50, 75)})
        EXPECT_TRUE(Near(black, mGL.ReadScreen(p.first, p.second), 0)) << p.first << "," << p.second;

    render::RenderState state;
    BeginTarget(state);
    state.mBlend = render::BLEND_NONE;
    state.mScissorEnable = true;
    state.mScissorRect = math::Rect<float>(10, 20, 30, 10);
    ASSERT_EQ(0, mGL.FillRect(state, &mTarget->mProjection, 0, 0, kTarget, kTarget, 0xFFFFFFFFu));
    EndAndReplay();
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(10, box[0]);
    EXPECT_EQ(20, box[1]);
    EXPECT_EQ(30, box[2]);
    EXPECT_EQ(10, box[3]);
    ExpectTarget(20, 25, kWhite, 0);
    ExpectTarget(20, 35, Rgba8{0, 0, 0, 0}, 0);
    ExpectTarget(5, 25, Rgba8{0, 0, 0, 0}, 0);
}

TEST_F(PictureTest, TintWeightMovesFromTheVertexColourToTheTexture)
{
    ASSERT_TRUE(testing_support::WriteFile("pics/half.png", testing_images::WritePng(1, 1, {Rgba{0, 0, 255, 128}})));
    std::unique_ptr<render::Image> image = LoadImage(L"pics/half");
    ASSERT_TRUE(image);
    // Weight W travels as (255 - W, W) in the secondary colour's red and green.
    struct Case
    {
        unsigned tint;
        Rgba8 want;
    } cases[] = {
        {0x000000FFu, {255, 0, 0, 128}}, // W = 0: the vertex colour, texture alpha times vertex alpha
        {0x0000FF00u, {0, 0, 255, 128}}, // W = 255: the texture's colour
    };
    for (const Case& c : cases) {
        [&] {
            render::RenderState state;
            BeginTarget(state);
            state.mBlend = render::BLEND_NONE;
            ASSERT_EQ(0, mGL.DrawQuad(state, mGL.TexTintShader(), &mTarget->mProjection, image->GetTexture(), 0, 0,
                                      kTarget, kTarget, 0xFF0000FFu, c.tint));
            EndAndReplay();
            SCOPED_TRACE(c.tint);
            ExpectTarget(32, 32, c.want, 1);
        }();
    }
}

TEST_F(PictureTest, TargetsAreReplayedIntoAndBackOutOfInOneFrame)
{
    // A frame that switches into the target and back to the screen: both
    // receive their own draws.
    render::RenderOSX& r = mGL.Render();
    ASSERT_EQ(0, r.BeginScene());
    render::RenderState screen = mGL.ScreenState();
    screen.mBlend = render::BLEND_NONE;
    render::RenderState target = GLTestContext::TargetState(*mTarget);
    target.mBlend = render::BLEND_NONE;
    r.SetExternalState(&target, true);
    ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 0), 1.0f, 0));
    ASSERT_EQ(0, mGL.FillRect(target, &mTarget->mProjection, 0, 0, 32, kTarget, 0xFF00FF00u));
    r.SetExternalState(&screen, true);
    ASSERT_EQ(0, r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 1, 1), 1.0f, 0));
    ASSERT_EQ(0, mGL.FillRect(screen, &r.GetProjection(), 100, 100, 200, 200, 0xFF0000FFu));
    EndAndReplay();
    ExpectTarget(16, 32, kGreen, 0);
    ExpectTarget(48, 32, Rgba8{0, 0, 0, 0}, 0);
    EXPECT_TRUE(Near(kRed, mGL.ReadScreen(150, 150), 0)) << mGL.ReadScreen(150, 150);
    EXPECT_TRUE(Near(kBlue, mGL.ReadScreen(50, 50), 0)) << mGL.ReadScreen(50, 50);
}

} // namespace

TEST_F(PictureTest, ALargePictureIsHeldOnceWhileItLoadsAndGoesAsSoonAsItIsReleased)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back";
#endif
    // As the game keeps them: big blocks go back to the system when freed.
    app::KeepBigBlocksMapped();
    constexpr int kWidth = 2048;
    constexpr int kHeight = 1024;
    constexpr long kPixelsKb = long(kWidth) * kHeight * 4 / 1024;
    const std::string png = WriteDeflatedPng(kWidth, kHeight);
    ASSERT_FALSE(png.empty());
    ASSERT_LT(png.size(), std::size_t(kPixelsKb) * 1024 / 8);
    ASSERT_TRUE(testing_support::WriteFile("pics/large.png", png));

    ASSERT_TRUE(ResetPeakMemory());
    const long before = StatusKb("VmRSS");
    std::unique_ptr<render::Image> image = LoadImage(L"pics/large");
    ASSERT_TRUE(image);
    ASSERT_EQ(kWidth, image->GetWidth());
    // The driver's copy, and no whole decoded copy beside it on the way.
    EXPECT_GT(StatusKb("VmRSS") - before, kPixelsKb * 9 / 10);
    EXPECT_LT(StatusKb("VmHWM") - before, kPixelsKb * 3 / 2);

    render::RenderState state;
    BeginTarget(state);
    ASSERT_EQ(0, mGL.DrawQuad(state, mGL.TexMultShader(), &mTarget->mProjection, image->GetTexture(), 0, 0, kTarget,
                              kTarget));
    EndAndReplay();
    EXPECT_EQ(255, mGL.ReadTarget(*mTarget, 0, 0).a) << "drawn";
    glFinish();
    // Released after a draw that sampled it: its memory is back before the
    // next draw.
    const long drawn = StatusKb("VmRSS");
    image.reset();
    // The driver's threads free it once they have seen the release; on a
    // busy machine that can take a moment, but no further draw is needed.
    // Some of the driver's own scene memory may go back later with it (seen
    // on 8 cores): most of the picture is what must be back.
    long freed = drawn - StatusKb("VmRSS");
    for (int wait = 0; wait < 200 && freed <= kPixelsKb / 2; ++wait) {
        glFinish();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        freed = drawn - StatusKb("VmRSS");
    }
    EXPECT_GT(freed, kPixelsKb / 2);
}
