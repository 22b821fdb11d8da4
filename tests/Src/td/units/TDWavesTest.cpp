/*
 * Checks how a waves element turns into waves with their mobs, and how the state of play kept on
 * them is replaced, rewound or shifted in time. The tests read a small document, set the public
 * fields as play would leave them, call one method and compare both what changed and what had to
 * stay. The waves own state in two places, the running totals on TDWaves and the progress on each
 * wave and mob, and the tests follow both.
 */
#include "LogCapture.h"
#include "MapTestSupport.h"

#include "td/units/TDEnemy.h"
#include "td/units/TDWaves.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

using td_test::LogLines;
using td_test::U;

namespace {

// The waves of a "waves" element's text.
void Parse(TDWaves& waves, const char* xml)
{
    tinyxml2::XMLDocument doc;
    // A failed ASSERT leaves only this helper; the calling test goes on with whatever waves it
    // had.
    ASSERT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    waves.parseData(doc.RootElement());
}

} // namespace

TEST(TDWaves, WavesAndMobsAreReadWithTheirDefaults)
{
    TDWaves waves;
    const testing_support::DebugLines debug;
    // The log may already hold lines, so its length is noted and only what follows is searched.
    const size_t before = LogLines().size();
    // Element names do not decide what is read: group yields a wave and anything yields a mob,
    // while note, which has no mobs, yields no wave.
    Parse(waves, R"(<waves timeout="2.7">
        <note/>
        <wave timeout="5" spawn="3" wipeAward="20" scale="2">
          <m id="7" upgrade="2" x="45" y="-130"/><anything id="8"/>
        </wave>
        <wave timeout="x" spawn="" scale="0" linked="zero"><m/></wave>
        <group linked="1"><m x="-9.5"/></group>
        <wave timeout="4"/>
        <wave timeout="-3" linked="0"><m/></wave>
      </waves>)");
    EXPECT_FLOAT_EQ(waves.wavesTimeout, 2.7f);
    // The wave without mobs is dropped and takes no index.
    ASSERT_EQ(waves.waves.size(), 4u);
    struct Row
    {
        int timeout, spawn, wipeAward, linked;
        float scale;
        size_t mobs;
    };
    // The common timeout counts as 2 and is added to each wave's own: 5 + 2 = 7, the unreadable
    // "x" gives 0 + 2 = 2, and -3 + 2 = -1. A missing linked is -1, but the word "zero" reads as
    // 0. A scale of 0 becomes 1.
    const Row rows[] = {{7, 3, 20, -1, 2.0f, 2}, {2, 0, 0, 0, 1.0f, 1}, {2, 0, 0, 1, 1.0f, 1}, {-1, 0, 0, 0, 1.0f, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TDWaveProto* wave = waves.waves[i];
        EXPECT_EQ(wave->timeout, rows[i].timeout);
        EXPECT_EQ(wave->spawn, rows[i].spawn);
        EXPECT_EQ(wave->wipeAward, rows[i].wipeAward);
        EXPECT_EQ(wave->linked, rows[i].linked);
        EXPECT_EQ(wave->scale, rows[i].scale);
        EXPECT_EQ(wave->mobs.size(), rows[i].mobs);
        EXPECT_EQ(wave->started, 0);
        // Each mob points back to the wave holding it.
        for (const TDMobRec* mob : wave->mobs)
            EXPECT_EQ(mob->wave, wave);
    }
    const TDMobRec* first = waves.waves[0]->mobs[0];
    EXPECT_EQ(first->unitId, 7);
    EXPECT_EQ(first->level, 2);
    EXPECT_EQ(first->x, 45.0f);
    EXPECT_EQ(first->y, -130.0f);
    EXPECT_EQ(first->mobState, TDMobRec::kWaiting);
    EXPECT_FALSE(first->spawned);
    const TDMobRec* bare = waves.waves[0]->mobs[1];
    EXPECT_EQ(bare->unitId, 8);
    // A missing upgrade gives level 0, unlike a mob made in play, which starts at level 1.
    EXPECT_EQ(bare->level, 0);
    EXPECT_EQ(waves.waves[2]->mobs[0]->x, -9.5f);
    // One group opener; the others join groups.
    EXPECT_EQ(waves.totalWaves(), 1);

    // Every wave read is logged with its own timeout, the dropped one too.
    const std::wstring logged = LogLines().substr(before);
    size_t at = 0;
    for (const wchar_t* line :
         {L"LOADED ENEMY WAVE=(timeout=5, spawner=3)", L"LOADED ENEMY WAVE=(timeout=0, spawner=0)",
          L"LOADED ENEMY WAVE=(timeout=0, spawner=0)", L"LOADED ENEMY WAVE=(timeout=4, spawner=0)",
          L"LOADED ENEMY WAVE=(timeout=-3, spawner=0)"}) {
        SCOPED_TRACE(U(line));
        // Each search starts after the previous match, so the lines must appear in this order.
        at = logged.find(line, at);
        ASSERT_NE(at, std::wstring::npos) << U(logged);
        // Stepping past the match makes the two identical timeout=0 lines need two separate
        // entries in the log.
        ++at;
    }
}

TEST(TDWaves, ReadingAgainReplacesTheWavesAndAMissingElementLeavesNone)
{
    TDWaves waves;
    Parse(waves, R"(<waves><wave><m/></wave><wave><m/></wave></waves>)");
    // State as in the middle of play, so the second read has something to reset.
    waves.activeWaves.push_back(waves.waves[0]);
    waves.waveIndex = 1;
    waves.waveTime = 3.0f;
    waves.completedWaves = 1;
    Parse(waves, R"(<waves timeout="1e30"><wave timeout="2147483647"><m/></wave></waves>)");
    ASSERT_EQ(waves.waves.size(), 1u);
    // The active list points at waves that the read has replaced, so it must be emptied with them.
    EXPECT_TRUE(waves.activeWaves.empty());
    EXPECT_EQ(waves.waveIndex, 0);
    EXPECT_EQ(waves.waveTime, 0.0f);
    // Reading leaves the completed count alone; it is restartWaves that sets it back to 0.
    EXPECT_EQ(waves.completedWaves, 1);
    // Timeouts no int can hold are held to its range.
    EXPECT_EQ(waves.waves[0]->timeout, 2147483647);

    // Null is not ignored: it removes the waves read before.
    waves.parseData(nullptr);
    EXPECT_TRUE(waves.waves.empty());
    EXPECT_EQ(waves.totalWaves(), 0);
}

TEST(TDWaves, ARestartDropsTheTroopsOfPlayAndSendsTheRestAgain)
{
    TDWaves waves;
    Parse(waves, R"(<waves><wave><m x="0"/><m x="45"/></wave><wave linked="0"><m/></wave></waves>)");
    TDWaveProto* wave = waves.waves[0];
    wave->started = 1;
    wave->elapsed = 9.0f;
    wave->spawnedCount = 3;
    wave->mobs[0]->mobState = TDMobRec::kKilled;
    wave->mobs[0]->spawned = true;
    wave->mobs[1]->mobState = TDMobRec::kAtGoal;
    TDMobRec* troop = new TDMobRec(wave);
    // This value of x marks a mob added during play. The restart removes such mobs and keeps those
    // read from the data, here at x 0 and 45.
    troop->x = TDMobRec::kMadeInPlay;
    troop->mobState = TDMobRec::kOnMap;
    wave->mobs.push_back(troop);
    EXPECT_EQ(troop->level, 1);
    // One mob killed and one at the goal are both done with, but the troop on the map keeps the
    // wave from being exhausted.
    EXPECT_FALSE(wave->isExhausted());
    troop->mobState = TDMobRec::kKilled;
    EXPECT_TRUE(wave->isExhausted());
    waves.activeWaves = {wave, waves.waves[1]};
    waves.completedWaves = 2;
    waves.enemies.push_back(new TDEnemy);

    waves.restartWaves();
    EXPECT_TRUE(waves.activeWaves.empty());
    EXPECT_EQ(waves.completedWaves, 0);
    // Three mobs went in; only the two from the data are left.
    ASSERT_EQ(wave->mobs.size(), 2u);
    for (const TDMobRec* mob : wave->mobs) {
        // Killed and arrived mobs alike go back to waiting, which is why the wave no longer counts
        // as exhausted.
        EXPECT_EQ(mob->mobState, TDMobRec::kWaiting);
        EXPECT_FALSE(mob->spawned);
    }
    EXPECT_EQ(wave->started, 0);
    EXPECT_EQ(wave->elapsed, 0.0f);
    EXPECT_EQ(wave->spawnedCount, 0);
    EXPECT_FALSE(wave->isExhausted());
    // The enemies are the restart's to delete, not the rewind's.
    EXPECT_EQ(waves.enemies.size(), 1u);
}

TEST(TDWaves, ShiftingTimeMovesTheClockAndTheRunningWavesOnly)
{
    TDWaves waves;
    Parse(waves, R"(<waves><wave><m/></wave><wave><m/></wave></waves>)");
    waves.activeWaves.push_back(waves.waves[1]);
    // A value other than 0 on the wave that is not running, so a change to it would be noticed.
    waves.waves[0]->elapsed = 1.0f;
    waves.shiftTime(4.5f);
    EXPECT_EQ(waves.waveTime, 4.5f);
    // The running wave moves by the same amount as the clock: 0 + 4.5 = 4.5.
    EXPECT_EQ(waves.waves[1]->elapsed, 4.5f);
    EXPECT_EQ(waves.waves[0]->elapsed, 1.0f);
}
