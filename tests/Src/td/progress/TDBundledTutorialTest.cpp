// The bundled tutorial on the bundled first level, headless, on a fresh
// profile: what each step asks for and how the chain goes on.
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"

#include "file/ImageContainer.h"
#include "layer/TextLayer.h"

#include <gtest/gtest.h>

using td_test::LevelGame;

namespace {

// The view's texts that say something. Headless, the game makes no
// images, so the step's pictures stand as empty text places too.
std::wstring ShownText(TDTutorial* tutorial)
{
    std::wstring shown;
    for (layer::Layer* layer : tutorial->textLayers) {
        const std::wstring& text = static_cast<layer::TextLayer*>(layer)->mText;
        if (!text.empty())
            shown += (shown.empty() ? L"" : L" | ") + text;
    }
    return shown;
}

} // namespace

TEST(TDBundledTutorial, TheFirstLevelTeachesBuildingCallingAWaveUpgradingAndASpell)
{
    LevelGame g(LevelGame::kBundledData);
    TDTutorial* tutorial = TDTutorial::Instance();
    ASSERT_EQ(tutorial->steps.size(), 4u);
    ASSERT_NE(tutorial->container, nullptr);
    // Every step's folder has its text place.
    for (const TDTutorialStep* step : tutorial->steps) {
        SCOPED_TRACE(step->id);
        EXPECT_NE(tutorial->container->GetImageInfo(step->showFolder + L"/text1"), nullptr);
        EXPECT_EQ(step->texts.size(), 1u);
    }

    // The first lesson waits until the level's unlock message is closed.
    g.map->gameMode = 1;
    g.map->episodeIndex = 0;
    g.map->levelIndex = 0;
    g.map->loadLevel();
    EXPECT_EQ(g.map->screenState, TDMap::kScreenUnlockMessage);
    EXPECT_FALSE(tutorial->shown);
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*g.map));
    // Build: the bar is blocked and one free spot allowed.
    EXPECT_TRUE(tutorial->shown);
    EXPECT_EQ(ShownText(tutorial), L"Press the marked spot and build a tower there.");
    EXPECT_EQ(g.map->highlightedSpot, 1);
    EXPECT_EQ(g.map->hud->uiBlocked, 2);
    EXPECT_EQ(g.map->gameSpeed, 1.0f);

    tutorial->postMessage(L"tower_built");
    EXPECT_EQ(g.map->highlightedSpot, -1);
    EXPECT_EQ(g.map->hud->uiBlocked, 0);
    EXPECT_EQ(ShownText(tutorial), L"Press the wave marker to call the next wave early for more gold.");
    tutorial->postMessage(L"wave_forced");
    EXPECT_FALSE(tutorial->shown);

    const int money = g.map->scoreCounter->money;
    tutorial->postMessage(L"wave_1_spawned_10");
    EXPECT_EQ(g.map->scoreCounter->money, money + 100);
    EXPECT_EQ(ShownText(tutorial), L"Press your tower, then the green up arrow to make it stronger.");
    tutorial->postMessage(L"tower_upgraded");
    EXPECT_EQ(ShownText(tutorial), L"Pick a spell in the tray below, then press the road to cast it.");
    const int gems = g.map->profile->getGems();
    tutorial->postMessage(L"spell_casted");
    EXPECT_FALSE(tutorial->shown);
    EXPECT_EQ(g.map->profile->getGems(), gems + 5);

    // Done for this profile: a restart shows nothing again.
    ASSERT_TRUE(g.map->gameRestart());
    g.map->loadLevel();
    EXPECT_FALSE(tutorial->shown);
    for (const TDTutorialStep* step : tutorial->steps)
        EXPECT_EQ(g.map->profile->getTutorialState(step->id), TDTutorialStep::kDone) << step->id;
}

TEST(TDBundledTutorial, ARestartBeforeTheFirstTowerStartsTheLessonAgain)
{
    LevelGame g(LevelGame::kBundledData);
    ASSERT_TRUE(g.PlayFirstLevel());
    TDTutorial* tutorial = TDTutorial::Instance();
    ASSERT_TRUE(tutorial->shown);
    g.map->loadLevel();
    // The lesson waits for the level's unlock message again.
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*g.map));
    EXPECT_TRUE(tutorial->shown);
    EXPECT_EQ(ShownText(tutorial), L"Press the marked spot and build a tower there.");
    EXPECT_EQ(g.map->highlightedSpot, 1);
}
