// One turned, animated particle of our runtime drawn by the particle front
// end through a real OpenGL context into a render target.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../render/ImageFileWriter.h"
#include "../../render/OpenGL/GLTestWindow.h"
#include "TempDir.h"
#include "math/Point2.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

using namespace render;

namespace {

constexpr int TARGET_W = 128;
constexpr int TARGET_H = 64;
// Lit: the channel at least this; dark: none above the other bound.
constexpr int LIT = 240;
constexpr int DARK = 8;

// Two 32x32 frames side by side: frame 0 opaque red; frame 1 opaque green in
// its top half and clear in its bottom half, so that its turn shows.
std::string AtlasPng()
{
    std::vector<testing_images::Rgba> pixels(64 * 32, testing_images::Rgba{0, 0, 0, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            pixels[y * 64 + x] = {255, 0, 0, 255};
            if (y < 16)
                pixels[y * 64 + 32 + x] = {0, 255, 0, 255};
        }
    return testing_images::WritePng(64, 32, pixels);
}

// A side of 32, two frames once over a life of 1000 ms, turning 150 degrees
// a second: at 600 ms it shows frame 1 turned clockwise by 90.
const char* const kEffects = "<effects name=\"pixels\"><atlas file=\"anim.png\" width=\"64\" height=\"32\"/>"
                             "<emitter name=\"one\" duration=\"1000\" random=\"0\">"
                             "<particles frame=\"0,0,32,32\" frames=\"2\" burst=\"1\" life=\"1000\" spin=\"150\">"
                             "<size at=\"0\" value=\"32\"/></particles></emitter></effects>";

enum Expect
{
    RED,
    GREEN,
    DARK_PIXEL,
};

} // namespace

TEST(ParticlePixels, TurnedAnimatedParticleLightsTheExpectedPixels)
{
    GLTestWindow window;
    ASSERT_TRUE(window.IsOpen()) << SDL_GetError();
    RenderOSX render;
    RenderInitParam param;
    param.mWidth = GLTestWindow::kWidth;
    param.mHeight = GLTestWindow::kHeight;
    ASSERT_EQ(render.InitRender(window.AsAppWindow(), param), 0);
    ASSERT_TRUE(testing_support::WriteFile("fx/anim.png", AtlasPng()));

    ParticleSystem* system = ParticleSystem::Instance();
    system->mPathPrefix = "fx/";
    system->LoadPTCFileFromMemory(kEffects, &render);
    ASSERT_NE(system->GetAtlas(0), nullptr);
    std::unique_ptr<ParticleEmitter> emitter(system->CreateEmitter("one"));
    ASSERT_TRUE(emitter);
    emitter->SetPosition(math::Point2<float>(64.0f, 32.0f), false);
    emitter->SetState(ParticleEmitter::STATE_PLAYING);
    RenderTargetImage* target = nullptr;
    ASSERT_EQ(render.CreateRenderTargetImage(TARGET_W, TARGET_H, target, true), 0);

    // The quad covers 48..80 x 16..48; pixels sit two or more away from its
    // edges and from the line where frame 1's halves meet.
    const struct
    {
        const char* name;
        double seconds; // the update before drawing
        struct
        {
            int x, y;
            Expect expect;
        } pixels[8];
    } table[] = {
        {"frame 0 unturned at birth",
         0.0,
         {{56, 24, RED}, {72, 24, RED}, {56, 40, RED}, {72, 40, RED}, {44, 32, DARK_PIXEL}, {84, 32, DARK_PIXEL},
          {64, 12, DARK_PIXEL}, {64, 52, DARK_PIXEL}}},
        // The frame's top half, turned clockwise, is the quad's right half.
        {"frame 1 turned by 90 at 600 ms",
         0.6,
         {{68, 20, GREEN}, {76, 32, GREEN}, {68, 44, GREEN}, {60, 20, DARK_PIXEL}, {52, 32, DARK_PIXEL},
          {60, 44, DARK_PIXEL}, {44, 32, DARK_PIXEL}, {84, 32, DARK_PIXEL}}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        emitter->Update(row.seconds);
        {
            Graphics g(target);
            g.Clear(CLEAR_COLOR, Color(0, 0, 0, 1), 1.0f, 0);
            g.DrawParticles(emitter.get());
        }
        // Render targets are drawn y up: engine row y is framebuffer row y.
        std::vector<unsigned char> pixels(TARGET_W * TARGET_H * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, RenderOSX::CastTexture(target->GetTexture())->GetFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, TARGET_W, TARGET_H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (const auto& p : row.pixels) {
            const unsigned char* c = &pixels[(p.y * TARGET_W + p.x) * 4];
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + ": " + std::to_string(c[0]) + " " +
                         std::to_string(c[1]) + " " + std::to_string(c[2]));
            EXPECT_GE(c[0], p.expect == RED ? LIT : 0);
            EXPECT_LE(c[0], p.expect == RED ? 255 : DARK);
            EXPECT_GE(c[1], p.expect == GREEN ? LIT : 0);
            EXPECT_LE(c[1], p.expect == GREEN ? 255 : DARK);
            EXPECT_LE(c[2], DARK);
        }
    }
    delete target;
    emitter.reset();
    system->Unload();
}
