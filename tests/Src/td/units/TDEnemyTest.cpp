/*
 * Follows enemies through a level in fixed steps, from the record they are made from to the goal
 * or the grave. The tests load a small road, spawn enemies, step them and compare positions,
 * states, money and lives with values worked out by hand. An enemy walks its path link by link
 * until it leaks at the goal, or its hit points run out and the next step turns it to dying, then
 * fading, then finished. Some deaths add enemies: a carrier drops troops, and a necromancer nearby
 * raises a corpse. Many tests write positions, hit points or states directly between two steps, so
 * the order of those writes and the steps matters.
 */
#include "LevelTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include <gtest/gtest.h>

#include <cmath>

using td_test::kFrameStep;
using td_test::LevelGame;
using td_test::LevelXml;

namespace {

// Updates the enemy until it is no longer alive or the steps run out;
// returns the steps taken.
int RunUntilFinished(LevelGame& g, TDEnemy* enemy, int maxSteps)
{
    // The limit keeps a test from hanging on an enemy that never finishes; such an enemy gives
    // back maxSteps. The enemy is still read after it has finished, so it must stay in existence
    // until the game goes.
    int steps = 0;
    while (enemy->alive && steps < maxSteps) {
        g.StepEnemies();
        ++steps;
    }
    return steps;
}

} // namespace

// The walker's 30 hit points are lowered by a tenth in mode 0 and raised by a tenth in mode 2;
// modes 1 and 3 leave them as they are. The mode is read when the enemy is made, so it has to be
// set first.
TEST(TDEnemy, ANewEnemyTakesItsHitPointsSizeAndLevelFromItsPrototype)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    const struct
    {
        int gameMode;
        float hp;
    } modes[] = {{0, 27.0f}, {1, 30.0f}, {2, 33.0f}, {3, 30.0f}};
    for (const auto& row : modes) {
        SCOPED_TRACE(row.gameMode);
        g.map->gameMode = row.gameMode;
        TDEnemy enemy(g.Record(td_test::kWalker));
        EXPECT_FLOAT_EQ(enemy.hp, row.hp);
        EXPECT_FLOAT_EQ(enemy.getMaxHP(), row.hp);
    }
    g.map->gameMode = 1;
    TDEnemy enemy(g.Record(td_test::kWalker));
    EXPECT_EQ(enemy.enemyState, TDEnemy::kWalking);
    EXPECT_TRUE(enemy.alive);
    EXPECT_FALSE(enemy.reachedGoal);
    EXPECT_EQ(enemy.fadeAlpha, 0.0f);
    // At 1.5 a second the fade from 0 to 1 takes two thirds of a second.
    EXPECT_EQ(enemy.fadeSpeed, 1.5f);
    EXPECT_EQ(enemy.visibility, 1.0f);
    EXPECT_EQ(enemy.speedFactor, 1.0f);
    EXPECT_EQ(enemy.level, 0);
    // Every frame of the test sprites is 20 x 24 at the origin.
    EXPECT_EQ(enemy.spriteWidth, 20.0f);
    EXPECT_EQ(enemy.spriteHeight, 24.0f);
    // A random start within the two-frame walk, so enemies do not walk in step.
    EXPECT_GE(enemy.animTime, 0.0f);
    // Two frames at 10 a second last 0.2 s.
    EXPECT_LE(enemy.animTime, 0.2f);
    EXPECT_EQ(enemy.shadow, nullptr);
}

// The record counts upgrades from 1 and findUpgrade from 0, hence the upgrade - 1. An upgrade of 2
// looks for levelid 1 and finds 2001. Upgrade 0 becomes -1, which matches no level and falls back
// to the last one, just as one that is too high does.
TEST(TDEnemy, TheRecordsUpgradeChoosesThePrototypeLevel)
{
    LevelGame g;
    const TDDataLib* lib = g.map->dataLib;
    const struct
    {
        int unit;
        int upgrade;
        int proto;
    } rows[] = {
        {td_test::kTough, 1, 2},                                // the unit's own prototype
        {td_test::kTough, 2, 2001},                             // the level with levelid 1
        {td_test::kTough, 3, 2002}, {td_test::kTough, 7, 2002}, // no such levelid: the last level
        {td_test::kTough, 0, 2002},                             // the default upgrade: the last level
        {td_test::kWalker, 0, 1},                               // a unit without levels stays itself
        {td_test::kWalker, 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.upgrade);
        const TDUnitProto* p = TDEnemy::findUpgrade(lib, row.unit, row.upgrade - 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id, row.proto);
        TDEnemy enemy(g.Record(row.unit, row.upgrade));
        ASSERT_NE(enemy.getCurrentUpgrade(), nullptr);
        EXPECT_EQ(enemy.getCurrentUpgrade()->id, row.proto);
    }
    EXPECT_EQ(TDEnemy::findUpgrade(lib, td_test::kMissingUnit, 0), nullptr);
    EXPECT_EQ(TDEnemy::findUpgrade(nullptr, td_test::kWalker, 0), nullptr);
}

// The enemy may keep the prototype it looked up, but a change of level, of unit or of the loaded
// data must each make it look again. Otherwise it would go on with the wrong unit, or with a
// pointer to a deleted one.
TEST(TDEnemy, ThePrototypeFollowsTheLevelTheUnitAndAReloadOfTheData)
{
    LevelGame g;
    TDEnemy enemy(g.Record(td_test::kTough, 1));
    ASSERT_NE(enemy.getCurrentUpgrade(), nullptr);
    EXPECT_EQ(enemy.getCurrentUpgrade()->id, 2);
    enemy.level = 1;
    ASSERT_NE(enemy.getCurrentUpgrade(), nullptr);
    EXPECT_EQ(enemy.getCurrentUpgrade()->id, 2001);
    enemy.mob->unitId = td_test::kWalker;
    // The level is still 1 here, but the walker has no levels and so resolves to itself.
    ASSERT_NE(enemy.getCurrentUpgrade(), nullptr);
    EXPECT_EQ(enemy.getCurrentUpgrade()->id, 1);
    // A reload deletes the prototypes: the answer is the new one.
    g.map->loadConfig();
    // The pointers are compared, not the ids, because an old prototype would have had the same id.
    EXPECT_EQ(enemy.getCurrentUpgrade(), g.map->dataLib->getProto(td_test::kWalker));
    enemy.mob->unitId = td_test::kMissingUnit;
    EXPECT_EQ(enemy.getCurrentUpgrade(), nullptr);
}

// With 20 points the walker moves at 40 * 20 / 19, about 42.1 pixels a second, so 400 pixels take
// 9.5 s.
TEST(TDEnemy, AWalkerCrossesALinkOfNPointsNOverNMinusOneTimesFasterThanItsSpeed)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->path, (std::vector<int>{0, 1}));
    // It stands on the spawn point until its first step.
    EXPECT_EQ(enemy->pos, math::Point2<float>(100, 300));
    g.StepEnemies();
    // The lane was cut on demand: 20 points 20 pixels apart.
    ASSERT_EQ(enemy->lanePoints().size(), 20u);
    // One step of a sixtieth of a second covers about 0.70 pixels.
    EXPECT_NEAR(enemy->drawPos.x, 100.0f + 40.0f * kFrameStep * 20.0f / 19.0f, 1e-3f);
    EXPECT_FLOAT_EQ(enemy->drawPos.y, 300.0f);
    EXPECT_EQ(enemy->drawPos, enemy->pos);
    EXPECT_FALSE(enemy->facingLeft);
    EXPECT_NEAR(enemy->direction.x, 1.0f, 1e-5f);
    // 400 pixels at 40 a second in 9.5 s: 570 steps.
    const int steps = 1 + RunUntilFinished(g, enemy, 2000);
    EXPECT_EQ(steps, 570);
    EXPECT_TRUE(enemy->reachedGoal);
    EXPECT_EQ(enemy->mob->mobState, TDMobRec::kAtGoal);
    // A level starts with 25 lives and a walker that leaks costs two.
    EXPECT_EQ(g.map->lives, 23.0f);
}

// A record's y of -65 is the middle of the road and 65 either way shifts the lane by 20, with the
// sign turned round. For -97.5 that is 32.5 * 20 / 65 = 10.
TEST(TDEnemy, TheLaneOfTheRecordsYLiesBesideTheRoad)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    const struct
    {
        float y;
        float offset;
    } rows[] = {{-65.0f, 0.0f}, {0.0f, -20.0f}, {-130.0f, 20.0f}, {-97.5f, 10.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        TDEnemy* enemy = g.Spawn(td_test::kWalker, 1, row.y);
        g.StepEnemies();
        // The road runs along +x; its normal points along +y.
        EXPECT_NEAR(enemy->pos.y, 300.0f + row.offset, 1e-3f);
    }
}

// An enemy keeps the lane it was handed only while the path cache stays as
// it was: a lane replaced, or the whole cache emptied (its points deleted),
// is looked up again at the next step.
TEST(TDEnemy, AWalkerFollowsItsLaneAsThePathCacheChangesIt)
{
    const struct
    {
        const char* change;
        bool empty;
        float laneY;
    } rows[] = {{"the lane replaced by one 50 pixels lower", false, 350.0f}, {"the cache emptied", true, 300.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        LevelGame g;
        g.Load(LevelXml(td_test::kOneLinkRoad, ""));
        TDEnemy* enemy = g.Spawn(td_test::kWalker);
        g.StepEnemies();
        ASSERT_EQ(enemy->lanePoints().size(), 20u);
        EXPECT_FLOAT_EQ(enemy->pos.y, 300.0f);
        TDPrecalcPath* cache = g.map->pathCache;
        if (row.empty) {
            // This deletes the points of the lane the enemy was handed, so nothing may read its
            // lane before the next step has looked it up again.
            cache->clearVector();
        } else {
            std::vector<TDPathPoint*> lower;
            // The new lane is built from copies, so moving it down leaves the points the enemy is
            // still using as they are.
            for (const TDPathPoint* p : enemy->lanePoints()) {
                lower.push_back(new TDPathPoint(*p));
                lower.back()->y += 50.0f;
            }
            // The lane is stored under its link and its offset from the middle. Both must be those
            // of this enemy, or its own lane would stay unchanged.
            cache->setPoints(g.map->linkSet->links[0], TDPrecalcPath::laneOffset(enemy->mob->y), lower);
        }
        const float x = enemy->pos.x;
        g.StepEnemies();
        ASSERT_EQ(enemy->lanePoints().size(), 20u);
        EXPECT_FLOAT_EQ(enemy->pos.y, row.laneY);
        // The new lane is taken up at the progress already made; the enemy does not start the link
        // again.
        EXPECT_GT(enemy->pos.x, x);
        // Stepped on, it keeps to that lane.
        g.StepEnemies();
        EXPECT_FLOAT_EQ(enemy->pos.y, row.laneY);
    }
}

// A link of 200 pixels takes 200 / 42.1 = 4.75 s, or 285 steps.
TEST(TDEnemy, PassingALinksEndMovesToTheNextLinkAndTakesItsUpperLayer)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kTwoLinkRoad, ""));
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    EXPECT_EQ(enemy->upperLayer, 0.0f);
    int steps = 0;
    while (enemy->pathIndex == 0 && steps < 1000) {
        g.StepEnemies();
        ++steps;
    }
    // 200 pixels: 285 steps, one more as the float sum of the steps comes
    // short of 1 on the 285th.
    EXPECT_EQ(steps, 286);
    EXPECT_EQ(enemy->pathIndex, 1);
    // Progress starts again from exactly 0, with no overshoot carried over, which is why the
    // second link takes the same number of steps.
    EXPECT_EQ(enemy->linkT, 0.0f);
    EXPECT_EQ(enemy->linkTime, 0.0f);
    EXPECT_EQ(enemy->upperLayer, 1.0f);
    EXPECT_TRUE(enemy->alive);
    // The second link takes as long.
    EXPECT_EQ(RunUntilFinished(g, enemy, 1000), steps);
    EXPECT_TRUE(enemy->reachedGoal);
}

// The slow-down is taken off the speed: 40 - 40 leaves the walker at 0, and its animation stops
// along with it.
TEST(TDEnemy, ASlowDownAsLargeAsTheSpeedHoldsAWalkerButNotAStraightFlyer)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* walker = g.Spawn(td_test::kWalker);
    TDEnemy* flyer = g.Spawn(td_test::kFlyer);
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->path, (std::vector<int>{0, 1}));
    g.StepEnemies();
    const math::Point2<float> walkerAt = walker->pos;
    const math::Point2<float> flyerAt = flyer->pos;
    const float walkerAnim = walker->animTime;
    walker->speedPenalty = 40.0f;
    flyer->speedPenalty = 60.0f;
    flyer->speedFactor = 3.0f;
    g.StepEnemies();
    EXPECT_EQ(walker->pos, walkerAt);
    EXPECT_EQ(walker->animTime, walkerAnim);
    // Straight flyers ignore slow-downs and haste alike.
    EXPECT_NEAR(flyer->pos.x - flyerAt.x, 60.0f * kFrameStep, 1e-4f);
}

TEST(TDEnemy, AStraightFlyerLeaksOnceWithinFiftyPixelsOfTheGoal)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* flyer = g.Spawn(td_test::kFlyer);
    int steps = RunUntilFinished(g, flyer, 2000);
    // 350 pixels at 60 a second to within 50 of the goal; the step after
    // that finds it there (one more for the float sum of the steps).
    EXPECT_EQ(steps, 352);
    EXPECT_TRUE(flyer->reachedGoal);
    EXPECT_LT(500.0f - flyer->drawPos.x, 50.0f);
    // A flyer that leaks costs one life of the 25.
    EXPECT_EQ(g.map->lives, 24.0f);
    // A finished enemy does nothing more, even if stepped again.
    g.StepEnemies();
    EXPECT_EQ(g.map->lives, 24.0f);
    EXPECT_EQ(g.map->scoreCounter->leakCount, 1);
}

// Follows one death from the hit to the end, with the payment made once, on the step that turns
// the enemy to dying.
TEST(TDEnemy, DeathPaysTheRewardOnceThenPlaysItsDeathAndFadesOut)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    g.map->killRewardBonus = 0.2f;
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    // Faded in first.
    while (enemy->fadeSpeed != 0.0f)
        g.StepEnemies();
    // The fade speed drops to 0 when the fade reaches 1, which is what ended the loop.
    EXPECT_EQ(enemy->fadeAlpha, 1.0f);
    // Kept for later: the popup and the place of the last kill are checked against where the enemy
    // stood when it died.
    const math::Point2<float> at = enemy->drawPos;
    const int moneyBefore = g.map->scoreCounter->money;
    enemy->takeDamageAmount(enemy->hp);
    EXPECT_EQ(enemy->hpBarTime, 2.5f);
    // A hit never kills at once: the next step does.
    EXPECT_EQ(enemy->enemyState, TDEnemy::kWalking);
    g.StepEnemies();
    EXPECT_EQ(enemy->enemyState, TDEnemy::kDying);
    EXPECT_EQ(enemy->animTime, 0.0f);
    // Cost 5 with a fifth more: 5 + ceil(1) = 6.
    EXPECT_EQ(g.map->scoreCounter->money - moneyBefore, 6);
    EXPECT_EQ(g.map->scoreCounter->killTotal, 6);
    EXPECT_EQ(g.map->scoreCounter->lastKillPos, math::Point2<float>(at.x, at.y - 50.0f));
    ASSERT_EQ(g.map->popups->popupList.size(), 1u);
    EXPECT_EQ(g.map->popups->popupList[0]->kind, HUDPopups::kMoneyKind);
    EXPECT_EQ(g.map->popups->popupList[0]->text, L"+ 6");
    EXPECT_EQ(g.map->popups->popupList[0]->position, at);

    // Two death frames at 10 a second, then the fade of 2/3 s.
    int steps = 0;
    while (enemy->enemyState == TDEnemy::kDying && steps < 100) {
        g.StepEnemies();
        ++steps;
    }
    // Two frames at 10 a second are 0.2 s, which is 12 steps.
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(enemy->enemyState, TDEnemy::kFading);
    // The time is put back to the start of the last frame, frame 1 at 10 a second, so the corpse
    // holds it while fading.
    EXPECT_FLOAT_EQ(enemy->animTime, 0.1f);
    EXPECT_EQ(enemy->fadeSpeed, -1.5f);
    // Dying and fading, it takes no more damage and pays nothing more.
    const float hpLeft = enemy->hp;
    const float barLeft = enemy->hpBarTime;
    enemy->takeDamageAmount(5.0f);
    EXPECT_EQ(enemy->hp, hpLeft);
    EXPECT_EQ(enemy->hpBarTime, barLeft);
    steps = RunUntilFinished(g, enemy, 1000);
    // Two thirds of a second are 40 steps, and the float sum may need one more.
    EXPECT_GE(steps, 40);
    EXPECT_LE(steps, 41);
    EXPECT_FALSE(enemy->alive);
    EXPECT_FALSE(enemy->reachedGoal);
    EXPECT_EQ(g.map->scoreCounter->killTotal, 6);
    EXPECT_EQ(g.map->popups->popupList.size(), 1u);
    EXPECT_EQ(g.map->lives, 25.0f);
}

// The walker needs 570 steps to the goal, so after 569 the next one would finish its last link.
// Death is looked at before movement, and so the enemy dies instead of leaking.
TEST(TDEnemy, ARewardWithoutBonusIsTheCostAndOneKilledBeforeTheGoalNeverLeaks)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    for (int i = 0; i < 569; ++i)
        g.StepEnemies();
    ASSERT_TRUE(enemy->alive);
    // Killed on the step in which it would finish its last link.
    enemy->hp = -1.0f;
    g.StepEnemies();
    EXPECT_EQ(enemy->enemyState, TDEnemy::kDying);
    EXPECT_EQ(g.map->scoreCounter->killTotal, 5);
    RunUntilFinished(g, enemy, 1000);
    EXPECT_FALSE(enemy->reachedGoal);
    EXPECT_EQ(g.map->lives, 25.0f);
    EXPECT_EQ(g.map->scoreCounter->leakCount, 0);
}

TEST(TDEnemy, AUnitWithoutDeathFramesIsFinishedAtOnceAndOneWithoutAPrototypeUnpaid)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* plain = g.Spawn(td_test::kNoDeath);
    g.StepEnemies();
    plain->hp = 0.0f;
    g.StepEnemies();
    // The death frames are looked for on the step after the death. With none found, the enemy
    // skips the fade and is finished there.
    EXPECT_EQ(plain->enemyState, TDEnemy::kDying);
    g.StepEnemies();
    EXPECT_FALSE(plain->alive);
    EXPECT_EQ(g.map->scoreCounter->killTotal, 6);

    // Without a frame rate the death frames count as played at once, so
    // that the corpse still fades and goes.
    TDEnemy* still = g.Spawn(td_test::kNoFrameRate);
    still->hp = 0.0f;
    g.StepEnemies();
    g.StepEnemies();
    EXPECT_EQ(still->enemyState, TDEnemy::kFading);
    EXPECT_LT(RunUntilFinished(g, still, 1000), 1000);
    // The total runs on through the test: 6 for the first unit and 6 for this one.
    EXPECT_EQ(g.map->scoreCounter->killTotal, 12);

    // A record the library lost after it was sent: finished, nothing paid.
    TDEnemy* lost = g.Spawn(td_test::kWalker);
    // The prototype is looked up again through the record, so changing the record's unit is enough
    // to lose it.
    lost->mob->unitId = td_test::kMissingUnit;
    lost->hp = 0.0f;
    g.StepEnemies();
    EXPECT_FALSE(lost->alive);
    EXPECT_EQ(lost->enemyState, TDEnemy::kWalking);
    EXPECT_EQ(g.map->scoreCounter->killTotal, 12);
}

// The first troop starts a tenth of the link behind the carrier, but not before the link's start,
// and the others follow at a tenth each. A carrier at 0.05 gives 0, 0.1 and 0.2. The far end is
// not limited, so one at 0.95 puts its last troop at 1.05.
TEST(TDEnemy, ACarrierDropsThreeTroopsSpreadAlongItsLinkBehindIt)
{
    const struct
    {
        float carrierT;
        float troopT[3];
    } rows[] = {{0.05f, {0.0f, 0.1f, 0.2f}}, {0.5f, {0.4f, 0.5f, 0.6f}}, {0.95f, {0.85f, 0.95f, 1.05f}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.carrierT);
        LevelGame g;
        g.Load(LevelXml(td_test::kTwoLinkRoad, ""));
        TDEnemy* carrier = g.Spawn(td_test::kCarrier);
        g.StepEnemies();
        carrier->pathIndex = 1;
        carrier->linkT = row.carrierT;
        carrier->linkTime = 1.25f;
        carrier->hp = 0.0f;
        // Read before the step, because the troops' records are added to the wave during it.
        const size_t recordsBefore = g.wave->mobs.size();
        g.StepEnemies();
        ASSERT_EQ(g.Enemies().size(), 4u);
        ASSERT_EQ(g.wave->mobs.size(), recordsBefore + 3);
        // The troops stand exactly where they were put, so they are not moved in the step that
        // made them.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TDEnemy* troop = g.Enemies()[1 + i];
            EXPECT_EQ(troop->mob->unitId, td_test::kTroop);
            EXPECT_EQ(troop->mob->level, carrier->level + 1);
            EXPECT_EQ(troop->mob->x, -1.0f);
            EXPECT_EQ(troop->mob->y, carrier->mob->y);
            EXPECT_TRUE(troop->mob->spawned);
            EXPECT_EQ(troop->mob->wave, carrier->mob->wave);
            EXPECT_EQ(troop->path, carrier->path);
            EXPECT_EQ(troop->pathIndex, 1);
            EXPECT_EQ(troop->spawnPoint, carrier->spawnPoint);
            EXPECT_EQ(troop->linkTime, 1.25f);
            EXPECT_EQ(troop->pos, carrier->pos);
            EXPECT_NEAR(troop->linkT, row.troopT[i], 1e-6f);
        }
    }
}

TEST(TDEnemy, ACarrierWithNowhereToDropDropsNothing)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* carrier = g.Spawn(td_test::kCarrier);
    g.StepEnemies();
    // There is no point 99, so the carrier's current link cannot be found. The carrier must still
    // die as usual, and no record may be left behind for a troop that was not made.
    carrier->path[0] = 99;
    carrier->hp = 0.0f;
    const size_t records = g.wave->mobs.size();
    g.StepEnemies();
    EXPECT_EQ(carrier->enemyState, TDEnemy::kDying);
    EXPECT_EQ(g.Enemies().size(), 1u);
    EXPECT_EQ(g.wave->mobs.size(), records);
}

// The range is 80 pixels with a strict comparison: 79.9 is within it and 80 is not.
TEST(TDEnemy, ANecromancerStrictlyWithinItsRangeRaisesTheCorpseAsASkeleton)
{
    const struct
    {
        float distance;
        bool raised;
    } rows[] = {{0.0f, true}, {79.9f, true}, {80.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        LevelGame g;
        g.Load(LevelXml(td_test::kTwoLinkRoad, ""));
        TDEnemy* corpse = g.Spawn(td_test::kNoDeath);
        TDEnemy* necro = g.Spawn(td_test::kNecromancer);
        g.StepEnemies();
        // The positions are set after the step, since that step moves both walkers.
        corpse->pos = math::Point2<float>(200, 300);
        necro->pos = math::Point2<float>(200 + row.distance, 300);
        corpse->pathIndex = 1;
        corpse->linkT = 0.3f;
        corpse->linkTime = 0.75f;
        corpse->hp = 0.0f;
        // Its death, then its end (no death frames); the necromancer stands.
        corpse->update(0.0f);
        corpse->update(0.0f);
        EXPECT_FALSE(corpse->alive);
        if (!row.raised) {
            EXPECT_EQ(g.Enemies().size(), 2u);
            EXPECT_EQ(necro->enemyState, TDEnemy::kWalking);
            continue;
        }
        // Reported without ending the test, so the remaining rows still run. Skipping on is
        // needed, as there is no third enemy to look at.
        if (g.Enemies().size() != 3u) {
            ADD_FAILURE() << "not raised";
            continue;
        }
        const TDEnemy* skeleton = g.Enemies()[2];
        EXPECT_EQ(skeleton->mob->unitId, td_test::kSkeleton);
        EXPECT_EQ(skeleton->mob->level, 1);
        EXPECT_EQ(skeleton->mob->x, -1.0f);
        EXPECT_EQ(skeleton->mob->y, corpse->mob->y);
        EXPECT_EQ(skeleton->mob->mobState, TDMobRec::kWaiting);
        EXPECT_EQ(skeleton->mob->wave, corpse->mob->wave);
        // The skeleton starts in its special action and stands while that plays, taking over the
        // corpse's place on its path so that it walks on from there.
        EXPECT_EQ(skeleton->enemyState, TDEnemy::kSpecial);
        EXPECT_EQ(skeleton->animTime, 0.0f);
        EXPECT_EQ(skeleton->path, corpse->path);
        EXPECT_EQ(skeleton->pathIndex, 1);
        EXPECT_EQ(skeleton->linkT, 0.3f);
        EXPECT_EQ(skeleton->linkTime, 0.75f);
        EXPECT_EQ(skeleton->pos, corpse->pos);
        EXPECT_EQ(necro->enemyState, TDEnemy::kSpecial);
    }
}

// Both corpses finish in the same pass over the enemies, which adds two to the list while it is
// being walked.
TEST(TDEnemy, SkeletonsAndFadingNecromancersRaiseNobodyAndTwoCorpsesRiseTogether)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* first = g.Spawn(td_test::kNoDeath);
    TDEnemy* second = g.Spawn(td_test::kNoDeath);
    TDEnemy* necro = g.Spawn(td_test::kNecromancer);
    g.StepEnemies();
    for (TDEnemy* e : {first, second, necro})
        e->pos = math::Point2<float>(200, 300);
    necro->enemyState = TDEnemy::kSpecial;
    necro->animTime = 0.05f;
    first->hp = second->hp = 0.0f;
    // Steps of no time let states change without moving anyone or advancing an animation. The
    // first turns both corpses to dying, the second finishes them and raises the skeletons.
    g.StepEnemies(0.0f);
    g.StepEnemies(0.0f);
    ASSERT_EQ(g.Enemies().size(), 5u);
    // The necromancer goes on with the animation it was playing.
    EXPECT_EQ(necro->animTime, 0.05f);

    // A skeleton that dies is never raised again.
    TDEnemy* skeleton = g.Enemies()[3];
    skeleton->hp = 0.0f;
    RunUntilFinished(g, skeleton, 1000);
    EXPECT_EQ(g.Enemies().size(), 5u);

    // A necromancer that is dying itself raises nobody.
    TDEnemy* corpse = g.Spawn(td_test::kNoDeath);
    corpse->pos = necro->pos;
    necro->enemyState = TDEnemy::kFading;
    corpse->hp = 0.0f;
    // Counted after the corpse was spawned, so one more would mean a new skeleton.
    const size_t before = g.Enemies().size();
    g.StepEnemies(0.0f);
    g.StepEnemies(0.0f);
    EXPECT_FALSE(corpse->alive);
    EXPECT_EQ(g.Enemies().size(), before);
    EXPECT_EQ(necro->enemyState, TDEnemy::kFading);
}

// An enemy stands still during its special action and goes back to walking when the frames have
// played.
TEST(TDEnemy, ASpecialActionWithoutFramesEndsAtOnce)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* necro = g.Spawn(td_test::kNecromancer);
    TDEnemy* walker = g.Spawn(td_test::kWalker);
    necro->enemyState = TDEnemy::kSpecial;
    necro->animTime = 0.0f;
    walker->enemyState = TDEnemy::kSpecial;
    const math::Point2<float> standing = necro->pos;
    int steps = 0;
    while (necro->enemyState == TDEnemy::kSpecial && steps < 100) {
        g.StepEnemies();
        ++steps;
        // The position is checked only while the action lasts, since the enemy is free to walk
        // again after it ends.
        if (necro->enemyState == TDEnemy::kSpecial) {
            EXPECT_EQ(necro->pos, standing);
        }
    }
    // Three frames at 10 a second.
    EXPECT_GE(steps, 18);
    EXPECT_LE(steps, 19);
    // The walker's sprite has no "special" frames: it walks on at once.
    EXPECT_EQ(walker->enemyState, TDEnemy::kWalking);
}

// The blast reaches 60 pixels and takes 15 hit points. The border counts: the walker at exactly 60
// is hurt and the one at 61 is not, unlike the necromancer's range, which leaves its border out.
TEST(TDEnemy, AnExplosionHurtsTheLivingWithinItsRadius)
{
    LevelGame g;
    g.Load(LevelXml(td_test::kOneLinkRoad, ""));
    TDEnemy* bomber = g.Spawn(td_test::kBomber);
    TDEnemy* near = g.Spawn(td_test::kWalker);
    TDEnemy* edge = g.Spawn(td_test::kWalker);
    TDEnemy* far = g.Spawn(td_test::kWalker);
    TDEnemy* dying = g.Spawn(td_test::kWalker);
    g.StepEnemies();
    bomber->pos = math::Point2<float>(200, 300);
    near->pos = math::Point2<float>(230, 300);
    edge->pos = math::Point2<float>(200, 360);
    far->pos = math::Point2<float>(261, 300);
    dying->pos = math::Point2<float>(200, 300);
    // It stands right on the bomber, so its state alone spares it.
    dying->enemyState = TDEnemy::kDying;
    const float full = near->hp;
    const size_t effects = g.map->topEffects.size();
    bomber->hp = 0.0f;
    // Updating the bomber alone, with no time passing, keeps the walkers where they were put.
    bomber->update(0.0f);
    EXPECT_EQ(near->hp, full - 15.0f);
    EXPECT_EQ(edge->hp, full - 15.0f);
    EXPECT_EQ(far->hp, full);
    EXPECT_EQ(dying->hp, full);
    // The bomber is already out of hit points and must not be hurt by its own blast.
    EXPECT_EQ(bomber->hp, 0.0f);
    EXPECT_EQ(g.map->topEffects.size(), effects + 1);
}

// Progress along a link is divided by its length, so a length of 0 has to be caught first.
// Otherwise the position could become NaN and stay so.
TEST(TDEnemy, ALinkOfNoLengthIsFinishedAtOnce)
{
    LevelGame g;
    // The first link's ends and anchor lie on one point.
    g.Load(LevelXml(R"(
  <points>
    <p id="0" x="100" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="100" y="300"/>
    <p id="2" x="300" y="300"><a name="goal" value="1"/></p>
  </points>
  <links>
    <l sid="0" eid="1" anchor_x="100" anchor_y="300"/>
    <l sid="1" eid="2" anchor_x="200" anchor_y="300"/>
  </links>)",
                    ""));
    TDEnemy* enemy = g.Spawn(td_test::kWalker);
    ASSERT_NE(enemy, nullptr);
    g.StepEnemies();
    EXPECT_EQ(enemy->pathIndex, 1);
    EXPECT_TRUE(enemy->alive);
    EXPECT_FALSE(std::isnan(enemy->pos.x));
    g.StepEnemies();
    EXPECT_GT(enemy->pos.x, 100.0f);
}

// An enemy that could never reach the goal would keep its wave from ending, so the spawn is
// refused, the reason logged and the record marked as killed.
TEST(TDEnemy, NoEnemyIsMadeForARecordThatCouldNotWalk)
{
    LevelGame g;
    // Point 2 is joined to nothing.
    g.Load(LevelXml(R"(
  <points>
    <p id="0" x="100" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="500" y="300"><a name="goal" value="1"/></p>
    <p id="2" x="100" y="600"/>
  </points>
  <links><l sid="0" eid="1" anchor_x="300" anchor_y="300"/></links>)",
                    ""));
    // The log's length so far. Searching from here keeps messages of earlier tests from counting
    // as a match.
    const size_t logged = td_test::LogLines().size();
    const struct
    {
        int unit;
        int point;
        const wchar_t* why;
    } rows[] = {
        {td_test::kWalker, 2, L"no route to the goal"},
        {td_test::kWalker, -1, L"no point to start from"},
        {td_test::kMissingUnit, 0, L"no such unit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unit);
        TDMobRec* mob = g.Record(row.unit);
        EXPECT_EQ(g.map->spawnEnemy(mob, g.map->pointSet->getPoint(row.point)), nullptr);
        EXPECT_EQ(mob->mobState, TDMobRec::kKilled);
        EXPECT_NE(td_test::LogLines().find(row.why, logged), std::wstring::npos);
    }
    EXPECT_TRUE(g.Enemies().empty());
    // A flyer needs no road: it goes straight to the goal from anywhere.
    TDEnemy* flyer = g.map->spawnEnemy(g.Record(td_test::kFlyer), g.map->pointSet->getPoint(2));
    ASSERT_NE(flyer, nullptr);
    // The path is just the start and the goal, though no link joins them.
    EXPECT_EQ(flyer->path, (std::vector<int>{2, 1}));
    EXPECT_EQ(flyer->pos, math::Point2<float>(100, 600));
}
