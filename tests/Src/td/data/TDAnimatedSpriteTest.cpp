/*
 * Drives animated frames, the sprites that play them and the layer that holds and deletes the
 * sprites. Tests that need images first write a small sprite folder and start with a fresh
 * resource cache, so that nothing loaded by another test is reused. Time moves only through
 * explicit update calls, which lets the tests predict the frame, restart or death that each step
 * brings.
 */
#include "TdTestSupport.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/units/TDEnemy.h"

#include "App/OSX/TickSchedule.h"

#include <gtest/gtest.h>

#include <memory>

using td_test::WorkingFolder;

namespace {

// The update counts expected below depend on this step: 0.95 s is first exceeded on the 58th.
constexpr float kStep = app::kFrameStep;

using FreshCache = testing_support::FreshSingleton<TDResources>;

// A sprite folder with count root images of 10 x 8 at (2 i, 3), extra
// layers appended.
void WriteSprite(const WorkingFolder& wd, const std::string& path, int count, const std::string& extra = "")
{
    std::string xml = "<Layers>\n";
    // Numbering from 100 keeps the order of the names equal to the order of the frames; with bare
    // numbers f10 would sort before f2.
    for (int i = 0; i < count; ++i)
        xml += "<Layer name=\"f" + std::to_string(100 + i) + "\" x=\"" + std::to_string(2 * i) +
               "\" y=\"3\" width=\"10\" height=\"8\"/>\n";
    xml += extra + "</Layers>\n";
    // A fatal assertion leaves only this helper, so the calling test goes on even when the write
    // failed.
    ASSERT_TRUE(wd.Write(path + "/layers.xml", xml));
}

// Where the centre of an entry lands: its transform applied to the origin
// (centre alignment puts the image's centre there).
math::Point2<float> Centre(const TDFrameEntry& e)
{
    const math::Transform2D& t = e.transform;
    // The offsets below describe the centre only for a simple transform; a complex one is reported
    // as a failure.
    EXPECT_FALSE(t.mComplex);
    if (t.mHasRotation)
        return t.mOffsetAfter; // the rotated origin stays where the offsets put it
    return t.mOffsetBefore + t.mOffsetAfter;
}

// A layer whose sprites note their deletion.
struct CountingSprite : TDSprite
{
    // The counter is borrowed and must outlive the sprite. lives is the number of updates until it
    // reports itself dead: 1 dies on the first update, 3 on the third.
    CountingSprite(int* deaths, int lives) : mDeaths(deaths), mLives(lives) {}
    ~CountingSprite() override { ++*mDeaths; }
    // Only lowers the flag. Deleting the object is left to the layer, and the destructor counts
    // it.
    void update(float) override
    {
        if (--mLives <= 0)
            alive = false;
    }
    int* mDeaths;
    int mLives;
};

} // namespace

TEST(TDAnimatedFrame, LoopsAfterCountOverFpsDroppingTheOvershoot)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/ten", 10);
    TDAnimatedFrame frame(L"td/ten", L"");
    EXPECT_EQ(frame.fps, 30.0f);
    frame.update(0.3f);
    EXPECT_FLOAT_EQ(frame.time, 0.3f);
    // Ten frames at 30 fps last 0.333 s. 0.3 + 0.05 = 0.35 passes that, and time restarts at 0,
    // not at the 0.017 s left over.
    frame.update(0.05f);
    EXPECT_EQ(frame.time, 0.0f);
    // Exactly the length restarts too.
    frame.fps = 10.0f;
    // The length follows the current fps: ten frames at 10 fps now last 1 s.
    frame.update(1.0f);
    EXPECT_EQ(frame.time, 0.0f);
}

TEST(TDAnimatedFrame, PivotFromTheFirstAnchorOrTheDefault)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/plain", 2);
    // Two anchors in the s_point group: the first one, (7, 9), becomes the pivot and the second
    // has no say.
    WriteSprite(wd, "td/anchored", 2,
                "<Layer name=\"s_point/a\" x=\"7\" y=\"9\" width=\"1\" height=\"1\"/>"
                "<Layer name=\"s_point/b\" x=\"70\" y=\"90\" width=\"1\" height=\"1\"/>");
    EXPECT_EQ(TDAnimatedFrame(L"td/plain", L"").pivot, math::Point2<float>(50, 30));
    EXPECT_EQ(TDAnimatedFrame(L"td/anchored", L"").pivot, math::Point2<float>(7, 9));
    // A folder that does not exist still gives a frame object, with the default pivot.
    EXPECT_EQ(TDAnimatedFrame(L"td/missing", L"").pivot, math::Point2<float>(50, 30));
}

TEST(TDAnimatedFrame, PlacesThePivotOnThePoint)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/four", 4);
    TDAnimatedFrame frame(L"td/four", L"");
    // Half a frame past the start of frame 2, so rounding cannot tip the index to a neighbour.
    frame.time = 2.5f / 30.0f; // frame 2
    const TDFrameEntry* entry = frame.calcFrame(math::Point2<float>(100, 200), 0.0f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, L"f102");
    const math::Point2<float> c = Centre(*entry);
    // Frame 2 lies at x = 2 * 2 = 4 and is 10 wide, so its centre is at 9 within the sprite. With
    // the default pivot (50, 30) placed on the point, that gives 100 + 9 - 50 = 59, and for y 200
    // + 7 - 30 = 177.
    EXPECT_FLOAT_EQ(c.x, 100 + 4 + 5 - 50);
    EXPECT_FLOAT_EQ(c.y, 200 + 3 + 4 - 30);

    // Past the end the last frame holds; a turn keeps the centre in place.
    frame.time = 10.0f;
    entry = frame.calcFrame(math::Point2<float>(100, 200), 90.0f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, L"f103");
    const math::Point2<float> turned = Centre(*entry);
    // Frame 3 lies at x = 6, hence 61. The tolerance is for the rounding that the rotation brings
    // in.
    EXPECT_NEAR(turned.x, 100 + 6 + 5 - 50, 1e-4f);
    EXPECT_NEAR(turned.y, 200 + 3 + 4 - 30, 1e-4f);
}

TEST(TDAnimatedFrame, MissingOrEmptyGroupGivesNothing)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/four", 4);
    WriteSprite(wd, "td/none", 0);
    TDAnimatedFrame named(L"td/four", L"walk");
    EXPECT_EQ(named.calcFrame(math::Point2<float>(0, 0), 0.0f), nullptr);
    // With no frame to draw, render has to return before it uses the null it was handed.
    named.render(nullptr, math::Point2<float>(0, 0), 0.0f);
    named.update(1.0f);
    EXPECT_EQ(named.time, 0.0f);
    TDAnimatedFrame unknown(L"td/four", L"no such group");
    EXPECT_EQ(unknown.calcFrame(math::Point2<float>(0, 0), 0.0f), nullptr);
    // Here the folder and its layer list exist, but the list holds no images.
    TDAnimatedFrame empty(L"td/none", L"");
    EXPECT_EQ(empty.calcFrame(math::Point2<float>(0, 0), 0.0f), nullptr);
}

TEST(TDAnimatedSprite, TwentyFramesAtTwentyFpsLiveJustUnderOneSecond)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/flash", 20);
    TDAnimatedSprite sprite(L"td/flash");
    // A sprite runs its frame at 20 fps where a bare TDAnimatedFrame starts at 30, so twenty
    // images last 20 / 20 = 1 s.
    EXPECT_EQ(sprite.frame->fps, 20.0f);
    EXPECT_FLOAT_EQ(sprite.duration(), 1.0f);
    int updates = 0;
    // The cap turns a sprite that never dies into a wrong count instead of an endless loop.
    while (sprite.isAlive() && updates < 1000) {
        sprite.update(kStep);
        ++updates;
    }
    // Dies on the update where elapsed first exceeds 0.95 s.
    EXPECT_EQ(updates, 58);
    // 0.95 s is 19 / 20, the moment the last image is due, so life ends one frame short of
    // duration().
    EXPECT_GT(sprite.elapsed, 0.95f);
}

TEST(TDAnimatedSprite, DelayedTwinDiesWithTheUndelayedOne)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/flash", 20);
    TDAnimatedSprite early(L"td/flash");
    TDAnimatedSprite late(L"td/flash");
    // The delay does not lengthen the sprite's life: elapsed already stands near 0.5 s when the
    // delay runs out, so both twins must die on the same update.
    late.delay = 0.5f;
    int updates = 0;
    bool lateStarted = false;
    while (early.isAlive() && updates < 1000) {
        early.update(kStep);
        late.update(kStep);
        ++updates;
        // The step that crosses the end of the delay leaves it below zero; the flag makes the
        // check run on that update alone.
        if (late.delay < 0.0f && !lateStarted) {
            lateStarted = true;
            EXPECT_NEAR(late.elapsed, 0.5f, kStep + 1e-5f);
        }
        EXPECT_EQ(late.isAlive(), early.isAlive()) << updates;
    }
    EXPECT_TRUE(lateStarted);
    EXPECT_FALSE(late.isAlive());
}

TEST(TDAnimatedSprite, LoopingSpriteJumpsBackByItsLength)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/mark", 10);
    TDAnimatedSprite mark(L"td/mark");
    mark.loop = 1;
    mark.delay = 3.0f;
    mark.frame->fps = 10.0f;
    for (int i = 0; i < 600; ++i) {
        const float before = mark.elapsed;
        mark.update(kStep);
        ASSERT_TRUE(mark.isAlive());
        // elapsed going down marks a jump. It takes off the full length, 10 / 10 = 1 s, and keeps
        // the overshoot, which TDAnimatedFrame drops. The delay is zero after a jump although it
        // was set longer than one pass.
        if (mark.elapsed < before) {
            EXPECT_NEAR(mark.elapsed, before + kStep - 1.0f, 1e-5f);
            EXPECT_EQ(mark.delay, 0.0f);
        }
    }
    EXPECT_LE(mark.elapsed * 10.0f, 9.0f + 1e-4f);
}

TEST(TDAnimatedSprite, LinkFollowsTheEnemyUntilUnlinked)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteSprite(wd, "td/heal", 3);
    TDSpritesLayer layer;
    TDAnimatedSprite* heal = new TDAnimatedSprite(L"td/heal");
    heal->pos = math::Point2<float>(1, 1);
    layer.addSprite(heal);
    auto enemy = std::make_unique<TDEnemy>();
    enemy->drawPos = math::Point2<float>(300, 400);
    // setLinkPos hands back its argument. Null changes nothing, so it cannot be used to drop an
    // existing link, as the check after the real link shows.
    EXPECT_EQ(heal->setLinkPos(nullptr), nullptr);
    EXPECT_EQ(heal->linkedEnemy, nullptr);
    EXPECT_EQ(heal->setLinkPos(enemy.get()), enemy.get());
    EXPECT_EQ(heal->setLinkPos(nullptr), nullptr);
    EXPECT_EQ(heal->linkedEnemy, enemy.get());

    TDEnemy other;
    // Unlinking an enemy the sprite does not follow leaves its link alone.
    layer.unlinkEnemy(&other);
    EXPECT_EQ(heal->linkedEnemy, enemy.get());
    // The enemy goes: the sprite stays where it was drawn.
    layer.unlinkEnemy(enemy.get());
    // The enemy may be destroyed only after the unlink, or linkedEnemy would point to a dead
    // object.
    enemy.reset();
    EXPECT_EQ(heal->linkedEnemy, nullptr);
    // No update ran in this test, so linking and unlinking alone moved pos from (1, 1) to the
    // enemy's drawPos.
    EXPECT_EQ(heal->pos, math::Point2<float>(300, 400));
}

TEST(TDSpritesLayer, UpdateDeletesDeadSpritesInPlace)
{
    int deaths = 0;
    TDSpritesLayer layer;
    layer.addSprite(nullptr);
    EXPECT_TRUE(layer.sprites.empty());
    CountingSprite* a = new CountingSprite(&deaths, 1);
    CountingSprite* b = new CountingSprite(&deaths, 1);
    CountingSprite* c = new CountingSprite(&deaths, 3);
    layer.addSprite(a);
    layer.addSprite(b);
    layer.addSprite(c);
    layer.update(kStep);
    // b took a's place and was updated in the same walk.
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(layer.sprites.size(), 1u);
    EXPECT_EQ(layer.sprites[0], c);
    // 3 - 1 = 2: c was updated exactly once, neither skipped nor repeated while the list closed up
    // before it.
    EXPECT_EQ(c->mLives, 2);
}

TEST(TDSpritesLayer, DeleteSpriteAndClear)
{
    // Declared first so that it outlives the sprites: the destructor of stranger still writes to
    // it as the test ends.
    int deaths = 0;
    TDSpritesLayer layer;
    CountingSprite* a = new CountingSprite(&deaths, 5);
    CountingSprite* b = new CountingSprite(&deaths, 5);
    layer.addSprite(a);
    layer.addSprite(b);
    // Lives on the stack and was never added. deleteSprite may delete only what it finds in its
    // list; deleting this one would be undefined behaviour.
    CountingSprite stranger(&deaths, 5);
    layer.deleteSprite(&stranger);
    layer.deleteSprite(nullptr);
    EXPECT_EQ(layer.sprites.size(), 2u);
    EXPECT_EQ(deaths, 0);
    layer.deleteSprite(a);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(layer.sprites.size(), 1u);
    EXPECT_EQ(layer.sprites[0], b);
    layer.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(layer.sprites.empty());
    layer.addSprite(new CountingSprite(&deaths, 5));
}
