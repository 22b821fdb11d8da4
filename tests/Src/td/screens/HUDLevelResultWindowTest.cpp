/*
 * Checks the window shown when a level ends: the stars and crystals it awards, what it stores in
 * the profile, and how it counts the scores up on screen. Building the window already settles the
 * result, so the tests set the map's outcome first, through End, and then look at the texts, the
 * crystal total and the saved file. Results build up in the same map and profile within a test, so
 * the order of the End calls matters. The animation moves on only through update and render.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUDLevelResultWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using td_test::LayoutLayer;

namespace {

constexpr float kStep = 1.0f / 60.0f;

const std::vector<LayoutLayer> kLayout = {
    {"back_win", 100, 100, 400, 300, 0}, {"star0", 150, 120, 40, 40, 1}, {"star1", 200, 120, 40, 40, 2},
    {"star2", 250, 120, 40, 40, 3},      {"button/done", 300, 500, 60, 40}, {"button/restart", 400, 500, 60, 40},
    {"text/gems", 100, 400, 300, 30, 0, false}, {"text/bestScore", 100, 440, 300, 30, 0, false},
    {"text/killScore", 100, 200, 300, 30, 0, false}, {"text/goldBonus", 100, 240, 300, 30, 0, false},
    {"text/lifeBonus", 100, 280, 300, 30, 0, false}, {"text/totalScore", 100, 320, 300, 30, 0, false},
};

std::wstring TextOf(const HUDWindow& w, const std::wstring& name)
{
    for (const auto& value : w.textValues)
        if (value.first == name)
            return value.second;
    // A marker of its own for a missing entry, since an empty text is a valid value: goldBonus is
    // expected to be empty below.
    return L"(none)";
}

bool Shown(const HUDWindow& w, const std::wstring& name)
{
    for (const TDFrameEntry* frame : w.frames)
        if (frame->name == name)
            return frame->visible;
    // A name without a frame counts as hidden, so a true answer also proves that the frame exists.
    return false;
}

class HUDLevelResultWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        td_test::WriteLayout(s.wd, "td/ui_levelresult", kLayout);
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "gems;Crystals\ngame_best_score;Best \ngame_kill_score;Kills \n"
                                                 "game_life_bonus;Lives\ngame_total_score;Total\n"));
        // Both singletons are dropped so that no strings or tutorial state from an earlier test
        // reach this one.
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
        // With three levels, stars on levels 0 to 2 complete the episode, which the bonus test
        // relies on.
        map->episodes[0].levelCount = 3;
        map->gameMode = 1;
        // Crystals start from zero, so the totals checked later are exactly what the windows paid.
        map->scoreCounter->reals = 0;
    }
    void TearDown() override
    {
        s.game.setMap(nullptr);
        map.reset();
        delete TDTutorial::sm_pInstance;
        delete LocalStrings::sm_pInstance;
    }

    // The level ends with these lives of 25 and kills.
    std::unique_ptr<HUDLevelResultWindow> End(bool won, float lives, int kills, int level = 0)
    {
        // All of the map's fields are set before the window is built, because its constructor
        // reads them and pays and stores the result. A call whose return value is dropped
        // therefore still counts as a finished level.
        map->screenState = won ? TDMap::kScreenWon : TDMap::kScreenLost;
        map->levelIndex = level;
        map->lives = lives;
        map->maxLives = 25.0f;
        map->scoreCounter->killTotal = kills;
        return std::make_unique<HUDLevelResultWindow>();
    }
    int StoredStars(int level = 0)
    {
        // The result comes back as an owning raw pointer, so it is wrapped here to be freed. The
        // lookup is fixed to episode 0 and mode 1, the mode chosen in SetUp.
        std::unique_ptr<TDLevelResult> r(map->profile->getLevelResult(0, level, 1));
        return r->stars;
    }
    std::string SavedProfiles()
    {
        // Reads the file on disk and not the profile in memory, so a match proves that the result
        // was really saved.
        return testing_support::ReadFile(td_test::U(file::Profiles::Instance()->GetFilePath()));
    }

    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
};

} // namespace

TEST(HUDLevelResultStars, StarsByTheShareOfLivesLeftAndCrystalsByTheGain)
{
    const struct
    {
        float lives, maxLives;
        bool won;
        int stars;
    } rows[] = {
        {25, 25, true, 3}, {24, 25, true, 2}, {12.5f, 25, true, 2}, {12, 25, true, 1}, {0.5f, 25, true, 1},
        // Extra lives above the start are a full win.
        {27, 25, true, 3},
        // A loss earns nothing, whatever lives it shows.
        {20, 25, false, 0}, {0, 25, false, 0},
    };
    // Half the lives is still enough for two stars: 12.5 of 25 gives 2, while 12 of 25 (0.48)
    // gives 1. Three need the full count, as 24 of 25 gives only 2.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.lives) + (row.won ? " won" : " lost"));
        EXPECT_EQ(HUDLevelResultWindow::starsFor(row.lives, row.maxLives, row.won), row.stars);
    }
    // Rows are the new stars, columns the stored ones. One, two and three stars are worth 5, 10
    // and 20 in all, and only the gain is paid: three after one gives 20 - 5 = 15, and a worse
    // result gives 0, never a negative amount.
    const int crystals[4][4] = {{0, 0, 0, 0}, {5, 0, 0, 0}, {10, 5, 0, 0}, {20, 15, 10, 0}};
    for (int stars = 0; stars <= 3; ++stars)
        for (int stored = 0; stored <= 3; ++stored) {
            SCOPED_TRACE(std::to_string(stars) + " after " + std::to_string(stored));
            EXPECT_EQ(HUDLevelResultWindow::starCrystals(stars, stored), crystals[stars][stored]);
        }
}

TEST_F(HUDLevelResultWindowTest, AFirstWinPaysAndStoresAReplayPaysNothingALossNothing)
{
    {
        std::unique_ptr<HUDLevelResultWindow> w = End(true, 25, 340);
        EXPECT_TRUE(Shown(*w, L"star0") && Shown(*w, L"star1") && Shown(*w, L"star2"));
        EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 20");
        // The total is 340 for the kills plus 2500 for full lives. The label's trailing space in
        // the strings file does not reach the screen.
        EXPECT_EQ(TextOf(*w, L"bestScore"), L"Best2840");
        EXPECT_EQ(map->scoreCounter->reals, 20);
        const std::string saved = SavedProfiles();
        EXPECT_NE(saved.find("stars=\"3\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("healthBonus=\"2500\""), std::string::npos);
        EXPECT_NE(saved.find("high=\"2840\""), std::string::npos);
        EXPECT_NE(saved.find("<gems amount=\"20\""), std::string::npos);
    }
    {
        // The same stars again: nothing; the stored best stays the best.
        std::unique_ptr<HUDLevelResultWindow> w = End(true, 25, 100);
        // This run scores only 100 + 2500 = 2600, below the stored 2840.
        EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 0");
        EXPECT_EQ(TextOf(*w, L"bestScore"), L"Best2840");
        EXPECT_EQ(map->scoreCounter->reals, 20);
    }
    {
        std::unique_ptr<HUDLevelResultWindow> w = End(false, 20, 50, 1);
        EXPECT_FALSE(Shown(*w, L"star0"));
        EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 0");
        EXPECT_EQ(map->scoreCounter->reals, 20);
        EXPECT_EQ(StoredStars(1), 0);
    }
    // One star, then three: 5, then 15.
    End(true, 10, 0, 2);
    // 10 of 25 lives is one star, so 5 is added to the 20 from level 0.
    EXPECT_EQ(map->scoreCounter->reals, 25);
    End(true, 25, 0, 2);
    EXPECT_EQ(map->scoreCounter->reals, 40);
    EXPECT_EQ(StoredStars(2), 3);
}

TEST_F(HUDLevelResultWindowTest, TheEpisodeBonusIsPaidOnceAtTheFirstResultThatFindsEveryLevelStarred)
{
    End(true, 25, 0, 0);
    End(true, 25, 0, 1);
    // The last level is stored after the check: its own result pays no bonus.
    std::unique_ptr<HUDLevelResultWindow> w = End(true, 25, 0, 2);
    EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 20");
    // Event numbers run one ahead of the episode index: episode 0 has event 1, and episode 7 below
    // has event 8.
    EXPECT_FALSE(map->profile->checkEvent(1));
    // The next result in the episode, even a loss, pays it once.
    w = End(false, 0, 0, 0);
    // A loss earns no star crystals, so the whole 100 is the bonus.
    EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 100");
    EXPECT_TRUE(map->profile->checkEvent(1));
    EXPECT_NE(SavedProfiles().find("event1=\"1\""), std::string::npos);
    w = End(false, 0, 0, 0);
    EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 0");
    // Episodes past the sixth have their event too.
    map->episodes[7].levelCount = 1;
    map->episodeIndex = 7;
    End(true, 25, 0, 0);
    w = End(false, 0, 0, 0);
    EXPECT_EQ(TextOf(*w, L"gems"), L"Crystals: 100");
    EXPECT_TRUE(map->profile->checkEvent(8));
}

TEST_F(HUDLevelResultWindowTest, TheWindowGrowsInThenCountsTheScoresUpPhaseByPhase)
{
    std::unique_ptr<HUDLevelResultWindow> w = End(true, 25, 340);
    EXPECT_EQ(w->scale, 0.0f);
    int frames = 0;
    // A frame is an update followed by a render, and the counted texts are read only after both.
    auto frame = [&]() {
        w->update(kStep);
        w->render(s.g.get());
        ++frames;
    };
    // The limits on frames keep a window that never changes phase from hanging the test.
    while (w->phase == 0 && frames < 100)
        frame();
    // Grows in at 4 a second for a quarter of a second, drawn half opaque.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(w->phase, 1);
    frame();
    EXPECT_EQ(w->scale, 1.0f);
    // Half way through the kill count.
    while (w->time < 0.5f)
        frame();
    const std::wstring half = TextOf(*w, L"killScore");
    // Summed steps of 1/60 may reach 0.5 at the 30th or only at the 31st frame. That gives 340 *
    // 30/60 = 170 or 340 * 31/60 = 175.7, shown as 176, so both are accepted.
    EXPECT_TRUE(half == L"Kills170" || half == L"Kills176") << td_test::U(half);
    while (w->phase != 5 && frames < 1000)
        frame();
    EXPECT_EQ(TextOf(*w, L"killScore"), L"Kills340");
    EXPECT_EQ(TextOf(*w, L"lifeBonus"), L"Lives2500");
    EXPECT_EQ(TextOf(*w, L"totalScore"), L"Total2840");
    // 0.25 s, then three phases of a second, each strict test a frame late.
    EXPECT_EQ(frames, 16 + 3 * 61);
}

TEST_F(HUDLevelResultWindowTest, WithoutKillsTheKillPhaseLastsOneFrame)
{
    std::unique_ptr<HUDLevelResultWindow> w = End(true, 25, 0);
    // The loop stops right after the frame that enters phase 1, so the kill phase has been drawn
    // once but not yet updated.
    while (w->phase == 0) {
        w->update(kStep);
        w->render(s.g.get());
    }
    // Its one frame shows the label and 0.
    EXPECT_EQ(TextOf(*w, L"killScore"), L"Kills0");
    w->update(kStep);
    EXPECT_EQ(w->phase, 2);
    w->render(s.g.get());
    // Without a combo the gold line stays empty and does not show a label with 0.
    EXPECT_EQ(TextOf(*w, L"goldBonus"), L"");
    // No combo to wait for: straight on to the life bonus.
    w->update(kStep);
    EXPECT_EQ(w->phase, 3);
    w->render(s.g.get());
    // The life count has just begun, so it shows 0 even though full lives will bring it to 2500.
    EXPECT_EQ(TextOf(*w, L"lifeBonus"), L"Lives0");
}
