/*
 * Checks the main menu window, mostly against a small layout, string table and effects file
 * written for the test, and once against the bundled data. The menu reads all of these when it is
 * constructed, so a test changes them first and builds a menu afterwards. Strings and effects live
 * in process-wide singletons, which are deleted between tests so that one test's data does not
 * reach the next. Clicks go through buttonClickStr, which answers with a button's name, with
 * "profile" for the band at the bottom, or with an empty string.
 */
#include "LevelTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDMainMenu.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using td_test::LayoutLayer;
using td_test::LevelGame;

namespace {

// The big button on top, three small ones under it; "cloze" reaches from
// above the profile band into it.
const std::vector<LayoutLayer> kLayout = {
    {"art", 0, 0, 64, 64, 0},
    {"ru", 300, 10, 40, 20, 1},
    {"en", 300, 10, 40, 20, 1},
    {"de", 300, 10, 40, 20, 1},
    {"button/b2_normal", 0, 0, 280, 100},
    {"button/b2_over", 0, 0, 280, 100},
    {"button/b4_normal", 0, 0, 240, 60},
    {"button/b4_over", 0, 0, 240, 60},
    {"button/b2_play/pos", 372, 200, 280, 100, 0, false},
    {"button/b2_play/label", 380, 210, 260, 80, 0, false},
    {"button/b4_shop/pos", 392, 340, 240, 60, 0, false},
    {"button/b4_shop/label", 400, 345, 220, 50, 0, false},
    {"button/b4_options/pos", 392, 420, 240, 60, 0, false},
    {"button/b4_cloze/pos", 392, 700, 240, 60, 0, false},
    {"text/greet", 60, 724, 904, 40, 0, false},
};

// One "key;text" pair a line. The greeting is put together from greet_1, the player's name and
// greet_2; the bytes c2 a0 are a no-break space in UTF-8. The options and cloze buttons have no
// entry on purpose of the missing-label check.
const char* const kStrings = "greet_1;Hello,\xc2\xa0\ngreet_2;!\nunnamed_player;stranger\nb2_play;Play\nb4_shop;Shop\n";

// Two of the menu's four effects.
const char* const kSomeEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="menus">
    <emitter name="fog_01" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="blik_2" duration="1000" loop="1"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

// Gives each test a fresh game with the small layout, its strings and two fonts that can be told
// apart by address.
class HUDMainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(g.wd, "td/main_menu", kLayout);
        ASSERT_TRUE(g.wd.Write("td/strings.csv", kStrings));
        // Drops a table loaded earlier, so that the next lookup reads the strings file just
        // written.
        delete LocalStrings::sm_pInstance;
        td_test::LoadTestEffects();
        g.game.board.mFont80 = resource::ResPtr<render::Font>(&font80, nullptr);
        g.game.board.mFont42_3 = resource::ResPtr<render::Font>(&font42_3, nullptr);
    }
    void TearDown() override
    {
        // The fonts are members declared after the game, so they are destroyed before it. The
        // board must let go of them here, or it would be left holding pointers to dead fonts.
        g.game.board.mFont80.Release();
        g.game.board.mFont42_3.Release();
        delete LocalStrings::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    // A missing text gives "(none)", which keeps it apart from a text that is there but empty.
    std::wstring Text(const HUDWindow& w, const std::wstring& name)
    {
        for (const auto& value : w.textValues)
            if (value.first == name)
                return value.second;
        return L"(none)";
    }
    // Null when the layout has no such frame; the tests use the result unchecked, so they ask only
    // for names that kLayout contains.
    const TDFrameEntry* Frame(const HUDWindow& w, const std::wstring& name)
    {
        for (const TDFrameEntry* frame : w.frames)
            if (frame->name == name)
                return frame;
        return nullptr;
    }

    LevelGame g;
    td_test::FixedFont font80, font42_3;
};

} // namespace

TEST_F(HUDMainMenuTest, EachButtonFolderIsAButtonNamedByItsSecondPartAndTheBandBelowIsTheProfiles)
{
    HUDMainMenu menu;
    // The buttons are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(menu.menuButtons.size(), 4u);
    // Folder order: b2 before b4, then by name.
    const wchar_t* names[] = {L"play", L"cloze", L"options", L"shop"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(menu.menuButtons[i]->name, names[i]);
    // Labels by the whole folder name; the big font for the play button only.
    EXPECT_EQ(menu.menuButtons[0]->label, L"Play");
    EXPECT_EQ(menu.menuButtons[0]->font.Get(), &font80);
    EXPECT_EQ(menu.menuButtons[3]->label, L"Shop");
    EXPECT_EQ(menu.menuButtons[3]->font.Get(), &font42_3);
    // The string table has no b4_options, and a missing key shows as question marks instead of an
    // empty label.
    EXPECT_EQ(menu.menuButtons[2]->label, L"???");
    EXPECT_EQ(menu.menuButtons[2]->font.Get(), &font42_3);
    // The menu keeps its buttons in a list of its own; the general list of the window stays empty.
    EXPECT_TRUE(menu.buttons.empty());
    EXPECT_EQ(g.map->menuOrigin, L"mmenu");

    // Edges belong to a button here: play covers 372 to 652 across and 200 to 300 down, so both
    // corners hit and x = 371 misses. The cloze button spans 700 to 760, but the band takes over
    // from 721 and answers down to 1023. At y = 320 the click falls in the gap between play and
    // shop.
    const struct
    {
        int x, y;
        const wchar_t* name;
    } rows[] = {
        {500, 250, L"play"}, {372, 200, L"play"}, {652, 300, L"play"}, {500, 370, L"shop"}, {500, 450, L"options"},
        // Above the band the button answers; from 721 the band does, over
        // the button too, and anywhere across.
        {500, 720, L"cloze"}, {500, 721, L"profile"}, {5, 740, L"profile"}, {1000, 1023, L"profile"},
        {500, 1024, L"" /* below the band, and nothing there */},
        {100, 100, L""}, {500, 320, L""}, {371, 250, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(menu.buttonClickStr(row.x, row.y), row.name);
    }
}

TEST_F(HUDMainMenuTest, TheGreetingNamesTheCurrentPlayerOrAnUnnamedOne)
{
    // A fresh install: only the document's first profile, which has no name.
    ASSERT_EQ(g.map->profile->currentProfileName, L"");
    HUDMainMenu menu;
    EXPECT_EQ(Text(menu, L"greet"), L"Hello,\u00a0stranger!");
    // Checked first because at() throws when the key is absent.
    ASSERT_EQ(menu.textRects.count(L"greet"), 1u);
    EXPECT_EQ(menu.textRects.at(L"greet")->rect.y, 724.0f);

    g.map->profile->currentProfileName = L"Tess";
    // The name is put into the text only when the view is refreshed; changing the profile alone
    // leaves the old greeting standing.
    menu.updateView();
    EXPECT_EQ(Text(menu, L"greet"), L"Hello,\u00a0Tess!");
    // The refresh has to replace the greeting and not add a second one beside it.
    ASSERT_EQ(menu.textValues.size(), 1u);
}

TEST_F(HUDMainMenuTest, OnlyTheTitleFrameOfTheMapsLanguageIsShown)
{
    // The language is matched exactly: "EN" shows no title, just like "fr", which has no frame.
    // There is no fallback to another language.
    const struct
    {
        const wchar_t* language;
        bool ru, en, de;
    } rows[] = {
        {L"en", false, true, false}, {L"de", false, false, true}, {L"ru", true, false, false},
        {L"fr", false, false, false}, {L"EN", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(td_test::U(row.language));
        g.map->language = row.language;
        // A new menu for each row, since the title frame is picked during construction.
        HUDMainMenu menu;
        EXPECT_EQ(Frame(menu, L"ru")->visible, row.ru);
        EXPECT_EQ(Frame(menu, L"en")->visible, row.en);
        EXPECT_EQ(Frame(menu, L"de")->visible, row.de);
        EXPECT_TRUE(Frame(menu, L"art")->visible);
    }
}

TEST_F(HUDMainMenuTest, TheEffectsThatExistPlayInALoopWhereTheyBelongAndTheMissingOnesAreLeftOut)
{
    {
        // None of the four in this file: a menu without effects.
        HUDMainMenu menu;
        // The effects loaded by the fixture contain none that the menu asks for, and that must
        // leave the list empty rather than holding null entries.
        EXPECT_TRUE(menu.emitters.empty());
        menu.update(0.1f);
        menu.render(nullptr);
    }
    // The first menu is already destroyed at this point, so no emitter of the old system is still
    // in use when it goes.
    delete render::ParticleSystem::sm_pInstance;
    render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kSomeEffects, nullptr);
    HUDMainMenu menu;
    // Only effects that were found take a place in the list, so the two present ones are at 0 and
    // 1 whatever is missing between them.
    ASSERT_EQ(menu.emitters.size(), 2u);
    EXPECT_EQ(menu.emitters[0]->GetPosition(), math::Point2<float>(401.0f, 263.0f));
    EXPECT_EQ(menu.emitters[1]->GetPosition(), math::Point2<float>(509.0f, 100.0f));
    for (render::ParticleEmitter* emitter : menu.emitters)
        EXPECT_EQ(emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    // A loop outlasts its one-second interval.
    for (int i = 0; i < 90; ++i)
        menu.update(1.0f / 60.0f);
    for (render::ParticleEmitter* emitter : menu.emitters)
        EXPECT_EQ(emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
}

TEST_F(HUDMainMenuTest, WithoutButtonFoldersOnlyTheProfileBandAnswers)
{
    // Neither buttons nor a greeting are in this layout. The band still answers because its place
    // is fixed in the menu and not taken from the layout.
    td_test::WriteLayout(g.wd, "td/main_menu", {{"art", 0, 0, 64, 64, 0}});
    HUDMainMenu menu;
    EXPECT_TRUE(menu.menuButtons.empty());
    EXPECT_EQ(menu.buttonClickStr(500, 250), L"");
    EXPECT_EQ(menu.buttonClickStr(500, 750), L"profile");
}

TEST(HUDMainMenuBundled, OnAFreshInstallTheBundledMenuGreetsAnUnnamedTravellerAndShowsItsFourButtons)
{
    // Uses the bundled data instead of the fixture's files, so this test does its own clearing of
    // the string table, before the menu is built and again at the end.
    LevelGame g(LevelGame::kBundledData);
    delete LocalStrings::sm_pInstance;
    ASSERT_EQ(g.map->profile->currentProfileName, L"");
    HUDMainMenu menu;
    std::wstring greeting;
    for (const auto& value : menu.textValues)
        if (value.first == HUDMainMenu::kGreetText)
            greeting = value.second;
    EXPECT_EQ(greeting, L"Welcome,\u00a0traveller!  (change player)");
    ASSERT_EQ(menu.textRects.count(HUDMainMenu::kGreetText), 1u);
    // The greeting offers to change the player, and it is the band that answers such a click, so
    // the text must not start above it.
    EXPECT_GE(menu.textRects.at(HUDMainMenu::kGreetText)->rect.y, float(HUDMainMenu::kProfileBandTop));
    ASSERT_EQ(menu.menuButtons.size(), 4u);
    // The labels follow the order of the button list, not the order from top to bottom on the
    // screen.
    const wchar_t* labels[] = {L"Play", L"Quit", L"Options", L"Shop"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(menu.menuButtons[i]->label, labels[i]);
    // Keeps the bundled strings from being seen by a later test in the same process.
    delete LocalStrings::sm_pInstance;
}
