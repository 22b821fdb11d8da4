#pragma once
// The economy of the running level and the player's crystals ("reals"): the
// level's money that towers cost and kills earn, the money figure the head-up
// display shows running towards it, the kill score and combo bonus the level
// result rates, the leaks, and the crystals, which outlive levels and mirror
// the profile's gem count. Rapid series of kills pay a combo bonus. One per
// map for the whole run.
#include "td/map/LaneCurves.h"
#include "td/map/TDLevelResult.h"

class TDMap;

class TDScoreCounter
{
public:
    explicit TDScoreCounter(TDMap* map);

    // Start money of a level, shown at once; no display refresh.
    void startBudget(int n);
    // Any amount, negative ones too.
    void addScore(int n);
    // Not checked against the money: the caller does that.
    void spend(int n);
    // Books a kill: the reward and the chain it extends or ends.
    void killScore(int reward, point2f pos);
    // A leak: the strength taken and one enemy more.
    void hitTarget(int n);
    // Crystals; the profile keeps the total.
    void addReals(int n);
    // Takes n crystals only when the player has them; the profile is given
    // the count either way.
    void spendReals(int n);
    // Per frame, with the real frame time: runs the shown money 4 (then 1)
    // per frame towards the money and pays a chain once the window after its
    // last kill has passed.
    void update(float dt);
    // Zeroes the level's fields; crystals, budget, chain timer and last kill
    // position stay.
    void resetScore();
    // kills, combo and the health bonus of lives x 100; the rest 0 but the
    // game mode.
    TDLevelResult getLevelResult() const;

    // The combo payout of a chain of n kills, computed in single precision:
    // 2 pay 3, 3 pay 4, 5 pay 7; a single kill pays nothing.
    static int comboPayout(int n);

    // In this order.
    int shownMoney = 0;
    int killTotal = 0;
    int comboBonus = 0;
    int spent = 0;
    int levelReals = 0;
    int leakDamage = 0;
    int leakCount = 0;
    int budget = 0;
    int money = 0;
    int reals = 0;
    // Seconds after a kill within which the next one extends the chain.
    float comboWindow = 1.0f;
    int comboCount = 0;
    // Seconds of real time since the last kill.
    float comboTimer = 0.0f;
    point2f lastKillPos;

private:
    void payChain();
    void moneyChanged();
    void realsChanged();

    TDMap* map;
};
