/*
 * Keeps the level's money, kill chain and crystals, and tells the head-up display and the profile
 * when they change. Sums go through td::SaturatedSum, since reward series and refunds may approach
 * the int limits. A kill only counts towards its chain; the bonus is booked by payChain, which
 * update calls once the window runs out. A level starts with resetScore followed by startBudget,
 * because startBudget adds to the money already there.
 */
#include "td/map/TDScoreCounter.h"

#include "td/data/ScanNumber.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kComboFactor = 1.3f;
constexpr int kMinChain = 2;
// Shown money per frame while at least this far from the money, else 1.
constexpr int kFastMoneyStep = 4;
constexpr float kHealthBonusPerLife = 100.0f;

// -n, held to the int range.
int Negated(int n)
{
    // INT_MIN has no positive counterpart in an int, and negating it would be undefined behaviour.
    return n == INT_MIN ? INT_MAX : -n;
}

} // namespace

TDScoreCounter::TDScoreCounter(TDMap* owner) : map(owner) {}

int TDScoreCounter::comboPayout(int n)
{
    if (n < kMinChain)
        return 0;
    float payout = static_cast<float>(n) * kComboFactor;
    // Adding a half before the truncation rounds to the nearest: 4 kills give 5.2 + 0.5, cut to 5.
    payout += 0.5f;
    return static_cast<int>(payout);
}

void TDScoreCounter::moneyChanged()
{
    if (map != nullptr && map->hud != nullptr)
        map->hud->doUpdateMoney();
}

void TDScoreCounter::realsChanged()
{
    if (map == nullptr)
        return;
    if (map->hud != nullptr)
        map->hud->doUpdateGems();
    if (map->profile != nullptr)
        map->profile->setGems(reals);
}

void TDScoreCounter::startBudget(int n)
{
    budget = n;
    money = td::SaturatedSum(money, n);
    shownMoney = money;
}

void TDScoreCounter::addScore(int n)
{
    money = td::SaturatedSum(money, n);
    moneyChanged();
}

void TDScoreCounter::spend(int n)
{
    spent = td::SaturatedSum(spent, n);
    money = td::SaturatedSum(money, Negated(n));
    moneyChanged();
}

void TDScoreCounter::payChain()
{
    if (comboCount >= kMinChain) {
        const int bonus = comboPayout(comboCount);
        comboBonus = td::SaturatedSum(comboBonus, bonus);
        money = td::SaturatedSum(money, bonus);
    }
    comboCount = 0;
}

void TDScoreCounter::killScore(int reward, point2f pos)
{
    // update sets the timer back to 0 whenever it passes the window, so a kill after a long quiet
    // time still lands here and counts as the first of its chain.
    if (comboTimer <= comboWindow) {
        comboCount += 1;
        lastKillPos = pos;
    } else {
        // This kill does not start a new chain.
        payChain();
    }
    comboTimer = 0.0f;
    killTotal = td::SaturatedSum(killTotal, reward);
    money = td::SaturatedSum(money, reward);
    moneyChanged();
}

void TDScoreCounter::hitTarget(int n)
{
    leakDamage = td::SaturatedSum(leakDamage, n);
    leakCount += 1;
}

void TDScoreCounter::addReals(int n)
{
    reals = td::SaturatedSum(reals, n);
    levelReals = td::SaturatedSum(levelReals, n);
    realsChanged();
}

void TDScoreCounter::spendReals(int n)
{
    // The difference is taken in 64 bits so that a large negative n cannot overflow the test.
    if (static_cast<long long>(reals) - n >= 0)
        reals = td::SaturatedSum(reals, Negated(n));
    realsChanged();
}

void TDScoreCounter::update(float dt)
{
    if (shownMoney != money) {
        const long long d = static_cast<long long>(money) - shownMoney;
        // The large step needs a distance of at least 4, so the shown figure never overshoots:
        // from 100 to 110 it runs 104, 108, 109, 110.
        const int step = std::llabs(d) >= kFastMoneyStep ? kFastMoneyStep : 1;
        shownMoney += d > 0 ? step : -step;
        moneyChanged();
    }
    comboTimer += dt;
    if (comboTimer > comboWindow) {
        comboTimer = 0.0f;
        // payChain refreshes no display, so the change is found by comparison.
        const int before = money;
        payChain();
        if (money != before)
            moneyChanged();
    }
}

void TDScoreCounter::resetScore()
{
    money = 0;
    comboCount = 0;
    levelReals = 0;
    leakCount = 0;
    leakDamage = 0;
    killTotal = 0;
    shownMoney = 0;
    spent = 0;
    comboBonus = 0;
    moneyChanged();
}

TDLevelResult TDScoreCounter::getLevelResult() const
{
    TDLevelResult result;
    result.kills = killTotal;
    result.combo = comboBonus;
    if (map != nullptr) {
        // 20 lives give 2000; a NaN fails the comparison below and gives 0.
        const float bonus = map->lives * kHealthBonusPerLife;
        // Truncated; lives no int bonus can hold count as none.
        result.healthBonus = std::fabs(bonus) < static_cast<float>(INT_MAX) ? static_cast<int>(bonus) : 0;
        result.mode = map->gameMode;
    }
    return result;
}
