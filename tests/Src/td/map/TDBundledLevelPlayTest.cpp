// The bundled first level played headless at the fixed step: its waves on
// time, its enemies' walk, leaks, the loss in both modes, and a perfect
// defence that wins it.
#include "LevelTestSupport.h"

#include "td/map/TDLinks.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

using td_test::kFrameStep;
using td_test::LevelGame;

namespace {

constexpr int kMaxFrames = 60 * 60 * 10;

// Frames until the first enemy stands on the map.
int FramesToFirstEnemy(LevelGame& g)
{
    for (int frame = 1; frame < kMaxFrames; ++frame) {
        g.Frames(1);
        if (!g.Enemies().empty())
            return frame;
    }
    return -1;
}

} // namespace

TEST(TDBundledLevelPlay, TheFirstGoblinSetsOutAfterEightSecondsAndWalksTheRoadToTheGoal)
{
    LevelGame g(LevelGame::kBundledData);
    ASSERT_TRUE(g.PlayFirstLevel());
    EXPECT_EQ(g.map->lives, 25.0f);
    // Undefended: the archer the level puts on its first spot is sold.
    ASSERT_EQ(g.map->towers.size(), 1u);
    g.map->sellTower(g.map->towers[0]);
    // The first group starts on the first frame; its wave's timeout is 8 s.
    EXPECT_EQ(FramesToFirstEnemy(g), 481);
    TDEnemy* goblin = g.Enemies()[0];
    EXPECT_EQ(goblin->mob->unitId, 1);
    EXPECT_EQ(goblin->path, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Its walk: along each link's lane (cut 20 points a link), at 40 pixels
    // a second and 20/19 of that, one step lost at the end of every link.
    float seconds = 0.0f;
    for (size_t i = 0; i + 1 < goblin->path.size(); ++i) {
        const TDLink* link = g.map->linkSet->linkBetween(g.map->pointSet->getPoint(goblin->path[i]),
                                                         g.map->pointSet->getPoint(goblin->path[i + 1]));
        std::vector<TDPathPoint*> lane;
        g.map->pathCache->getRouteOrCut(const_cast<TDLink*>(link), TDPrecalcPath::laneOffset(goblin->mob->y), lane);
        ASSERT_GE(lane.size(), 2u);
        const float spacing = dist2f(point2f(lane[0]->x, lane[0]->y), point2f(lane[1]->x, lane[1]->y));
        seconds += spacing * static_cast<float>(lane.size() - 1) / 40.0f;
    }
    const int expected = static_cast<int>(seconds / kFrameStep);
    // The waves delete it in the frame it leaks; its record stays.
    const TDMobRec* record = goblin->mob;
    int frames = 0;
    while (record->mobState == TDMobRec::kOnMap && frames < kMaxFrames) {
        g.Frames(1);
        ++frames;
    }
    EXPECT_EQ(record->mobState, TDMobRec::kAtGoal);
    EXPECT_GE(frames, expected);
    EXPECT_LE(frames, expected + 2 * 7);
    EXPECT_EQ(g.map->lives, 24.0f);
}

TEST(TDBundledLevelPlay, UndefendedTheLevelIsLostOnceInBothModes)
{
    for (bool hardcore : {false, true}) {
        SCOPED_TRACE(hardcore);
        LevelGame g(LevelGame::kBundledData);
        ASSERT_TRUE(g.PlayFirstLevel(hardcore));
        EXPECT_EQ(g.map->lives, hardcore ? 1.0f : 25.0f);
        ASSERT_EQ(g.map->towers.size(), 1u);
        g.map->sellTower(g.map->towers[0]);
        int frames = 0;
        while (g.map->screenState == TDMap::kScreenPlaying && frames < kMaxFrames) {
            g.Frames(1);
            ++frames;
        }
        EXPECT_EQ(g.map->screenState, TDMap::kScreenLost);
        EXPECT_EQ(g.map->lives, 0.0f);
        EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeDefeat);
        ASSERT_NE(SoundSystem::sm_pInstance, nullptr);
        EXPECT_EQ(SoundSystem::sm_pInstance->GetCurrentMusic(), "");
        // In hardcore the first leak ends it.
        if (hardcore)
            EXPECT_EQ(g.map->scoreCounter->leakCount, 1);
        else
            EXPECT_GE(g.map->scoreCounter->leakDamage, 25);
        // The level stays lost.
        g.Frames(600);
        EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeDefeat);
    }
}

TEST(TDBundledLevelPlay, APerfectDefenceWinsOnceWithEveryWipeAward)
{
    LevelGame g(LevelGame::kBundledData);
    // The tutorial's gold stays out of the sum.
    g.SwitchTutorialOff();
    ASSERT_TRUE(g.PlayFirstLevel());
    const int start = g.map->scoreCounter->money;
    int awards = 0;
    for (const TDWaveProto* wave : g.map->waveSet->waves)
        awards += wave->wipeAward;
    // Every enemy falls on its first frame; necromancers are spared three
    // seconds, so that they raise the goblins that fall near them.
    std::map<const TDMobRec*, int> age;
    int frames = 0;
    while (g.map->screenState == TDMap::kScreenPlaying && frames < kMaxFrames) {
        for (TDEnemy* enemy : g.Enemies()) {
            const int spare = enemy->mob->unitId == 5 ? 180 : 1;
            if (enemy->alive && !enemy->isDying() && ++age[enemy->mob] >= spare)
                enemy->hp = 0.0f;
        }
        g.Frames(1);
        ++frames;
    }
    EXPECT_EQ(g.map->screenState, TDMap::kScreenWon);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeVictory);
    EXPECT_EQ(g.map->lives, 25.0f);
    EXPECT_EQ(g.map->scoreCounter->leakCount, 0);
    // Troops dropped by the carriers and skeletons raised by the
    // necromancers were killed with the rest.
    std::map<int, int> killed;
    for (const TDWaveProto* wave : g.map->waveSet->waves)
        for (const TDMobRec* mob : wave->mobs) {
            EXPECT_EQ(mob->mobState, TDMobRec::kKilled);
            ++killed[mob->unitId];
        }
    EXPECT_GT(killed[11], 0);
    EXPECT_GT(killed[39], 0);
    EXPECT_EQ(killed[11] % 3, 0);
    // Kill rewards, kill chains and each wave's wipe award once.
    g.Frames(120);
    EXPECT_EQ(g.map->scoreCounter->money,
              start + g.map->scoreCounter->killTotal + g.map->scoreCounter->comboBonus + awards);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeVictory);
}
