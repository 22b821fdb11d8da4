/*
 * Checks how colours and tint weights are packed into vertex bytes, and how a drawing context sets
 * up, changes and hands over its state. The context tests start a renderer first and build the
 * context on it or on one of its render target images, then read the context's fields directly.
 * Scene tests also compare the text lines in mReplay, which gets its lines when a scene is ended,
 * not when a draw is requested. A context that opened the scene ends it in its destructor, so
 * those tests put it in an inner block and look at the result after the block.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "Resource/ResPtr.h"
#include "math/Transform3D.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "render/VertexColor.h"

using namespace render;
using testing_draw::DrawRender;
using testing_draw::Lines;

namespace {

struct Bytes
{
    unsigned char b[4];
};

// Copies the value out in memory order, so the tests see the bytes as they lie in a vertex,
// whatever the byte order of the integer.
Bytes MemoryBytes(unsigned value)
{
    Bytes bytes;
    std::memcpy(bytes.b, &value, 4);
    return bytes;
}

// Evaluates value once and checks all four bytes even after a mismatch, so a failure shows the
// whole packed result. The do/while makes it a single statement.
#define EXPECT_BYTES(value, b0, b1, b2, b3)                                                                       \
    do                                                                                                            \
    {                                                                                                             \
        const Bytes got = MemoryBytes(value);                                                                     \
        EXPECT_EQ(got.b[0], b0);                                                                                  \
        EXPECT_EQ(got.b[1], b1);                                                                                  \
        EXPECT_EQ(got.b[2], b2);                                                                                  \
        EXPECT_EQ(got.b[3], b3);                                                                                  \
    } while (0)

// Returns a bare pointer after the local ResPtr is gone, so it is only good for use while the
// renderer keeps its default shader.
ShaderTextured* DefaultMult(Render& r)
{
    resource::ResPtr<ShaderTextured> shader;
    r.GetDefaultShaderTexMult(shader);
    return shader.Get();
}

ShaderTextured* DefaultTint(Render& r)
{
    resource::ResPtr<ShaderTextured> shader;
    r.GetDefaultShaderTexTint(shader);
    return shader.Get();
}

Shader* DefaultGeom(Render& r)
{
    resource::ResPtr<Shader> shader;
    r.GetDefaultShaderGeom(shader);
    return shader.Get();
}

// Hides the default textured shaders, so that a context that still asks
// for one gets an error.
class HidingRender : public DrawRender
{
public:
    // Call it after Init and just once: a second call would overwrite the saved pointers with
    // null.
    void Hide()
    {
        mHiddenMult = mDefaultShaderTexMult;
        mHiddenTint = mDefaultShaderTexTint;
        mDefaultShaderTexMult = nullptr;
        mDefaultShaderTexTint = nullptr;
    }
    // Runs before the base destructor, which therefore finds the default shader pointers in place
    // again. Without Hide both saved pointers are null and nothing is touched.
    ~HidingRender() override
    {
        if (mHiddenMult)
            mDefaultShaderTexMult = mHiddenMult;
        if (mHiddenTint)
            mDefaultShaderTexTint = mHiddenTint;
    }

private:
    ShaderTextured* mHiddenMult = nullptr;
    ShaderTextured* mHiddenTint = nullptr;
};

} // namespace

TEST(VertexColor, PackingTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Color color;
        unsigned char r, g, b, a;
    };
    // Fractions are cut off, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives
    // 63. 1.004 * 255 is just over 256, which would wrap to 0 without the clamp. NaN is expected
    // to give 0.
    const Case cases[] = {
        {Color(1.0f, 0.5f, 0.0f, 1.0f), 255, 127, 0, 255},
        {Color(0.25f, 0.75f, 0.1f, 0.5f), 63, 191, 25, 127},
        // Out of range saturates instead of wrapping into the next byte.
        {Color(1.004f, 0.0f, 0.0f, 1.0f), 255, 0, 0, 255},
        {Color(-0.5f, 2.0f, 300.0f, -1.0f), 0, 255, 255, 0},
        {Color(nan, 1.0f, nan, nan), 0, 255, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.color.r << "," << c.color.g << "," << c.color.b << "," << c.color.a);
        EXPECT_BYTES(PackVertexColor(c.color), c.r, c.g, c.b, c.a);
    }
    EXPECT_EQ(PackVertexColor(Color::White), 0xFFFFFFFFu);
    // Pins the integer layout as well: opaque black has only its alpha byte set, and that is the
    // top byte of the value.
    EXPECT_EQ(PackVertexColor(0.0f, 0.0f, 0.0f, 1.0f), 0xFF000000u);
}

TEST(VertexColor, TintWeightTable)
{
    struct Case
    {
        float weight;
        unsigned char b0, b1;
    };
    // The first byte is 255 minus the second, so the pair adds up to 255. For 0.25 the second is
    // 63 (63.75 cut off) and the first 192; scaling 0.75 on its own would give 191. Weights
    // outside 0 to 1 are clamped, and NaN counts as 0.
    const Case cases[] = {
        {0.25f, 192, 63}, {0.0f, 255, 0}, {1.0f, 0, 255}, {1.5f, 0, 255}, {-2.0f, 255, 0},
        {std::numeric_limits<float>::quiet_NaN(), 255, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        EXPECT_BYTES(PackTintWeight(c.weight), c.b0, c.b1, 0, 0);
    }
}

TEST(Graphics, BackBufferContextDefaults)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    Graphics g(&r);
    EXPECT_EQ(g.mRender, &r);
    EXPECT_EQ(g.mTargetImage, nullptr);
    EXPECT_EQ(g.mColorizeType, COLORIZE_MULTIPLY);
    EXPECT_EQ(g.mShaderTex, DefaultMult(r));
    EXPECT_EQ(g.mShaderGeom, DefaultGeom(r));
    EXPECT_EQ(g.mState.mBlend, BLEND_ALPHA);
    EXPECT_EQ(g.mColor, Color::White);
    EXPECT_FALSE(g.mState.mScissorEnable);
    EXPECT_EQ(g.mState.mScissorRect, math::Rect<float>());
    EXPECT_FALSE(g.mState.mZEnable);
    EXPECT_TRUE(g.mState.mZWrite);
    // A new context starts out marked as changed, which is why the setter test below clears the
    // flag by hand first.
    EXPECT_TRUE(g.mStateChanged);
    EXPECT_EQ(g.mState.mTargetInfo.mTarget, nullptr);
    EXPECT_EQ(g.mState.mTargetInfo.mScaleX, 1.0f);
    EXPECT_EQ(g.mState.mTargetInfo.mOffsetY, 0.0f);
    EXPECT_EQ(g.mFont, nullptr);
    EXPECT_EQ(g.mTintWeight, 0.0f);
    EXPECT_EQ(g.mTransform, nullptr);
    EXPECT_FALSE(g.mOwnsScene);
    // Compares addresses: the context refers to the renderer's own projection and holds no copy of
    // it. A context on a target image points to that image's projection instead.
    EXPECT_EQ(g.GetProjectionPtr(), &r.GetProjection());
}

TEST(Graphics, ColorizeTypeAsksTheRendererOnlyOnAChange)
{
    HidingRender r;
    ASSERT_EQ(r.Init(), 0);
    Graphics g(&r);
    // Both defaults are fetched before Hide, because afterwards the renderer can no longer supply
    // them.
    ShaderTextured* mult = DefaultMult(r);
    ShaderTextured* tint = DefaultTint(r);

    EXPECT_EQ(g.SetColorizeType(COLORIZE_TINT), 0);
    EXPECT_EQ(g.mShaderTex, tint);
    EXPECT_EQ(g.SetColorizeType(COLORIZE_MULTIPLY), 0);
    EXPECT_EQ(g.mShaderTex, mult);
    // Neither custom nor an unknown value changes anything.
    EXPECT_EQ(g.SetColorizeType(COLORIZE_CUSTOM), 0);
    EXPECT_EQ(g.SetColorizeType(static_cast<EColorizeType>(7)), 0);
    EXPECT_EQ(g.mColorizeType, COLORIZE_MULTIPLY);
    EXPECT_EQ(g.mShaderTex, mult);

    // With the defaults out of reach, only a real change reaches the renderer.
    r.Hide();
    // Succeeds although the default is hidden, because the type is already multiply and no shader
    // has to be fetched.
    EXPECT_EQ(g.SetColorizeType(COLORIZE_MULTIPLY), 0);
    ShaderTextured custom;
    EXPECT_EQ(g.SetShaderTex(&custom), 0);
    EXPECT_EQ(g.mColorizeType, COLORIZE_CUSTOM);
    EXPECT_EQ(g.mShaderTex, &custom);
    EXPECT_NE(g.SetColorizeType(COLORIZE_MULTIPLY), 0);
    // The type moved, the shader in use stayed.
    EXPECT_EQ(g.mColorizeType, COLORIZE_MULTIPLY);
    EXPECT_EQ(g.mShaderTex, &custom);
    // Null asks for the default shader, which is hidden, so the call fails and the custom shader
    // stays in use.
    EXPECT_NE(g.SetShaderTex(nullptr), 0);
    EXPECT_EQ(g.mShaderTex, &custom);
}

TEST(Graphics, CustomTexturedShaderAndGeometryShader)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    Graphics g(&r);
    ShaderTextured custom;
    g.SetShaderTex(&custom);
    EXPECT_EQ(g.SetShaderTex(nullptr), 0);
    EXPECT_EQ(g.mShaderTex, DefaultMult(r));
    // Null brings back the default shader but leaves the type at custom. The next SetColorizeType
    // is therefore a real change and not skipped.
    EXPECT_EQ(g.mColorizeType, COLORIZE_CUSTOM);
    // Custom, so asking for the multiplying type fetches it again.
    EXPECT_EQ(g.SetColorizeType(COLORIZE_MULTIPLY), 0);
    EXPECT_EQ(g.mColorizeType, COLORIZE_MULTIPLY);

    Shader geometry;
    EXPECT_EQ(g.SetShaderGeom(&geometry), 0);
    EXPECT_EQ(g.mShaderGeom, &geometry);
    EXPECT_EQ(g.SetShaderGeom(nullptr), 0);
    EXPECT_EQ(g.mShaderGeom, DefaultGeom(r));
}

TEST(Graphics, StateSettersMarkTheStateColourDoesNot)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    Graphics g(&r);
    g.mStateChanged = false;
    g.SetColor(0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_EQ(g.mColor, Color(0.5f, 0.25f, 1.0f, 0.75f));
    // The colour is kept outside mState, so changing it does not mark the state.
    EXPECT_FALSE(g.mStateChanged);

    g.SetBlend(BLEND_ADDITIVE);
    EXPECT_EQ(g.mState.mBlend, BLEND_ADDITIVE);
    EXPECT_TRUE(g.mStateChanged);

    g.mStateChanged = false;
    g.SetScissorRect(math::Rect<float>(10, 20, 100, 50));
    EXPECT_TRUE(g.mState.mScissorEnable);
    EXPECT_EQ(g.mState.mScissorRect, math::Rect<float>(10, 20, 100, 50));
    EXPECT_TRUE(g.mStateChanged);
    g.mStateChanged = false;
    g.ClearScissorRect();
    EXPECT_FALSE(g.mState.mScissorEnable);
    // Clearing only switches the scissor off; the old rectangle stays stored.
    EXPECT_EQ(g.mState.mScissorRect, math::Rect<float>(10, 20, 100, 50));
    EXPECT_TRUE(g.mStateChanged);
}

TEST(Graphics, VertexTransformsForDraw)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    Graphics g(&r);
    SVertexGeom v[2] = {};
    v[0].pos = math::Point3(10, 20, 5);
    v[1].pos = math::Point3(-1, 0.25f, -3);
    // Moves x and y by minus one half and sets z to 0: (10, 20, 5) becomes (9.5, 19.5, 0), and
    // 0.25 becomes -0.25.
    g.TransformVertsForDraw(v, SVertexGeom::mTypeInfo, 2);
    EXPECT_EQ(v[0].pos.x, 9.5f);
    EXPECT_EQ(v[0].pos.y, 19.5f);
    EXPECT_EQ(v[0].pos.z, 0.0f);
    EXPECT_EQ(v[1].pos.x, -1.5f);
    EXPECT_EQ(v[1].pos.y, -0.25f);

    // Without a transform TransformVerts leaves the vertices; with one it
    // moves them.
    g.TransformVerts(v, SVertexGeom::mTypeInfo, 1);
    EXPECT_EQ(v[0].pos.x, 9.5f);
    math::Transform3D t;
    t.Translate(100, 200, 0);
    // The context keeps a pointer to t, so t has to live as long as it is used for transforming.
    // The offset from before stays in: 9.5 + 100 = 109.5 and 19.5 + 200 = 219.5.
    g.mTransform = &t;
    g.TransformVerts(v, SVertexGeom::mTypeInfo, 1);
    EXPECT_EQ(v[0].pos.x, 109.5f);
    EXPECT_EQ(v[0].pos.y, 219.5f);
}

TEST(Graphics, RenderTargetContextOutsideASceneOwnsIt)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    RenderTargetImage* target = nullptr;
    ASSERT_EQ(r.CreateRenderTargetImage(64, 32, target, true), 0);
    target->mTargetScaleX = 2.0f;
    target->mTargetOffsetY = 3.0f;
    {
        Graphics g(target);
        EXPECT_TRUE(r.IsInScene());
        EXPECT_TRUE(g.mOwnsScene);
        EXPECT_EQ(g.mState.mTargetInfo.mTarget, target->GetTexture());
        EXPECT_EQ(g.mState.mTargetInfo.mScaleX, 2.0f);
        EXPECT_EQ(g.mState.mTargetInfo.mOffsetY, 3.0f);
        EXPECT_EQ(g.GetProjectionPtr(), &target->mProjection);
        EXPECT_EQ(g.mColorizeType, COLORIZE_MULTIPLY);
        EXPECT_EQ(g.mState.mBlend, BLEND_ALPHA);
        EXPECT_EQ(g.Clear(CLEAR_COLOR, Color(0, 0, 0, 0), 1.0f, 0), 0);
        {
            Graphics copy(g);
            // Only the original owns the scene. If the copy owned it too, its destructor would end
            // the scene while g is still drawing.
            EXPECT_FALSE(copy.mOwnsScene);
            EXPECT_TRUE(copy.mStateChanged);
        }
        // The copy neither ended the scene nor replayed it.
        EXPECT_TRUE(r.IsInScene());
        EXPECT_TRUE(r.mReplay.empty());
    }
    EXPECT_FALSE(r.IsInScene());
    const Lines expected = {"BeginScene", "Target img0", "Clear 1 (0,0,0,0) 1 0", "EndScene"};
    EXPECT_EQ(r.mReplay, expected);
    delete target;
}

TEST(Graphics, RenderTargetContextInsideASceneLeavesIt)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    RenderTargetImage* target = nullptr;
    ASSERT_EQ(r.CreateRenderTargetImage(16, 16, target, false), 0);
    ASSERT_EQ(r.BeginScene(), 0);
    {
        Graphics g(target);
        EXPECT_FALSE(g.mOwnsScene);
        // Flush succeeds without replaying anything, because this context did not open the scene
        // and must not end it for the caller.
        EXPECT_EQ(g.Flush(), 0);
    }
    EXPECT_TRUE(r.IsInScene());
    EXPECT_TRUE(r.mReplay.empty());
    // The test began this scene itself, so it also ends it, before the target is deleted.
    r.EndScene();
    delete target;
}

TEST(Graphics, FlushReplaysEverythingDrawnSoFarAndGoesOn)
{
    DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    RenderTargetImage* target = nullptr;
    ASSERT_EQ(r.CreateRenderTargetImage(64, 64, target, true), 0);
    {
        Graphics g(target);
        g.FillRect(math::Rect<float>(0, 0, 8, 8));
        ASSERT_EQ(g.Flush(), 0);
        // The draw still pending in the renderer was written and replayed.
        const Lines afterFlush = r.mReplay;
        ASSERT_FALSE(afterFlush.empty());
        EXPECT_EQ(afterFlush.back(), "EndScene");
        // The rectangle's draw is the last entry before EndScene, so Flush wrote out the pending
        // draw before it ended the scene.
        EXPECT_EQ(afterFlush[afterFlush.size() - 2], "DrawIndexed 3 2 0 2 0 4");
        EXPECT_TRUE(r.IsInScene());

        // Empties the record, so that the checks after the block see only the second scene.
        // afterFlush is a copy and keeps the first.
        r.mReplay.clear();
        g.FillRect(math::Rect<float>(8, 8, 8, 8));
    }
    // What followed the flush was drawn in a scene of its own, starting
    // again at the beginning of the caches.
    ASSERT_GE(r.mReplay.size(), 3u);
    EXPECT_EQ(r.mReplay.front(), "BeginScene");
    // The same text as after the flush, although this is the second rectangle: had the caches gone
    // on from the first scene, the offsets in it would differ.
    EXPECT_EQ(r.mReplay[r.mReplay.size() - 2], "DrawIndexed 3 2 0 2 0 4");
    delete target;
}
