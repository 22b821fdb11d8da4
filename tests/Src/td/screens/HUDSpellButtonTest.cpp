#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUDSpellButton.h"
#include "td/units/TDSpells.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using td_test::Quad;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Two spell prototypes, 10 s and 25 s of cooldown; a permanent upgrade that
// shortens the second by a fifth; every id unlocked.
const char* const kSpellSheet = "id;parent;cooldown\n3001;-1;10\n3002;-1;25\n";
const char* const kUpgrades = R"(<upgrades>
  <upgrade id="7" section="1" icon="x"><targets><target id="3002"/></targets>
    <steps><step cost_r="1"><attributes><a name="cooldown" value="20"/></attributes></step></steps>
  </upgrade>
</upgrades>)";
// The ready glint plays 300 ms once.
const char* const kEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx"><folder name="ui">
  <emitter name="blik_6" duration="300" loop="0"><particles rate="0"/></emitter>
</folder></effects>
)";

// A map the game reaches with spells 0 (3001), 1 (3002) and 4 (3001): each
// picture 140 x 100, its cooldown picture 120 x 100.
class HUDSpellButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.wd.Write("td/ammo_sheet.csv", kSpellSheet));
        ASSERT_TRUE(s.wd.Write("td/upgrades.xml", kUpgrades));
        ASSERT_TRUE(s.wd.Write("td/unlocks.csv", "0;0;-1\n"));
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kEffects, nullptr);
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
        for (const auto& spell : {std::make_pair(0, 3001), std::make_pair(1, 3002), std::make_pair(4, 3001)}) {
            TDSpellProto* record = new TDSpellProto;
            record->spellIndex = spell.first;
            record->protoId = spell.second;
            record->image = testing_draw::MakeImage(s.r, "icon" + std::to_string(spell.first) + ".png", 140, 100);
            record->cooldownImage =
                testing_draw::MakeImage(s.r, "dim" + std::to_string(spell.first) + ".png", 120, 100);
            map->spellSet->spells.push_back(record);
        }
        map->gameSpeed = 1.0f;
    }
    void TearDown() override
    {
        s.game.setMap(nullptr);
        map.reset();
        delete render::ParticleSystem::sm_pInstance;
    }

    std::unique_ptr<HUDSpellButton> Button(int spellIndex)
    {
        auto button = std::make_unique<HUDSpellButton>(spellIndex);
        button->position = math::Point2<float>(200, 300);
        return button;
    }
    // Frames at the fixed step until the button is ready; -1 past limit.
    static int FramesUntilReady(HUDSpellButton& button, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            button.update(kStep);
            if (button.state == 0)
                return frame;
        }
        return -1;
    }

    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
};

} // namespace

TEST_F(HUDSpellButtonTest, TheCooldownRunsAtTheGameSpeedOnTheRealStep)
{
    const struct
    {
        float speed;
        int frames; // of 1/60 s until ready; -1 not within 20 s
    } rows[] = {{1.0f, 600}, {2.0f, 300}, {0.0f, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        auto button = Button(0);
        map->gameSpeed = row.speed;
        button->cast();
        EXPECT_EQ(button->state, 1);
        EXPECT_EQ(button->timer, 10.0f);
        const int frames = FramesUntilReady(*button, 1200);
        if (row.frames < 0) {
            EXPECT_EQ(frames, -1);
            EXPECT_EQ(button->timer, 10.0f);
        } else {
            // Float sums of the step reach the end on that frame or the next.
            EXPECT_GE(frames, row.frames);
            EXPECT_LE(frames, row.frames + 1);
            EXPECT_EQ(button->timer, 0.0f);
        }
    }
}

TEST_F(HUDSpellButtonTest, CoolingDownItIsOverButNotClickable)
{
    auto button = Button(0);
    // A 140-pixel picture is drawn 70 wide: its hit rectangle is 70 x 50,
    // edges included, and the hover shrink does not change it.
    const struct
    {
        int x, y;
        bool over;
    } points[] = {{165, 275, true},  {235, 325, true},  {164, 300, false},
                  {236, 300, false}, {200, 274, false}, {200, 326, false}};
    button->hoverScale = 0.9f;
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(button->isOver(p.x, p.y), p.over);
        EXPECT_EQ(button->isClick(p.x, p.y), p.over);
    }
    button->cast();
    EXPECT_TRUE(button->isOver(200, 300));
    EXPECT_FALSE(button->isClick(200, 300));
    button->mouseMove(200, 300);
    EXPECT_EQ(button->hovered, 1);
    // A spell without a record is never over.
    auto missing = Button(3);
    EXPECT_FALSE(missing->isOver(200, 300));
    missing->render(s.g.get());
    EXPECT_EQ(s.UsedVertices(), 0u);
}

TEST_F(HUDSpellButtonTest, TheCoverAndTheCountdownShowTheTimeLeft)
{
    s.UseTestFonts();
    auto button = Button(0);
    button->state = 1;
    const struct
    {
        float timer;
        const wchar_t* countdown;
        float coverHeight;
    } rows[] = {{9.5f, L"10", 47.5f}, {5.0f, L"6", 25.0f}, {0.3f, L"1", 1.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timer);
        button->timer = row.timer;
        const size_t before = s.Quads().size();
        button->render(s.g.get());
        const std::vector<Quad> quads = s.Quads();
        ASSERT_EQ(quads.size(), before + 2);
        // The picture, centred and 70 wide.
        EXPECT_EQ(quads[before].x, 165.0f);
        EXPECT_EQ(quads[before].y, 275.0f);
        EXPECT_EQ(quads[before].width, 70.0f);
        EXPECT_EQ(quads[before].height, 50.0f);
        // The cooldown picture's top part from the picture's top-left corner.
        EXPECT_EQ(quads[before + 1].x, 165.0f);
        EXPECT_EQ(quads[before + 1].y, 275.0f);
        EXPECT_EQ(quads[before + 1].width, 60.0f);
        EXPECT_NEAR(quads[before + 1].height, row.coverHeight, 1e-4);
        const td_test::FixedFont::Draw& countdown = s.font32_2.draws.back();
        EXPECT_EQ(countdown.text, row.countdown);
        // Centred on (195, 300).
        EXPECT_FLOAT_EQ(countdown.x, 195.0f - 5.0f * float(countdown.text.size()));
        EXPECT_FLOAT_EQ(countdown.y, 290.0f);
    }
    // Ready: the picture alone, scaled by the hover.
    button->timer = 0.0f;
    button->state = 0;
    button->hoverScale = 0.9f;
    const size_t texts = s.font32_2.draws.size();
    const size_t before = s.Quads().size();
    button->render(s.g.get());
    const std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), before + 1);
    EXPECT_NEAR(quads.back().width, 63.0f, 1e-4);
    EXPECT_EQ(s.font32_2.draws.size(), texts);
}

TEST_F(HUDSpellButtonTest, AShortenedCooldownStartsTheCoverBelowFullHeight)
{
    auto button = Button(1);
    button->cast();
    EXPECT_EQ(button->timer, 25.0f);
    map->profile->setUpgradeLevel(7, 0);
    button->cast();
    EXPECT_FLOAT_EQ(button->timer, 20.0f);
    button->render(s.g.get());
    const std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), 2u);
    // 80 % of the cooldown picture's height, at the fitted scale.
    EXPECT_NEAR(quads[1].height, 40.0f, 1e-4);
}

TEST_F(HUDSpellButtonTest, TheTowerSpellIsDimWhileNoTowerStands)
{
    auto tower = Button(4);
    tower->render(s.g.get());
    std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].width, 60.0f);
    // Still clickable: the towers decide only the picture.
    EXPECT_TRUE(tower->isClick(200, 300));
    map->towers.push_back(nullptr); // a tower stands; what it is does not matter here
    tower->render(s.g.get());
    map->towers.clear();
    quads = s.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].width, 70.0f);
    // Another spell never dims.
    Button(0)->render(s.g.get());
    EXPECT_EQ(s.Quads().back().width, 70.0f);
}

TEST_F(HUDSpellButtonTest, ReadyAgainItGlintsOnceAndTheGlintGoesWithTheButton)
{
    auto button = Button(0);
    button->cast();
    ASSERT_NE(FramesUntilReady(*button, 700), -1);
    render::ParticleEmitter* glint = button->glint;
    ASSERT_NE(glint, nullptr);
    EXPECT_EQ(glint->GetState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(glint->GetPosition(), math::Point2<float>(200, 300));
    // A second reset while it plays moves the same glint.
    button->position = math::Point2<float>(10, 20);
    button->resetCD();
    EXPECT_EQ(button->glint, glint);
    EXPECT_EQ(glint->GetPosition(), math::Point2<float>(10, 20));
    // It ends after its 300 ms and is deleted.
    for (int i = 0; i < 30 && button->glint != nullptr; ++i)
        button->update(kStep);
    EXPECT_EQ(button->glint, nullptr);
    // One still playing goes with its button.
    button->resetCD();
    EXPECT_NE(button->glint, nullptr);
    button.reset();

    // Without the effect there is no glint, and nothing fails.
    delete render::ParticleSystem::sm_pInstance;
    auto plain = Button(0);
    plain->cast();
    plain->resetCD();
    EXPECT_EQ(plain->glint, nullptr);
    EXPECT_EQ(plain->state, 0);
}

TEST_F(HUDSpellButtonTest, ASpellWithoutItsPrototypeIsReadyAgainAtOnce)
{
    map->spellSet->spells[0]->protoId = 9999;
    auto button = Button(0);
    button->cast();
    EXPECT_EQ(button->state, 1);
    EXPECT_EQ(button->timer, 0.0f);
    button->update(kStep);
    EXPECT_EQ(button->state, 0);
    // Cooling down without a prototype to measure against, the cover takes
    // the whole picture.
    button->state = 1;
    button->timer = 3.0f;
    button->render(s.g.get());
    const std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].height, 50.0f);
}
