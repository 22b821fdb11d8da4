/*
 * Drives animated frames, sprites, a sprite layer and a button through a recording renderer, then
 * reads the vertices back to check place, size and alpha. The fixture opens a scene and a fresh
 * resource cache for each test. MakeSprite comes before the objects that name its folder: it
 * writes the folder, loads it into the cache and gives its frames images. Drawing appends four
 * vertices per quad to one shared buffer, so the tests use the vertex count both to find the
 * newest quad and to show that nothing was drawn.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/data/UnitResource.h"
#include "td/units/TDEnemy.h"

#include "App/OSX/TickSchedule.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <memory>

using td_test::WorkingFolder;

namespace {

constexpr float kStep = app::kFrameStep;

// One back-buffer scene of the recording renderer, a fresh resource cache
// and sprite folders whose frames carry real images of the renderer.
class TDDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // loadFile answers a known name from the cache. If the instance were kept, td/flash, used
        // by two tests, would come back with the images of the earlier one.
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = new TDResources;
        ASSERT_EQ(r.Init(), 0);
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
    }
    void TearDown() override
    {
        g.reset();
        // SetUp may have stopped at an assertion before BeginScene, so a scene is ended only if
        // one is open.
        if (r.IsInScene())
            r.EndScene();
        // The images go with the resources, while the renderer lives.
        delete TDResources::sm_pInstance;
    }

    // A folder of count root frames of 10 x 8 at (2 i, 3), each with an image.
    void MakeSprite(const std::string& path, int count)
    {
        std::string xml = "<Layers>\n";
        for (int i = 0; i < count; ++i)
            xml += "<Layer name=\"f" + std::to_string(100 + i) + "\" x=\"" + std::to_string(2 * i) +
                   "\" y=\"3\" width=\"10\" height=\"8\"/>\n";
        xml += "</Layers>\n";
        ASSERT_TRUE(wd.Write(path + "/layers.xml", xml));
        UnitResource* resource = TDResources::sm_pInstance->loadFile(td_test::W(path));
        // at throws when the folder was not found, since a missing one gives a resource without
        // groups.
        for (TDFrameEntry* entry : resource->groups.at("")) {
            // The number runs on across calls, so two folders in one test do not share an image
            // name.
            entry->image = testing_draw::MakeImage(r, "frame" + std::to_string(mImages++) + ".png", 10, 8);
            ASSERT_NE(entry->image, nullptr);
        }
    }

    // Vertices written so far into the first main buffer: 4 after one quad, 8 after two.
    unsigned UsedVertices() const
    {
        return r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    }
    const render::SVertex2D& V(unsigned i) const { return r.Vertices2D()[i]; }
    // Centre of the quad whose first vertex is first, half-pixel step undone.
    math::Point2<float> QuadCentre(unsigned first) const
    {
        // Vertices 0 and 2 of a quad are opposite corners, so their mean is its centre. A quad 10
        // wide at x 52 is stored as 51.5 to 61.5; the mean 56.5 plus 0.5 gives 57.
        return math::Point2<float>((V(first).pos.x + V(first + 2).pos.x) / 2.0f + 0.5f,
                                   (V(first).pos.y + V(first + 2).pos.y) / 2.0f + 0.5f);
    }
    unsigned Alpha(unsigned i) const { return (V(i).diff >> 24) & 0xFFu; }

    WorkingFolder wd;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
    int mImages = 0;
};

} // namespace

TEST_F(TDDrawingTest, AnimatedFrameDrawsCentredThroughTheEntryTransform)
{
    MakeSprite("td/four", 4);
    TDAnimatedFrame frame(L"td/four", L"");
    // Half a frame past the start of frame 1, away from the borders where rounding could pick a
    // neighbour.
    frame.time = 1.5f / 30.0f; // frame 1
    frame.render(g.get(), math::Point2<float>(100, 200), 0.0f);
    ASSERT_EQ(UsedVertices(), 4u);
    const math::Point2<float> c = QuadCentre(0);
    // Position, left edge of frame 1 (2 * 1) and half its width, less the pivot's 50: 57. The y
    // value is built the same way with a pivot of 30: 177.
    EXPECT_FLOAT_EQ(c.x, 100 + 2 + 5 - 50);
    EXPECT_FLOAT_EQ(c.y, 200 + 3 + 4 - 30);
    EXPECT_FLOAT_EQ(V(2).pos.x - V(0).pos.x, 10.0f);
    EXPECT_FLOAT_EQ(V(2).pos.y - V(0).pos.y, 8.0f);

    // The folder has images in its root group alone, so the walk group has nothing to show and the
    // count stays at 4.
    TDAnimatedFrame missing(L"td/four", L"walk");
    missing.render(g.get(), math::Point2<float>(100, 200), 0.0f);
    EXPECT_EQ(UsedVertices(), 4u);
}

TEST_F(TDDrawingTest, SpriteFadesOverItsLastFifthOfASecond)
{
    MakeSprite("td/flash", 20);
    TDAnimatedSprite sprite(L"td/flash");
    sprite.pos = math::Point2<float>(300, 300);
    // Drawn only after its first update.
    sprite.render(g.get());
    EXPECT_EQ(UsedVertices(), 0u);
    struct Step
    {
        // Updates since the sprite's start, not since the previous row. 47 updates are 0.783 s,
        // just short of the fade; 54 are 0.9 s, where (1 - 0.9) / 0.2 leaves half of 255.
        int updates;
        unsigned alpha;
    };
    // 1 s long: opaque until 0.8 s, then falling to about half at 0.9 s.
    const Step steps[] = {{1, 255}, {47, 255}, {54, 127}};
    int done = 0;
    unsigned quad = 0;
    for (const Step& s : steps) {
        while (done < s.updates) {
            sprite.update(kStep);
            ++done;
        }
        sprite.render(g.get());
        // Drawing the same sprite again adds another quad, so the row with index n is found at
        // vertex 4 * n.
        ASSERT_EQ(UsedVertices(), 4 * (quad + 1)) << s.updates;
        EXPECT_NEAR(double(Alpha(4 * quad)), double(s.alpha), 2.0) << s.updates;
        ++quad;
    }
    // The context colour is back to white.
    EXPECT_EQ(g->mColor, render::Color::White);
}

TEST_F(TDDrawingTest, DelayedSpriteStaysUndrawnAndLinkedOneFollowsItsEnemy)
{
    MakeSprite("td/flash", 20);
    TDSpritesLayer layer;
    TDAnimatedSprite* late = new TDAnimatedSprite(L"td/flash");
    // 0.8 s is 48 steps. The 29 updates below and the one after the second sprite joins make 30,
    // so this sprite is still waiting at both renders.
    late->delay = 0.8f;
    layer.addSprite(late);
    for (int i = 0; i < 29; ++i)
        layer.update(kStep);
    layer.render(g.get());
    EXPECT_EQ(UsedVertices(), 0u);

    TDEnemy enemy;
    enemy.drawPos = math::Point2<float>(400, 500);
    TDAnimatedSprite* heal = new TDAnimatedSprite(L"td/flash");
    // Far from the enemy, so that the expected centre shows the link has replaced this position.
    heal->pos = math::Point2<float>(1, 1);
    heal->setLinkPos(&enemy);
    layer.addSprite(heal);
    // The new sprite needs one update before it can be drawn.
    layer.update(kStep);
    layer.render(g.get());
    ASSERT_EQ(UsedVertices(), 4u);
    // The heal sprite's first frame: (0, 3) 10 x 8 around the default pivot.
    const math::Point2<float> c = QuadCentre(0);
    EXPECT_FLOAT_EQ(c.x, 400 + 0 + 5 - 50);
    EXPECT_FLOAT_EQ(c.y, 500 + 3 + 4 - 30);
}

TEST_F(TDDrawingTest, ButtonDrawsScaledAboutTheCentreOfItsRect)
{
    TDButtonFrame button;
    button.image = testing_draw::MakeImage(r, "button.png", 10, 8);
    ASSERT_NE(button.image, nullptr);
    // The button deletes the image at the end of the test body, while the renderer still lives.
    button.ownsImage = true;
    button.rect = math::Rect<float>(100, 200, 10, 8);
    button.hoverScale = 0.9f;
    button.color = render::Color(1, 1, 1, 0.5f);
    // The given scale and the hover scale multiply: 2 * 0.9 = 1.8, so 10 x 8 becomes 18 x 14.4
    // while the centre stays at (100 + 5, 200 + 4).
    button.render(g.get(), 2.0f);
    ASSERT_EQ(UsedVertices(), 4u);
    const math::Point2<float> c = QuadCentre(0);
    EXPECT_FLOAT_EQ(c.x, 105.0f);
    EXPECT_FLOAT_EQ(c.y, 204.0f);
    EXPECT_NEAR(V(2).pos.x - V(0).pos.x, 18.0f, 1e-4f);
    EXPECT_NEAR(V(2).pos.y - V(0).pos.y, 14.4f, 1e-4f);
    EXPECT_NEAR(double(Alpha(0)), 127.0, 1.0);
}
