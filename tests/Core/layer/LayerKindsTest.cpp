/*
 * Checks the image, text and particle layers for their content boxes, hit testing and drawing, all
 * without a GPU. The image tests share a fixture that opens a recording renderer and loads one
 * small masked picture, and its scene helper turns the recorded stream into one short line per
 * draw. The text tests replace the font with one of fixed metrics, so block sizes can be worked
 * out by hand and each string draw keeps the context state it saw. Boxes are refreshed through a
 * layer access object, for which a stale mark has to be set when a field was written directly.
 * Tests that draw also look at the context afterwards, because a layer must hand it back as it
 * found it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayerDrawSupport.h"
#include "LayerTestSupport.h"
#include "layer/ImageLayer.h"
#include "layer/LayerAccess.h"
#include "layer/ParticlesLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"
#include "math/Transform3D.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/VertexColor.h"

using layer::ImageLayer;
using layer::TextLayer;
using layer_test::Delivery;
using layer_test::FixedFont;
using layer_test::MaskRender;
using layer_test::RecordingListener;
using math::Point3;

namespace {

// mask_16x8.png: columns 0-7 opaque except the 2 x 2 hole at (2..3, 2..3);
// columns 8-15 transparent except the one opaque pixel (12, 4).
constexpr const char* kMaskFixture = "mask_16x8.png";
// The expected boxes below are written out from this size: an image aligned to its end starts at
// (-16, -8), a centred one at (-8, -4). The fixture asserts the size, so a changed picture stops
// the tests early.
constexpr int kMaskWidth = 16;
constexpr int kMaskHeight = 8;

constexpr float kTol = 1e-4f;

// Compares x and y of both corners and leaves z out. The checks are not fatal, so one call reports
// each coordinate that is off.
void ExpectBox(const math::BBox& expected, const math::BBox& actual, const char* what)
{
    EXPECT_NEAR(expected.min.x, actual.min.x, kTol) << what;
    EXPECT_NEAR(expected.min.y, actual.min.y, kTol) << what;
    EXPECT_NEAR(expected.max.x, actual.max.x, kTol) << what;
    EXPECT_NEAR(expected.max.y, actual.max.y, kTol) << what;
}

class BoxAccess : public layer::LayerAccess
{
};

// A renderer in a scene and an image over the mask fixture.
class LayerKindsTest : public testing::Test
{
protected:
    // The renderer has to be initialised before the image is loaded through it. A fatal failure
    // here skips the test body but still runs TearDown, which is why the image pointer starts as
    // null.
    void SetUp() override
    {
        ASSERT_EQ(0, render.Init());
        image = layer_test::LoadFixtureImage(render, kMaskFixture);
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(kMaskWidth, image->mWidth);
        ASSERT_EQ(kMaskHeight, image->mHeight);
    }
    void TearDown() override
    {
        // A test may stop on a failed assertion, or simply end, with its scene still open.
        if (render.IsInScene())
            render.EndScene();
        // The renderer is a member and is destroyed only after TearDown, so the image goes first.
        // Deleting null is harmless if loading failed.
        delete image;
    }

    // One scene with a fresh back-buffer context; the returned summaries
    // give, per recorded draw, the program and blend in force.
    std::vector<std::string> DrawScene(layer::Layer& root, std::unique_ptr<render::Graphics>* keep = nullptr)
    {
        // The fatal ASSERT macros need a function returning void, so this helper can only use the
        // EXPECT forms.
        EXPECT_TRUE(render.CheckDevice());
        EXPECT_EQ(0, render.BeginScene());
        std::unique_ptr<render::Graphics> g(new render::Graphics(&render));
        EXPECT_EQ(0, root.DrawAll(g.get()));
        render.EndScene();
        std::vector<std::string> draws;
        // Shader and blend lines set a state that holds until the next such line, so a draw
        // without a new one inherits the last. A question mark in a result means a draw came
        // before any such line.
        std::string shader = "?", blend = "?";
        for (const std::string& line : render.Decode()) {
            // Searching backwards from position 0 is a starts-with test, and the substr offset is
            // the length of the prefix. The lines "Shader mult", "Blend 1" and a DrawIndexed line
            // together give "mult blend 1".
            if (line.rfind("Shader ", 0) == 0)
                shader = line.substr(7);
            else if (line.rfind("Blend ", 0) == 0)
                blend = line.substr(6);
            else if (line.rfind("DrawIndexed", 0) == 0)
                draws.push_back(shader + " blend " + blend);
        }
        // Without this the context dies on return; a caller that wants to check what the layers
        // left in it takes it over here.
        if (keep != nullptr)
            *keep = std::move(g);
        return draws;
    }

    MaskRender render;
    render::Image* image = nullptr;
};

} // namespace

// The alignment moves the box and the pixel lookup together. Each case therefore checks the box
// and then probes the mask from the box's own top left corner, which must read pixel (0, 0).
TEST_F(LayerKindsTest, ImageContentBoxFollowsTheAlignment)
{
    struct Case
    {
        int h, v;
        math::BBox box;
        Point3 local; // tests pixel (0, 0)
    };
    const Case cases[] = {
        {ImageLayer::ALIGN_START, ImageLayer::ALIGN_START, {{0, 0, 0}, {16, 8, 0}}, {0, 0, 0}},
        {ImageLayer::ALIGN_END, ImageLayer::ALIGN_END, {{-16, -8, 0}, {0, 0, 0}}, {-16, -8, 0}},
        {ImageLayer::ALIGN_CENTER, ImageLayer::ALIGN_CENTER, {{-8, -4, 0}, {8, 4, 0}}, {-8, -4, 0}},
        {ImageLayer::ALIGN_CENTER, ImageLayer::ALIGN_END, {{-8, -8, 0}, {8, 0, 0}}, {-8, -8, 0}},
    };
    for (const Case& c : cases) {
        ImageLayer l;
        l.SetImage(image, false);
        l.mHAlign = c.h;
        l.mVAlign = c.v;
        BoxAccess().UpdateLayerBBox(&l);
        const std::string name = std::to_string(c.h) + "/" + std::to_string(c.v);
        ExpectBox(c.box, l.mContentBBox, name.c_str());
        EXPECT_TRUE(l.DoHitTest2D(c.local)) << name;
        // One pixel to the right of (0, 0) along the top row is still opaque,
        // and (2, 2) is the hole.
        EXPECT_TRUE(l.DoHitTest2D(Point3(c.local.x + 1, c.local.y, 0))) << name;
        // With both alignments at the end this is local (-14, -6), which has to come out as pixel
        // (2, 2).
        EXPECT_FALSE(l.DoHitTest2D(Point3(c.local.x + 2, c.local.y + 2, 0))) << name;
    }

    // With no image there is no size and no mask, so the box stays empty and even the origin
    // misses.
    ImageLayer empty;
    BoxAccess().UpdateLayerBBox(&empty);
    EXPECT_TRUE(layer::Layer::IsEmpty(empty.mContentBBox));
    EXPECT_FALSE(empty.DoHitTest2D(Point3(0, 0, 0)));
}

// Local points are rounded to the nearest pixel, not cut off. Cutting off would turn (1.6, 1.6)
// into the opaque (1, 1) and (11.6, 3.6) into the transparent (11, 3), so both cases would fail.
// The case at 12.5 fixes that a half goes up, to 13.
TEST_F(LayerKindsTest, ImagePixelsDecideTheHit)
{
    struct Case
    {
        float x, y;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, true, "opaque corner"},
        {7, 7, true, "opaque, last column of the block"},
        {2, 2, false, "the hole"},
        {3.4f, 3.4f, false, "rounds into the hole"},
        {1.6f, 1.4f, true, "rounds to (2, 1), above the hole"},
        {1.6f, 1.6f, false, "rounds to (2, 2), the hole"},
        {10, 1, false, "transparent half"},
        {12, 4, true, "the opaque dot"},
        {11.6f, 3.6f, true, "rounds onto the dot"},
        {12.5f, 4, false, "rounds past the dot"},
        {15, 7, false, "transparent corner"},
    };
    for (const Case& c : cases) {
        ImageLayer l;
        l.SetImage(image, false);
        EXPECT_EQ(c.hit, l.DoHitTest2D(Point3(c.x, c.y, 0))) << c.what;
    }
}

// The picture is added last and so is asked first. Where its mask says no, the query must go on to
// the sibling underneath, which covers the whole area. The picture sits at (100, 100), so the
// global point (102, 102) is its local (2, 2).
TEST_F(LayerKindsTest, TransparentPixelsLetTheSearchGoOnBelow)
{
    std::vector<Delivery> log;
    layer::RectHitLayer root;
    root.mRect = math::Rect<float>(0, 0, 1024, 768);
    // The rectangle was assigned directly, so the box is marked stale by hand to have it rebuilt
    // from the new rectangle.
    root.mContentBBoxValid = false;
    layer::RectHitLayer below;
    below.mRect = math::Rect<float>(0, 0, 1024, 768);
    below.mContentBBoxValid = false;
    ImageLayer picture;
    picture.SetImage(image, false);
    picture.SetPosition(Point3(100, 100, 0));
    RecordingListener belowListener("below", &log), pictureListener("picture", &log);
    // The root gets no listener: a query that ended there would add nothing to the log, and the
    // count of four would fail.
    below.mHitTestListener = &belowListener;
    picture.mHitTestListener = &pictureListener;
    root.AddLayer(&below);
    root.AddLayer(&picture);

    bool handled = false;
    root.HitTest(Point3(101, 101, 0), layer::OnMouseDown(), handled);
    root.HitTest(Point3(102, 102, 0), layer::OnMouseDown(), handled); // the hole
    root.HitTest(Point3(112, 104, 0), layer::OnMouseDown(), handled); // the dot
    root.HitTest(Point3(110, 104, 0), layer::OnMouseDown(), handled); // transparent
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("picture", log[0].listener);
    EXPECT_EQ("below", log[1].listener);
    EXPECT_EQ("picture", log[2].listener);
    EXPECT_EQ("below", log[3].listener);
    EXPECT_EQ(&picture, log[2].hitLayer);
}

// The positions add up to (110, 60), and the half-pixel step gives (109.5, 59.5); adding 16 x 8
// gives the far corner (125.5, 67.5). The alpha is 0.5 * 0.5 = 0.25, and the colour's own alpha of
// 0.2 must not enter into it.
TEST_F(LayerKindsTest, ImageDrawsAtItsGlobalTransformWithTheTreesAlphaAndRestoresTheContext)
{
    layer::Layer parent;
    ImageLayer picture;
    picture.SetImage(image, false);
    parent.AddLayer(&picture);
    parent.SetPosition(Point3(100, 50, 0));
    parent.mAlpha = 0.5f;
    picture.mAlpha = 0.5f;
    picture.SetPosition(Point3(10, 10, 0));
    picture.mColor = render::Color(1.0f, 0.5f, 0.0f, 0.2f);

    std::unique_ptr<render::Graphics> g;
    EXPECT_EQ((std::vector<std::string>{"mult blend 1"}), DrawScene(parent, &g));
    const render::SVertex2D* v = render.Vertices2D();
    // Corner 0 at the layer's global origin, corner 2 at the far corner, both
    // after the half-pixel step.
    EXPECT_FLOAT_EQ(109.5f, v[0].pos.x);
    EXPECT_FLOAT_EQ(59.5f, v[0].pos.y);
    EXPECT_FLOAT_EQ(125.5f, v[2].pos.x);
    EXPECT_FLOAT_EQ(67.5f, v[2].pos.y);
    // Colour red, green, blue of the layer, alpha the global 0.25.
    EXPECT_EQ(render::PackVertexColor(render::Color(1.0f, 0.5f, 0.0f, 0.25f)), v[0].diff);

    // The context was fresh before the draw, so these are its starting values and must be back,
    // the transform pointer included.
    EXPECT_EQ(render::COLORIZE_MULTIPLY, g->mColorizeType);
    EXPECT_EQ(render::Color::White, g->mColor);
    EXPECT_EQ(nullptr, g->mTransform);
}

// The additive picture is drawn right after the tinted one, so its "mult" also proves that the
// tint shader did not stay in force.
TEST_F(LayerKindsTest, TintAndAdditiveSwitchShaderAndBlend)
{
    layer::Layer root;
    ImageLayer plain, tinted, additive;
    for (ImageLayer* l : {&plain, &tinted, &additive}) {
        l->SetImage(image, false);
        root.AddLayer(l);
    }
    tinted.mTint = true;
    tinted.mTintWeight = 0.25f;
    additive.mAdditiveBlend = true;

    std::unique_ptr<render::Graphics> g;
    EXPECT_EQ((std::vector<std::string>{"mult blend 1", "tint blend 1", "mult blend 2"}), DrawScene(root, &g));
    // Each picture writes four vertices, so 0, 4 and 8 are the first corners of the plain, the
    // tinted and the additive one.
    const render::SVertex2D* v = render.Vertices2D();
    EXPECT_EQ(render::PackTintWeight(0.0f), v[0].spec);
    EXPECT_EQ(render::PackTintWeight(0.25f), v[4].spec);
    EXPECT_EQ(render::PackTintWeight(0.0f), v[8].spec);
    // The tinted draw gives the previous weight back.
    EXPECT_EQ(0.0f, g->mTintWeight);
    EXPECT_EQ(render::COLORIZE_MULTIPLY, g->mColorizeType);
}

// Gives every piece of state the layer touches an unusual value first, so that resetting to
// defaults instead of restoring would show. The scene is left open for TearDown to end.
TEST_F(LayerKindsTest, CustomShaderOfTheCallerIsPutBack)
{
    ASSERT_TRUE(render.CheckDevice());
    ASSERT_EQ(0, render.BeginScene());
    render::Graphics g(&render);
    ASSERT_EQ(0, g.SetColorizeType(render::COLORIZE_TINT));
    render::ShaderTextured* custom = g.mShaderTex; // stands for a game shader
    // Setting a shader directly switches the context to the custom colorize type, even though this
    // one is the tint shader just chosen.
    ASSERT_EQ(0, g.SetShaderTex(custom));
    const math::Transform3D outer;
    g.mTransform = &outer;
    g.mTintWeight = 0.75f;
    g.SetColor(0.1f, 0.2f, 0.3f, 0.4f);

    ImageLayer picture;
    picture.SetImage(image, false);
    EXPECT_EQ(0, picture.DrawAll(&g));
    // The custom type alone does not say which shader was in use, so the type and the pointer both
    // have to come back.
    EXPECT_EQ(render::COLORIZE_CUSTOM, g.mColorizeType);
    EXPECT_EQ(custom, g.mShaderTex);
    EXPECT_EQ(&outer, g.mTransform);
    EXPECT_EQ(0.75f, g.mTintWeight);
    EXPECT_EQ(render::Color(0.1f, 0.2f, 0.3f, 0.4f), g.mColor);
}

TEST(TextLayer, EmptyTextOrNoFontHasAnEmptyBoxAndIsNeverHit)
{
    FixedFont font;
    // The font is a local object and is declared before the handle, so that it outlives it.
    const resource::ResPtr<render::Font> handle(&font, nullptr);
    std::vector<Delivery> log;
    RecordingListener listener("text", &log);
    struct Case
    {
        const char* name;
        bool withFont;
        const wchar_t* text;
    };
    const Case cases[] = {{"empty text", true, L""}, {"no font", false, L"abc"}};
    for (const Case& c : cases) {
        TextLayer text;
        if (c.withFont)
            text.mFont = handle;
        text.mText = c.text;
        text.mContentBBoxEnabled = true;
        text.mContentBBoxValid = false;
        text.mHitTestListener = &listener;
        // Starts as true, so the check below proves that HitTest cleared the flag and did not
        // merely leave it alone.
        bool handled = true;
        text.HitTest(Point3(0, 0, 0), layer::OnMouseDown(), handled);
        EXPECT_FALSE(handled) << c.name;
        EXPECT_TRUE(layer::Layer::IsEmpty(text.mContentBBox)) << c.name;
        // The null context is part of the check: with nothing to draw, the layer must return
        // success before it touches the context.
        EXPECT_EQ(0, text.DrawAll(nullptr)) << c.name;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(font.mDraws.empty());
}

// Five characters of 10 make the block 50 wide and 20 high. On the baseline the box starts one
// ascent above the origin, at -16, and ends at 20 - 16 = 4.
TEST(TextLayer, ContentBoxIsTheMeasuredBlockWithItsAlignment)
{
    FixedFont font;
    const resource::ResPtr<render::Font> handle(&font, nullptr);
    struct Case
    {
        int h, v;
        math::BBox box;
    };
    // "abcde": 50 x 20, ascent 16.
    const Case cases[] = {
        {0, 0, {{0, 0, 0}, {50, 20, 0}}},
        {1, 1, {{-50, -20, 0}, {0, 0, 0}}},
        {2, 2, {{-25, -10, 0}, {25, 10, 0}}},
        {0, TextLayer::ALIGN_BASELINE, {{0, -16, 0}, {50, 4, 0}}},
    };
    for (const Case& c : cases) {
        TextLayer text(handle, L"abcde");
        text.mHAlign = c.h;
        text.mVAlign = c.v;
        EXPECT_TRUE(text.mContentBBoxEnabled);
        EXPECT_TRUE(text.mContentBBoxValid); // the creator marks it stale
        // The constructor leaves the box marked valid, so without this line the update would not
        // measure the text.
        text.mContentBBoxValid = false;
        BoxAccess().UpdateLayerBBox(&text);
        const std::string name = std::to_string(c.h) + "/" + std::to_string(c.v);
        ExpectBox(c.box, text.mContentBBox, name.c_str());
        // The layer's own test accepts even a point far outside the block; it does no pixel
        // lookup, unlike the image layer.
        EXPECT_TRUE(text.DoHitTest2D(Point3(1e6f, 1e6f, 0))) << name;
    }
}

TEST(TextLayer, DrawUsesItsFontAndOptionsAndGivesTheContextBack)
{
    MaskRender render;
    ASSERT_EQ(0, render.Init());
    ASSERT_TRUE(render.CheckDevice());
    ASSERT_EQ(0, render.BeginScene());
    FixedFont font, previous;
    render::Graphics g(&render);
    g.mFont = &previous;

    TextLayer text(resource::ResPtr<render::Font>(&font, nullptr), L"hi");
    text.mHAlign = 2;
    text.mVAlign = TextLayer::ALIGN_BASELINE;
    // The two settings disagree on purpose: the font must receive the layer's flag, false, and not
    // the value left in the draw info.
    text.mDrawInfo.mWidestLineWidth = true;
    text.mWidestLineFlag = false;
    text.mAdditiveBlend = true;
    text.mColor = render::Color(0.0f, 1.0f, 0.0f, 1.0f);
    text.mAlpha = 0.5f;
    text.SetPosition(Point3(5, 6, 0));
    EXPECT_EQ(0, text.DrawAll(&g));

    ASSERT_EQ(1u, font.mDraws.size());
    const layer_test::TextDraw& d = font.mDraws[0];
    EXPECT_EQ(L"hi", d.text);
    EXPECT_EQ(render::Color(0.0f, 1.0f, 0.0f, 0.5f), d.color);
    EXPECT_EQ(render::COLORIZE_MULTIPLY, d.colorize);
    // Compares addresses: the context points into the layer during the draw, so the pointer must
    // be gone afterwards, before the layer can die.
    EXPECT_EQ(&text.mGlobalTransform, d.transform);
    EXPECT_EQ(render::BLEND_ADDITIVE, d.blend);
    EXPECT_FALSE(d.widestLine);
    EXPECT_EQ(2, d.alignX);
    EXPECT_EQ(TextLayer::ALIGN_BASELINE, d.alignY);
    EXPECT_EQ(&previous, g.mFont);
    EXPECT_EQ(nullptr, g.mTransform);
    render.EndScene();
}

// The start of the block is what lands on a whole pixel, not the position itself. For the
// right-aligned case 10.3 - 20.5 = -10.2, which floors to -11, and adding 20.5 gives 9.5. Taking
// 4.7 to 4 shows floor and not rounding.
TEST(TextLayer, IntDrawCoordsPutTheBlockOnWholePixels)
{
    FixedFont font;
    font.mExtraWidth = 0.5f; // "ab" is 20.5 wide
    struct Case
    {
        const char* name;
        int h;
        float x, y;
        float expectedX, expectedY;
    };
    const Case cases[] = {
        // Left-aligned: the block starts at the origin.
        {"left", 0, 10.3f, 4.0f, 10.0f, 4.0f},
        // Right-aligned: the block starts at -20.5; floor(10.3 - 20.5) + 20.5.
        {"right", 1, 10.3f, 4.7f, 9.5f, 4.0f},
    };
    for (const Case& c : cases) {
        TextLayer text(resource::ResPtr<render::Font>(&font, nullptr), L"ab");
        text.mHAlign = c.h;
        // Writing the field directly avoids the setter's marks, so a mark found later can only
        // come from SetIntDrawCoords.
        text.mPosition = Point3(c.x, c.y, 0);
        text.mTransformChanged = false;
        text.SetIntDrawCoords();
        EXPECT_FLOAT_EQ(c.expectedX, text.mPosition.x) << c.name;
        EXPECT_FLOAT_EQ(c.expectedY, text.mPosition.y) << c.name;
        EXPECT_TRUE(text.mTransformChanged) << c.name;
    }
    // Already on whole pixels: nothing is marked.
    TextLayer settled(resource::ResPtr<render::Font>(&font, nullptr), L"ab");
    settled.mPosition = Point3(3, 4, 0);
    settled.SetIntDrawCoords();
    EXPECT_FALSE(settled.mTransformChanged);
    EXPECT_TRUE(settled.mParentBBoxValid);
}

TEST(ParticlesLayer, IsNeverHitAndDeletesAnOwnedEmitterWhenGivenAnother)
{
    layer::ParticlesLayer particles;
    EXPECT_FALSE(particles.mContentBBoxEnabled);
    std::vector<Delivery> log;
    RecordingListener listener("particles", &log);
    particles.mHitTestListener = &listener;
    bool handled = true;
    particles.HitTest(Point3(0, 0, 0), layer::OnMouseDown(), handled);
    EXPECT_FALSE(handled);

    // The first owned emitter must not leak when replaced (the sanitizer
    // build checks), and a borrowed one must survive.
    particles.SetParticles(new render::ParticleEmitter(0u), true);
    render::ParticleEmitter borrowed(0u);
    particles.SetParticles(&borrowed, false);
    EXPECT_EQ(&borrowed, particles.mEmitter);
    // The borrowed emitter was declared after the layer and dies before it, so the layer is moved
    // off it here.
    particles.SetParticles(new render::ParticleEmitter(0u), true);
    // Deleting the old owned emitter without comparing it to the new one would leave the layer
    // with a pointer to freed memory.
    particles.SetParticles(particles.mEmitter, true); // the same one again stays alive
    EXPECT_NE(nullptr, particles.mEmitter);
}
