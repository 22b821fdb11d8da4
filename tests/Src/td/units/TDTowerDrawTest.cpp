/*
 * Renders towers built from a small made-up sheet and checks which animation frame is queued,
 * where it lands, and where the star badge is drawn. SetUp writes the sheet and layer files, loads
 * them into the map and opens a scene. Tower then makes a tower from a prototype, and Queued
 * renders it once and reads the position from the map's draw queue. The badge bypasses that queue,
 * so its test reads the vertex buffer instead.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDTower.h"

#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace td_test;

namespace {

constexpr int kPlainTower = 100;    // idle 4, blast 4, base point (30, 90); stars 2
constexpr int kTurretTower = 200;   // 32 directions of 4 frames, no base point
constexpr int kStarlessTower = 300; // as the plain one, no stars

// Frame k of a group lies at x = k, so that where a frame is drawn tells
// which it is.
std::string Frames(const std::string& group, int count, int width, int height)
{
    std::string xml;
    for (int k = 0; k < count; ++k)
        xml += "<Layer name=\"" + group + (group.empty() ? "" : "/") + "f" + std::to_string(100 + k) + "\" x=\"" +
               std::to_string(k) + "\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\" ind=\"" + std::to_string(k) + "\"/>\n";
    return xml;
}

class TDTowerDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(level.wd.Write("td/towers_sheet.csv",
                                   "id;parent;type;levelid;cost;strength;cooldown;r;speed;fps;psd;stars;rotating\n"
                                   "100;-1;1;0;10;1;1;100;100;10;plain;2;0\n"
                                   "200;-1;1;0;10;1;1;100;100;10;turret;0;1\n"
                                   "300;-1;1;0;10;1;1;100;100;10;plain;0;0\n"));
        ASSERT_TRUE(level.wd.Write("td/plain/layers.xml", "<Layers>\n" + Frames("idle", 4, 40, 80) +
                                                             Frames("blast", 4, 40, 80) +
                                                             "<Layer name=\"base_point/p\" x=\"30\" y=\"90\" "
                                                             "width=\"1\" height=\"1\"/>\n</Layers>\n"));
        // 32 directions of 4 frames make 128 in one unnamed group.
        ASSERT_TRUE(level.wd.Write("td/turret/layers.xml", "<Layers>\n" + Frames("", 128, 60, 100) + "</Layers>\n"));
        // Reads the files written above, so it has to come after them and before Tower asks for a
        // prototype.
        level.map->loadConfig();
        ASSERT_EQ(r.Init(), 0);
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
    }
    void TearDown() override
    {
        // Nothing in these tests consumes the queue, so the entries are freed here.
        for (TDFrameEntry* e : level.map->drawQueue)
            delete e;
        level.map->drawQueue.clear();
        delete level.map->levelMarks[1];
        // Keeps the map from holding a pointer to the deleted picture.
        level.map->levelMarks[1] = nullptr;
        g.reset();
        // TearDown also runs when an assertion stopped SetUp before the scene was begun.
        if (r.IsInScene())
            r.EndScene();
    }
    std::unique_ptr<TDTower> Tower(int id)
    {
        auto tower = std::make_unique<TDTower>();
        tower->setupTower(level.map->dataLib->getProto(id));
        // drawPos and towerPos differ in y, so the expected numbers tell which one was used: the
        // body stands at 400, the badge at 380.
        tower->drawPos = math::Point2<float>(300, 400);
        tower->towerPos = math::Point2<float>(300, 380);
        tower->fadeAlpha = 1.0f;
        return tower;
    }
    // The queued entry's offset, after one render.
    math::Point2<float> Queued(TDTower& tower)
    {
        // Drops what earlier renders left, so that entry 0 belongs to this one. It stays queued
        // afterwards for the caller to read its colour and sort position.
        for (TDFrameEntry* e : level.map->drawQueue)
            delete e;
        level.map->drawQueue.clear();
        tower.render(g.get());
        if (level.map->drawQueue.size() != 1)
            return math::Point2<float>(-1, -1);
        // The third column of the matrix holds the translation.
        const math::TransformMatrix2D& m = level.map->drawQueue[0]->transform.GetMatrix();
        return math::Point2<float>(m.m[0][2], m.m[1][2]);
    }
    unsigned Used() const { return r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed; }

    LevelGame level;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
};

} // namespace

TEST_F(TDTowerDrawTest, APlainTowerStandsOnItsBasePointAndShowsTheFrameOfItsState)
{
    std::unique_ptr<TDTower> tower = Tower(kPlainTower);
    struct Row
    {
        const char* name;
        int state;
        float animTime;
        int frame; // the x of the frame drawn
    };
    // The sheet gives 10 frames a second, so 0.15 s is frame 1. Aiming at 0.55 s is frame 5, past
    // the four idle ones, and falls back to 0 instead of wrapping to 1. Firing at 3 s would be
    // frame 30 and is held at 3. Waiting takes one less than the time gives: 0.35 s is 3, so 2,
    // and at the start it stays at 0.
    const Row rows[] = {
        {"idle, second frame", TDTower::kIdle, 0.15f, 1},
        {"aiming past the idle frames shows the first", TDTower::kAiming, 0.55f, 0},
        {"firing", TDTower::kFiring, 0.25f, 2},
        {"firing long holds the last shot frame", TDTower::kFiring, 3.0f, 3},
        {"waiting for the shell shows the frame before", TDTower::kWaitingForShell, 0.35f, 2},
        {"waiting at the start holds the first", TDTower::kWaitingForShell, 0.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tower->towerState = row.state;
        tower->animTime = row.animTime;
        // For frame 2 this gives x = 300 + 2 + 20 - 30 = 292 and y = 400 + 40 - 90 = 350.
        const math::Point2<float> at = Queued(*tower);
        // The frame's centre (frame + 20, 40) less the base point (30, 90).
        EXPECT_FLOAT_EQ(at.x, 300.0f + float(row.frame) + 20.0f - 30.0f);
        EXPECT_FLOAT_EQ(at.y, 400.0f + 40.0f - 90.0f);
        // Sorted by the tower's own y, not by the 350 at which the picture's centre lies.
        EXPECT_FLOAT_EQ(level.map->drawQueue[0]->sortY, 400.0f);
    }
    // Fading in: queued at its alpha, even at none.
    tower->fadeAlpha = 0.0f;
    Queued(*tower);
    ASSERT_EQ(level.map->drawQueue.size(), 1u);
    EXPECT_EQ(level.map->drawQueue[0]->color.a, 0.0f);
}

TEST_F(TDTowerDrawTest, ATurretShowsItsDirectionAndRunsItsFourFramesOnlyWhileFiring)
{
    std::unique_ptr<TDTower> tower = Tower(kTurretTower);
    struct Row
    {
        float angle;
        int state;
        float animTime;
        int direction;
        int frame;
    };
    // A direction covers 360 / 32 = 11.25 degrees and the numbers run backwards: 180 degrees is 16
    // whole steps, so 31 - 16 = 15, and 360 gives the same as 0. The frame is direction * 4, plus
    // the animation frame when firing: 15 * 4 + 2 = 62 at 0.25 s, held at 63 for long times. The
    // idle row at 0.25 s stays on 124.
    const Row rows[] = {
        {0.0f, TDTower::kIdle, 0.25f, 31, 124},      {11.25f, TDTower::kIdle, 0.0f, 30, 120},
        {354.4f, TDTower::kAiming, 0.0f, 0, 0},      {360.0f, TDTower::kIdle, 0.0f, 31, 124},
        {180.0f, TDTower::kFiring, 0.25f, 15, 62},   {180.0f, TDTower::kFiring, 9.0f, 15, 63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.angle) + " state " + std::to_string(row.state));
        tower->currentAngle = row.angle;
        tower->towerState = row.state;
        tower->animTime = row.animTime;
        const math::Point2<float> at = Queued(*tower);
        // Worked out from currentAngle during the render, so it is read after Queued.
        EXPECT_EQ(tower->directionIndex, row.direction);
        // No base point: the canvas's bottom centre on the tower. The
        // frames reach x 127 + 60: the canvas is 187 x 100.
        EXPECT_FLOAT_EQ(at.x, 300.0f + float(row.frame) + 30.0f - 187.0f / 2.0f);
        EXPECT_FLOAT_EQ(at.y, 400.0f + 50.0f - 100.0f);
    }
}

TEST_F(TDTowerDrawTest, StarBadgeSitsRightOfTheTowerInScreenSpace)
{
    // The tower with 2 stars draws the mark at index 1. TearDown deletes the picture.
    level.map->levelMarks[1] = testing_draw::MakeImage(r, "l2.png", 16, 12);
    level.map->viewScale = 2.0f;
    level.map->viewOffset = math::Point2<float>(10, 20);
    // Goes first, while the buffer is still empty, so that a count of 0 proves nothing was drawn.
    Tower(kStarlessTower)->postRender(g.get());
    EXPECT_EQ(Used(), 0u);
    Tower(kPlainTower)->postRender(g.get());
    // One quad, four vertices.
    ASSERT_EQ(Used(), 4u);
    const render::SVertex2D* v = r.Vertices2D();
    // (300 + 15, 380) on the screen; the badge keeps its own size.
    EXPECT_FLOAT_EQ(v[0].pos.x + 0.5f, 315.0f * 2.0f + 10.0f);
    // Corners are placed half a pixel up and left, hence the 0.5: 380 * 2 + 20 = 780 is stored as
    // 779.5.
    EXPECT_FLOAT_EQ(v[0].pos.y + 0.5f, 380.0f * 2.0f + 20.0f);
    // The width stays 16 although the view scale is 2.
    EXPECT_FLOAT_EQ(v[2].pos.x - v[0].pos.x, 16.0f);
}
