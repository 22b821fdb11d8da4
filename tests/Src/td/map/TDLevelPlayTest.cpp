// A level played headless through the map's frame at the fixed step: waves
// sending enemies on time, their walk to the goal, leaks, the level's end,
// the game speeds and the pause.
#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/data/TDResources.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDPoints.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDWaveHints.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDWaves.h"

#include "render/Graphics.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <string>

using td_test::kFrameStep;
using td_test::LevelGame;
using td_test::LevelXml;

namespace {

// A mob element of the unit at offset x (1/45 s) and lane value y.
std::string Mob(int unit, float x, float y = -65.0f)
{
    return "<m id=\"" + std::to_string(unit) + "\" upgrade=\"1\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\"/>";
}

// A level of the one-link road with one wave of these mobs.
std::string OneWave(const std::string& mobs, const std::string& waveAttributes = "timeout=\"0\" spawn=\"0\"")
{
    return LevelXml(td_test::kOneLinkRoad, "<waves><wave " + waveAttributes + ">" + mobs + "</wave></waves>");
}

// The frames until the map lists count enemies; -1 when it never does.
int FramesUntilEnemies(LevelGame& g, size_t count, int maxFrames)
{
    for (int frame = 1; frame <= maxFrames; ++frame) {
        g.Frames(1);
        if (g.Enemies().size() >= count)
            return frame;
    }
    return -1;
}

} // namespace

TEST(TDLevelPlay, WavesSendTheirMobsOnTimeAndEveryLeakCostsLivesUntilTheWinAfterTheLastRemoval)
{
    LevelGame g;
    // The common 2.7 adds 2 s: offset 0 falls at 5 s into the group; scale 2
    // puts the mobs 2 s apart.
    ASSERT_TRUE(g.Play(LevelXml(td_test::kOneLinkRoad,
                                "<waves timeout=\"2.7\"><wave timeout=\"3\" spawn=\"0\" scale=\"2\" wipeAward=\"25\">" +
                                    Mob(td_test::kWalker, 0) + Mob(td_test::kWalker, 45) + Mob(td_test::kWalker, 90) +
                                    "</wave></waves>")));
    EXPECT_EQ(g.map->lives, 25.0f);
    const int money = g.map->scoreCounter->money;
    // The first frame starts the group and marks where it comes from.
    g.Frames(1);
    ASSERT_EQ(g.map->waveSet->activeWaves.size(), 1u);
    ASSERT_EQ(g.map->waveHints->markers.size(), 1u);
    EXPECT_EQ(g.map->waveHints->nextWaveTime, 5.0f);
    EXPECT_TRUE(g.Enemies().empty());
    int frame = 1;
    std::vector<int> spawnedAt;
    std::vector<int> leakedAt;
    std::vector<float> livesAfter;
    float lives = g.map->lives;
    while (frame < 2000 && g.map->screenState == TDMap::kScreenPlaying) {
        const size_t before = g.Enemies().size() + leakedAt.size();
        g.Frames(1);
        ++frame;
        if (g.Enemies().size() + leakedAt.size() > before)
            spawnedAt.push_back(frame);
        if (g.map->lives != lives) {
            lives = g.map->lives;
            leakedAt.push_back(frame);
            livesAfter.push_back(lives);
        }
    }
    // 5, 7 and 9 s into the group: its first wave update is the second frame.
    EXPECT_EQ(spawnedAt, (std::vector<int>{301, 421, 541}));
    // Each walks its 400 pixels in 570 of its own steps, the first on the
    // frame after it was sent.
    EXPECT_EQ(leakedAt, (std::vector<int>{871, 991, 1111}));
    EXPECT_EQ(livesAfter, (std::vector<float>{23.0f, 21.0f, 19.0f}));
    EXPECT_TRUE(g.map->waveHints->markers.empty());
    // Won on the step after the last removal, once, and no wipe award: no
    // mob of the wave was killed.
    EXPECT_EQ(frame, 1112);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenWon);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeVictory);
    EXPECT_EQ(g.map->gameSpeed, 0.0f);
    EXPECT_EQ(g.map->waveSet->completedWaves, 1);
    g.Frames(300);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeVictory);
    EXPECT_EQ(g.map->scoreCounter->money, money);
    EXPECT_EQ(g.map->scoreCounter->leakCount, 3);
    EXPECT_EQ(g.map->scoreCounter->leakDamage, 6);
}

TEST(TDLevelPlay, InHardcoreTheFirstLeakLosesTheLevelOnceAndStopsTheMusic)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 0) + Mob(td_test::kWalker, 0)), true));
    EXPECT_EQ(g.map->lives, 1.0f);
    EXPECT_EQ(g.map->maxLives, 1.0f);
    ASSERT_NE(SoundSystem::sm_pInstance, nullptr);
    EXPECT_EQ(SoundSystem::sm_pInstance->GetCurrentMusic(), "td/data/music/ingame.ogg");
    g.Frames(600);
    EXPECT_EQ(g.map->lives, 0.0f);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenLost);
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeDefeat);
    EXPECT_EQ(g.map->gameSpeed, 0.0f);
    EXPECT_EQ(SoundSystem::sm_pInstance->GetCurrentMusic(), "");
    // Both walked side by side: the second leak in the same frame finds no
    // lives left and changes nothing but the leak counters.
    EXPECT_EQ(g.map->scoreCounter->leakCount, 2);
    // Nothing runs while the result is shown; a later loss or win is refused.
    const float waveTime = g.map->waveSet->waveTime;
    g.Frames(60);
    EXPECT_EQ(g.map->waveSet->waveTime, waveTime);
    g.map->failLevel();
    g.map->winLevel();
    EXPECT_EQ(g.map->levelOutcome, TDMap::kOutcomeDefeat);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenLost);
}

TEST(TDLevelPlay, ALeakTakesTheStrengthOfTheUnitsOwnPrototype)
{
    const struct
    {
        int unit;
        int upgrade;
        float livesBefore;
        float livesAfter;
        int leakDamage;
        bool lost;
    } rows[] = {
        {td_test::kHalfStrength, 1, 25.0f, 22.5f, 2, false},
        {td_test::kGiant, 1, 25.0f, 0.0f, 30, true},
        // A level-2 enemy costs what its unit's base prototype says.
        {td_test::kTough, 3, 25.0f, 22.0f, 3, false},
        {td_test::kWalker, 1, 2.0f, 0.0f, 2, true},
        // With no lives left a leak takes nothing more and loses nothing.
        {td_test::kWalker, 1, 0.0f, 0.0f, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unit);
        LevelGame g;
        ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 500))));
        g.map->lives = row.livesBefore;
        TDEnemy* enemy = g.Spawn(row.unit, row.upgrade);
        ASSERT_NE(enemy, nullptr);
        const size_t effects = g.map->queuedEffects.size();
        const std::wstring shownLives = td_test::HudText(*g.map, HUD::kLivesText);
        g.map->hitGoal(enemy);
        EXPECT_FALSE(enemy->alive);
        EXPECT_TRUE(enemy->reachedGoal);
        EXPECT_EQ(enemy->mob->mobState, TDMobRec::kAtGoal);
        EXPECT_EQ(g.map->queuedEffects.size(), effects + 1);
        EXPECT_EQ(g.map->lives, row.livesAfter);
        EXPECT_EQ(g.map->scoreCounter->leakDamage, row.leakDamage);
        EXPECT_EQ(g.map->scoreCounter->leakCount, 1);
        EXPECT_EQ(g.map->screenState, row.lost ? TDMap::kScreenLost : TDMap::kScreenPlaying);
        // The HUD shows the lives again after a leak that took some.
        EXPECT_EQ(td_test::HudText(*g.map, HUD::kLivesText) != shownLives, row.livesBefore != 0.0f);
        // The same enemy reported again leaks no more.
        g.map->hitGoal(enemy);
        EXPECT_EQ(g.map->scoreCounter->leakCount, 1);
    }
}

TEST(TDLevelPlay, TheWipeAwardIsPaidOnceWhenTheLastRecordOfTheWaveIsKilled)
{
    LevelGame g;
    ASSERT_TRUE(
        g.Play(LevelXml(td_test::kOneLinkRoad,
                        "<waves><wave timeout=\"0\" spawn=\"0\" wipeAward=\"25\">" + Mob(td_test::kWalker, 0) +
                            Mob(td_test::kWalker, 0) + "</wave><wave timeout=\"0\" spawn=\"0\" wipeAward=\"40\">" +
                            Mob(td_test::kWalker, 0) + Mob(td_test::kWalker, 0) + "</wave></waves>")));
    ASSERT_EQ(FramesUntilEnemies(g, 2, 10), 2);
    const int money = g.map->scoreCounter->money;
    // Both killed in the same frame: removed in the same step, paid once.
    for (TDEnemy* enemy : g.Enemies())
        enemy->hp = 0.0f;
    g.Frames(1);
    const int rewards = g.map->scoreCounter->killTotal;
    EXPECT_EQ(rewards, 10);
    while (!g.Enemies().empty())
        g.Frames(1);
    EXPECT_EQ(g.map->scoreCounter->money - money - rewards - g.map->scoreCounter->comboBonus, 25);
    EXPECT_EQ(g.map->waveSet->completedWaves, 1);

    // The second group: one killed, one at the goal; no wipe award.
    ASSERT_GT(FramesUntilEnemies(g, 2, 10), 0);
    const int before = g.map->scoreCounter->money;
    const int combo = g.map->scoreCounter->comboBonus;
    g.Enemies()[0]->hp = 0.0f;
    g.Frames(1);
    g.map->hitGoal(g.Enemies()[1]);
    while (g.map->screenState == TDMap::kScreenPlaying)
        g.Frames(1);
    EXPECT_EQ(g.map->screenState, TDMap::kScreenWon);
    EXPECT_EQ(g.map->scoreCounter->money - before - (g.map->scoreCounter->comboBonus - combo), 5);
}

TEST(TDLevelPlay, GroupsStartWithTheirLinkedWavesAndTheDisplayCountsThem)
{
    LevelGame g;
    // Wave 1 joins the group of wave 0; wave 2 opens the second group;
    // wave 3 names a wave that opens no group and never runs.
    ASSERT_TRUE(
        g.Play(LevelXml(td_test::kOneLinkRoad, "<waves><wave timeout=\"0\" spawn=\"0\">" + Mob(td_test::kFlyer, 0) +
                                                   "</wave><wave timeout=\"1\" spawn=\"0\" linked=\"0\">" +
                                                   Mob(td_test::kFlyer, 0) + "</wave><wave timeout=\"0\" spawn=\"0\">" +
                                                   Mob(td_test::kFlyer, 0) + "</wave><wave spawn=\"0\" linked=\"1\">" +
                                                   Mob(td_test::kFlyer, 0) + "</wave></waves>")));
    EXPECT_EQ(g.map->waveSet->totalWaves(), 2);
    g.Frames(1);
    TDWaves* waves = g.map->waveSet;
    ASSERT_EQ(waves->activeWaves.size(), 2u);
    EXPECT_EQ(waves->activeWaves[0], waves->waves[0]);
    EXPECT_EQ(waves->activeWaves[1], waves->waves[1]);
    EXPECT_EQ(g.map->waveHints->markers.size(), 2u);
    // The earliest of the two: wave 0 at 0 s.
    EXPECT_EQ(g.map->waveHints->nextWaveTime, 0.0f);
    const std::wstring shownWave = td_test::HudText(*g.map, HUD::kWavesText);
    int frames = 1;
    while (waves->completedWaves == 0 && frames < 2000) {
        g.Frames(1);
        ++frames;
    }
    ASSERT_EQ(waves->completedWaves, 1);
    EXPECT_EQ(waves->waveIndex, 1);
    // The HUD counts the next wave.
    EXPECT_NE(td_test::HudText(*g.map, HUD::kWavesText), shownWave);
    EXPECT_EQ(td_test::HudText(*g.map, HUD::kWavesText).substr(shownWave.size() - 3), L"2/2");
    // The next step passes over the linked wave 1 and starts wave 2.
    g.Frames(1);
    EXPECT_EQ(waves->waveIndex, 2);
    ASSERT_EQ(waves->activeWaves.size(), 1u);
    EXPECT_EQ(waves->activeWaves[0], waves->waves[2]);
    while (g.map->screenState == TDMap::kScreenPlaying && frames < 4000) {
        g.Frames(1);
        ++frames;
    }
    EXPECT_EQ(g.map->screenState, TDMap::kScreenWon);
    EXPECT_EQ(waves->waves[3]->started, 0);
    EXPECT_EQ(waves->completedWaves, 2);
}

TEST(TDLevelPlay, AnOffsetBeforeTheTimeoutSendsEarlyAndMovesTheHintEarlier)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 45) + Mob(td_test::kWalker, -45), "timeout=\"3\" spawn=\"0\"")));
    g.Frames(1);
    EXPECT_FLOAT_EQ(g.map->waveHints->nextWaveTime, 2.0f);
    // 2 s into the group, then 4 s, in list order of their time.
    const int first = FramesUntilEnemies(g, 1, 1000);
    EXPECT_GE(first, 120);
    EXPECT_LE(first, 121);
    EXPECT_EQ(g.Enemies()[0]->mob->x, -45.0f);
    EXPECT_TRUE(g.map->waveHints->markers.empty());
    const int second = FramesUntilEnemies(g, 2, 1000);
    EXPECT_GE(first + second, 240);
    EXPECT_LE(first + second, 241);
}

TEST(TDLevelPlay, AMobThatCannotBeSentEndsAsKilledAndItsWaveStillEnds)
{
    LevelGame g;
    const size_t logged = td_test::LogLines().size();
    // A unit no sheet has beside one that walks, and a wave starting at a
    // point the level lacks.
    ASSERT_TRUE(g.Play(LevelXml(td_test::kOneLinkRoad, "<waves><wave timeout=\"0\" spawn=\"0\">" +
                                                           Mob(td_test::kMissingUnit, 0) + Mob(td_test::kWalker, 0) +
                                                           "</wave><wave timeout=\"0\" spawn=\"42\">" +
                                                           Mob(td_test::kWalker, 0) + "</wave></waves>")));
    for (int frame = 0; frame < 3000 && g.map->screenState == TDMap::kScreenPlaying; ++frame)
        g.Frames(1);
    // The walker leaked; both waves still ended and the level is won.
    EXPECT_EQ(g.map->screenState, TDMap::kScreenWon);
    EXPECT_EQ(g.map->waveSet->completedWaves, 2);
    EXPECT_LT(g.map->lives, 25.0f);
    const std::wstring log = td_test::LogLines().substr(logged);
    EXPECT_NE(log.find(L"Enemy of unit 77 not sent: no such unit"), std::wstring::npos);
    EXPECT_NE(log.find(L"Enemy of unit 1 not sent: no point to start from"), std::wstring::npos);
}

TEST(TDLevelPlay, ALevelOfWhichNoEnemyIsEverMadeIsRefusedAndNeverWon)
{
    // The goal lies on no link: nothing reaches it.
    const char* kCutRoad = R"(
  <points>
    <p id="0" x="100" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="300" y="300"/>
    <p id="2" x="500" y="300"><a name="goal" value="1"/></p>
  </points>
  <links><l sid="0" eid="1" anchor_x="200" anchor_y="300"/></links>)";
    const struct
    {
        const char* what;
        const char* road;
        std::string waves;
        const wchar_t* why;
    } cases[] = {
        {"a unit the library lacks", td_test::kOneLinkRoad,
         "<wave timeout=\"0\" spawn=\"0\">" + Mob(td_test::kMissingUnit, 0) + "</wave>", L"no such unit"},
        {"a spawn point the level lacks", td_test::kOneLinkRoad,
         "<wave timeout=\"0\" spawn=\"42\">" + Mob(td_test::kWalker, 0) + Mob(td_test::kWalker, 20) + "</wave>",
         L"no point to start from"},
        {"no route to the goal", kCutRoad,
         "<wave timeout=\"0\" spawn=\"0\">" + Mob(td_test::kWalker, 0) + "</wave><wave timeout=\"0\" spawn=\"0\">" +
             Mob(td_test::kWalker, 0) + "</wave>",
         L"no route to the goal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGame g;
        const size_t logged = td_test::LogLines().size();
        ASSERT_TRUE(g.Play(LevelXml(c.road, "<waves>" + c.waves + "</waves>")));
        for (int frame = 0; frame < 600 && g.map->screenState == TDMap::kScreenPlaying; ++frame)
            g.Frames(1);
        EXPECT_TRUE(g.Enemies().empty());
        EXPECT_EQ(g.map->screenState, TDMap::kScreenLevelSelect);
        EXPECT_EQ(g.map->gameSpeed, 0.0f);
        EXPECT_NE(g.map->levelOutcome, TDMap::kOutcomeVictory);
        EXPECT_EQ(g.map->profile->getOverallStars(-1), 0);
        const std::wstring log = td_test::LogLines().substr(logged);
        EXPECT_NE(log.find(c.why), std::wstring::npos) << td_test::U(log);
        EXPECT_NE(log.find(L"level file refused, it is not played: " + g.map->levelPath +
                           L" (none of its mobs could be sent)"),
                  std::wstring::npos)
            << td_test::U(log);
    }
}

TEST(TDLevelPlay, GameTimePartsRunAtTheGameSpeedAndRealTimePartsDoNot)
{
    const float speeds[] = {0.0f, 1.0f, 2.0f};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        LevelGame g;
        ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 0) + Mob(td_test::kWalker, 4000))));
        ASSERT_EQ(FramesUntilEnemies(g, 1, 10), 2);
        g.Frames(30);
        TDEnemy* enemy = g.Enemies()[0];
        const float x = enemy->pos.x;
        const float waveTime = g.map->waveSet->waveTime;
        const float gameTime = g.map->gameTime;
        HUDPopup* popup = g.map->popups->addPopup(math::Point2<float>(0, 0), HUDPopups::kNoteKind);
        popup->lifetime = 2.5f;
        g.map->scoreCounter->money += 40;
        g.map->scoreCounter->comboTimer = 0.0f;
        g.map->gameSpeed = speed;
        g.Frames(30);
        EXPECT_NEAR(g.map->gameTime - gameTime, speed * 30 * kFrameStep, 1e-4f);
        EXPECT_NEAR(g.map->waveSet->waveTime - waveTime, speed * 30 * kFrameStep, 1e-4f);
        EXPECT_NEAR(popup->age, speed * 30 * kFrameStep, 1e-4f);
        EXPECT_NEAR(enemy->pos.x - x, speed * 30 * kFrameStep * 40.0f * 20.0f / 19.0f, 0.01f);
        // The money figure and the kill chain's clock keep real time.
        EXPECT_EQ(g.map->scoreCounter->shownMoney, g.map->scoreCounter->money);
        EXPECT_NEAR(g.map->scoreCounter->comboTimer, 30 * kFrameStep, 1e-4f);
    }
}

TEST(TDLevelPlay, LosingTheFocusDuringPlayOpensThePauseMenuOnce)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 0))));
    ASSERT_EQ(FramesUntilEnemies(g, 1, 10), 2);
    g.Frames(10);
    g.map->deactivate();
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPause);
    EXPECT_EQ(g.map->gameSpeed, 0.0f);
    g.map->deactivate();
    EXPECT_EQ(g.map->screenState, TDMap::kScreenPause);
    // In the pause menu nothing of the level runs, not even real-time
    // counters.
    const math::Point2<float> at = g.Enemies()[0]->pos;
    const float chain = g.map->scoreCounter->comboTimer;
    g.map->gameSpeed = 1.0f;
    g.Frames(30);
    EXPECT_EQ(g.Enemies()[0]->pos, at);
    EXPECT_EQ(g.map->scoreCounter->comboTimer, chain);
    // In any other state losing the focus changes nothing.
    for (int state : {TDMap::kScreenWon, TDMap::kScreenLost, TDMap::kScreenMainMenu, TDMap::kScreenLevelSelect}) {
        g.map->screenState = state;
        g.map->deactivate();
        EXPECT_EQ(g.map->screenState, state);
    }
}

TEST(TDLevelPlay, DroppedTroopsAndRaisedDeadJoinOnTheNextFrame)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(LevelXml(td_test::kTwoLinkRoad, "<waves><wave timeout=\"0\" spawn=\"0\">" +
                                                           Mob(td_test::kCarrier, 0) + Mob(td_test::kNoDeath, 0) +
                                                           Mob(td_test::kNecromancer, 0) + "</wave></waves>")));
    ASSERT_EQ(FramesUntilEnemies(g, 3, 10), 2);
    g.Frames(60);
    TDEnemy* carrier = g.Enemies()[0];
    TDEnemy* corpse = g.Enemies()[1];
    TDEnemy* necro = g.Enemies()[2];
    // The corpse lies by the necromancer, which stands still.
    corpse->pos = necro->pos;
    necro->enemyState = TDEnemy::kSpecial;
    carrier->hp = 0.0f;
    corpse->hp = 0.0f;
    g.Frames(1);
    ASSERT_EQ(g.Enemies().size(), 6u);
    const math::Point2<float> dropped = carrier->pos;
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(g.Enemies()[i]->mob->unitId, td_test::kTroop);
        EXPECT_EQ(g.Enemies()[i]->pos, dropped);
    }
    // The corpse has no death frames: it ends, and is raised, one frame on.
    g.Frames(1);
    ASSERT_EQ(g.Enemies().size(), 6u);
    const TDEnemy* skeleton = g.Enemies()[5];
    EXPECT_EQ(skeleton->mob->unitId, td_test::kSkeleton);
    const math::Point2<float> risen = skeleton->pos;
    for (size_t i = 2; i < 5; ++i)
        EXPECT_NE(g.Enemies()[i]->pos, dropped) << i;
    // The skeleton's first step is the next frame; it stands while it rises.
    g.Frames(1);
    EXPECT_EQ(skeleton->pos, risen);
    EXPECT_GT(skeleton->animTime, 0.0f);
}

TEST(TDLevelPlay, ASpriteFollowingAnEnemyThatGoesStaysWhereItWasDrawn)
{
    LevelGame g;
    ASSERT_TRUE(g.wd.Write("td/mob_heal/layers.xml", td_test::SpriteLayers(0, 0, 0)));
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kNoDeath, 0))));
    ASSERT_EQ(FramesUntilEnemies(g, 1, 10), 2);
    g.Frames(20);
    TDEnemy* enemy = g.Enemies()[0];
    TDAnimatedSprite* heal = new TDAnimatedSprite(L"td/mob_heal");
    heal->loop = 1;
    heal->setLinkPos(enemy);
    g.map->spritesLayer->addSprite(heal);
    enemy->hp = 0.0f;
    g.Frames(1);
    const math::Point2<float> last = enemy->drawPos;
    g.Frames(1);
    ASSERT_TRUE(g.Enemies().empty());
    ASSERT_EQ(g.map->spritesLayer->sprites.size(), 1u);
    EXPECT_EQ(heal->linkedEnemy, nullptr);
    EXPECT_EQ(heal->pos, last);
    // Drawing it afterwards reads nothing of the enemy.
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_EQ(r.BeginScene(), 0);
    {
        render::Graphics graphics(&r);
        g.map->spritesLayer->render(&graphics);
        g.Frames(5);
        g.map->spritesLayer->render(&graphics);
    }
    r.EndScene();
}

TEST(TDLevelPlay, AWaveFromTheFirstSpawnPointIsMarkedThere)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 0), "timeout=\"4\" spawn=\"-1\"")));
    g.Frames(1);
    ASSERT_EQ(g.map->waveHints->markers.size(), 1u);
    EXPECT_EQ(g.map->waveHints->nextWaveTime, 4.0f);
    ASSERT_GT(FramesUntilEnemies(g, 1, 300), 0);
    EXPECT_EQ(g.Enemies()[0]->spawnPoint, g.map->pointSet->getPoint(0));
}

TEST(TDLevelPlay, AnEnemyWhoseUnitTheLibraryLostStillLeaksButCostsNothing)
{
    LevelGame g;
    ASSERT_TRUE(g.Play(OneWave(Mob(td_test::kWalker, 500))));
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    ASSERT_NE(enemy, nullptr);
    enemy->mob->unitId = td_test::kMissingUnit;
    g.map->hitGoal(enemy);
    EXPECT_TRUE(enemy->reachedGoal);
    EXPECT_EQ(enemy->mob->mobState, TDMobRec::kAtGoal);
    EXPECT_EQ(g.map->lives, 25.0f);
    EXPECT_EQ(g.map->scoreCounter->leakCount, 1);
    EXPECT_EQ(g.map->scoreCounter->leakDamage, 0);
}
