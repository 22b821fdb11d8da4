#include "../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/map/TDMap.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDWindow.h"

#include "layer/Layer.h"
#include "layer/RectHitLayer.h"
#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace td_test;

namespace {

// The game of a level map, drawing on a recording renderer it owns, with
// side bars of 120 x 900 left and right of the game area and side images of
// 60 x 300.
class GameDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        r = new testing_draw::DrawRender;
        level.game.mRender = r;
        ASSERT_EQ(r->Init(1600, 900), 0);
        ASSERT_TRUE(r->CheckDevice());
        level.game.mHasBars = true;
        level.game.mBarsLeftRight = true;
        level.game.mBarRect1 = math::Rect<float>(0, 0, 120, 900);
        level.game.mBarRect2 = math::Rect<float>(1480, 0, 120, 900);
        level.game.mViewRect = math::Rect<float>(0, 0, 1024, 768);
        level.game.mLeftSideImage = testing_draw::MakeImage(*r, "l.png", 60, 300);
        level.game.mRightSideImage = testing_draw::MakeImage(*r, "r.png", 60, 300);
        ASSERT_NE(level.game.mLeftSideImage, nullptr);
        ASSERT_NE(level.game.mRightSideImage, nullptr);
    }
    void TearDown() override
    {
        g.reset();
        if (r->IsInScene())
            r->EndScene();
    }
    void Begin()
    {
        ASSERT_EQ(r->BeginScene(), 0);
        g = std::make_unique<render::Graphics>(r);
    }
    unsigned Textured() const { return r->GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed; }
    unsigned Plain() const { return r->GetVertexCache<render::SVertexGeom>()->GetMainBuffer(0)->GetBuffer()->mUsed; }
    // Left and right edges of a textured quad, the half-pixel step undone.
    std::pair<float, float> Edges(unsigned first) const
    {
        const render::SVertex2D* v = r->Vertices2D();
        return {v[first].pos.x + 0.5f, v[first + 2].pos.x + 0.5f};
    }

    LevelGame level;
    // Owned by the game.
    testing_draw::DrawRender* r = nullptr;
    std::unique_ptr<render::Graphics> g;
};

} // namespace

TEST_F(GameDrawTest, SideImagesFillTheBarsOnlyOnTheWideScreens)
{
    struct Row
    {
        int state;
        bool images;
    };
    const Row rows[] = {
        {TDMap::kScreenPlaying, false},      {TDMap::kScreenMainMenu, false},   {TDMap::kScreenWon, false},
        {TDMap::kScreenEpisodeSelect, true}, {TDMap::kScreenLevelSelect, true}, {TDMap::kScreenShop, true},
        {TDMap::kScreenModal, true},         {TDMap::kScreenProfiles, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        Begin();
        level.map->screenState = row.state;
        EXPECT_EQ(level.game.DrawSideRects(g.get()), 0);
        EXPECT_EQ(Plain(), 0u);
        ASSERT_EQ(Textured(), row.images ? 8u : 0u);
        if (row.images) {
            // Scaled by 900 / 300: the left one ends at the game area, the
            // right one starts at it.
            EXPECT_FLOAT_EQ(Edges(0).first, 120.0f - 180.0f);
            EXPECT_FLOAT_EQ(Edges(0).second, 120.0f);
            EXPECT_FLOAT_EQ(Edges(4).first, 1480.0f);
            EXPECT_FLOAT_EQ(Edges(4).second, 1480.0f + 180.0f);
        }
        TearDown();
    }
}

TEST_F(GameDrawTest, BarsAboveAndBelowAndMissingSideImagesAreBlack)
{
    level.map->screenState = TDMap::kScreenLevelSelect;
    level.game.mBarsLeftRight = false;
    Begin();
    level.game.DrawSideRects(g.get());
    EXPECT_EQ(Textured(), 0u);
    EXPECT_GT(Plain(), 0u);
    TearDown();

    // No left image: nothing to scale by, and nothing is divided by.
    level.game.mBarsLeftRight = true;
    delete level.game.mLeftSideImage;
    level.game.mLeftSideImage = nullptr;
    Begin();
    level.game.DrawSideRects(g.get());
    EXPECT_EQ(Textured(), 0u);
    EXPECT_GT(Plain(), 0u);
    EXPECT_EQ(level.game.ForceDrawSideRects(g.get()), 0);
    EXPECT_EQ(Textured(), 0u);
}

TEST_F(GameDrawTest, ForcedSideImagesLieBesideTheDesignArea)
{
    Begin();
    EXPECT_EQ(level.game.ForceDrawSideRects(g.get()), 0);
    ASSERT_EQ(Textured(), 8u);
    // Scaled to the view's 768 rows: 153.6 wide.
    EXPECT_FLOAT_EQ(Edges(0).second, 0.0f);
    EXPECT_NEAR(Edges(0).first, -153.6f, 1e-3);
    EXPECT_FLOAT_EQ(Edges(4).first, 1024.0f);
    EXPECT_NEAR(Edges(4).second, 1024.0f + 153.6f, 1e-3);
}

TEST_F(GameDrawTest, TheMenusBesideTheDesignAreaGetTheSideImagesFromTheHud)
{
    const struct
    {
        int state;
        bool images;
    } rows[] = {
        {TDMap::kScreenPlaying, false},      {TDMap::kScreenMainMenu, false},     {TDMap::kScreenSplashes, false},
        {TDMap::kScreenPause, false},        {TDMap::kScreenEpisodeSelect, true}, {TDMap::kScreenLevelSelect, true},
        {TDMap::kScreenShop, true},          {TDMap::kScreenProfiles, true},      {TDMap::kScreenNewProfile, true},
        {TDMap::kScreenRenameProfile, true}, {TDMap::kScreenModal, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        Begin();
        level.map->screenState = row.state;
        // The test data's bar has no pictures: only the side images draw.
        level.map->hud->render(g.get());
        EXPECT_EQ(Textured(), row.images ? 8u : 0u);
        if (row.images && Textured() == 8u) {
            EXPECT_FLOAT_EQ(Edges(0).second, 0.0f);
            EXPECT_FLOAT_EQ(Edges(4).first, 1024.0f);
        }
        TearDown();
    }
}

TEST_F(GameDrawTest, LoadingPictureIsPresentedAtOnce)
{
    // Nothing to show without it.
    level.game.doLoading();
    EXPECT_TRUE(r->mReplay.empty());

    level.game.mLoadingImage = testing_draw::MakeImage(*r, "loading.png", 1024, 768);
    ASSERT_NE(level.game.mLoadingImage, nullptr);
    level.game.doLoading();
    EXPECT_FALSE(r->IsInScene());
    const std::vector<std::string>& log = r->mReplay;
    const auto at = [&log](const std::string& prefix) {
        return std::find_if(log.begin(), log.end(),
                            [&prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(at("Clear"), log.end());
    ASSERT_NE(at("Draw"), log.end());
    ASSERT_NE(at("Present"), log.end());
    EXPECT_LT(at("Clear"), at("Draw"));
    EXPECT_LT(at("Draw"), at("Present"));
}

namespace {

// A window that counts its drawings.
class CountedWindow : public HUDWindow
{
public:
    explicit CountedWindow(bool modal) { dimsBehind = modal; }
    void render(render::Graphics*) override
    {
        ++drawn;
        if (onDraw)
            onDraw();
    }
    int drawn = 0;
    std::function<void()> onDraw;
};

// A layer on the board's root (as the tutorial's hints and the shop's
// plates are) that tells when it is drawn.
class NotedLayer : public layer::Layer
{
public:
    ZUResultEnum DrawAll(render::Graphics*) override
    {
        if (onDraw)
            onDraw();
        return 0;
    }
    std::function<void()> onDraw;
};

} // namespace

// Drawn as the board's frame draws it (the map with the HUD's windows, the
// layers on the board's root, then the slots), what lies behind the top
// modal window is dimmed once, by one quad over every screen shape, drawn
// after every layer on the board (the tutorial's hints, the shop's plates)
// and every window under that one, of either pass, and right before it;
// windows stacked above it stay over it, and with a window in the modal
// slot only the slot's window dims. Under a modal frame (the options) the
// board dims everything once and the modal windows give way to it.
TEST_F(GameDrawTest, TheTopModalWindowDimsWhatLiesBehindItAndGivesWayToAModalFrame)
{
    HUD* hud = level.map->hud;
    // Each drawing, with the plain vertices written before it.
    std::vector<std::pair<std::string, unsigned>> drawn;
    const auto noting = [&drawn, this](const std::string& name) {
        return [&drawn, this, name] { drawn.emplace_back(name, Plain()); };
    };
    // The pause menu and the result are of the first pass, messages of the
    // later one, which the map draws after the ring and the effects.
    CountedWindow screen(false), later(false), pause(true), message(true), above(false);
    later.drawGroup = 1;
    message.drawGroup = 1;
    above.drawGroup = 1;
    for (auto [window, name] : {std::pair<CountedWindow*, const char*>{&screen, "screen"},
                                {&later, "later"},
                                {&pause, "pause"},
                                {&message, "message"},
                                {&above, "above"}})
        window->onDraw = noting(name);
    NotedLayer* hints = new NotedLayer;
    hints->onDraw = noting("hints");
    level.game.board.GetRectLayer()->AddLayer(hints);
    const auto drawBoard = [&] {
        drawn.clear();
        Begin();
        level.game.board.PreDraw(g.get(), nullptr);
        for (layer::Layer* child : level.game.board.GetRectLayer()->GetLayers())
            child->DrawAll(g.get());
        level.game.board.PostDraw(g.get(), nullptr);
    };

    const struct
    {
        std::vector<HUDWindow*> windows;
        bool question;
        std::string order;
        // The first drawing over the dim; none without a modal window.
        std::string dimmedBefore;
    } rows[] = {
        {{&screen, &later}, false, "screen later hints", ""},
        {{&screen, &later, &pause, &above}, false, "screen later hints pause above", "pause"},
        {{&screen, &pause, &later, &message, &above}, false, "screen pause later hints message above", "message"},
        {{&screen, &later, &pause, &above}, true, "screen later hints pause above question", "question"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        hud->windows = row.windows;
        CountedWindow* question = row.question ? new CountedWindow(true) : nullptr;
        if (question != nullptr)
            question->onDraw = noting("question");
        level.game.board.setModalWindow(question);
        drawBoard();
        std::string order;
        for (const auto& d : drawn)
            order += (order.empty() ? "" : " ") + d.first;
        EXPECT_EQ(order, row.order);
        ASSERT_FALSE(drawn.empty());
        const unsigned base = drawn.front().second;
        bool dimmed = false;
        for (const auto& d : drawn) {
            dimmed = dimmed || d.first == row.dimmedBefore;
            EXPECT_EQ(d.second, base + (dimmed ? 4u : 0u)) << d.first;
        }
        EXPECT_EQ(Plain(), base + (row.dimmedBefore.empty() ? 0u : 4u));
        if (!row.dimmedBefore.empty() && Plain() == base + 4u) {
            const render::SVertexGeom* v = r->VerticesGeom() + base;
            EXPECT_LE(v[0].pos.x, -171.0f);
            EXPECT_GE(v[2].pos.x, 1195.0f);
            EXPECT_LE(v[0].pos.y, 0.0f);
            EXPECT_GE(v[2].pos.y, 768.0f);
        }
        TearDown();
    }
    level.game.board.setModalWindow(nullptr);

    widget::FrameManager frames;
    widget::Frame dialog;
    level.game.mFrameManager = &frames;
    ASSERT_EQ(frames.AddModalFrame(&dialog, false), 0);
    hud->windows = {&screen, &pause, &later, &message};
    drawBoard();
    std::string order;
    for (const auto& d : drawn)
        order += (order.empty() ? "" : " ") + d.first;
    EXPECT_EQ(order, "screen later hints") << "the modal windows under the options stay hidden";
    EXPECT_EQ(Plain(), drawn.front().second + 4u);
    TearDown();

    frames.RemoveFrame(&dialog, false, false);
    level.game.mFrameManager = nullptr;
    level.game.board.GetRectLayer()->RemoveLayer(hints);
    delete hints;
    hud->windows.clear();
}

TEST_F(GameDrawTest, TheSideImagesDimWithTheBoardUnderAModalWindow)
{
    HUD* hud = level.map->hud;
    level.map->screenState = TDMap::kScreenShop;
    CountedWindow plate(false), message(true);
    const struct
    {
        const char* name;
        std::vector<HUDWindow*> windows;
        bool question;
        bool dims;
    } rows[] = {
        {"a window that is not modal", {&plate}, false, false},
        {"a modal window of the HUD", {&plate, &message}, false, true},
        {"a question in the board's slot", {&plate}, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hud->windows = row.windows;
        level.game.board.setModalWindow(row.question ? new CountedWindow(true) : nullptr);
        Begin();
        EXPECT_EQ(level.game.DrawSideRects(g.get()), 0);
        EXPECT_EQ(Textured(), 8u);
        ASSERT_EQ(Plain(), row.dims ? 8u : 0u);
        if (row.dims) {
            // One dim over each bar, after its image (the half-pixel step
            // undone).
            const render::SVertexGeom* v = r->VerticesGeom();
            EXPECT_FLOAT_EQ(v[0].pos.x + 0.5f, 0.0f);
            EXPECT_FLOAT_EQ(v[2].pos.x + 0.5f, 120.0f);
            EXPECT_FLOAT_EQ(v[4].pos.x + 0.5f, 1480.0f);
            EXPECT_FLOAT_EQ(v[6].pos.x + 0.5f, 1600.0f);
            EXPECT_FLOAT_EQ(v[2].pos.y + 0.5f, 900.0f);
        }
        TearDown();
    }
    level.game.board.setModalWindow(nullptr);
    hud->windows.clear();
}
