/*
 * Drives the ring of buttons that opens around a tower or a spot: which buttons a setup gives,
 * where they stand, what a press hits and what is drawn. A setup call or a helper fills the
 * buttons, update() takes the ring from opening to open, and render() or layOut() settles order,
 * arc and angles. Hit tests read the angles stored on the buttons, so a layout has to come before
 * a press. Drawing is checked through the vertices a recording renderer collects and the captions
 * a recording font keeps.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "FixedFont.h"
#include "TowerTestSupport.h"

#include "td/data/AttributedString.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDUnlocks.h"
#include "td/screens/HUD.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include "render/BufferCache.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using td_test::LevelGame;
using td_test::TowerGame;

namespace {

constexpr float kStep = td_test::kFrameStep;

// A font that records the context's colour at every caption it writes.
class ColourFont : public td_test::FixedFont
{
public:
    ZUResultEnum DrawString(render::Graphics* g, render::DrawTextParam* param, const std::wstring& text,
                            render::FontDrawInfo& info, render::FontOutputInfo* out) override
    {
        // Noted before the base class writes, so entry i here belongs to entry i of the base's
        // draws as long as every call has a context and a parameter, and a test clears both lists
        // together.
        if (g != nullptr && param != nullptr)
            colours.push_back(g->mColor);
        return FixedFont::DrawString(g, param, text, info, out);
    }
    std::vector<render::Color> colours;
};

// A tower game whose first level opens the four base towers, a recording
// renderer scene to draw rings into, and a font for their captions.
class TDTowerMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The road comes first, since the map whose unlock table is filled is reached through the
        // game.
        game = std::make_unique<TowerGame>();
        game->LoadRoad();
        game->map->unlocks->parse("0;0;10000,10001,10002,20000,30000,40000\n");
        ASSERT_EQ(r.Init(), 0);
        ASSERT_TRUE(r.CheckDevice());
        // The scene stays open for the whole test: the rings are drawn into it and their vertices
        // read back from its buffers.
        ASSERT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
    }
    void TearDown() override
    {
        // The context goes before the renderer's scene ends, as it was made on that renderer. The
        // game is dropped here too, while the renderer member still exists; left to the members'
        // own order, it would outlive it.
        g.reset();
        if (r.IsInScene())
            r.EndScene();
        game.reset();
    }

    // A ring of one button per id, in that order, each with its prototype.
    std::unique_ptr<TDTowerMenu> Ring(float x, float y, const std::vector<int>& ids)
    {
        // Skips the setup calls, so order and ids are the test's own choice, and arc and angles
        // are not settled until the first drawing.
        auto menu = std::make_unique<TDTowerMenu>();
        menu->centre = math::Point2<float>(x, y);
        for (int id : ids) {
            TDContextButton* button = new TDContextButton;
            button->value = id;
            button->proto = TDUnitProto::getUpgraded(id, game->map->dataLib, nullptr);
            EXPECT_NE(button->proto, nullptr) << id;
            menu->buttons.push_back(button);
        }
        return menu;
    }
    void Open(TDTowerMenu& menu)
    {
        // Opening takes 0.2 s, 13 steps. The limit of 20 makes a ring that fails to open show up
        // in a later check instead of looping for ever.
        for (int i = 0; i < 20 && menu.state != TDTowerMenu::kOpen; ++i)
            menu.update(kStep);
    }
    void UseFont(TDTowerMenu& menu)
    {
        // The font is a fixture member, so it outlives the menus, which are locals of the tests.
        for (TDContextButton* button : menu.buttons)
            button->caption->font = resource::ResPtr<render::Font>(&font, nullptr);
    }
    // Reads the buttons in their present order, which a drawing may have reversed.
    static std::vector<int> Values(const TDTowerMenu& menu)
    {
        std::vector<int> out;
        for (const TDContextButton* b : menu.buttons)
            out.push_back(b->value);
        return out;
    }
    // In degrees: 0 is below the centre, 90 to the right, 180 above and 270 to the left.
    static std::vector<float> Angles(const TDTowerMenu& menu)
    {
        std::vector<float> out;
        for (const TDContextButton* b : menu.buttons)
            out.push_back(b->angle);
        return out;
    }

    std::unique_ptr<TowerGame> game;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
    ColourFont font;
};

} // namespace

namespace {

// What a laid-out ring keeps: every button's picture and caption on the
// design screen and off the HUD's pictures, no two pictures over one
// another and no caption under another button's picture (a corner of a
// few pixels aside). Empty when the ring keeps it, else what it breaks.
std::string Clash(const TDTowerMenu& menu, const std::vector<math::Rect<float>>& hud)
{
    struct Box
    {
        math::Rect<float> r;
        size_t button;
        bool caption;
    };
    std::vector<Box> boxes;
    for (size_t i = 0; i < menu.buttons.size(); ++i) {
        const TDContextButton& b = *menu.buttons[i];
        // With 1.0f the button stands at the full ring radius, the place it has once the ring is
        // open.
        const math::Point2<float> p = menu.buttonCentre(b, 1.0f);
        const float h = TDTowerMenu::kButtonHalf;
        boxes.push_back({math::Rect<float>(p.x - h, p.y - h, 2 * h, 2 * h), i, false});
        // The sell button has neither prototype nor caption text, so it gets no caption box. A
        // caption text, as on the buy button, is allowed twice the width of a plain price.
        if (b.proto != nullptr || !b.captionText.empty()) {
            const math::Point2<float> c = menu.captionCentre(b, 1.0f);
            const float w = (b.captionText.empty() ? 1.0f : 2.0f) * TDTowerMenu::kCaptionHalfWidth;
            const float ch = TDTowerMenu::kCaptionHalfHeight;
            boxes.push_back({math::Rect<float>(c.x - w, c.y - ch, 2 * w, 2 * ch), i, true});
        }
    }
    // Two boxes meet when they share more than slack pixels both across and down; boxes that
    // merely touch do not.
    auto overlap = [](const math::Rect<float>& a, const math::Rect<float>& b, float slack) {
        return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
               b.y + slack < a.y + a.height;
    };
    for (const Box& box : boxes) {
        const std::string what = std::string(box.caption ? "caption " : "button ") + std::to_string(box.button);
        if (box.r.x < 0.0f || box.r.y < 0.0f || box.r.x + box.r.width > TDTowerMenu::kScreenWidth ||
            box.r.y + box.r.height > TDTowerMenu::kScreenHeight)
            return what + " leaves the screen";
        for (const math::Rect<float>& piece : hud)
            if (overlap(box.r, piece, 0.0f))
                return what + " lies on the HUD";
        // A button is not held against its own caption, and two captions may cross. Picture
        // against picture allows no overlap at all; a pair with a caption in it may share up to 6
        // pixels.
        for (const Box& other : boxes)
            if (other.button != box.button && (!box.caption || !other.caption) &&
                overlap(box.r, other.r, box.caption || other.caption ? 6.0f : 0.0f))
                return what + " meets button " + std::to_string(other.button);
    }
    return "";
}

// A ring at the point of the ids' working copies; 0 stands for the sell
// button.
std::unique_ptr<TDTowerMenu> RingOf(const TDMap& map, const math::Point2<float>& at, const std::vector<int>& ids)
{
    // A free function with the map as a parameter, because the test over the bundled levels does
    // not use the fixture.
    auto menu = std::make_unique<TDTowerMenu>();
    menu->centre = at;
    for (int id : ids) {
        TDContextButton* button = new TDContextButton;
        button->value = id;
        // A null prototype also tells Clash that this button has no caption to place.
        button->proto = id != 0 ? TDUnitProto::getUpgraded(id, map.dataLib, nullptr) : nullptr;
        menu->buttons.push_back(button);
    }
    return menu;
}

} // namespace

TEST_F(TDTowerMenuTest, LayoutOfTheFullRingAndOfTheEdges)
{
    struct Case
    {
        const char* what;
        float x, y;
        std::vector<int> ids;
        // After the first drawing: the order, the angles and the arc.
        std::vector<int> order;
        std::vector<float> angles;
        float start, end;
        float ringRadius;
    };
    // The full ring divides 360 by the number of buttons, as its two ends are the same place: five
    // stand 72 degrees apart. An edge's half circle has a button at either end and divides 180 by
    // one less: four stand 60 apart, from 270 to 450. Near an edge the radius is 80 * 1.3 = 104.
    // The four base towers have fixed places, given up as soon as another family joins.
    const Case cases[] = {
        {"base towers keep their places",
         500,
         400,
         {40000, 30000, 20000, 10000},
         {40000, 30000, 20000, 10000},
         {90, 0, 180, 270},
         0,
         360,
         80},
        {"others share the full ring",
         500,
         400,
         {20100, 30100, 50000, 50100},
         {20100, 30100, 50000, 50100},
         {0, 90, 180, 270},
         0,
         360,
         80},
        {"a fifth family spreads the whole ring evenly, no button on another",
         500,
         400,
         {50000, 40000, 30000, 20000, 10000},
         {50000, 40000, 30000, 20000, 10000},
         {0, 72, 144, 216, 288},
         0,
         360,
         80},
        {"a family beyond the base towers would land on the artillery's place",
         500,
         400,
         {60000, 30000, 10000},
         {60000, 30000, 10000},
         {0, 120, 240},
         0,
         360,
         80},
        {"top edge: lower half, list order",
         500,
         100,
         {10000, 20000, 30000, 40000},
         {10000, 20000, 30000, 40000},
         {270, 330, 390, 450},
         270,
         450,
         104},
        {"left edge, not reversed", 100, 400, {10000, 20000}, {10000, 20000}, {0, 180}, 0, 180, 104},
        {"one button at an edge sits at the start", 500, 700, {20100}, {20100}, {90}, 90, 270, 104},
        {"one button in the full ring sits below", 500, 400, {20100}, {20100}, {0}, 0, 360, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TDTowerMenu> menu = Ring(c.x, c.y, c.ids);
        Open(*menu);
        // The first drawing settles the layout, and it may reverse the buttons; reversing again on
        // each frame would make them jump.
        menu->render(g.get());
        // A second drawing leaves the order as the first made it.
        menu->render(g.get());
        EXPECT_EQ(Values(*menu), c.order);
        EXPECT_EQ(Angles(*menu), c.angles);
        EXPECT_FLOAT_EQ(menu->startAngle, c.start);
        EXPECT_FLOAT_EQ(menu->endAngle, c.end);
        const TDContextButton& first = *menu->buttons.front();
        const math::Point2<float> at = menu->buttonCentre(first, 1.0f);
        // The ring computes with 3.14, so the check has to as well: at 270 degrees and radius 80
        // the true pi would land about 0.19 pixels away, far outside the tolerance of 0.001.
        const float a = first.angle * 3.14f / 180.0f;
        EXPECT_NEAR(at.x, c.x + std::sin(a) * c.ringRadius, 1e-3f);
        EXPECT_NEAR(at.y, c.y + std::cos(a) * c.ringRadius, 1e-3f);
        EXPECT_EQ(Clash(*menu, {}), "");
    }

    // In the corner the right edge's half circle would put a button below
    // the screen: the order is reversed once as there, and the ring laid out
    // anew keeps every button and caption on the screen.
    std::unique_ptr<TDTowerMenu> corner = Ring(900, 700, {10000, 20000, 30000});
    Open(*corner);
    corner->render(g.get());
    EXPECT_EQ(Values(*corner), (std::vector<int>{30000, 20000, 10000}));
    EXPECT_EQ(Clash(*corner, {}), "");
    EXPECT_TRUE(corner->captionsOverButtons);
    // A press on a button's new place hits it.
    const math::Point2<float> second = corner->buttonCentre(*corner->buttons[1], 1.0f);
    // Cutting to whole pixels moves the press by less than one, well within the button.
    EXPECT_EQ(corner->mouseClick(int(second.x), int(second.y)), 20000);
}

TEST_F(TDTowerMenuTest, HitTestsUseTheStoredAnglesOnceOpen)
{
    std::unique_ptr<TDTowerMenu> menu = Ring(100, 400, {20100});
    // Nothing is drawn in this test, so the angle a layout would store is set by hand.
    menu->buttons[0]->angle = 90.0f;
    // Opening: every press misses, and the pressed button stays.
    for (float t = 0.0f; t < 0.19f; t += kStep) {
        EXPECT_EQ(menu->mouseClick(204, 400), -1);
        menu->update(kStep);
    }
    Open(*menu);
    struct Case
    {
        int x, y;
        int value;
    };
    // Near the edge the ring is 1.3 times larger; pi is 3.14, so the
    // button sits a twelfth of a pixel below the centre's line.
    const math::Point2<float> c = menu->buttonCentre(*menu->buttons[0], 1.0f);
    EXPECT_NEAR(c.x, 204.0f, 0.01f);
    EXPECT_NEAR(c.y, 400.0f, 0.1f);
    // The button is centred at 204, 400: a press 31 pixels off still hits, one 32 off no longer
    // does.
    const Case cases[] = {{204, 400, 20100}, {204, 431, 20100}, {173, 400, 20100},
                          {172, 400, -1},    {204, 433, -1},    {236, 400, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
        EXPECT_EQ(menu->mouseClick(k.x, k.y), k.value);
        // A miss on an open ring also clears the button pressed before.
        EXPECT_EQ(menu->pressedButton, k.value == -1 ? nullptr : menu->buttons[0]);
    }

    // Exactly on the ring radius: the stored angle, not the drawn one.
    std::unique_ptr<TDTowerMenu> mid = Ring(500, 400, {20100});
    Open(*mid);
    mid->buttons[0]->angle = 0.0f;
    // Angle 0 is straight below: 400 + 80 = 480.
    EXPECT_EQ(mid->mouseClick(500, 480), 20100);
    EXPECT_EQ(mid->mouseClick(500 + 32, 480), -1);
    EXPECT_EQ(mid->mouseClick(500 + 31, 480), 20100);

    std::unique_ptr<TDTowerMenu> empty = Ring(500, 400, {});
    Open(*empty);
    // With no buttons even the centre is a miss.
    EXPECT_EQ(empty->mouseClick(500, 400), -1);
}

TEST_F(TDTowerMenuTest, OpensClosesAndFadesOut)
{
    std::unique_ptr<TDTowerMenu> menu = Ring(500, 400, {20100});
    EXPECT_EQ(menu->state, TDTowerMenu::kOpening);
    Open(*menu);
    EXPECT_EQ(menu->state, TDTowerMenu::kOpen);
    // The timer starts again from 0 when the ring opens, then counts on for as long as it stays
    // open.
    EXPECT_FLOAT_EQ(menu->timer, 0.0f);
    menu->update(1.5f);
    EXPECT_FLOAT_EQ(menu->timer, 1.5f);
    menu->hide();
    EXPECT_EQ(menu->state, TDTowerMenu::kClosing);
    menu->update(0.1f);
    // A second hide neither restarts the fade nor plays again.
    menu->hide();
    EXPECT_FLOAT_EQ(menu->timer, 0.1f);
    // 0.1 + 0.11 passes the 0.2 s of the fade. Had the second hide() set the timer back, the ring
    // would still be visible here.
    menu->update(0.11f);
    EXPECT_FALSE(menu->visible);
    // The state goes back to open, so visible is what tells that a ring is finished.
    EXPECT_EQ(menu->state, TDTowerMenu::kOpen);

    // A ring without buttons turns invisible at its first drawing.
    std::unique_ptr<TDTowerMenu> empty = Ring(500, 400, {});
    empty->render(g.get());
    EXPECT_FALSE(empty->visible);
}

TEST_F(TDTowerMenuTest, BuildRingOffersTheUnlockedTowersInLibraryOrder)
{
    TDFrameEntry* spot = game->Spot(500, 400);
    TDTowerMenu menu;
    // Called without a tower, as nothing stands on the spot yet.
    menu.setupBuild(nullptr, spot);
    EXPECT_EQ(menu.mode, TDTowerMenu::kBuild);
    // The library lists the sheet's rows last first; the towers the table
    // does not open get no button.
    std::vector<int> unlocked;
    // Repeats the menu's rule from the library itself: type 1 and unlocked, in library order.
    for (const TDUnitProto* proto : game->map->dataLib->protos)
        if (proto->type == 1 && game->map->unlocks->isUnlocked(proto->id))
            unlocked.push_back(proto->id);
    EXPECT_EQ(unlocked, (std::vector<int>{40000, 30000, 20000, 10000}));
    EXPECT_EQ(Values(menu), unlocked);
    // These are the ends setup leaves. The layout replaces them, for a spot at 500, 400 by the
    // full circle from 0 to 360.
    EXPECT_FLOAT_EQ(menu.startAngle, 90.0f);
    EXPECT_FLOAT_EQ(menu.endAngle, 270.0f);
    EXPECT_FLOAT_EQ(menu.buttons[2]->cost, 120.0f);
    EXPECT_EQ(menu.buttons[2]->proto->id, td_test::kCannon);
    EXPECT_EQ(menu.spot, spot);
}

TEST_F(TDTowerMenuTest, BuyRingCaptionNamesBothPrices)
{
    struct Case
    {
        float gold, crystals;
        const char* caption;
    };
    // A price of 0 is left out together with its separator, and with both at 0 the caption is
    // empty.
    const Case cases[] = {{20, 5, "$20; #5"}, {0, 5, "#5"}, {15, 0, "$15"}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TDFrameEntry* spot = game->Spot(500, 400, {{"cost_gold", c.gold}, {"cost_real", c.crystals}});
        TDTowerMenu menu;
        menu.setupBuySpot(spot);
        ASSERT_EQ(menu.buttons.size(), 1u);
        EXPECT_EQ(menu.mode, TDTowerMenu::kBuySpot);
        EXPECT_EQ(menu.buttons[0]->value, 1);
        EXPECT_EQ(menu.buttons[0]->captionText, c.caption);
        // No prototype: the button sells the place, not a tower, so its price can come from the
        // caption text alone.
        EXPECT_EQ(menu.buttons[0]->proto, nullptr);
    }
}

TEST_F(TDTowerMenuTest, UpgradeRingOffersSellThenTiersOrLevelsWithTheirCosts)
{
    TDTower* tower = game->Build(td_test::kArcher, 500, 400, {{"radius_mult", 1}});
    ASSERT_NE(tower, nullptr);
    {
        TDTowerMenu menu;
        menu.setupUpgrade(tower);
        EXPECT_EQ(menu.mode, TDTowerMenu::kUpgrade);
        EXPECT_EQ(menu.spot, tower->spotEntry);
        // The sell button leads with value 0 and no prototype; the other values are the levels
        // that can be bought.
        ASSERT_EQ(Values(menu), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(menu.buttons[0]->proto, nullptr);
        EXPECT_FLOAT_EQ(menu.buttons[1]->cost, 50.0f);
        // Two steps at once cost both.
        EXPECT_FLOAT_EQ(menu.buttons[2]->cost, 110.0f);
    }
    // The first level is owned now, so it leaves the ring and the second costs its own 60.
    tower->upgradeLevel = 1;
    {
        TDTowerMenu menu;
        menu.setupUpgrade(tower);
        EXPECT_EQ(Values(menu), (std::vector<int>{0, 2}));
        EXPECT_FLOAT_EQ(menu.buttons[1]->cost, 60.0f);
    }
    // With tierCount 1 of 2 tier updates the ring switches to tiers, and level 2, on offer a
    // moment ago, is not shown.
    game->map->dataLib->getProto(td_test::kArcher)->tierUpdates = 2;
    tower->tierCount = 1;
    {
        TDTowerMenu menu;
        menu.setupUpgrade(tower);
        EXPECT_EQ(menu.mode, TDTowerMenu::kTierUpgrade);
        EXPECT_EQ(Values(menu), (std::vector<int>{0, 1}));
        ASSERT_NE(menu.buttons[1]->proto, nullptr);
        EXPECT_EQ(menu.buttons[1]->proto->id, td_test::kArcher);
    }
}

TEST_F(TDTowerMenuTest, UpgradeCostStopsAtABrokenOrCyclicChain)
{
    // Builds a level by hand with the three fields the cost needs: its id, the id it requires and
    // its own price.
    auto level = [](int id, int require, float cost) {
        auto p = std::make_unique<TDUnitProto>();
        p->levelid = id;
        p->require = require;
        p->cost = cost;
        return p;
    };
    auto l1 = level(1, 0, 10), l2 = level(2, 1, 20), l3 = level(3, 2, 40), l4 = level(4, 9, 80);
    auto c1 = level(5, 6, 1), c2 = level(6, 5, 2);
    // The chain holds plain pointers, so the owners above have to stay alive through the calls.
    std::vector<TDUnitProto*> chain = {l1.get(), l2.get(), l3.get()};
    // The cost is summed backwards from the wanted level along require until the level already
    // owned: 40 + 20 + 10 = 70 from nothing, 40 + 20 = 60 from level 1.
    EXPECT_FLOAT_EQ(calcTowerCost(0, chain, l3.get()), 70.0f);
    EXPECT_FLOAT_EQ(calcTowerCost(1, chain, l3.get()), 60.0f);
    // Level 2 is locked: the chain stops at level 3 itself.
    std::vector<TDUnitProto*> gap = {l1.get(), l3.get()};
    EXPECT_FLOAT_EQ(calcTowerCost(0, gap, l3.get()), 40.0f);
    // Level 4 requires 9, which is not in the list, so its own 80 is all that is added.
    EXPECT_FLOAT_EQ(calcTowerCost(0, chain, l4.get()), 80.0f);
    // Levels 5 and 6 require each other, so the walk reaches neither 0 nor a gap. What counts is
    // that it returns; the bound allows two rounds of 1 + 2.
    std::vector<TDUnitProto*> cycle = {c1.get(), c2.get()};
    EXPECT_LE(calcTowerCost(0, cycle, c1.get()), 1.0f + 2.0f + 1.0f + 2.0f);
}

TEST_F(TDTowerMenuTest, PriceCaptionsAreColouredByTheMoney)
{
    struct Case
    {
        int money;
        render::Color colour;
    };
    // One short of the cannon's 120 is red, exactly 120 is enough.
    const Case cases[] = {{119, {0.94f, 0.44f, 0.44f, 1.0f}}, {120, {1, 1, 1, 1}}, {5000, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        game->map->scoreCounter->money = c.money;
        TDTowerMenu menu;
        menu.setupBuild(nullptr, game->Spot(500, 400));
        UseFont(menu);
        // Both lists are emptied, as index 2 is read from each and has to mean the same caption.
        font.colours.clear();
        font.draws.clear();
        // Drawn without a single update(), so the ring is at the very start of its opening.
        menu.render(g.get());
        ASSERT_EQ(font.draws.size(), 4u);
        // The cannon's price, 120, is third in library order.
        EXPECT_EQ(font.draws[2].text, L"120");
        EXPECT_FLOAT_EQ(font.colours[2].r, c.colour.r);
        EXPECT_FLOAT_EQ(font.colours[2].g, c.colour.g);
        EXPECT_FLOAT_EQ(font.colours[2].b, c.colour.b);
        // Price captions are at full alpha while the ring fades in.
        EXPECT_FLOAT_EQ(font.colours[2].a, 1.0f);
        // The context's colour has to be white again afterwards, or the red would tint whatever is
        // drawn next.
        EXPECT_FLOAT_EQ(g->mColor.r, 1.0f);
        EXPECT_FLOAT_EQ(g->mColor.g, 1.0f);
    }
}

TEST_F(TDTowerMenuTest, BuyCaptionTurnsRedOnlyOnceOpenAndShort)
{
    struct Case
    {
        const char* what;
        int money, crystals;
        bool open;
        float green, alpha;
    };
    // The spot costs 30 money and 5 crystals, and missing either one turns the caption red once
    // open. While opening, alpha is the share of the 0.2 s that has passed: 0.05 / 0.2 = 0.25.
    const Case cases[] = {
        {"short while opening: faded white", 10, 10, false, 1.0f, 0.25f},
        {"short money once open", 29, 10, true, 0.0f, 1.0f},
        {"short crystals once open", 30, 4, true, 0.0f, 1.0f},
        {"affordable once open", 30, 5, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->map->scoreCounter->money = c.money;
        game->map->scoreCounter->reals = c.crystals;
        TDTowerMenu menu;
        menu.setupBuySpot(game->Spot(500, 400, {{"cost_gold", 30}, {"cost_real", 5}}));
        // Set by hand so that the layout uses the full ring, far from the edges.
        menu.centre = math::Point2<float>(500, 400);
        UseFont(menu);
        if (c.open)
            Open(menu);
        else
            menu.update(0.05f);
        font.colours.clear();
        font.draws.clear();
        menu.render(g.get());
        ASSERT_FALSE(font.colours.empty());
        EXPECT_FLOAT_EQ(font.colours[0].r, 1.0f);
        EXPECT_FLOAT_EQ(font.colours[0].g, c.green);
        EXPECT_FLOAT_EQ(font.colours[0].a, c.alpha);
        // The buy button follows the drawing's rule: alone in the full ring
        // it sits below the spot.
        EXPECT_FLOAT_EQ(menu.buttons[0]->angle, 0.0f);
    }
}

TEST_F(TDTowerMenuTest, PicturesAndFeatureIconsSitAroundTheirButton)
{
    // Sizes differ on purpose: the width of a quad tells which picture it shows. The test keeps
    // the images and the map gets plain pointers.
    std::unique_ptr<render::Image> icon(testing_draw::MakeImage(r, "icon.png", 10, 10));
    std::unique_ptr<render::Image> lvl2(testing_draw::MakeImage(r, "lvl2.png", 12, 12));
    std::unique_ptr<render::Image> aimed(testing_draw::MakeImage(r, "aimed.png", 6, 6));
    std::unique_ptr<render::Image> splash(testing_draw::MakeImage(r, "splash.png", 6, 6));
    ASSERT_TRUE(icon && lvl2 && aimed && splash);
    game->map->towerIcons[20100] = icon.get();
    game->map->level2Image = lvl2.get();
    game->map->featureIcons["aimed"] = aimed.get();
    game->map->featureIcons["splash"] = splash.get();

    std::unique_ptr<TDTowerMenu> menu = Ring(500, 400, {20100});
    // The feature aim draws the icon stored as aimed. The middle name has no icon, so it draws
    // nothing and takes up no place in the row.
    menu->buttons[0]->proto->addons = {"aim", "unknown", "splash"};
    Open(*menu);
    menu->render(g.get());
    // A picture is four vertices, of which the first and third are opposite corners; their middle
    // plus 0.5 makes up for the half pixel by which vertices are shifted.
    auto centreOf = [this](unsigned first) {
        const render::SVertex2D* v = r.Vertices2D();
        return math::Point2<float>((v[first].pos.x + v[first + 2].pos.x) / 2.0f + 0.5f,
                                   (v[first].pos.y + v[first + 2].pos.y) / 2.0f + 0.5f);
    };
    // Three pictures of four vertices: the button and two icons.
    ASSERT_GE(r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed, 12u);
    // The button below the spot, then the two icons left-below and
    // right-below it.
    const math::Point2<float> button = centreOf(0);
    EXPECT_NEAR(button.x, 500.0f, 0.01f);
    EXPECT_NEAR(button.y, 480.0f, 0.01f);
    struct Icon
    {
        unsigned first;
        float degrees;
    };
    // The icons stand 35 pixels from the button's centre, 30 degrees to either side of straight
    // down, which is about 17.5 across and 30 below.
    for (const Icon& i : {Icon{4, 330.0f}, Icon{8, 390.0f}}) {
        SCOPED_TRACE(i.degrees);
        const float a = i.degrees * 3.14f / 180.0f;
        const math::Point2<float> at = centreOf(i.first);
        EXPECT_NEAR(at.x, 500.0f + 35.0f * std::sin(a), 0.01f);
        EXPECT_NEAR(at.y, 480.0f + 35.0f * std::cos(a), 0.01f);
    }

    // A level-two prototype shows the level picture instead of its icon.
    std::unique_ptr<TDTowerMenu> starred = Ring(500, 400, {20100});
    starred->buttons[0]->proto->stars = 1;
    Open(*starred);
    // Vertices are appended, so the count before a drawing is the index of the first vertex it
    // adds.
    const unsigned before = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    starred->render(g.get());
    const render::SVertex2D* v = r.Vertices2D();
    // 12 is the width of the level picture; the tower's own icon would give 10.
    EXPECT_FLOAT_EQ(v[before + 2].pos.x - v[before].pos.x, 12.0f);
}

TEST_F(TDTowerMenuTest, RangePreviewOfTheHoveredBuildAndOfTheTower)
{
    std::unique_ptr<render::Image> range(testing_draw::MakeImage(r, "radius.png", 336, 336));
    ASSERT_NE(range, nullptr);
    game->map->radiusImage = range.get();
    TDFrameEntry* spot = game->Spot(500, 400, {{"radius_mult", 1.5f}});
    TDTowerMenu menu;
    menu.setupBuild(nullptr, spot);
    Open(menu);
    // Width of the picture whose four vertices start at first.
    auto width = [this](unsigned first) {
        const render::SVertex2D* v = r.Vertices2D();
        return v[first + 2].pos.x - v[first].pos.x;
    };
    unsigned used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    menu.renderRadius(g.get());
    // With no button hovered there is nothing to preview, so no vertex is added and used still
    // marks the next picture.
    EXPECT_EQ(r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed, used);
    // The cannon, range 240, on a spot that widens by half.
    menu.hoveredValue = td_test::kCannon;
    menu.renderRadius(g.get());
    EXPECT_NEAR(width(used), 240.0f * 1.5f, 0.01f);

    TDTower* tower = game->Build(td_test::kArcher, 300, 400, {{"radius_mult", 1}});
    TDTowerMenu upgrade;
    upgrade.setupUpgrade(tower);
    Open(upgrade);
    // Read anew, since the earlier preview has added vertices.
    used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    upgrade.renderRadius(g.get());
    // Its own range: twice the tower's radius.
    EXPECT_NEAR(width(used), 200.0f, 0.01f);
    // The sell button under the pointer: the picture at its own size.
    upgrade.centre = tower->towerPos;
    // The drawing stores the angles, without which the sell button's place could not be asked for.
    upgrade.render(g.get());
    const math::Point2<float> sell = upgrade.buttonCentre(*upgrade.buttons[0], 1.0f);
    EXPECT_EQ(upgrade.mouseClick(int(sell.x), int(sell.y)), TDTowerMenu::kSellValue);
    ASSERT_EQ(upgrade.pressedButton, upgrade.buttons[0]);
    // The ring just drawn has added its own pictures, so the mark has to move past them.
    used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    upgrade.renderRadius(g.get());
    EXPECT_NEAR(width(used), 336.0f, 0.01f);
}

// The ring's range picture would cover its tower: the tower is drawn once
// more right after it, before the buttons, and no more once the ring closes.
TEST_F(TDTowerMenuTest, TheTowerIsDrawnAgainAboveItsRangePicture)
{
    std::unique_ptr<render::Image> range(testing_draw::MakeImage(r, "radius.png", 336, 336));
    ASSERT_NE(range, nullptr);
    game->map->radiusImage = range.get();
    TDTower* tower = game->Build(td_test::kArcher, 300, 400, {{"radius_mult", 1}});
    const TDUnitProto* level = tower->getCurrentUpgrade(-1);
    ASSERT_TRUE(level != nullptr && level->resource != nullptr);
    // Pictures 44 pixels wide, which the unit's resource deletes.
    int made = 0;
    // Every frame gets the same width, so whichever one the tower shows can be told from the 200
    // of its range and from the buttons.
    for (auto& group : level->resource->groups)
        for (TDFrameEntry* frame : group.second)
            frame->image = testing_draw::MakeImage(r, "body" + std::to_string(made++) + ".png", 44, 30);
    TDTowerMenu menu;
    menu.setupUpgrade(tower);
    Open(menu);
    auto widths = [this](unsigned from) {
        std::vector<int> out;
        const render::SVertex2D* v = r.Vertices2D();
        const unsigned used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
        // Goes picture by picture in drawing order. The absolute value covers mirrored pictures,
        // whose first corner lies to the right.
        for (unsigned i = from; i + 3 < used; i += 4)
            out.push_back(int(std::lround(std::fabs(v[i + 2].pos.x - v[i].pos.x))));
        return out;
    };
    unsigned used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    menu.render(g.get());
    std::vector<int> drawn = widths(used);
    ASSERT_GE(drawn.size(), 2u);
    // The position in the list is the drawing order: range first, the tower directly on top, then
    // the buttons without a second copy of it.
    EXPECT_EQ(drawn[0], 200);
    EXPECT_EQ(drawn[1], 44);
    for (size_t i = 2; i < drawn.size(); ++i)
        EXPECT_NE(drawn[i], 44) << i;

    // A closing ring may still draw its buttons while it fades, but the tower must not appear
    // among them.
    menu.hide();
    used = r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    menu.render(g.get());
    drawn = widths(used);
    for (int width : drawn)
        EXPECT_NE(width, 44);
}

TEST_F(TDTowerMenuTest, TheLevelFrameRunsTheRingInRealTime)
{
    // A wave far off keeps the level going.
    game->Load(td_test::LevelXml(td_test::kOneLinkRoad,
                                 "<waves><wave timeout=\"100\" spawn=\"0\">"
                                 "<m id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/></wave></waves>"));
    // The map takes the ring over, hence release(); a unique_ptr kept here would leave two owners.
    game->map->towerMenu = Ring(500, 400, {20100}).release();
    // Paused play still opens the ring.
    game->map->gameSpeed = 0.0f;
    // Opening ends with the 13th frame although the game speed is 0, so the ring counts real time,
    // not game time.
    game->Frames(12);
    ASSERT_NE(game->map->towerMenu, nullptr);
    EXPECT_EQ(game->map->towerMenu->state, TDTowerMenu::kOpening);
    game->Frames(1);
    EXPECT_EQ(game->map->towerMenu->state, TDTowerMenu::kOpen);
    game->map->screenState = TDMap::kScreenPause;
    game->Frames(1);
    // Leaving play for the pause screen drops the ring within one frame.
    EXPECT_EQ(game->map->towerMenu, nullptr);
}

// Every spot of every bundled level, in both modes, with every build ring
// the six families can give (each set of them), the upgrade rings (sell
// and up to the most levels one level rises to) and the buy ring.
TEST(TDTowerMenuBundled, EveryRingOnEveryBundledSpotStaysOnTheScreenOffTheHudAndClearOfItself)
{
    LevelGame g(LevelGame::kBundledData);
    g.SwitchTutorialOff();
    TDMap& map = *g.map;
    // Hidden pictures take no room; the visible ones are gathered once and used for all levels.
    std::vector<math::Rect<float>> hud;
    for (const TDFrameEntry* frame : map.hud->frames)
        if (frame->visible)
            hud.push_back(frame->rect);
    ASSERT_FALSE(hud.empty());

    std::vector<int> families;
    std::map<std::pair<int, int>, std::vector<int>> rises;
    for (const TDUnitProto* proto : map.dataLib->protos) {
        if (proto->type != 1)
            continue;
        // A tower without a parent, marked by -1, heads a family.
        if (proto->parent == -1)
            families.push_back(proto->id);
        // Groups the levels by tower and by the level they require: each list holds what one
        // upgrade ring can offer side by side.
        for (const TDUnitProto* level : proto->levels)
            rises[{proto->id, level->require}].push_back(level->id);
    }
    ASSERT_EQ(families.size(), 6u);
    std::vector<int> mostRises;
    for (const auto& r : rises)
        if (r.second.size() > mostRises.size())
            mostRises = r.second;
    ASSERT_GE(mostRises.size(), 1u);

    std::vector<std::vector<int>> rings;
    // Each bit of set stands for one family, so counting from 1 to 63 gives every choice but the
    // empty one: 5 takes the first and the third.
    for (unsigned set = 1; set < (1u << families.size()); ++set) {
        std::vector<int> ids;
        for (size_t k = 0; k < families.size(); ++k)
            if (set & (1u << k))
                ids.push_back(families[k]);
        rings.push_back(ids);
    }
    // From the sell button alone up to sell plus the longest list of levels.
    for (size_t count = 0; count <= mostRises.size(); ++count) {
        std::vector<int> ids = {0};
        ids.insert(ids.end(), mostRises.begin(), mostRises.begin() + long(count));
        rings.push_back(ids);
    }

    int spots = 0;
    for (int episode = 0; episode < map.getEpisodeCount(); ++episode)
        for (bool hardcore : {false, true}) {
            const int count =
                hardcore ? map.getEpisodeHardcoreLevelsCount(episode) : map.getEpisodeLevelsCount(episode);
            for (int level = 0; level < count; ++level) {
                map.gameMode = hardcore ? TDMap::kHardcoreMode : 1;
                map.episodeIndex = episode;
                map.levelIndex = level;
                map.loadLevel();
                // A message about unlocked towers can stand in the way of play, so it is answered
                // before the state is checked.
                td_test::AnswerUnlockMessage(map);
                ASSERT_EQ(map.screenState, TDMap::kScreenPlaying);
                ASSERT_NE(map.mapImage, nullptr);
                for (TDFrameEntry* frame : map.mapImage->spots) {
                    ++spots;
                    // Rings are centred on the middle of the spot's picture, not on its corner.
                    const math::Point2<float> at(frame->rect.x + frame->rect.width / 2.0f,
                                                 frame->rect.y + frame->rect.height / 2.0f);
                    const std::string where = "level " + std::to_string(episode + 1) + "_" + std::to_string(level + 1) +
                                              (hardcore ? " hardcore" : "") + " spot at " + std::to_string(int(at.x)) +
                                              "," + std::to_string(int(at.y));
                    for (const std::vector<int>& ids : rings) {
                        std::unique_ptr<TDTowerMenu> menu = RingOf(map, at, ids);
                        // Settles the ring without drawing, as no renderer exists here.
                        menu->layOut();
                        const std::string clash = Clash(*menu, hud);
                        // Stops at the first clash, which would otherwise be followed by a flood
                        // of like ones. Reading ids[0] is fine, as every ring has at least one
                        // button.
                        ASSERT_EQ(clash, "") << where << ", " << ids.size() << " buttons from " << ids[0];
                    }
                    TDTowerMenu buy;
                    buy.setupBuySpot(frame);
                    buy.centre = at;
                    buy.layOut();
                    ASSERT_EQ(Clash(buy, hud), "") << where << ", the buy ring";
                }
            }
        }
    // Keeps the test from passing on empty loops, should the levels or their spots fail to load.
    EXPECT_GT(spots, 100);
}
