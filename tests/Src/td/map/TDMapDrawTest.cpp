/*
 * Renders the map, its road mask and brush stamps on a recording renderer and reads the vertices
 * back to see what was drawn, in which order and in which colour. The fixture makes pictures of
 * chosen widths, so the list of quad widths works as a list of what was drawn. Drawing happens
 * between Begin and End, and the vertices must be read before End closes the scene. The last test
 * needs no renderer and checks only how an angle picks a turret picture.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"

#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace td_test;

namespace {

// The test units' map in the playing state, drawing on a recording renderer
// that the game owns; pictures are told apart by their widths.
class TDMapDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        r = new testing_draw::DrawRender;
        level.game.mRender = r;
        ASSERT_EQ(r->Init(), 0);
        ASSERT_TRUE(r->CheckDevice());
        level.game.mViewRect = math::Rect<float>(0, 0, 1024, 768);
        level.map->screenState = TDMap::kScreenPlaying;
        level.map->mapImage = new TDMapImage("", nullptr);
    }
    // A failed ASSERT can leave a test with its scene still open; this closes it before the
    // renderer goes.
    void TearDown() override { End(); }
    void Begin()
    {
        ASSERT_EQ(r->BeginScene(), 0);
        g = std::make_unique<render::Graphics>(r);
    }
    // May be called twice, as after a test that has already ended its scene: the reset then does
    // nothing and the scene check skips EndScene.
    void End()
    {
        g.reset();
        if (r->IsInScene())
            r->EndScene();
    }
    // The running number gives each picture its own file name, so no two are taken for the same
    // one.
    render::Image* Image(int width, int height = 10)
    {
        return testing_draw::MakeImage(*r, "image" + std::to_string(images++) + ".png", width, height);
    }
    // A scenery frame owning a picture width pixels wide.
    TDFrameEntry* Scenery(const std::wstring& name, int width, float y, bool visible = true)
    {
        TDFrameEntry* frame = new TDFrameEntry;
        frame->name = name;
        frame->image = Image(width);
        frame->ownsImage = true;
        frame->rect = math::Rect<float>(100, y, static_cast<float>(width), 10);
        // Pieces sort by their lower edge, the top plus the height of 10: a y of 390 sorts at 400.
        frame->sortY = y + 10;
        frame->visible = visible;
        level.map->mapImage->frames.push_back(frame);
        return frame;
    }
    unsigned Used() const { return r->GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed; }
    // The widths of the textured quads drawn, in order.
    std::vector<int> Widths() const
    {
        std::vector<int> out;
        const render::SVertex2D* v = r->Vertices2D();
        // Four vertices make a quad, and corners 0 and 2 lie opposite each other, so their
        // distance in x is the width. The fabs keeps it positive whichever corner comes first, and
        // the limit leaves out an incomplete quad.
        for (unsigned i = 0; i + 3 < Used(); i += 4)
            out.push_back(static_cast<int>(std::lround(std::fabs(v[i + 2].pos.x - v[i].pos.x))));
        return out;
    }
    const render::SVertex2D& V(unsigned i) const { return r->Vertices2D()[i]; }

    LevelGame level;
    testing_draw::DrawRender* r = nullptr; // the game's
    std::unique_ptr<render::Graphics> g;
    int images = 0;
};

} // namespace

TEST_F(TDMapDrawTest, SceneLayersBackgroundSortedUnitsAndSceneryThenOverlays)
{
    // List order: the spot frame, the ground, two sorted pieces, an overlay,
    // and a hidden piece.
    Scenery(L"#0", 12, 500);
    Scenery(L"bg", 11, 0);
    Scenery(L"$tree", 13, 390); // sorts at 400
    Scenery(L"##", 14, 290);    // sorts at 300
    Scenery(L"^bridge", 15, 100);
    Scenery(L"$hidden", 16, 320, false);
    const std::string road = "<map>" + std::string(kOneLinkRoad) + "</map>";
    LoadGraph(*level.map, road.c_str());
    // A walker at y 350 between them, its frame 20 wide.
    TDEnemy* walker = level.Spawn(kWalker);
    ASSERT_NE(walker, nullptr);
    walker->drawPos = math::Point2<float>(300, 350);
    walker->fadeAlpha = 1.0f;
    // Every frame of the walk gets the same width, so the result does not depend on which one is
    // current.
    for (TDFrameEntry* frame : walker->getCurrentUpgrade()->resource->groups.at("walk"))
        frame->image = Image(20);
    // A flyer on top, behind its shadow.
    TDEnemy* flyer = level.Spawn(kFlyer);
    ASSERT_NE(flyer, nullptr);
    flyer->drawPos = math::Point2<float>(300, 100);
    flyer->fadeAlpha = 1.0f;
    flyer->shadow = Image(30);
    for (TDFrameEntry* frame : flyer->getCurrentUpgrade()->resource->groups.at("walk"))
        frame->image = Image(20);

    Begin();
    level.map->render(g.get());
    // Ground 11, spot 12, then by sort value 14 at 300, the walker's 20 at 350 and 13 at 400, then
    // the overlay 15, and last the flyer's shadow 30 with its own 20. The hidden 16 is absent.
    const std::vector<int> expected = {11, 12, 14, 20, 13, 15, 30, 20};
    EXPECT_EQ(Widths(), expected);
    // Every queued entry is gone with the call.
    EXPECT_TRUE(level.map->drawQueue.empty());
    EXPECT_TRUE(level.map->topDrawQueue.empty());
    End();

    // Facing left the walker is mirrored: its quad's texture runs right to
    // left.
    walker->facingLeft = true;
    Begin();
    level.map->render(g.get());
    ASSERT_EQ(Widths().size(), expected.size());
    // The walker is the fourth quad, so its vertices start at 12; corners 12 and 14 lie on
    // opposite sides.
    EXPECT_GT(V(3 * 4).tutv.x, V(3 * 4 + 2).tutv.x);
    End();

    // The map's menus show no scene, and before the resources nothing at all.
    level.map->screenState = TDMap::kScreenMainMenu;
    Begin();
    level.map->render(g.get());
    EXPECT_TRUE(Widths().empty());
    EXPECT_TRUE(level.map->drawQueue.empty());
    End();
    level.map->screenState = TDMap::kScreenPause;
    level.map->resourcesLoaded = false;
    Begin();
    level.map->render(g.get());
    EXPECT_EQ(Used(), 0u);
}

TEST_F(TDMapDrawTest, RoadMaskIsBuiltOnLoadAndShownTintedAndPulsingWhileASpellIsArmed)
{
    LoadGraph(*level.map, kSampleLevel);
    level.map->roadBrush = Image(8, 8);
    // Needs the links and the brush set before it, as it stamps the brush along the roads into the
    // mask. The dirty flag is down afterwards.
    level.map->prepareSpellTarget();
    ASSERT_NE(level.map->roadMask, nullptr);
    EXPECT_EQ(level.map->roadMask->GetWidth(), 1024);
    EXPECT_EQ(level.map->roadMask->GetHeight(), 768);
    EXPECT_FALSE(level.map->roadMaskDirty);
    Scenery(L"bg", 11, 0);

    // Not armed: no mask.
    Begin();
    level.map->render(g.get());
    EXPECT_EQ(Widths(), std::vector<int>{11});
    End();

    static int armed = 0;
    // Any address that is not null will do as long as render only asks whether a spell is armed
    // and does not read through the pointer.
    level.map->armedSpell = reinterpret_cast<HUDSpellButton*>(&armed);
    struct Row
    {
        int episode;
        float gameTime;
        unsigned red, green, blue;
    };
    // sin(5 t) = 1 at t = pi / 10: the brightest; -1 at 3 pi / 10.
    const Row rows[] = {{0, 0.3141593f, 205, 191, 44}, {1, 0.9424778f, 0, 250, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.episode);
        level.map->episodeIndex = row.episode;
        level.map->gameTime = row.gameTime;
        Begin();
        level.map->render(g.get());
        ASSERT_EQ(Widths(), (std::vector<int>{11, 1024}));
        // Vertex 4 starts the second quad, the mask drawn over the ground. The colour holds red in
        // the lowest byte, then green, blue and alpha.
        const unsigned c = V(4).diff;
        EXPECT_NEAR(double(c & 0xFFu), double(row.red), 1.0);
        EXPECT_NEAR(double((c >> 8) & 0xFFu), double(row.green), 1.0);
        EXPECT_NEAR(double((c >> 16) & 0xFFu), double(row.blue), 1.0);
        // 102 and 51 are 0.4 and 0.2 of 255: the bright and the faint end of the pulse. The
        // tolerance of 1 allows for rounding.
        EXPECT_NEAR(double(c >> 24), row.episode == 0 ? 102.0 : 51.0, 1.0);
        End();
    }
    level.map->armedSpell = nullptr;
    // The brush is the interface folder's in the game.
    delete level.map->roadBrush;
    // Deleted by the test, so the map must not keep the pointer.
    level.map->roadBrush = nullptr;
}

TEST_F(TDMapDrawTest, BrushStampsEveryTwentyFivePixelsAlongALink)
{
    LoadGraph(*level.map, kSampleLevel);
    render::Image* brush = Image(8, 8);
    struct Row
    {
        const char* name;
        const char* road;
        unsigned stamps;
    };
    const Row rows[] = {
        {"400 pixels straight", kOneLinkRoad, 16},
        {"a link shorter than a step stamps once, at its start",
         R"(<map><points><p id="0" x="100" y="300"/><p id="1" x="110" y="300"/></points>
            <links><l sid="0" eid="1" anchor_x="105" anchor_y="300"/></links></map>)",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares pointers, not text: only the shared road lacks the enclosing map element, the
        // other row is a whole document.
        const std::string xml = row.road == kOneLinkRoad ? "<map>" + std::string(kOneLinkRoad) + "</map>" : row.road;
        LoadGraph(*level.map, xml.c_str());
        Begin();
        level.map->renderCurve3(level.map->linkSet->links[0], g.get(), brush);
        // 400 pixels at 25 a step make 16 stamps; one more or less is accepted, for a stamp at
        // either end.
        EXPECT_NEAR(double(Used() / 4), double(row.stamps), 1.0);
        // The left edge plus the half pixel of offset plus half the 8 pixel brush is the stamp's
        // centre, which must lie on the link's start at x 100.
        EXPECT_FLOAT_EQ(V(0).pos.x + 0.5f + 4.0f, 100.0f);
        End();
    }
    delete brush;
}

// The rows fit 31 minus the whole steps of 11.25 degrees in the angle: 180 holds 16 steps and
// gives 15, while 354.4 holds 31 and gives 0. A full turn comes round to 31 again and does not
// fall to -1.
TEST_F(TDMapDrawTest, TurretDirectionsRunAgainstTheAngle)
{
    const struct
    {
        float angle;
        int direction;
    } rows[] = {{0.0f, 31}, {11.25f, 30}, {354.4f, 0}, {360.0f, 31}, {180.0f, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.angle);
        EXPECT_EQ(TDTower::turretDirection(row.angle), row.direction);
    }
}
