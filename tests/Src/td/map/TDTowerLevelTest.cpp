// A level played headless through the map's frame at the fixed step with a
// tower the level file puts on its spot: it kills the wave, the rewards and
// the kill chain are paid, the dead are removed after their death and fade,
// the wave's wipe award comes once and the level is won; the bundled first
// level's archer shoots its first wave.
#include "TowerTestSupport.h"

#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using td_test::TowerGame;

namespace {

// The one-link road; a splash cannon 60 pixels below it; one wave of
// walkers (health 30, cost 5): two side by side at once, a third 2 s later.
std::string CannonLevel()
{
    return td_test::LevelXml(
        td_test::kOneLinkRoad,
        "<spots><spot x=\"300\" y=\"360\"><a name=\"tower_id\" value=\"20100\"/>"
        "<a name=\"radius_mult\" value=\"1\"/></spot></spots>"
        "<waves><wave timeout=\"0\" spawn=\"0\" wipeAward=\"25\">"
        "<m id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/><m id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/>"
        "<m id=\"1\" upgrade=\"1\" x=\"90\" y=\"-65\"/></wave></waves>");
}

struct Life
{
    int spawned = -1;
    int died = -1;
    int removed = -1;
    // The money booked in the frame its death started, its own reward
    // being 5.
    int moneyAtDeath = 0;
};

} // namespace

TEST(TDTowerLevel, APrebuiltTowerKillsTheWaveWithRewardsTheChainAndTheWipeAwardOnce)
{
    TowerGame g;
    ASSERT_TRUE(g.Play(CannonLevel()));
    ASSERT_EQ(g.map->towers.size(), 1u);
    TDScoreCounter& score = *g.map->scoreCounter;
    EXPECT_EQ(score.money, 100);

    std::map<TDEnemy*, Life> lives;
    std::vector<std::pair<int, int>> moneySteps;
    int frame = 0;
    int won = -1;
    while (frame < 3000 && won < 0) {
        const int money = score.money;
        std::vector<TDEnemy*> before = g.Enemies();
        g.Frames(1);
        ++frame;
        int deaths = 0;
        for (TDEnemy* enemy : g.Enemies()) {
            Life& life = lives[enemy];
            if (life.spawned < 0)
                life.spawned = frame;
            if (life.died < 0 && enemy->isDying()) {
                life.died = frame;
                ++deaths;
            }
        }
        for (TDEnemy* enemy : before)
            if (std::find(g.Enemies().begin(), g.Enemies().end(), enemy) == g.Enemies().end())
                lives[enemy].removed = frame;
        for (auto& entry : lives)
            if (entry.second.died == frame)
                entry.second.moneyAtDeath = (score.money - money) / deaths;
        if (score.money != money)
            moneySteps.push_back({frame, score.money - money});
        if (g.map->screenState == TDMap::kScreenWon)
            won = frame;
    }
    ASSERT_EQ(lives.size(), 3u);
    EXPECT_EQ(score.leakCount, 0);
    for (const auto& entry : lives) {
        const Life& life = entry.second;
        SCOPED_TRACE(life.spawned);
        ASSERT_GT(life.died, 0);
        // Paid when the death starts.
        EXPECT_EQ(life.moneyAtDeath, 5);
        // The 2 death frames at 10 a second, then the fade at 1.5 a second:
        // 0.2 s and 2/3 s, 53 frames in single precision.
        EXPECT_EQ(life.removed - life.died, 53);
    }
    std::string steps;
    for (const auto& step : moneySteps)
        steps += std::to_string(step.first) + ":" + std::to_string(step.second) + " ";
    SCOPED_TRACE(steps);
    // The two side by side die in one frame: a chain of 2, paying 3 once its
    // second has passed; the third dies alone.
    EXPECT_EQ(score.killTotal, 15);
    EXPECT_EQ(score.comboBonus, 3);
    // Rewards, the chain and the wipe award of 25 once, with the last removal.
    EXPECT_EQ(score.money, 100 + 15 + 3 + 25);
    ASSERT_FALSE(moneySteps.empty());
    EXPECT_EQ(moneySteps.back().second, 25);
    int lastRemoval = 0;
    for (const auto& entry : lives)
        lastRemoval = std::max(lastRemoval, entry.second.removed);
    EXPECT_EQ(moneySteps.back().first, lastRemoval);
    EXPECT_EQ(won, lastRemoval + 1);
    g.Frames(300);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeVictory);
    EXPECT_EQ(score.money, 143);
}

TEST(TDTowerLevel, TheFirstBundledLevelsArcherStandsOnItsSpotAndShootsTheFirstWave)
{
    td_test::LevelGame g(td_test::LevelGame::kBundledData);
    ASSERT_TRUE(g.PlayFirstLevel());
    TDMap* map = g.map.get();
    ASSERT_EQ(map->towers.size(), 1u);
    TDTower* archer = map->towers[0];
    EXPECT_EQ(archer->baseProto->id, 10000);
    EXPECT_EQ(archer->spotEntry, map->mapImage->spots[0]);
    EXPECT_FALSE(archer->spotEntry->visible);
    const int budget = map->scoreCounter->money;

    // Until the first enemy dies of the archer's arrows, without a leak.
    bool fired = false;
    int frame = 0;
    int kills = 0;
    for (; frame < 60 * 60 && kills == 0; ++frame) {
        g.Frames(1);
        fired = fired || !map->bulletSet->bullets.empty();
        for (const TDEnemy* enemy : map->waveSet->enemies)
            kills += enemy->isDying() ? 1 : 0;
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(map->scoreCounter->leakCount, 0);
    EXPECT_GT(map->scoreCounter->money, budget);
}
