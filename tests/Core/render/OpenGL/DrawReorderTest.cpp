// Draws held back and drawn together by state: fewer draws, the same
// pixels. Quads of two textures, alpha and additive, drawn apart (the
// window joins them) and stacked (nothing may move), each frame drawn with
// the window on and off and compared pixel for pixel.
#include "render/OpenGL/RenderOSX.h"

#include "math/Matrix4.h"
#include "math/Point3.h"
#include "render/Image.h"

#include "GLTestContext.h"
#include "render/OpenGL/GLHeaders.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kQuads = 60;

class CountingRenderOSX : public render::RenderOSX
{
public:
    ZUResultEnum DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                               unsigned primitiveCount, unsigned minVertex, unsigned vertexCount) override
    {
        ++mDraws;
        return RenderOSX::DoDrawIndexed(type, indexSize, startIndex, primitiveCount, minVertex, vertexCount);
    }
    unsigned mDraws = 0;
};

std::unique_ptr<render::RenderTargetImage> MakeTarget(render::RenderOSX& r)
{
    render::RenderTargetImage* t = nullptr;
    if (r.CreateRenderTargetImage(kSide, kSide, t, true) != 0)
        return nullptr;
    return std::unique_ptr<render::RenderTargetImage>(t);
}

// A texture of one colour, half transparent.
std::unique_ptr<render::RenderTargetImage> MakeSource(render::RenderOSX& r, const render::Color& colour)
{
    std::unique_ptr<render::RenderTargetImage> source = MakeTarget(r);
    if (!source)
        return nullptr;
    render::RenderState state = GLTestContext::TargetState(*source);
    if (r.BeginScene() != 0)
        return nullptr;
    // A scene starts on the back buffer: the clear goes to the state's target.
    r.SetExternalState(&state, true);
    if (r.Clear(render::CLEAR_COLOR, colour, 1.0f, 0) != 0 || r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
        return nullptr;
    return source;
}

enum class Placement
{
    kApart,    // side by side on a grid, none touching another
    kStacked,  // all over the same spot
    kMixed,    // apart, with every fifth over the middle
    kOneState, // one texture and blend, over one another on the grid
    kHalves,   // the two textures in turn, each on its own half, alpha blended
};

struct Frame
{
    std::vector<Rgba8> pixels;
    unsigned draws = 0;
};

class DrawReorderTest : public ::testing::Test
{
protected:
    DrawReorderTest() : mGL(kSide, kSide, new CountingRenderOSX) {}

    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady()) << "InitRender gave " << mGL.GetInitResult();
        mRed = MakeSource(mGL.Render(), render::Color(1.0f, 0.2f, 0.0f, 0.5f));
        mBlue = MakeSource(mGL.Render(), render::Color(0.0f, 0.3f, 1.0f, 0.75f));
        ASSERT_TRUE(mRed && mBlue);
    }

    CountingRenderOSX& Render() { return static_cast<CountingRenderOSX&>(mGL.Render()); }

    Frame Draw(Placement placement, bool reorder, int quads = kQuads)
    {
        Frame frame;
        CountingRenderOSX& r = Render();
        r.SetReorderDraws(reorder);
        std::unique_ptr<render::RenderTargetImage> target = MakeTarget(r);
        if (!target)
            return frame;
        render::RenderState state = GLTestContext::TargetState(*target);
        if (r.BeginScene() != 0)
            return frame;
        r.SetExternalState(&state, true);
        if (r.Clear(render::CLEAR_COLOR, render::Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0f, 0) != 0)
            return frame;
        const unsigned before = r.mDraws;
        for (int k = 0; k < quads; ++k) {
            float x = static_cast<float>((k % 8) * 8);
            float y = static_cast<float>((k / 8 % 8) * 8);
            if (placement == Placement::kStacked || (placement == Placement::kMixed && k % 5 == 0)) {
                x = 20.0f + static_cast<float>(k % 3);
                y = 24.0f;
            }
            if (placement == Placement::kHalves)
                x = static_cast<float>((k % 2) * 32 + (k / 2) % 4 * 7);
            const bool oneBlend = placement == Placement::kOneState || placement == Placement::kHalves;
            state.mBlend = k % 3 == 0 && !oneBlend ? render::BLEND_ADDITIVE : render::BLEND_ALPHA;
            const bool red = placement == Placement::kOneState || k % 2 == 0;
            render::Texture* texture = (red ? mRed : mBlue)->GetTexture();
            const unsigned colour = 0x80000000u + 0x00030507u * static_cast<unsigned>(k) + 0x00404040u;
            if (mGL.DrawQuad(state, mGL.TexMultShader(), &target->mProjection, texture, x, y, x + 6.0f, y + 6.0f,
                             colour) != 0)
                return frame;
        }
        if (r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
            return frame;
        frame.draws = r.mDraws - before;
        ReadPixels(*target, frame);
        r.SetReorderDraws(true);
        return frame;
    }

    void ReadPixels(render::RenderTargetImage& target, Frame& frame)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                frame.pixels.push_back(mGL.ReadTarget(target, x, y));
    }

    static size_t Differing(const Frame& a, const Frame& b)
    {
        size_t n = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            n += Near(a.pixels[i], b.pixels[i], 0) ? 0 : 1;
        return n;
    }

    GLTestContext mGL;
    std::unique_ptr<render::RenderTargetImage> mRed;
    std::unique_ptr<render::RenderTargetImage> mBlue;
};

TEST_F(DrawReorderTest, TheOpenGLRendererHoldsDrawsBack)
{
    EXPECT_TRUE(Render().GetReorderDraws());
}

TEST_F(DrawReorderTest, DrawsApartAreDrawnOnePerStateWithTheSamePixels)
{
    struct Case
    {
        Placement placement;
        unsigned reorderedDraws; // at most
        const char* what;
    };
    // Two textures by two blends: four states. Stacked quads change state
    // from each to the next, and none may pass another.
    const Case cases[] = {
        {Placement::kApart, 4, "apart"},
        {Placement::kStacked, kQuads, "stacked"},
        {Placement::kMixed, kQuads / 2, "mixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame plain = Draw(c.placement, false);
        const Frame reordered = Draw(c.placement, true);
        ASSERT_EQ(plain.pixels.size(), static_cast<size_t>(kSide * kSide));
        ASSERT_EQ(reordered.pixels.size(), plain.pixels.size());
        EXPECT_EQ(plain.draws, static_cast<unsigned>(kQuads)) << "each quad's state differs from the one before";
        EXPECT_LE(reordered.draws, c.reorderedDraws);
        EXPECT_EQ(Differing(plain, reordered), 0u);
    }
    const Frame stacked = Draw(Placement::kStacked, true);
    EXPECT_EQ(stacked.draws, static_cast<unsigned>(kQuads)) << "overlapping draws keep their order";
}

TEST_F(DrawReorderTest, DrawsPastAFullWindowStillJoinItsLastBatch)
{
    // More than three windows' worth.
    const int quads = 3 * static_cast<int>(render::DrawWindow::kMaxDraws) + 100;
    const unsigned windows = 4;
    struct Case
    {
        Placement placement;
        unsigned reorderedDraws; // at most
        const char* what;
    };
    // One state is one draw however many windows it fills; with two
    // textures apart each full window writes one batch and keeps the other.
    const Case cases[] = {
        {Placement::kOneState, 1, "one state"},
        {Placement::kHalves, windows + 1, "two textures apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame plain = Draw(c.placement, false, quads);
        const Frame reordered = Draw(c.placement, true, quads);
        ASSERT_EQ(plain.pixels.size(), static_cast<size_t>(kSide * kSide));
        ASSERT_EQ(reordered.pixels.size(), plain.pixels.size());
        EXPECT_LE(reordered.draws, c.reorderedDraws);
        EXPECT_EQ(Differing(plain, reordered), 0u);
    }
}

TEST_F(DrawReorderTest, ADrawWithPositionsThatAreNotPlainPointsIsPassedByNone)
{
    // Red, blue between, red again apart from both: the second red joins
    // the first unless blue's extent cannot be told.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float x0, y0, x1, y1; // blue's corners
        unsigned draws;
    };
    const Case cases[] = {
        {"plain: red passes blue", 20, 20, 26, 26, 2},
        {"not a number in the first vertex", nan, 20, 26, 26, 3},
        {"not a number in a later vertex", 20, 20, nan, 26, 3},
        {"infinite", 20, 20, 26, inf, 3},
        {"minus infinite", -inf, 20, 26, 26, 3},
    };
    CountingRenderOSX& r = Render();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<render::RenderTargetImage> target = MakeTarget(r);
        ASSERT_TRUE(target);
        render::RenderState state = GLTestContext::TargetState(*target);
        ASSERT_EQ(r.BeginScene(), 0);
        r.SetExternalState(&state, true);
        const unsigned before = r.mDraws;
        render::ShaderTextured* shader = mGL.TexMultShader();
        const math::Matrix4* projection = &target->mProjection;
        ASSERT_EQ(mGL.DrawQuad(state, shader, projection, mRed->GetTexture(), 0, 0, 6, 6, 0xffffffffu), 0);
        ASSERT_EQ(mGL.DrawQuad(state, shader, projection, mBlue->GetTexture(), c.x0, c.y0, c.x1, c.y1, 0xffffffffu), 0);
        ASSERT_EQ(mGL.DrawQuad(state, shader, projection, mRed->GetTexture(), 40, 40, 46, 46, 0xffffffffu), 0);
        ASSERT_EQ(r.EndScene(), 0);
        ASSERT_EQ(r.ExecuteCommandsBuffer(), 0);
        EXPECT_EQ(r.mDraws - before, c.draws);
    }
}

TEST_F(DrawReorderTest, ADrawWhoseProgramVariablesChangedDoesNotJoinTheOldBatch)
{
    // Red, blue between, red again apart from both, through another
    // projection: the program's variables differ, so the second red is a
    // batch of its own however far it is from the others.
    math::Matrix4 shifted;
    auto frame = [&](bool reorder, const math::Matrix4* secondProjection) {
        Frame out;
        CountingRenderOSX& r = Render();
        r.SetReorderDraws(reorder);
        std::unique_ptr<render::RenderTargetImage> target = MakeTarget(r);
        if (!target)
            return out;
        shifted = target->mProjection;
        shifted.ApplyTranslation(math::Point3(0.25f, 0.0f, 0.0f)); // 8 pixels to the right
        render::RenderState state = GLTestContext::TargetState(*target);
        render::ShaderTextured* shader = mGL.TexMultShader();
        const math::Matrix4* projection = &target->mProjection;
        if (secondProjection == nullptr)
            secondProjection = projection;
        const unsigned before = r.mDraws;
        if (r.BeginScene() != 0)
            return out;
        r.SetExternalState(&state, true);
        if (r.Clear(render::CLEAR_COLOR, render::Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0f, 0) != 0 ||
            mGL.DrawQuad(state, shader, projection, mRed->GetTexture(), 0, 0, 6, 6) != 0 ||
            mGL.DrawQuad(state, shader, projection, mBlue->GetTexture(), 20, 20, 26, 26) != 0 ||
            mGL.DrawQuad(state, shader, secondProjection, mRed->GetTexture(), 40, 40, 46, 46) != 0 ||
            r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
            return out;
        out.draws = r.mDraws - before;
        ReadPixels(*target, out);
        r.SetReorderDraws(true);
        return out;
    };
    const Frame joined = frame(true, nullptr);
    ASSERT_EQ(joined.pixels.size(), static_cast<size_t>(kSide * kSide));
    EXPECT_EQ(joined.draws, 2u) << "with one projection the second red joins the first";
    const Frame plain = frame(false, &shifted);
    const Frame reordered = frame(true, &shifted);
    ASSERT_EQ(plain.pixels.size(), static_cast<size_t>(kSide * kSide));
    ASSERT_EQ(reordered.pixels.size(), plain.pixels.size());
    EXPECT_EQ(reordered.draws, 3u);
    EXPECT_EQ(Differing(plain, reordered), 0u);
    // The shift shows: joined to the first batch, the draw would have been
    // drawn through the first projection, unlike the plain frame.
    EXPECT_NE(Differing(joined, reordered), 0u);
}

} // namespace
