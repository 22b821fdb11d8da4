/*
 * Follows a level's money, kill chains, leaks and crystals through one counter. killScore() books
 * a reward and extends the chain, update() lets the chain's window run out and pays it, and also
 * moves the shown money towards the real one; the other calls book single sums. Since the window
 * is measured in frames, the tests step update() by the real frame length and count the calls. The
 * fixture links game and map both ways, so that the HUD texts can be read back from the map.
 */
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/map/TDScoreCounter.h"

#include "App/OSX/TickSchedule.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using td_test::HudText;
using td_test::MapFolder;

namespace {

constexpr float kFrame = app::kFrameStep;

// Runs the counter for whole frames of the real step.
void Frames(TDScoreCounter& counter, int n)
{
    // Steps one frame at a time, since the shown money moves by a limited amount per update().
    for (int i = 0; i < n; ++i)
        counter.update(kFrame);
}

// A map the game reaches, whose HUD shows the counter's figures.
class ScoreCounterTest : public ::testing::Test
{
protected:
    ScoreCounterTest() { game.setMap(&map); }
    // Runs before the members are destroyed, so the game lets go of the map while both still
    // exist.
    ~ScoreCounterTest() override { game.setMap(nullptr); }

    MapFolder wd;
    TDMap map;
    td_test::GameWithBoard game;
    TDScoreCounter& counter = *map.scoreCounter;
};

} // namespace

TEST(TDScoreCounter, ComboPayouts)
{
    // From 2 kills on the figures match 4/3 per kill rounded to the nearest whole: 5 gives 6.67
    // and so 7, 10 gives 13.33 and so 13. A single kill is no chain and pays nothing.
    const int expected[][2] = {{0, 0}, {1, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 7}, {10, 13}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(TDScoreCounter::comboPayout(e[0]), e[1]);
    }
}

TEST_F(ScoreCounterTest, AChainIsPaidOneSecondAfterItsLastKill)
{
    struct Case
    {
        int kills;
        int bonus;
    };
    for (const Case c : {Case{3, 4}, Case{2, 3}, Case{1, 0}}) {
        SCOPED_TRACE(c.kills);
        // resetScore() leaves comboTimer as it is, so a reset alone does not give each case the
        // same start.
        counter.resetScore();
        // A quiet second first, so that the chain starts afresh.
        Frames(counter, 61);
        for (int k = 0; k < c.kills; ++k) {
            counter.killScore(10, point2f(5.0f * k, 7.0f));
            // Half a second passes between kills and none after the last. With three kills the
            // last comes a full second after the first, so the chain holds only because each kill
            // starts the window anew.
            if (k + 1 < c.kills)
                Frames(counter, 30);
        }
        EXPECT_EQ(counter.comboCount, c.kills);
        EXPECT_EQ(counter.lastKillPos, point2f(5.0f * (c.kills - 1), 7.0f));
        // The window is 1.0 s: the 60th frame after the kill is still in it.
        Frames(counter, 60);
        EXPECT_EQ(counter.comboBonus, 0);
        Frames(counter, 1);
        EXPECT_EQ(counter.comboBonus, c.bonus);
        // For three kills that is 30 + 4 = 34. killTotal leaves the bonus out and stays at 30.
        EXPECT_EQ(counter.money, 10 * c.kills + c.bonus);
        EXPECT_EQ(counter.killTotal, 10 * c.kills);
        EXPECT_EQ(counter.comboCount, 0);
    }
}

TEST_F(ScoreCounterTest, AKillAfterTheWindowPaysTheChainAndStartsNone)
{
    // No frame passes between these two, so they form a chain of 2, worth 3.
    counter.killScore(1, point2f(1, 1));
    counter.killScore(1, point2f(2, 2));
    counter.comboTimer = 1.5f; // as if the counter had not run
    counter.killScore(1, point2f(3, 3));
    EXPECT_EQ(counter.comboBonus, 3);
    // The late kill's reward is booked, but it opens no chain and leaves the position of the last
    // chained kill in place.
    EXPECT_EQ(counter.comboCount, 0);
    EXPECT_EQ(counter.lastKillPos, point2f(2, 2));
    EXPECT_EQ(counter.money, 3 + 3);
}

TEST_F(ScoreCounterTest, ShownMoneyRunsToTheMoney)
{
    counter.money = 10;
    std::vector<int> shown;
    std::vector<std::wstring> texts;
    for (int i = 0; i < 5; ++i) {
        counter.update(kFrame);
        shown.push_back(counter.shownMoney);
        texts.push_back(HudText(map, L"text/coins"));
    }
    // With 10 or 6 to go the figure moves by 4, with 2 or 1 to go by 1, so it lands on the money
    // without passing it.
    EXPECT_EQ(shown, std::vector<int>({4, 8, 9, 10, 10}));
    EXPECT_EQ(texts, std::vector<std::wstring>({L"4", L"8", L"9", L"10", L"10"}));

    counter.money = 3;
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        counter.update(kFrame);
        shown.push_back(counter.shownMoney);
    }
    // Downwards likewise: 10 to 6 in one step, then one by one over the last 3.
    EXPECT_EQ(shown, std::vector<int>({6, 5, 4, 3}));
}

TEST_F(ScoreCounterTest, MoneyOperations)
{
    counter.money = 5;
    // The budget is added to the 5 already there, not set in its place.
    counter.startBudget(300);
    EXPECT_EQ(counter.budget, 300);
    EXPECT_EQ(counter.money, 305);
    EXPECT_EQ(counter.shownMoney, 305);
    // Shown at once, without telling the HUD.
    EXPECT_EQ(HudText(map, L"text/coins"), L"");

    counter.spend(400); // not checked
    EXPECT_EQ(counter.money, -95);
    EXPECT_EQ(counter.spent, 400);
    counter.addScore(-5);
    EXPECT_EQ(counter.money, -100);
    // The HUD shows the figure that runs toward the money.
    EXPECT_EQ(HudText(map, L"text/coins"), L"305");

    counter.hitTarget(3);
    counter.hitTarget(2);
    EXPECT_EQ(counter.leakDamage, 5);
    // leakCount counts the calls, leakDamage sums their amounts.
    EXPECT_EQ(counter.leakCount, 2);
}

TEST_F(ScoreCounterTest, SumsSaturateAtTheEndsOfTheIntRange)
{
    // A budget held to the int range, then more money: it stays at the top
    // instead of wrapping to a debt (undefined behaviour before).
    counter.startBudget(INT_MAX);
    counter.addScore(1);
    EXPECT_EQ(counter.money, INT_MAX);
    counter.killScore(INT_MAX, point2f(0.0f, 0.0f));
    EXPECT_EQ(counter.money, INT_MAX);
    EXPECT_EQ(counter.killTotal, INT_MAX);
    counter.killScore(1, point2f(0.0f, 0.0f));
    EXPECT_EQ(counter.killTotal, INT_MAX);
    // The shown money runs towards it from far below without overflowing.
    counter.shownMoney = INT_MIN + 1;
    Frames(counter, 1);
    EXPECT_EQ(counter.shownMoney, INT_MIN + 5);
    // Spending a negative sum adds it, and -INT_MIN does not fit an int, so the counter cannot
    // simply negate the price.
    counter.spend(INT_MIN);
    EXPECT_EQ(counter.money, INT_MAX);
    counter.money = INT_MIN;
    counter.spend(1);
    EXPECT_EQ(counter.money, INT_MIN);
    counter.hitTarget(INT_MAX);
    counter.hitTarget(INT_MAX);
    EXPECT_EQ(counter.leakDamage, INT_MAX);
    counter.reals = INT_MAX - 1;
    counter.addReals(5);
    EXPECT_EQ(counter.reals, INT_MAX);
    counter.spendReals(INT_MIN);
    EXPECT_EQ(counter.reals, INT_MAX);
}

TEST_F(ScoreCounterTest, CrystalsAreStoredInTheProfile)
{
    counter.addReals(4);
    EXPECT_EQ(counter.reals, 4);
    EXPECT_EQ(counter.levelReals, 4);
    EXPECT_EQ(HudText(map, L"text/crystals"), L"4");
    // Unlike spend(), a crystal price above the balance is refused whole: 4 stay.
    counter.spendReals(5);
    EXPECT_EQ(counter.reals, 4);
    counter.spendReals(4);
    EXPECT_EQ(counter.reals, 0);
    // levelReals is what the level brought in, so spending does not lower it.
    EXPECT_EQ(counter.levelReals, 4);
    EXPECT_EQ(map.profile->getGems(), 0);
    EXPECT_EQ(HudText(map, L"text/crystals"), L"0");
}

TEST_F(ScoreCounterTest, ResetZeroesTheLevelFieldsOnly)
{
    counter.startBudget(100);
    counter.addReals(7);
    counter.killScore(5, point2f(9, 9));
    counter.killScore(5, point2f(8, 8));
    counter.spend(3);
    counter.hitTarget(1);
    counter.comboTimer = 0.5f;
    counter.resetScore();
    EXPECT_EQ(counter.money, 0);
    EXPECT_EQ(counter.shownMoney, 0);
    EXPECT_EQ(counter.killTotal, 0);
    EXPECT_EQ(counter.comboBonus, 0);
    EXPECT_EQ(counter.comboCount, 0);
    EXPECT_EQ(counter.spent, 0);
    EXPECT_EQ(counter.levelReals, 0);
    EXPECT_EQ(counter.leakDamage, 0);
    EXPECT_EQ(counter.leakCount, 0);
    // These four outlive a reset: the crystals, the budget, the chain's timer and the last kill's
    // position.
    EXPECT_EQ(counter.reals, 7);
    EXPECT_EQ(counter.budget, 100);
    EXPECT_FLOAT_EQ(counter.comboTimer, 0.5f);
    EXPECT_EQ(counter.lastKillPos, point2f(8, 8));
}

TEST_F(ScoreCounterTest, LevelResult)
{
    // One kill worth 40: the result's kills field carries the summed rewards, not a number of
    // enemies.
    counter.killScore(40, point2f());
    counter.comboBonus = 6;
    map.gameMode = 2;
    struct Case
    {
        float lives;
        int bonus;
    };
    // The health bonus is 100 per life with the fraction dropped: 0.009 lives come to 0.9 and so
    // 0.
    for (const Case c : {Case{22.5f, 2250}, Case{0.009f, 0}, Case{25.0f, 2500}}) {
        map.lives = c.lives;
        const TDLevelResult result = counter.getLevelResult();
        EXPECT_EQ(result.healthBonus, c.bonus);
        EXPECT_EQ(result.kills, 40);
        EXPECT_EQ(result.combo, 6);
        EXPECT_EQ(result.mode, 2);
        EXPECT_EQ(result.stars + result.gems + result.high, 0);
        // The combo of 6 is reported but not added to the overall sum.
        EXPECT_EQ(result.overall(), 40 + c.bonus);
    }
}
