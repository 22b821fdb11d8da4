// A crowded frame replayed in paced chunks: the fences change when the
// driver works, never what it draws.
#include "render/OpenGL/RenderOSX.h"

#include "render/Image.h"

#include "GLTestContext.h"
#include "render/OpenGL/GLHeaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 48;

struct Frame
{
    std::vector<Rgba8> pixels;
    unsigned fences = 0;
};

// Overlapping rectangles of changing colour, alpha and additive in turn,
// drawn into a target and read back whole.
Frame DrawCrowdedFrame(GLTestContext& gl, unsigned pacing)
{
    Frame frame;
    render::RenderOSX& r = gl.Render();
    r.SetPacingPrimitives(pacing);
    std::unique_ptr<render::RenderTargetImage> target;
    {
        render::RenderTargetImage* t = nullptr;
        if (r.CreateRenderTargetImage(kSide, kSide, t, true) != 0)
            return frame;
        target.reset(t);
    }
    const unsigned before = r.GetPacingFences();
    render::RenderState state = GLTestContext::TargetState(*target);
    if (r.BeginScene() != 0)
        return frame;
    // The clear goes to the target the state names (a scene starts on the
    // back buffer).
    r.SetExternalState(&state, true);
    if (r.Clear(render::CLEAR_COLOR, render::Color(0, 0, 0, 0), 1.0f, 0) != 0)
        return frame;
    for (int k = 0; k < 120; ++k) {
        state.mBlend = k % 3 == 0 ? render::BLEND_ADDITIVE : render::BLEND_ALPHA;
        const float x = static_cast<float>((k * 7) % 40);
        const float y = static_cast<float>((k * 11) % 40);
        const unsigned colour = 0x40000000u * static_cast<unsigned>(1 + k % 3) + 0x00010203u * static_cast<unsigned>(k);
        if (gl.FillRect(state, &target->mProjection, x, y, x + 9.0f, y + 13.0f, colour) != 0)
            return frame;
    }
    if (r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
        return frame;
    frame.fences = r.GetPacingFences() - before;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            frame.pixels.push_back(gl.ReadTarget(*target, x, y));
    return frame;
}

TEST(ReplayPacingTest, APacedReplayDrawsTheSamePixelsAsAnUnpacedOne)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady()) << "InitRender gave " << gl.GetInitResult();
    const Frame unpaced = DrawCrowdedFrame(gl, 0);
    // Two triangles a rectangle: a fence after every third one.
    const Frame paced = DrawCrowdedFrame(gl, 6);
    ASSERT_EQ(unpaced.pixels.size(), static_cast<size_t>(kSide * kSide));
    ASSERT_EQ(paced.pixels.size(), unpaced.pixels.size());
    EXPECT_EQ(unpaced.fences, 0u);
    if (gl.Render().PacesReplay())
        EXPECT_GE(paced.fences, 30u);
    else
        EXPECT_EQ(paced.fences, 0u) << "only llvmpipe is paced";
    size_t differing = 0;
    for (size_t i = 0; i < paced.pixels.size(); ++i)
        differing += Near(paced.pixels[i], unpaced.pixels[i], 0) ? 0 : 1;
    EXPECT_EQ(differing, 0u);
    // The picture is not empty: the comparison means something.
    EXPECT_FALSE(Near(unpaced.pixels[static_cast<size_t>(20 * kSide + 20)], Rgba8{0, 0, 0, 0}, 0));
}

} // namespace
