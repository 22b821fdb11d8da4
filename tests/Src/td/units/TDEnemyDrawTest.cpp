/*
 * Draws enemies through a recording renderer and checks what comes out of it. Sprites that have
 * frames arrive as entries in one of the map's two draw queues, while the single-image fallback
 * and the health bar go straight into the 2D vertex cache, where they are read back as quads. The
 * tests set an enemy's state, time and position by hand and call render or postRender directly, so
 * no level step runs in between. Queue entries are heap objects that the fixture deletes, and they
 * have to be cleared between two renders whose entries are counted. The last test leaves enemies
 * aside and checks the shader that carries a sprite's second colour.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/TMobShader.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"

#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <memory>

using namespace td_test;

namespace {

// The test units' map with one open scene of the recording renderer, on
// which test images are made.
class TDEnemyDrawTest : public testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so TearDown has to
    // cope with a missing Graphics and with a scene that was never opened.
    void SetUp() override
    {
        ASSERT_EQ(r.Init(), 0);
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
        level.map->gameMode = 1; // no difficulty share on health
    }
    // The map gives up its pointer to the bar before the bar is deleted, because the level
    // outlives this call. Deleting a bar that was never made is a no-op on null. The Graphics goes
    // before the scene it draws into is ended.
    void TearDown() override
    {
        ClearQueues();
        level.map->healthBarImage = nullptr;
        delete bar;
        g.reset();
        if (r.IsInScene())
            r.EndScene();
    }

    // The queues hold raw pointers to entries that render allocated, so they are deleted first and
    // the vectors emptied after. Without the clear, the next pass would count and read deleted
    // entries.
    void ClearQueues()
    {
        for (TDFrameEntry* e : level.map->drawQueue)
            delete e;
        for (TDFrameEntry* e : level.map->topDrawQueue)
            delete e;
        level.map->drawQueue.clear();
        level.map->topDrawQueue.clear();
    }
    // An enemy of the unit standing at (200, 300), opaque.
    std::unique_ptr<TDEnemy> Enemy(int unitId, int upgrade = 1)
    {
        // The full fadeAlpha matters: a new enemy starts at 0 and fades in, so its colours would
        // come out transparent.
        auto enemy = std::make_unique<TDEnemy>(level.Record(unitId, upgrade));
        enemy->drawPos = math::Point2<float>(200.0f, 300.0f);
        enemy->fadeAlpha = 1.0f;
        return enemy;
    }
    render::Image* Image(int width, int height)
    {
        // The running number gives every image of a test its own name: image0.png, image1.png and
        // so on.
        return testing_draw::MakeImage(r, "image" + std::to_string(images++) + ".png", width, height);
    }
    // Returns the unit's own frame list, not a copy, so a test can change a frame's rectangle and
    // see render use it. A group the resource does not have makes at() throw. The group with the
    // empty name holds the root point.
    std::vector<TDFrameEntry*>& Frames(const TDEnemy& enemy, const char* group)
    {
        return enemy.getCurrentUpgrade()->resource->groups.at(group);
    }
    // The count runs on over the whole scene, four vertices to a quad. A test that draws twice
    // therefore compares running totals, such as 8 and then 16, and finds its later quads further
    // along.
    unsigned UsedVertices() const
    {
        return r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    }
    const render::SVertex2D& V(unsigned i) const { return r.Vertices2D()[i]; }
    // Left, top, width and height of the quad whose first vertex is first,
    // the half-pixel step undone.
    math::Rect<float> Quad(unsigned first) const
    {
        // The first and third vertices are opposite corners, so their difference is the size. A
        // first vertex at (189.5, 292) reads back as a left of 190 and a top of 292.5; the width
        // and height need no correction, as the half pixel cancels out.
        return math::Rect<float>(V(first).pos.x + 0.5f, V(first).pos.y + 0.5f, V(first + 2).pos.x - V(first).pos.x,
                                 V(first + 2).pos.y - V(first).pos.y);
    }
    // A shift of 0 reads red, 8 green and 24 alpha.
    unsigned Channel(unsigned i, int shift) const { return (V(i).diff >> shift) & 0xFFu; }
    static math::Point2<float> Offset(const TDFrameEntry* e)
    {
        // The last column of the matrix is the translation, here the point where the sprite is
        // placed.
        const math::TransformMatrix2D& m = e->transform.GetMatrix();
        return math::Point2<float>(m.m[0][2], m.m[1][2]);
    }

    // Declared first and so destroyed last: the level is still there when the renderer and the
    // Graphics go.
    LevelGame level;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
    render::Image* bar = nullptr;
    int images = 0;
};

} // namespace

// The frame is the animation time multiplied by the frame rate, cut to a whole number and held at
// the group's last frame. For 0.15 s at 10 a second that is 1.5, so frame 1; 5 s would be frame 50
// and stays at 1 in a walk of two; 0.25 s of the special action gives 2.
TEST_F(TDEnemyDrawTest, FrameFollowsStateAndTime)
{
    struct Row
    {
        const char* name;
        int unit;
        int state;
        float animTime;
        const char* group;
        int frame;
    };
    // Every test unit runs at 10 frames a second; walker: walk 2, death 2;
    // necromancer: special 3.
    const Row rows[] = {
        {"walking, first frame", kWalker, TDEnemy::kWalking, 0.0f, "walk", 0},
        {"walking, second frame", kWalker, TDEnemy::kWalking, 0.15f, "walk", 1},
        {"walking long past the end holds the last", kWalker, TDEnemy::kWalking, 5.0f, "walk", 1},
        {"dying", kWalker, TDEnemy::kDying, 0.1f, "death", 1},
        {"fading holds the last death frame", kWalker, TDEnemy::kFading, 0.0f, "death", 1},
        {"special", kNecromancer, TDEnemy::kSpecial, 0.25f, "special", 2},
        {"held by a beam twitches in its death", kWalker, TDEnemy::kHeld, 0.7f, "death", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TDEnemy> enemy = Enemy(row.unit);
        // Both are set after construction, since a new enemy walks and starts at a random time.
        enemy->enemyState = row.state;
        enemy->animTime = row.animTime;
        enemy->render(g.get());
        ASSERT_EQ(level.map->drawQueue.size(), 1u);
        EXPECT_EQ(enemy->currentFrame, Frames(*enemy, row.group)[row.frame]);
        EXPECT_EQ(level.map->drawQueue[0]->image, enemy->currentFrame->image);
        EXPECT_FLOAT_EQ(level.map->drawQueue[0]->sortY, 300.0f);
        // The held row asks for 0.7 s, far past the two death frames, so the last one is shown and
        // the time then starts again from 0. That makes the twitch repeat for as long as the enemy
        // is held.
        if (row.state == TDEnemy::kHeld) {
            EXPECT_EQ(enemy->animTime, 0.0f);
        }
        // Each row expects exactly one entry, so the last row's must be gone.
        ClearQueues();
    }
}

// Checks that the drawn entry and the hit box come from the same placement, so that a click lands
// on what the player sees.
TEST_F(TDEnemyDrawTest, EntryStandsOnTheRootPointAndTheBoxIsWhereItIsDrawn)
{
    std::unique_ptr<TDEnemy> enemy = Enemy(kWalker);
    // A canvas of 40 x 50 whose feet are at (18, 40); the frame a part of it.
    enemy->spriteWidth = 40.0f;
    enemy->spriteHeight = 50.0f;
    // The first frame of the unnamed group gives the root point by its corner, (18, 40). The walk
    // frame's centre is (4 + 20 / 2, 6 + 24 / 2) = (14, 18), which makes (-4, -22) from the root
    // and (196, 278) on the map.
    Frames(*enemy, "")[0]->rect = math::Rect<float>(18, 40, 1, 1);
    Frames(*enemy, "walk")[0]->rect = math::Rect<float>(4, 6, 20, 24);
    // Packed as alpha, red, green, blue: 0x80 is 128, 0xff is 255, 0x40 is 64 and the last is 0.
    // The shader takes them as red, green, blue, alpha, each divided by 255.
    enemy->getCurrentUpgrade()->fillColor = 0x80ff4000u;
    // With fadeAlpha at 1, the 0.5 expected in the entry's colour comes from the visibility alone.
    enemy->visibility = 0.5f;

    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        enemy->facingLeft = left;
        enemy->render(g.get());
        ASSERT_EQ(level.map->drawQueue.size(), 1u);
        const TDFrameEntry* e = level.map->drawQueue[0];
        // The frame's centre (14, 18) of the canvas lies (-4, -22) from the
        // feet, mirrored about them when facing left.
        const math::Point2<float> at = Offset(e);
        EXPECT_FLOAT_EQ(at.x, left ? 204.0f : 196.0f);
        EXPECT_FLOAT_EQ(at.y, 278.0f);
        EXPECT_EQ(e->flipX, left);
        EXPECT_FLOAT_EQ(e->color.a, 0.5f);
        EXPECT_FLOAT_EQ(e->shaderColor[0], 1.0f);
        EXPECT_FLOAT_EQ(e->shaderColor[1], 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(e->shaderColor[2], 0.0f);
        EXPECT_FLOAT_EQ(e->shaderColor[3], 128.0f / 255.0f);
        const TDEnemy::Box box = enemy->calcAABBox();
        EXPECT_FLOAT_EQ(box.centreX, at.x);
        EXPECT_FLOAT_EQ(box.centreY, at.y);
        EXPECT_FLOAT_EQ(box.width, 20.0f);
        EXPECT_FLOAT_EQ(box.height, 24.0f);
        // Half of 20 x 24 is 10 x 12, so this is the box's very corner, and the border counts as
        // inside.
        EXPECT_TRUE(box.contains(at.x + 10.0f, at.y - 12.0f));
        EXPECT_FALSE(box.contains(at.x + 10.5f, at.y));
        ClearQueues();
    }
}

// The shadow lies 5 pixels ahead and 15 below the flyer. Facing left mirrors the 5 but not the 15,
// so x goes from 205 to 195 while y stays at 315. It has to be queued before the flyer to lie
// beneath it.
TEST_F(TDEnemyDrawTest, FlyersAndUpperRoadsGoOnTopAFlyerBehindItsShadow)
{
    std::unique_ptr<TDEnemy> flyer = Enemy(kFlyer);
    flyer->shadow = Image(30, 10);
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        flyer->facingLeft = left;
        flyer->render(g.get());
        EXPECT_TRUE(level.map->drawQueue.empty());
        ASSERT_EQ(level.map->topDrawQueue.size(), 2u);
        const TDFrameEntry* shade = level.map->topDrawQueue[0];
        EXPECT_EQ(shade->image, flyer->shadow);
        EXPECT_EQ(shade->shader, nullptr);
        EXPECT_FLOAT_EQ(Offset(shade).x, left ? 195.0f : 205.0f);
        EXPECT_FLOAT_EQ(Offset(shade).y, 315.0f);
        EXPECT_EQ(shade->sortY, 0.0f);
        EXPECT_EQ(shade->flipX, left);
        EXPECT_EQ(level.map->topDrawQueue[1]->image, flyer->currentFrame->image);
        ClearQueues();
    }

    std::unique_ptr<TDEnemy> walker = Enemy(kWalker);
    walker->upperLayer = 1.0f;
    walker->render(g.get());
    EXPECT_TRUE(level.map->drawQueue.empty());
    ASSERT_EQ(level.map->topDrawQueue.size(), 1u);
    walker->upperLayer = 0.0f;
    // The entry of the first render is still in the top queue, so here just the lower queue is
    // checked. TearDown deletes both entries.
    walker->render(g.get());
    EXPECT_EQ(level.map->drawQueue.size(), 1u);
}

TEST_F(TDEnemyDrawTest, AUnitWithoutFramesIsDrawnAtOnceFromItsSingleImageAtHalfSize)
{
    // The unit without death frames, dying.
    std::unique_ptr<TDEnemy> enemy = Enemy(kNoDeath);
    enemy->enemyState = TDEnemy::kDying;
    enemy->render(g.get());
    // With neither frames nor a single image there is nothing to draw, and render must get by
    // without either.
    EXPECT_EQ(UsedVertices(), 0u);

    UnitResource* resource = enemy->getCurrentUpgrade()->resource;
    resource->image = Image(40, 30);
    enemy->fadeAlpha = 0.5f;
    enemy->render(g.get());
    EXPECT_TRUE(level.map->drawQueue.empty());
    EXPECT_TRUE(level.map->topDrawQueue.empty());
    // No frame was chosen, so nothing may be left pointing at one.
    EXPECT_EQ(enemy->currentFrame, nullptr);
    ASSERT_EQ(UsedVertices(), 4u);
    const math::Rect<float> q = Quad(0);
    // The 40 x 30 image at half size is 20 x 15, centred on (200, 300): the left is 200 - 10 and
    // the top 300 - 7.5. An alpha of 0.5 is 127.5 of 255, hence the tolerance of 1 further down.
    EXPECT_FLOAT_EQ(q.x, 190.0f);
    EXPECT_FLOAT_EQ(q.y, 292.5f);
    EXPECT_FLOAT_EQ(q.width, 20.0f);
    EXPECT_FLOAT_EQ(q.height, 15.0f);
    EXPECT_NEAR(double(Channel(0, 24)), 127.0, 1.0);
}

TEST_F(TDEnemyDrawTest, HealthBarShowsTheShareLeftAndFadesInItsLastHalfSecond)
{
    bar = Image(40, 6);
    level.map->healthBarImage = bar;
    // At scale 1 and offset 0 a map position is also the screen position, so the quads can be
    // compared with (200, 300) directly.
    level.map->viewScale = 1.0f;
    level.map->viewOffset = math::Point2<float>(0.0f, 0.0f);
    // Upgrade level 1 of the tough unit: 60 hit points; canvas 24 high.
    std::unique_ptr<TDEnemy> enemy = Enemy(kTough, 2);
    ASSERT_FLOAT_EQ(enemy->getMaxHP(), 60.0f);
    enemy->hp = 30.0f;
    // Half of the last half second is left, which gives an alpha of 0.25 / 0.5 = 0.5.
    enemy->hpBarTime = 0.25f;
    enemy->postRender(g.get());
    ASSERT_EQ(UsedVertices(), 8u);
    // The red bar is drawn first at full width and the green one over its left part. With 30 of 60
    // hit points the green is 40 * 0.5 = 20 wide, and both start at 200 - 40 / 2 = 180.
    const math::Rect<float> red = Quad(0);
    const math::Rect<float> green = Quad(4);
    EXPECT_FLOAT_EQ(red.x, 180.0f);
    EXPECT_FLOAT_EQ(red.y, 300.0f - 0.75f * 24.0f);
    EXPECT_FLOAT_EQ(red.width, 40.0f);
    EXPECT_FLOAT_EQ(green.x, 180.0f);
    EXPECT_FLOAT_EQ(green.width, 20.0f);
    // Vertex colours are packed red in the low byte.
    EXPECT_EQ(Channel(0, 0), 255u);
    EXPECT_EQ(Channel(0, 8), 0u);
    EXPECT_EQ(Channel(4, 8), 255u);
    EXPECT_EQ(Channel(4, 0), 0u);
    EXPECT_NEAR(double(Channel(0, 24)), 127.5, 1.0);
    EXPECT_NEAR(double(Channel(4, 24)), 127.5, 1.0);

    // Healed past its maximum: the green part as wide as the bar, no wider.
    enemy->hp = 90.0f;
    enemy->postRender(g.get());
    // Eight more vertices on top of the first eight, so this call's red quad starts at 8 and its
    // green one at 12.
    ASSERT_EQ(UsedVertices(), 16u);
    EXPECT_FLOAT_EQ(Quad(12).x, 180.0f);
    EXPECT_FLOAT_EQ(Quad(12).width, 40.0f);

    struct Row
    {
        const char* name;
        float hp;
        float barTime;
        int state;
    };
    const Row hidden[] = {
        {"full health, even right after a hit of 0", 60.0f, 2.5f, TDEnemy::kWalking},
        {"no hit points", 0.0f, 2.5f, TDEnemy::kWalking},
        {"hit points below 0 count as 0", -5.0f, 2.5f, TDEnemy::kWalking},
        {"bar time over", 30.0f, 0.0f, TDEnemy::kWalking},
        {"dying", 30.0f, 2.5f, TDEnemy::kDying},
        {"fading", 30.0f, 2.5f, TDEnemy::kFading},
    };
    // Every row sets all three values, so none depends on the row before it. The vertex total
    // staying at 16 shows that nothing was drawn.
    for (const Row& row : hidden) {
        SCOPED_TRACE(row.name);
        enemy->hp = row.hp;
        enemy->hpBarTime = row.barTime;
        enemy->enemyState = row.state;
        enemy->postRender(g.get());
        EXPECT_EQ(UsedVertices(), 16u);
        // postRender corrects the enemy's own hit points, not just the share it would show: -5 is
        // 0 afterwards.
        EXPECT_GE(enemy->hp, 0.0f);
    }
}

// Until the first render there is no current frame to measure, so the box has no size and sits at
// the draw position. Although a box's border counts as inside, an empty one does not contain even
// its own centre.
TEST_F(TDEnemyDrawTest, AnEnemyNeverDrawnHasABoxThatNothingHits)
{
    std::unique_ptr<TDEnemy> enemy = Enemy(kWalker);
    const TDEnemy::Box box = enemy->calcAABBox();
    EXPECT_FLOAT_EQ(box.centreX, 200.0f);
    EXPECT_FLOAT_EQ(box.centreY, 300.0f);
    EXPECT_EQ(box.width, 0.0f);
    EXPECT_FALSE(box.contains(200.0f, 300.0f));
    // Nor does an enemy without a record draw anything.
    TDEnemy lost;
    lost.render(g.get());
    EXPECT_TRUE(level.map->drawQueue.empty());
    EXPECT_EQ(UsedVertices(), 0u);
}

// Setting a uniform marks it as changed. An equal colour must leave the mark alone, and a
// difference in alpha alone must set it.
TEST_F(TDEnemyDrawTest, MobShaderTakesItsSecondColourOnlyWhenItChanges)
{
    const std::string folder = std::string(TD_RESOURCES_DIR) + "/td/Shaders/MobShader/OSX/";
    // The real shader sources are copied into the test's working directory, under the path from
    // which the renderer loads them.
    for (const char* file : {"VS.hlsl", "PS.hlsl"})
        ASSERT_TRUE(level.wd.Write(std::string("td/Shaders/MobShader/OSX/") + file,
                                   testing_support::ReadFile(folder + file)));
    resource::ResPtr<TMobShader> shader;
    ASSERT_EQ(r.GetShader<TMobShader>(TMobShader::kName, shader), 0);
    ASSERT_NE(shader->mColor2, nullptr);
    ASSERT_NE(shader->mTextureVar, nullptr);
    shader->setColor2(math::Point4(1, 0.5f, 0, 1));
    // The marks left by the first setColor2 are cleared by hand, so that whatever is set
    // afterwards comes from the next call.
    shader->GetImpl()->mChanged = false;
    shader->mColor2->mChanged = false;
    shader->setColor2(math::Point4(1, 0.5f, 0, 1));
    EXPECT_FALSE(shader->mColor2->mChanged);
    shader->setColor2(math::Point4(1, 0.5f, 0, 0.5f));
    EXPECT_TRUE(shader->mColor2->mChanged);
    EXPECT_FLOAT_EQ(shader->mColor2->GetValue().w, 0.5f);
    shader.Release();

    // A program without the colour is refused.
    ASSERT_TRUE(level.wd.Write("td/Shaders/Plain/PS.hlsl",
                               "uniform sampler2D TextureSampler;\nvoid main() { gl_FragColor = vec4(1); }\n"));
    ASSERT_TRUE(level.wd.Write("td/Shaders/Plain/VS.hlsl", "uniform mat4 Proj;\nvoid main() {}\n"));
    resource::ResPtr<TMobShader> plain;
    // This program has a sampler and a projection but no second colour, so loading fails with a
    // non-zero result and the pointer stays empty.
    EXPECT_NE(r.GetShader<TMobShader>(L"td/Shaders/Plain/", plain), 0);
    EXPECT_TRUE(plain.IsEmpty());
}
