// The screen router around the upgrade shop, with the bundled data: the
// result window's "done" opens the shop with its return button, a click on
// the first plate's drawn buy button buys, and "return_ac" goes on to the
// next level; opened from the level or episode select, "back_ac" returns
// there.
#include "LevelTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDShopPlate.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDTabs.h"

#include "base/ImageInfo.h"
#include "file/ImageContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using td_test::LevelGame;

class TDMapShopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<LevelGame>(LevelGame::kBundledData);
        game->SwitchTutorialOff();
        ASSERT_TRUE(game->PlayFirstLevel());
        map = game->map.get();
        game->Frames(1);
    }
    void TearDown() override
    {
        HUDShopWindow::back_to.clear();
        game.reset();
    }

    void Click(int x, int y)
    {
        map->leftMouseDown(x, y);
        map->leftMouseUp(x, y);
    }
    // The top screen once the pushed ones have joined.
    HUDShopWindow* Shop()
    {
        game->Frames(1);
        return map->hud->windows.empty() ? nullptr : dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
    }
    // The centre of a layout picture of the shop.
    static math::Point2<float> Centre(HUDShopWindow& shop, const wchar_t* name)
    {
        const base::ImageInfo* info = shop.layoutContainer->GetImageInfo(name);
        EXPECT_NE(info, nullptr) << td_test::U(name);
        if (info == nullptr)
            return math::Point2<float>(-100, -100);
        const math::Rect<float>& r = info->mPixelRect;
        return math::Point2<float>(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }
    // A stand-in for the result window that reports name at every point.
    void ResultReports(const std::wstring& name)
    {
        map->hud->clearWindows();
        td_test::JournalWindow* result = new td_test::JournalWindow(&journal, "result");
        result->clickName = name;
        map->hud->addWindow(result);
        game->Frames(1);
    }

    std::unique_ptr<LevelGame> game;
    TDMap* map = nullptr;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(TDMapShopTest, AfterAWinTheShopSellsAndReturnsToTheNextLevel)
{
    map->winLevel();
    ASSERT_EQ(map->screenState, TDMap::kScreenWon);
    ASSERT_EQ(map->levelOutcome, TDMap::kOutcomeVictory);
    ResultReports(L"done");
    map->scoreCounter->reals = 10;
    map->profile->setGems(10);
    Click(10, 10);
    EXPECT_EQ(map->screenState, TDMap::kScreenShop);
    EXPECT_EQ(HUDShopWindow::back_to, L"game");
    HUDShopWindow* shop = Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(map->hud->windows.size(), 1u);
    EXPECT_TRUE(shop->getButton(L"return_ac")->visible);
    EXPECT_FALSE(shop->getButton(L"back_ac")->visible);

    // The bundled first section: the first plate is the first upgrade;
    // a click on its drawn buy button buys its first step.
    ASSERT_FALSE(shop->plates.empty());
    EXPECT_EQ(shop->plates[0]->upgradeId, 1);
    const math::Point2<float> buy = Centre(*shop, L"item_plate/buy_ac");
    Click(int(buy.x), int(buy.y));
    EXPECT_EQ(map->profile->getStoredUpgradeLevel(1), 0);
    EXPECT_EQ(map->scoreCounter->reals, 0);
    // The bundled section scrolls: more than four plates.
    EXPECT_GT(shop->plates.size(), 4u);
    EXPECT_TRUE(shop->scrollBar->enabled);

    // "return_ac" after a win: the next level of the episode.
    const math::Point2<float> back = Centre(*shop, L"button/return_ac");
    Click(int(back.x), int(back.y));
    EXPECT_EQ(map->levelIndex, 1);
    EXPECT_EQ(map->levelOutcome, -1);
    game->Frames(1);
    for (const HUDWindow* window : map->hud->windows)
        EXPECT_EQ(dynamic_cast<const HUDShopWindow*>(window), nullptr);
}

TEST_F(TDMapShopTest, AfterALossReturnRestartsTheLevel)
{
    map->failLevel();
    ASSERT_EQ(map->screenState, TDMap::kScreenLost);
    ResultReports(L"close");
    Click(10, 10);
    HUDShopWindow* shop = Shop();
    ASSERT_NE(shop, nullptr);
    const math::Point2<float> back = Centre(*shop, L"button/return_ac");
    Click(int(back.x), int(back.y));
    EXPECT_EQ(map->levelIndex, 0);
    // The restarted level announces what it unlocks again before play.
    EXPECT_TRUE(td_test::AnswerUnlockMessage(*map));
    EXPECT_EQ(map->levelOutcome, -1);
}

TEST_F(TDMapShopTest, TheSelectsOpenTheShopAndItsBackButtonReturnsToThem)
{
    const struct
    {
        int state;
        const wchar_t* button;
        const wchar_t* backTo;
    } rows[] = {
        {TDMap::kScreenLevelSelect, L"upgrade", L"levels"},
        {TDMap::kScreenEpisodeSelect, L"shop", L"episodes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(td_test::U(row.button));
        map->hud->clearWindows();
        map->episodeIndex = 0;
        if (row.state == TDMap::kScreenLevelSelect)
            map->hud->doLevelSelect();
        else
            map->hud->doEpisodeSelect();
        game->Frames(1);
        ASSERT_EQ(map->hud->windows.size(), 1u);
        HUDWindow* select = map->hud->windows.back();
        const TDFrameEntry* button = select->getButton(row.button);
        ASSERT_NE(button, nullptr);
        Click(int(button->rect.x + button->rect.width / 2), int(button->rect.y + button->rect.height / 2));
        EXPECT_EQ(map->screenState, TDMap::kScreenShop);
        EXPECT_EQ(HUDShopWindow::back_to, row.backTo);
        HUDShopWindow* shop = Shop();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(map->hud->windows.size(), 1u);
        EXPECT_FALSE(shop->getButton(L"return_ac")->visible);
        const math::Point2<float> back = Centre(*shop, L"button/back_ac");
        Click(int(back.x), int(back.y));
        EXPECT_EQ(map->screenState, row.state);
        game->Frames(1);
        ASSERT_EQ(map->hud->windows.size(), 1u);
        EXPECT_EQ(dynamic_cast<HUDShopWindow*>(map->hud->windows.back()), nullptr);
    }
}

TEST_F(TDMapShopTest, AfterALevelBackLeadsNowhere)
{
    map->hud->doShop(0);
    HUDShopWindow::back_to = L"game";
    HUDShopWindow* shop = Shop();
    ASSERT_NE(shop, nullptr);
    const math::Point2<float> back = Centre(*shop, L"button/back_ac");
    Click(int(back.x), int(back.y));
    EXPECT_EQ(map->screenState, TDMap::kScreenShop);
    game->Frames(1);
    EXPECT_EQ(map->hud->windows.size(), 1u);
    EXPECT_EQ(map->hud->windows.back(), shop);
}

TEST_F(TDMapShopTest, FromTheMainMenuBackReturnsToIt)
{
    map->hud->clearWindows();
    map->hud->doShop(0);
    HUDShopWindow::back_to = L"mmenu";
    HUDShopWindow* shop = Shop();
    ASSERT_NE(shop, nullptr);
    const math::Point2<float> back = Centre(*shop, L"button/back_ac");
    Click(int(back.x), int(back.y));
    EXPECT_EQ(map->screenState, TDMap::kScreenMainMenu);
    game->Frames(1);
    ASSERT_EQ(map->hud->windows.size(), 1u);
    EXPECT_EQ(dynamic_cast<HUDShopWindow*>(map->hud->windows.back()), nullptr);
}
