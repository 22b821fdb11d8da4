/*
 * Checks short-lived popups of an icon or a text: how they start, rise, fade and leave their list.
 * HUDPopups looks up its icons when it is constructed, so tests that draw icons call WriteIcons
 * and StartDrawing before that. addPopup picks the icon by kind, update ages and raises the popups
 * and drops those whose lifetime is over, and render draws what is left. The movement test needs
 * no renderer; the drawing tests read vertices back, and text is caught by a recording font.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "FixedFont.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"

#include "App/OSX/TickSchedule.h"
#include "render/BufferCache.h"
#include "render/DrawTextParam.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

using td_test::WorkingFolder;

namespace {

constexpr float kStep = app::kFrameStep;

// The interface atlas with the two popup icons, or without them.
class HUDPopupsTest : public testing::Test
{
protected:
    // The renderer is not started here; tests that draw call StartDrawing themselves.
    void SetUp() override
    {
        // A kept instance could still hold td/ui from an earlier test, and the test that expects
        // no icons would then find them.
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = new TDResources;
    }
    void TearDown() override
    {
        g.reset();
        // No scene is open in tests that did not call StartDrawing.
        if (r.IsInScene())
            r.EndScene();
        delete TDResources::sm_pInstance;
    }

    void WriteIcons()
    {
        // The sizes matter later: StartDrawing makes each image as large as its layer, which gives
        // the 16 x 14 money icon its expected corners.
        ASSERT_TRUE(wd.Write("td/data/ui_parts/layers.xml",
                             "<Layers><Layer name=\"ui/immune\" x=\"0\" y=\"0\" width=\"12\" height=\"10\"/>"
                             "<Layer name=\"ui/money\" x=\"0\" y=\"0\" width=\"16\" height=\"14\"/></Layers>"));
        TDResources::sm_pInstance->parseAtlas(L"td/data/ui_parts");
    }
    // Gives the icons real images of the recording renderer (an atlas read
    // without one has entries without images).
    void StartDrawing()
    {
        ASSERT_EQ(r.Init(), 0);
        ASSERT_TRUE(r.CheckDevice());
        ASSERT_EQ(r.BeginScene(), 0);
        g = std::make_unique<render::Graphics>(&r);
        // Null unless WriteIcons ran before. The text test relies on this to draw without icons.
        UnitResource* ui = TDResources::sm_pInstance->getResource(L"td/ui");
        if (ui == nullptr)
            return;
        int made = 0;
        for (TDFrameEntry* entry : ui->groups.at("")) {
            entry->image = testing_draw::MakeImage(r, "icon" + std::to_string(made++) + ".png", int(entry->rect.width),
                                                   int(entry->rect.height));
            ASSERT_NE(entry->image, nullptr);
        }
    }

    // Vertices in the first main buffer; a drawn icon adds four.
    unsigned UsedVertices() const
    {
        return r.GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetBuffer()->mUsed;
    }
    const render::SVertex2D& V(unsigned i) const { return r.Vertices2D()[i]; }
    unsigned Alpha(unsigned i) const { return (V(i).diff >> 24) & 0xFFu; }

    WorkingFolder wd;
    testing_draw::DrawRender r;
    std::unique_ptr<render::Graphics> g;
};

} // namespace

TEST_F(HUDPopupsTest, KindsPickTheirIconsAndAPopupStartsWithItsDefaults)
{
    WriteIcons();
    StartDrawing();
    HUDPopups popups;
    ASSERT_NE(popups.immuneIcon, nullptr);
    ASSERT_NE(popups.moneyIcon, nullptr);
    EXPECT_NE(popups.immuneIcon, popups.moneyIcon);
    // With both icons loaded, kinds 2 and 4 get one, while 0, 1, 3 and 5 still get none.
    const struct
    {
        int kind;
        render::Image* icon;
    } rows[] = {{0, nullptr}, {1, nullptr}, {2, popups.immuneIcon}, {3, nullptr}, {4, popups.moneyIcon}, {5, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        HUDPopup* p = popups.addPopup(math::Point2<float>(10, 20), row.kind);
        EXPECT_EQ(p->icon, row.icon);
        EXPECT_EQ(p->kind, row.kind);
        EXPECT_TRUE(p->alive);
        EXPECT_TRUE(p->text.empty());
        EXPECT_EQ(p->lifetime, 0.75f);
        EXPECT_EQ(p->age, 0.0f);
        EXPECT_EQ(p->position, math::Point2<float>(10, 20));
    }
    // Popups at the same point do not replace each other: six adds leave six entries.
    EXPECT_EQ(popups.popupList.size(), 6u);
}

TEST_F(HUDPopupsTest, AnInterfaceWithoutTheIconsGivesPopupsWithoutIconsAndSaysSo)
{
    // The log may already hold text, so its length here marks where the constructor's messages
    // begin.
    const size_t before = td_test::LogLines().size();
    HUDPopups popups;
    EXPECT_EQ(popups.immuneIcon, nullptr);
    EXPECT_EQ(popups.moneyIcon, nullptr);
    const std::wstring logged = td_test::LogLines().substr(before);
    EXPECT_NE(logged.find(L"ui/immune"), std::wstring::npos);
    EXPECT_NE(logged.find(L"ui/money"), std::wstring::npos);
    // Kind 4 would show the money icon; without it the popup is still created.
    EXPECT_EQ(popups.addPopup(math::Point2<float>(0, 0), 4)->icon, nullptr);
}

TEST_F(HUDPopupsTest, PopupsRiseAtFifteenPixelsASecondAndGoWhenTheirAgeReachesTheLifetime)
{
    HUDPopups popups;
    HUDPopup* money = popups.addPopup(math::Point2<float>(200, 300), 4);
    HUDPopup* note = popups.addPopup(math::Point2<float>(0, 0), 5);
    // Longer than the 0.75 s of the other popup, so this one must survive the update that removes
    // it.
    note->lifetime = 2.5f;
    // 30 steps are 0.5 s, and 0.5 * 15 = 7.5 pixels. Rising lowers y, so 300 becomes 292.5 while x
    // stays.
    for (int i = 0; i < 30; ++i)
        popups.update(kStep);
    EXPECT_NEAR(money->age, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(money->position.x, 200.0f);
    EXPECT_NEAR(money->position.y, 292.5f, 1e-3f);
    // 0.75 s is 45 steps; float sums reach it on the 45th or 46th.
    int steps = 30;
    // The limit of 60 ends the loop should the popup not go. money is not read from here on, as
    // its popup leaves the list.
    while (popups.popupList.size() == 2 && steps < 60) {
        popups.update(kStep);
        ++steps;
    }
    EXPECT_GE(steps, 45);
    EXPECT_LE(steps, 46);
    ASSERT_EQ(popups.popupList.size(), 1u);
    EXPECT_EQ(popups.popupList[0], note);
    // Not advanced (the game paused), a popup stays where it is.
    const math::Point2<float> held = note->position;
    popups.update(0.0f);
    EXPECT_EQ(note->position, held);
    popups.clear();
    EXPECT_TRUE(popups.popupList.empty());
}

TEST_F(HUDPopupsTest, IconIsCentredAndFadesOverTheLastQuarterSecond)
{
    WriteIcons();
    StartDrawing();
    HUDPopups popups;
    HUDPopup* p = popups.addPopup(math::Point2<float>(200, 300), 4);
    const struct
    {
        // Opaque up to 0.5 s, then (0.75 - age) / 0.25 of 255: 0.625 s gives half, or 127, and
        // 0.74 s gives 0.04, or 10.
        float age;
        unsigned alpha;
    } rows[] = {{0.0f, 255}, {0.5f, 255}, {0.625f, 127}, {0.74f, 10}};
    unsigned quad = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.age);
        // The lambda lets a failed assertion end this row alone and not the whole test.
        [&] {
            // Set by hand and not through update, which would also move the popup away from (200,
            // 300).
            p->age = row.age;
            popups.render(g.get());
            ASSERT_EQ(UsedVertices(), 4 * (quad + 1));
            EXPECT_NEAR(double(Alpha(4 * quad)), double(row.alpha), 1.5);
            // The 16 x 14 money icon around (200, 300), half-pixel step undone.
            EXPECT_FLOAT_EQ(V(4 * quad).pos.x + 0.5f, 192.0f);
            EXPECT_FLOAT_EQ(V(4 * quad).pos.y + 0.5f, 293.0f);
            EXPECT_EQ(g->mColor, render::Color::White);
            ++quad;
        }();
    }
    // A popup past its lifetime (not yet updated away) is drawn clear.
    p->age = 0.8f;
    // (0.75 - 0.8) / 0.25 is -0.2, which has to be held at 0, or the byte could wrap to a visible
    // alpha. The quad is still added, so its vertices can be read.
    popups.render(g.get());
    EXPECT_EQ(Alpha(4 * quad), 0u);
    EXPECT_EQ(g->mColor, render::Color::White);
}

TEST_F(HUDPopupsTest, TextStartsFourteenPixelsRightOfThePointCentredOnItAtThreeQuarters)
{
    StartDrawing();
    td_test::FixedFont font;
    HUDPopups popups;
    // The font is a local object, so the handle is given no use count. It is declared before
    // popups and therefore outlives it.
    popups.font = resource::ResPtr<render::Font>(&font, nullptr);
    HUDPopup* note = popups.addPopup(math::Point2<float>(100, 50), 5);
    note->text = L"+ 14";
    // Kind 3 has no icon and the text is left empty, so this popup must add neither a quad nor a
    // text draw.
    popups.addPopup(math::Point2<float>(0, 0), 3);
    popups.render(g.get());
    EXPECT_EQ(g->mFont, &font);
    // No icons, and the popup without text writes nothing.
    EXPECT_EQ(UsedVertices(), 0u);
    ASSERT_EQ(font.draws.size(), 1u);
    const td_test::FixedFont::Draw& d = font.draws[0];
    EXPECT_EQ(d.text, L"+ 14");
    EXPECT_EQ(d.alignX, render::DrawTextParam::ALIGN_START);
    EXPECT_EQ(d.alignY, render::DrawTextParam::ALIGN_CENTER);
    // 14 pixels right of 100. Centring on y 50 starts the text half a line above it, with the line
    // height scaled by 0.75.
    EXPECT_FLOAT_EQ(d.x, 114.0f);
    EXPECT_FLOAT_EQ(d.y, 50.0f - 0.75f * td_test::FixedFont::kLineHeight / 2);
    // g lives until TearDown, longer than the local font, so the pointer that render left in it is
    // cleared here.
    g->mFont = nullptr;
}
