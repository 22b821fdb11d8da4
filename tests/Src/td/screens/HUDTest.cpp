#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDSpellButton.h"
#include "td/units/TDSpells.h"
#include "td/units/TDWaves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using td_test::JournalWindow;
using td_test::LayoutLayer;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The in-game bar: two background pieces listed against their draw index,
// the speed and option buttons (40 x 40 from x 600, 50 apart), a nested
// image the bar leaves alone, three spell slots and the four counters.
std::vector<LayoutLayer> BarLayout()
{
    std::vector<LayoutLayer> layers = {
        {"bar", 0, 688, 1024, 80, 3},
        {"bar_left", 0, 668, 200, 100, 1},
    };
    int x = 600;
    for (const char* name : {"play_btn", "play_btn_ac", "pause_btn", "pause_btn_ac", "speed_btn", "speed_btn_ac",
                             "options_btn", "options_btn_ac"}) {
        layers.push_back({std::string("button/") + name, x, 700, 40, 40});
        x += 50;
    }
    layers.push_back({"button/deep/nested", 0, 0, 10, 10});
    layers.push_back({"spell/s0", 220, 690, 70, 70, 0, false});
    layers.push_back({"spell/s1", 300, 690, 70, 70, 0, false});
    layers.push_back({"spell/s2", 380, 690, 70, 70, 0, false});
    for (const char* name : {"text/mana", "text/waves", "text/coins", "text/crystals"})
        layers.push_back({name, 20, 700, 100, 30, 0, false});
    return layers;
}

// The bar's layout and strings in the working folder, a map the game
// reaches (its HUD reads the bar), spells 0 to 4 of which 1 is locked and 2
// has no record.
class HUDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(s.wd, "td/ui", BarLayout());
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "game_wave;Wave\n"));
        ASSERT_TRUE(s.wd.Write("td/ammo_sheet.csv", "id;parent;cooldown\n3000;-1;10\n3001;-1;10\n3003;-1;10\n"));
        ASSERT_TRUE(s.wd.Write("td/unlocks.csv", "0;0;3000,3003\n"));
        delete LocalStrings::sm_pInstance;
        delete TDResources::sm_pInstance;
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
        const std::pair<int, int> spells[] = {{0, 3000}, {1, 3001}, {3, 3003}, {4, 3000}};
        for (const auto& spell : spells) {
            TDSpellProto* record = new TDSpellProto;
            record->spellIndex = spell.first;
            record->protoId = spell.second;
            record->image = testing_draw::MakeImage(s.r, "icon" + std::to_string(spell.first) + ".png", 70, 70);
            record->cooldownImage = testing_draw::MakeImage(s.r, "dim" + std::to_string(spell.first) + ".png", 70, 70);
            map->spellSet->spells.push_back(record);
        }
        map->screenState = TDMap::kScreenPlaying;
    }
    void TearDown() override
    {
        s.game.setMap(nullptr);
        map.reset();
        delete LocalStrings::sm_pInstance;
        delete TDResources::sm_pInstance;
    }

    HUD& Hud() { return *map->hud; }
    JournalWindow* Window(const std::string& name)
    {
        JournalWindow* window = new JournalWindow(&journal, name);
        Hud().addWindow(window);
        return window;
    }
    // Every spell the level offers, as the level load asks for them.
    void AddSpells()
    {
        for (int spell = 0; spell < TDMap::kSpellSlots; ++spell)
            Hud().addSpell(spell);
    }

    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(HUDTest, TheBarReadsItsLayoutItsOwnWay)
{
    HUD& hud = Hud();
    // Listing order, not the draw index, and no names.
    ASSERT_EQ(hud.frames.size(), 2u);
    EXPECT_EQ(hud.frames[0]->rect.width, 1024.0f);
    EXPECT_EQ(hud.frames[1]->rect.width, 200.0f);
    EXPECT_TRUE(hud.frames[0]->name.empty());
    // Only the buttons directly in "button".
    ASSERT_EQ(hud.buttons.size(), 8u);
    EXPECT_EQ(hud.buttons[0]->name, L"play_btn");
    EXPECT_EQ(hud.getButton(L"nested"), nullptr);
    ASSERT_EQ(hud.spellSlots.size(), 3u);
    EXPECT_EQ(hud.spellSlots[1]->name, L"s1");
    EXPECT_EQ(hud.spellSlots[1]->image, nullptr);
    // Counters keyed by their full names.
    EXPECT_EQ(hud.textRects.count(L"text/mana"), 1u);
    EXPECT_EQ(hud.textRects.count(L"mana"), 0u);
    EXPECT_EQ(hud.textRects.size(), 4u);
    EXPECT_EQ(hud.font.Get(), s.game.board.mFont42_3.Get());
    // The map's speed buttons took their looks from it.
    EXPECT_FALSE(hud.getButton(L"options_btn_ac")->visible);
}

TEST_F(HUDTest, CountersShowLivesWavesMoneyAndCrystals)
{
    HUD& hud = Hud();
    map->lives = 12.5f;
    map->maxLives = 25.0f;
    hud.doUpdateHealth();
    EXPECT_EQ(td_test::HudText(*map, HUD::kLivesText), L"12.5/25");

    map->waveSet->clear();
    for (int i = 0; i < 10; ++i) {
        TDWaveProto* wave = new TDWaveProto;
        wave->mobs.push_back(new TDMobRec(wave));
        map->waveSet->waves.push_back(wave);
    }
    ASSERT_EQ(map->waveSet->totalWaves(), 10);
    const std::pair<int, const wchar_t*> waves[] = {
        {0, L"Wave 1/10"}, {1, L"Wave 2/10"}, {9, L"Wave 10/10"}, {10, L"Wave 10/10"}};
    for (const auto& w : waves) {
        SCOPED_TRACE(w.first);
        map->waveSet->completedWaves = w.first;
        hud.doUpdateWaves();
        EXPECT_EQ(td_test::HudText(*map, HUD::kWavesText), w.second);
    }

    map->scoreCounter->money = 500;
    map->scoreCounter->shownMoney = 120;
    map->scoreCounter->reals = 33;
    hud.doUpdateMoney();
    hud.doUpdateGems();
    EXPECT_EQ(td_test::HudText(*map, HUD::kMoneyText), L"120");
    EXPECT_EQ(td_test::HudText(*map, HUD::kCrystalsText), L"33");
    // Set once each, in the order first set.
    ASSERT_EQ(hud.textValues.size(), 4u);
    EXPECT_EQ(hud.textValues[0].first, HUD::kLivesText);
}

TEST_F(HUDTest, SpellButtonsTakeTheFreeSlotsOfUnlockedSpells)
{
    HUD& hud = Hud();
    AddSpells();
    // Spell 1 is locked and spell 2 has no record; 0, 3 and 4 fill the
    // three slots.
    ASSERT_EQ(hud.spellButtons.size(), 3u);
    const struct
    {
        int spellIndex;
        const wchar_t* slot;
        float x;
    } rows[] = {{0, L"s0", 255.0f}, {3, L"s1", 335.0f}, {4, L"s2", 415.0f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const HUDSpellButton* button = static_cast<const HUDSpellButton*>(hud.spellButtons[i]);
        EXPECT_EQ(button->spellIndex, rows[i].spellIndex);
        EXPECT_EQ(button->name, rows[i].slot);
        EXPECT_EQ(button->index, i);
        EXPECT_EQ(button->position, math::Point2<float>(rows[i].x, 725.0f));
    }
    // No slot left.
    hud.addSpell(0);
    EXPECT_EQ(hud.spellButtons.size(), 3u);
    // A reset makes every spell ready without a glint.
    hud.spellButtons[1]->state = 1;
    hud.spellButtons[1]->timer = 4.0f;
    hud.reset();
    EXPECT_EQ(hud.spellButtons[1]->state, 0);
    EXPECT_EQ(hud.spellButtons[1]->timer, 0.0f);
    EXPECT_EQ(static_cast<HUDSpellButton*>(hud.spellButtons[1])->glint, nullptr);
    hud.clearSpells();
    EXPECT_TRUE(hud.spellButtons.empty());
}

TEST_F(HUDTest, WindowsPushedDuringInputJoinTheStackAfterTheNextUpdate)
{
    HUD& hud = Hud();
    Window("menu");
    EXPECT_TRUE(hud.windows.empty());
    // Not yet stacked: not drawn, not asked.
    hud.renderWindows(s.g.get(), 0);
    hud.mouseUp(1, 2);
    EXPECT_TRUE(journal.empty());
    hud.update(kStep);
    ASSERT_EQ(hud.windows.size(), 1u);
    // It joined at the end of the update: its first update is the next one.
    EXPECT_TRUE(journal.empty());
    hud.update(kStep);
    hud.renderWindows(s.g.get(), 0);
    hud.renderWindows(s.g.get(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu update", "menu render"}));
    // A pop before the next update removes the window below the new one.
    Window("dialog");
    journal.clear();
    hud.pop();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu deleted"}));
    EXPECT_TRUE(hud.windows.empty());
    hud.update(kStep);
    ASSERT_EQ(hud.windows.size(), 1u);
    hud.pop();
    hud.pop();
}

TEST_F(HUDTest, EndedWindowsGetOnKillBeforeAnyIsDeletedAndTheirPushesJoinAtOnce)
{
    HUD& hud = Hud();
    JournalWindow* splash = Window("splash");
    JournalWindow* other = Window("other");
    Window("stays");
    hud.update(kStep);
    journal.clear();
    splash->endOnUpdate = true;
    other->endOnUpdate = true;
    // The splash opens the menu as it ends, as the splash screens do.
    splash->onKillPush = [this] { Window("menu"); };
    hud.update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"splash update", "other update", "stays update", "splash onKill",
                                                 "other onKill", "splash deleted", "other deleted"}));
    ASSERT_EQ(hud.windows.size(), 2u);
    journal.clear();
    hud.renderWindows(s.g.get(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"stays render", "menu render"}));
}

TEST_F(HUDTest, OnlyTheTopWindowGetsPressesButEveryWindowGetsKeysAndTheWheel)
{
    HUD& hud = Hud();
    Window("bottom");
    JournalWindow* top = Window("top");
    top->drawGroup = 1;
    hud.update(kStep);
    journal.clear();
    hud.mouseDown(3, 4);
    hud.mouseUp(5, 6);
    hud.mouseMove(7, 8);
    hud.mouseWheel(-120);
    hud.onKeyChar(L'a');
    hud.onKeyDown(input::KeyEscape);
    hud.updateTopView();
    hud.renderWindows(s.g.get(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"top down 3,4", "top up 5,6", "top move 7,8", "bottom wheel -120",
                                                 "top wheel -120", "bottom char 97", "top char 97", "bottom key 27",
                                                 "top key 27", "top view", "top render"}));
    EXPECT_EQ(hud.mouseX, 7);
}

TEST_F(HUDTest, WithAnyWindowStackedTheBarAndTheSpellsTakeNoClicks)
{
    HUD& hud = Hud();
    AddSpells();
    // The play button is hidden at speed 1: counted by index, not by name.
    EXPECT_EQ(hud.buttonClick(620, 720), 0);
    EXPECT_EQ(hud.buttonClickStr(620, 720), L"");
    EXPECT_EQ(hud.buttonClickStr(720, 720), L"pause_btn");
    EXPECT_EQ(hud.buttonClick(255, 725), 0);
    EXPECT_EQ(hud.buttonClickStr(255, 725), L"s0");
    EXPECT_EQ(hud.buttonClick(335, 725), 1);

    JournalWindow* bottom = Window("bottom");
    JournalWindow* top = Window("top");
    hud.update(kStep);
    EXPECT_EQ(hud.buttonClick(620, 720), -1);
    EXPECT_EQ(hud.buttonClickStr(720, 720), L"");
    EXPECT_EQ(hud.buttonClick(255, 725), -1);
    EXPECT_EQ(hud.buttonClickStr(255, 725), L"");
    // Indexes come from the windows top down; names from the top one only.
    bottom->clickIndex = 4;
    bottom->clickName = L"under";
    EXPECT_EQ(hud.buttonClick(0, 0), 4);
    EXPECT_EQ(hud.buttonClickStr(0, 0), L"");
    top->clickIndex = 2;
    top->clickName = L"ok";
    EXPECT_EQ(hud.buttonClick(0, 0), 2);
    EXPECT_EQ(hud.buttonClickStr(0, 0), L"ok");
}

TEST_F(HUDTest, ACoolingSpellAnswersMinusTwoAndItsNameGivesWayToTheBar)
{
    HUD& hud = Hud();
    AddSpells();
    HUDSpellButton* spell = static_cast<HUDSpellButton*>(hud.spellButtons[0]);
    spell->cast();
    EXPECT_EQ(hud.buttonClick(255, 725), HUD::kSpellCoolingDown);
    EXPECT_EQ(hud.buttonClickStr(255, 725), L"");
    // A bar button under the cooling spell is asked instead.
    TDButtonFrame* under = td_test::AddBarButton(*map, L"under_spell", 240, 710, 30, 30);
    EXPECT_EQ(hud.buttonClickStr(255, 725), L"under_spell");
    // The index comes from the bar first, visible or not.
    under->visible = false;
    EXPECT_EQ(hud.buttonClick(255, 725), static_cast<int>(hud.buttons.size()) - 1);
}

TEST_F(HUDTest, TheBarIsNotDrawnUnderTheMenusThatCoverIt)
{
    HUD& hud = Hud();
    AddSpells();
    const struct
    {
        int state;
        bool drawn;
    } rows[] = {{TDMap::kScreenPlaying, true},      {TDMap::kScreenShop, true},
                {TDMap::kScreenPause, true},        {TDMap::kScreenEpisodeSelect, false},
                {TDMap::kScreenLevelSelect, false}, {TDMap::kScreenMainMenu, false},
                {TDMap::kScreenSplashes, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        map->screenState = row.state;
        const unsigned before = s.UsedVertices();
        s.g->SetBlend(render::BLEND_NONE);
        s.g->SetColor(render::Color::Black);
        hud.render(s.g.get());
        // Three spells, two background pieces and the visible buttons (the
        // speed buttons' normal and active looks, one options look).
        unsigned visibleButtons = 0;
        for (const TDFrameEntry* button : hud.buttons)
            visibleButtons += button->visible ? 1 : 0;
        EXPECT_EQ((s.UsedVertices() - before) / 4, row.drawn ? 3 + 2 + visibleButtons : 0u);
        EXPECT_EQ(s.g->mColor, render::Color::White);
        EXPECT_EQ(s.g->mState.mBlend, render::BLEND_ALPHA);
    }
}

TEST_F(HUDTest, TheHUDGoesWithItsWindowsAndThoseStillWaiting)
{
    Window("stacked");
    Hud().update(kStep);
    Window("waiting");
    journal.clear();
    s.game.setMap(nullptr);
    map.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"stacked deleted", "waiting deleted"}));
}
