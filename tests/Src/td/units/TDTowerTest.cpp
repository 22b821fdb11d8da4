// Towers: set-up on a spot, fading in, choosing targets, turning the turret,
// the state steps from a pause to a shot, cooldowns, blocking and debuffing
// enemies, and the pick-up list every tower holds.
#include "TowerTestSupport.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/HUDPopups.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDSpecials.h"
#include "td/units/TDTowerSerials.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using td_test::kFrameStep;
using td_test::TowerGame;

namespace {

bool InLayer(const TDMap& map, const TDSprite* sprite)
{
    const std::vector<TDSprite*>& sprites = map.spritesLayer->sprites;
    return sprite != nullptr && std::find(sprites.begin(), sprites.end(), sprite) != sprites.end();
}

} // namespace

TEST(TDTower, IsBuiltPausedAndInvisibleOnTheSpotCentreAndFadesInOnTheUnscaledStep)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 360.0f);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->towerState, TDTower::kPause);
    EXPECT_EQ(tower->towerPos, math::Point2<float>(300.0f, 360.0f));
    EXPECT_EQ(tower->drawPos, tower->towerPos);
    EXPECT_FALSE(tower->spotEntry->visible);
    EXPECT_EQ(tower->upgradeLevel, 0);
    EXPECT_EQ(tower->baseProto, g.map->dataLib->getProto(td_test::kArcher));
    EXPECT_NE(td::TowerSerial(tower), 0u);
    // The canvas of the archer's frames: 20 x 24.
    EXPECT_EQ(tower->spriteWidth, 20.0f);
    EXPECT_EQ(tower->spriteHeight, 24.0f);
    ASSERT_NE(tower->bonusProto, nullptr);
    EXPECT_EQ(tower->bonusProto->strength, 0.0f);
    EXPECT_EQ(tower->fadeAlpha, 0.0f);

    // The fade runs on the unscaled frame time, also with the game paused.
    g.map->frameTime = kFrameStep;
    tower->update(0.0f);
    EXPECT_FLOAT_EQ(tower->fadeAlpha, 0.025f);
    for (int i = 0; i < 40; ++i)
        tower->update(0.0f);
    EXPECT_EQ(tower->fadeAlpha, 1.0f);
    EXPECT_EQ(tower->fadeSpeed, 0.0f);
}

TEST(TDTower, WithNoEnemyNearItPausesLooksAroundAndPausesHalfTheStatedTime)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 600.0f);
    ASSERT_NE(tower, nullptr);
    g.StepTower(tower);
    EXPECT_EQ(tower->towerState, TDTower::kIdle);
    g.StepTower(tower);
    EXPECT_EQ(tower->towerState, TDTower::kLookAround);
    EXPECT_GE(tower->wantedAngle, 0.0f);
    EXPECT_LT(tower->wantedAngle, 360.0f);
    int turning = 0;
    while (tower->towerState == TDTower::kLookAround && turning < 100) {
        g.StepTower(tower);
        ++turning;
    }
    ASSERT_EQ(tower->towerState, TDTower::kPause);
    EXPECT_EQ(tower->waitTime, TDTower::kLookAroundPause);
    // At most half a turn at 6 degrees a step.
    EXPECT_LE(turning, 31);
    // The pause timer runs down twice per step: 3 s last half as long, 91
    // steps (90 in exact arithmetic; single precision leaves a sliver).
    int paused = 0;
    while (tower->towerState == TDTower::kPause && paused < 400) {
        g.StepTower(tower);
        ++paused;
    }
    EXPECT_EQ(paused, 91);
    EXPECT_EQ(tower->towerState, TDTower::kIdle);
}

TEST(TDTower, EnemiesInRangeFollowTheRangeRules)
{
    struct Row
    {
        const char* what;
        int tower;
        int unit;
        float distance;
        int margin;
        bool invisible;
        bool dying;
        std::vector<std::pair<std::string, float>> spot;
        bool found;
    };
    const Row rows[] = {
        {"inside the range", td_test::kArcher, td_test::kWalker, 99.0f, 0, false, false, {}, true},
        {"on the range is outside", td_test::kArcher, td_test::kWalker, 100.0f, 0, false, false, {}, false},
        {"the margin adds to the range", td_test::kArcher, td_test::kWalker, 199.0f, 100, false, false, {}, true},
        {"invisible", td_test::kArcher, td_test::kWalker, 50.0f, 0, true, false, {}, false},
        {"dying", td_test::kArcher, td_test::kWalker, 50.0f, 0, false, true, {}, false},
        {"a flyer for an air tower", td_test::kArcher, td_test::kFlyer, 50.0f, 0, false, false, {}, true},
        {"a flyer for a ground tower", td_test::kGround, td_test::kFlyer, 50.0f, 0, false, false, {}, false},
        {"air \"true\" reads false", td_test::kAirTrue, td_test::kFlyer, 50.0f, 0, false, false, {}, false},
        {"radius_mult 2 doubles it",
         td_test::kArcher,
         td_test::kWalker,
         199.0f,
         0,
         false,
         false,
         {{"radius_mult", 2.0f}},
         true},
        {"radius_mult 0.5 halves it",
         td_test::kArcher,
         td_test::kWalker,
         51.0f,
         0,
         false,
         false,
         {{"radius_mult", 0.5f}},
         false},
    };
    // Over the enemy list, and over the copy the map takes for its towers'
    // walk (changes after the copy included).
    for (const bool scanned : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(scanned ? "on the map's copy" : "on the list");
            TowerGame g;
            g.LoadRoad();
            TDTower* tower = g.Build(row.tower, 300.0f, 300.0f, row.spot);
            ASSERT_NE(tower, nullptr);
            TDEnemy* enemy = g.Put(row.unit, 300.0f + row.distance, 300.0f);
            ASSERT_NE(enemy, nullptr);
            TDWaves& waves = *g.map->waveSet;
            if (scanned)
                waves.scan.take(waves.enemies, g.map->dataLib);
            if (row.invisible)
                enemy->invisibleTime = 1.0f;
            if (row.dying)
                enemy->enemyState = TDEnemy::kDying;
            std::vector<TDEnemy*> found;
            tower->getTargetsInRange(found, row.margin);
            EXPECT_EQ(found.size(), row.found ? 1u : 0u);
            EXPECT_EQ(waves.scan.covers(waves.enemies), scanned);
            waves.scan.drop();
        }
}

TEST(TDTower, AnEnemyAddedAfterTheMapsCopyIsStillFound)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 300.0f);
    ASSERT_NE(tower, nullptr);
    TDEnemy* first = g.Put(td_test::kWalker, 350.0f, 300.0f);
    TDWaves& waves = *g.map->waveSet;
    waves.scan.take(waves.enemies, g.map->dataLib);
    TDEnemy* second = g.Put(td_test::kWalker, 250.0f, 300.0f);
    EXPECT_FALSE(waves.scan.covers(waves.enemies));
    std::vector<TDEnemy*> found;
    tower->getTargetsInRange(found, 0);
    EXPECT_EQ(found, (std::vector<TDEnemy*>{first, second}));
    waves.scan.drop();
}

TEST(TDTower, TheRangeIsHalfTheDiameterWithTheBonusAndTheSpotsFactor)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* plain = g.Build(td_test::kArcher, 300.0f, 300.0f);
    TDTower* wide = g.Build(td_test::kArcher, 300.0f, 300.0f, {{"radius_mult", 1.5f}});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(plain->towerRadius(), 100.0f);
    EXPECT_EQ(wide->towerRadius(), 150.0f);
    plain->bonusProto->r = 40.0f;
    EXPECT_EQ(plain->towerRadius(), 120.0f);
}

TEST(TDTower, TargetChoiceTable)
{
    // Enemies at (x, 300) with these hit points; the tower stands at
    // (300, 300) with a range of 100.
    struct Foe
    {
        int unit;
        float x;
        float hp;
    };
    struct Row
    {
        const char* what;
        std::vector<Foe> foes;
        int current;  // index of the tower's current target, -1 none
        int selected; // index of the player's selected enemy, -1 none
        bool inRange;
        int chosen;
    };
    const Row rows[] = {
        {"a flyer wins over a weaker walker", {{1, 250, 10}, {3, 260, 20}}, -1, -1, true, 1},
        {"the weakest walker", {{1, 250, 30}, {1, 280, 10}}, -1, -1, true, 1},
        {"among equal hit points the nearest", {{1, 220, 30}, {1, 250, 30}}, -1, -1, true, 1},
        {"equal and equally near: the first", {{1, 250, 30}, {1, 350, 30}}, -1, -1, true, 0},
        {"the current target stays", {{1, 250, 30}, {1, 280, 10}}, 0, -1, true, 0},
        {"the selected enemy beats the current target", {{1, 250, 30}, {1, 280, 10}}, 1, 0, true, 0},
        {"a selected enemy counts only in range", {{1, 250, 30}, {1, 280, 10}}, -1, 0, false, 1},
        {"out of range the nearest, not the weakest", {{1, 210, 10}, {1, 250, 30}}, -1, -1, false, 1},
        {"out of range the current target stays", {{1, 210, 10}, {1, 250, 30}}, 0, -1, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(td_test::kArcher, 300.0f, 300.0f);
        ASSERT_NE(tower, nullptr);
        std::vector<TDEnemy*> foes;
        for (const Foe& foe : row.foes) {
            foes.push_back(g.Put(foe.unit, foe.x, 300.0f));
            foes.back()->hp = foe.hp;
        }
        tower->targetEnemy = row.current >= 0 ? foes[size_t(row.current)] : nullptr;
        g.map->selectedEnemy = row.selected >= 0 ? foes[size_t(row.selected)] : nullptr;
        EXPECT_EQ(tower->getTarget(foes, tower->targetEnemy, row.inRange), foes[size_t(row.chosen)]);
    }
}

TEST(TDTower, ACurrentTargetThatLeftTheCandidatesIsDropped)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 300.0f);
    TDEnemy* gone = g.Put(td_test::kWalker, 100.0f, 300.0f);
    TDEnemy* here = g.Put(td_test::kWalker, 280.0f, 300.0f);
    tower->targetEnemy = gone;
    EXPECT_EQ(tower->getTarget({here}, gone, true), here);
    // Nothing at a squared distance of 1e9 or more is ever chosen.
    TDEnemy* far = g.Put(td_test::kWalker, 300.0f + 40000.0f, 300.0f);
    tower->targetEnemy = nullptr;
    EXPECT_EQ(tower->getTarget({far}, nullptr, false), nullptr);
}

TEST(TDTower, TheTurretTurnsTheShorterWayAt360DegreesASecond)
{
    struct Row
    {
        float current;
        float wanted;
        float after;
    };
    const Row rows[] = {
        {10.0f, 100.0f, 16.0f},
        {100.0f, 10.0f, 94.0f},
        {350.0f, 10.0f, 356.0f},
        {10.0f, 350.0f, 4.0f},
        // Both ways 180 degrees: up from below the wanted angle, down from
        // above it.
        {0.0f, 180.0f, 6.0f},
        {180.0f, 0.0f, 174.0f},
        // The last step stops on the wanted angle.
        {0.0f, 5.7f, 5.7f},
        // Already in the wanted sector: no turn.
        {10.0f, 14.0f, 10.0f},
        // Below 0 it comes back into 0..360.
        {2.0f, 340.0f, 356.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + " to " + std::to_string(row.wanted));
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(td_test::kArcher, 300.0f, 700.0f);
        ASSERT_NE(tower, nullptr);
        tower->towerState = TDTower::kLookAround;
        tower->currentAngle = row.current;
        tower->wantedAngle = row.wanted;
        g.StepTower(tower);
        EXPECT_NEAR(tower->currentAngle, row.after, 1e-4f);
    }
}

TEST(TDTower, AimsTurnsPlaysItsShotAndFiresOncePerCooldown)
{
    TowerGame g;
    g.LoadRoad();
    // A still enemy 60 pixels above the tower: angle 180.
    TDEnemy* foe = g.Put(td_test::kPlainFoe, 300.0f, 300.0f);
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 360.0f);
    ASSERT_NE(tower, nullptr);
    g.StepTower(tower);
    EXPECT_EQ(tower->targetEnemy, foe);
    EXPECT_EQ(tower->wantedAngle, 180.0f);
    EXPECT_EQ(tower->towerState, TDTower::kIdle);
    g.StepTower(tower);
    EXPECT_EQ(tower->towerState, TDTower::kAiming);

    std::vector<int> shots;
    std::vector<int> hits;
    std::vector<float> cooldowns;
    size_t bullets = 0;
    float hp = foe->hp;
    int firingFrom = -1;
    for (int step = 3; step <= 200; ++step) {
        g.StepTower(tower);
        if (firingFrom < 0 && tower->towerState == TDTower::kFiring)
            firingFrom = step;
        if (g.map->bulletSet->bullets.size() > bullets) {
            shots.push_back(step);
            cooldowns.push_back(tower->cooldownTime);
        }
        bullets = g.map->bulletSet->bullets.size();
        if (foe->hp != hp) {
            hits.push_back(step);
            EXPECT_EQ(hp - foe->hp, 10.0f);
            hp = foe->hp;
        }
    }
    // Half a turn at 6 degrees a step, from the first step on: in the
    // target's sector on the 30th.
    EXPECT_EQ(tower->currentAngle, 180.0f);
    EXPECT_EQ(firingFrom, 30);
    // The 2 blast frames at 10 a second (0.2 s: the 13th sum of steps
    // passes it, the first in the step that started firing), then the shot;
    // the next one after the 1 s cooldown (61 steps) and another blast.
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(shots[0], 42);
    EXPECT_EQ(cooldowns[0], 1.0f);
    EXPECT_EQ(shots[1] - shots[0], 61 + 12);
    // 5 pixels a step from 60 pixels away, arriving within 10: the bullet
    // flies in the step it was fired and hits on its 12th flight.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0] - shots[0], 11);
    EXPECT_EQ(hits[1] - shots[1], 11);
}

TEST(TDTower, EnemiesOnlyNearTheRangeAreAimedAtButNeverShot)
{
    TowerGame g;
    g.LoadRoad();
    TDEnemy* near = g.Put(td_test::kPlainFoe, 300.0f, 160.0f);
    g.Put(td_test::kPlainFoe, 300.0f, 120.0f);
    TDTower* tower = g.Build(td_test::kArcher, 300.0f, 300.0f);
    ASSERT_NE(tower, nullptr);
    for (int i = 0; i < 300; ++i) {
        g.StepTower(tower);
        ASSERT_TRUE(g.map->bulletSet->bullets.empty()) << i;
    }
    EXPECT_EQ(tower->towerState, TDTower::kAiming);
    EXPECT_EQ(tower->targetEnemy, near);
    EXPECT_EQ(tower->currentAngle, 180.0f);
    // The idle loop while aiming restarts after frames times the rate (2 x
    // 10 s), not frames over the rate: 300 steps are not yet 20 s.
    EXPECT_NEAR(tower->animTime, 300.0f * kFrameStep, 1e-3f);
    // It does restart, on the base prototype's two idle frames: 1300 steps
    // are 21.67 s, about 100 steps after the restart.
    for (int i = 300; i < 1300; ++i) {
        g.StepTower(tower);
        ASSERT_TRUE(g.map->bulletSet->bullets.empty()) << i;
    }
    EXPECT_EQ(tower->towerState, TDTower::kAiming);
    EXPECT_GT(tower->animTime, 98.0f * kFrameStep);
    EXPECT_LT(tower->animTime, 101.0f * kFrameStep);
}

TEST(TDTower, ALevelOfStrengthMinusOneNeverTakesATargetNorLooksAround)
{
    TowerGame g;
    g.LoadRoad();
    g.Put(td_test::kPlainFoe, 300.0f, 280.0f);
    TDTower* tower = g.Build(td_test::kSupport, 300.0f, 300.0f);
    ASSERT_NE(tower, nullptr);
    for (int i = 0; i < 300; ++i) {
        g.StepTower(tower);
        ASSERT_EQ(tower->targetEnemy, nullptr);
        ASSERT_NE(tower->towerState, TDTower::kLookAround);
        ASSERT_NE(tower->towerState, TDTower::kAiming);
    }
    EXPECT_EQ(tower->towerState, TDTower::kIdle);
    EXPECT_TRUE(g.map->bulletSet->bullets.empty());
}

TEST(TDTower, ADebuffingEnemyMarksTheTowerAndMakesItsNextCooldownHalfAgainAsLong)
{
    TowerGame g;
    g.LoadRoad();
    TDEnemy* debuffer = g.Put(td_test::kDebuffer, 300.0f, 250.0f);
    TDTower* tower = g.Build(td_test::kInstantTower, 300.0f, 300.0f);
    ASSERT_NE(tower, nullptr);
    g.StepTower(tower);
    EXPECT_TRUE(tower->isDebuffed);
    ASSERT_TRUE(InLayer(*g.map, tower->debuffSprite));
    EXPECT_EQ(tower->debuffSprite->frame->fps, 10.0f);
    EXPECT_EQ(tower->debuffSprite->loop, 1);
    EXPECT_EQ(tower->debuffSprite->pos, tower->towerPos);
    float cooldown = 0.0f;
    for (int i = 0; i < 200 && cooldown == 0.0f; ++i) {
        g.StepTower(tower);
        cooldown = tower->cooldownTime;
    }
    EXPECT_EQ(cooldown, 1.5f);

    // The enemy leaves: the mark goes, and the pointer with it.
    debuffer->pos = math::Point2<float>(300.0f, 1000.0f);
    debuffer->drawPos = debuffer->pos;
    TDSprite* mark = tower->debuffSprite;
    g.StepTower(tower);
    EXPECT_FALSE(tower->isDebuffed);
    EXPECT_EQ(tower->debuffSprite, nullptr);
    EXPECT_FALSE(InLayer(*g.map, mark));
}

TEST(TDTower, ABlockedTowerStandsStillButGoesOnFadingIn)
{
    TowerGame g;
    g.LoadRoad();
    TDEnemy* blocker = g.Put(td_test::kBlocker, 300.0f, 250.0f);
    TDTower* tower = g.Build(td_test::kInstantTower, 300.0f, 300.0f);
    ASSERT_NE(tower, nullptr);
    tower->cooldownTime = 0.5f;
    g.StepTower(tower, 10);
    EXPECT_TRUE(tower->isBlocked);
    ASSERT_TRUE(InLayer(*g.map, tower->blockSprite));
    EXPECT_EQ(tower->blockSprite->loop, 1);
    EXPECT_EQ(g.map->spritesLayer->sprites.size(), 1u);
    EXPECT_EQ(tower->cooldownTime, 0.5f);
    EXPECT_EQ(tower->towerState, TDTower::kPause);
    EXPECT_EQ(tower->targetEnemy, nullptr);
    EXPECT_FLOAT_EQ(tower->fadeAlpha, 0.25f);

    // Brought to a full stop the blocker blocks nothing.
    TDSprite* mark = tower->blockSprite;
    blocker->speedPenalty = 40.0f;
    g.StepTower(tower);
    EXPECT_FALSE(tower->isBlocked);
    EXPECT_EQ(tower->blockSprite, nullptr);
    EXPECT_FALSE(InLayer(*g.map, mark));
    EXPECT_LT(tower->cooldownTime, 0.5f);
}

TEST(TDTower, LevelsAreLookedUpByLevelIdWithTheLastOneForAMissingCurrentLevel)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* archer = g.Build(td_test::kArcher, 300.0f, 300.0f);
    TDTower* cannon = g.Build(td_test::kCannon, 400.0f, 400.0f);
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(cannon, nullptr);
    const TDDataLib& lib = *g.map->dataLib;
    EXPECT_EQ(archer->getCurrentUpgrade(-1), lib.getProto(td_test::kArcher));
    EXPECT_EQ(archer->getCurrentUpgrade(2), lib.getProto(td_test::kArcher3));
    EXPECT_EQ(archer->getCurrentUpgrade(7), nullptr);
    // The base prototype is no level: 0 names none.
    EXPECT_EQ(archer->getCurrentUpgrade(0), nullptr);
    archer->upgradeLevel = 1;
    EXPECT_EQ(archer->getCurrentUpgrade(-1), lib.getProto(td_test::kArcher2));
    archer->upgradeLevel = 5;
    EXPECT_EQ(archer->getCurrentUpgrade(-1), lib.getProto(td_test::kArcher3));
    // A prototype without levels is its own every level.
    cannon->upgradeLevel = 3;
    EXPECT_EQ(cannon->getCurrentUpgrade(-1), lib.getProto(td_test::kCannon));
}

TEST(TDTower, TheCurrentLevelIsLookedUpAgainInALibraryThatChanged)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* archer = g.Build(td_test::kArcher, 300.0f, 300.0f);
    ASSERT_NE(archer, nullptr);
    archer->upgradeLevel = 1;
    ASSERT_EQ(archer->getCurrentUpgrade(-1), g.map->dataLib->getProto(td_test::kArcher2));
    // The prototypes it answered with are gone: no answer, not the old one.
    g.map->dataLib->clear();
    EXPECT_EQ(archer->getCurrentUpgrade(-1), nullptr);
    EXPECT_EQ(archer->towerRadius(), 0.0f);
}

TEST(TDTower, BoostersMoveToTheFrontOfTheTowersWhenModifiersAreRebuilt)
{
    TowerGame g;
    g.LoadRoad();
    TDTower* a = g.Build(td_test::kArcher, 100.0f, 100.0f);
    TDTower* b = g.Build(td_test::kCannon, 200.0f, 100.0f);
    TDTower* booster = g.Build(td_test::kBooster, 300.0f, 100.0f);
    ASSERT_EQ(g.map->towers, (std::vector<TDTower*>{a, b, booster}));
    booster->checkModifiers();
    EXPECT_EQ(g.map->towers, (std::vector<TDTower*>{booster, a, b}));
    EXPECT_TRUE(buffTowersSort(booster, a));
    EXPECT_FALSE(buffTowersSort(a, booster));
    EXPECT_FALSE(buffTowersSort(a, b));
}

namespace {

// A pick-up that records what its list asks of it.
class RecordingSpecial : public TDTowerSpecial
{
public:
    RecordingSpecial(float x, float y, int* deleted_) : deleted(deleted_)
    {
        specialPos = math::Point2<float>(x, y);
        specialState = kLying;
    }
    ~RecordingSpecial() override { ++*deleted; }
    void update(float) override { ++updates; }
    void render(render::Graphics*) override {}
    void setState(int state) override { specialState = state; }

    int updates = 0;
    int* deleted;
};

} // namespace

TEST(TDSpecials, ClicksReachLyingPickUpsStrictlyWithinTheirDistanceAndFinishedOnesGo)
{
    int deleted = 0;
    TDSpecials list;
    RecordingSpecial* first = new RecordingSpecial(100.0f, 100.0f, &deleted);
    RecordingSpecial* second = new RecordingSpecial(100.0f, 100.0f, &deleted);
    list.addSpecial(first);
    list.addSpecial(second);
    list.addSpecial(nullptr);
    EXPECT_EQ(list.specials.size(), 2u);

    // Squared distances 1189 and 1201 on either side of the limit of 1200.
    EXPECT_EQ(list.isClickInstance(100 + 30, 100 + 17), first);
    EXPECT_FALSE(list.isClick(100 + 24, 100 - 25));
    first->specialState = 0;
    EXPECT_EQ(list.isClickInstance(100 + 30, 100 + 17), second);
    list.setStateToAll(3);
    EXPECT_FALSE(list.isClick(100, 100));

    second->specialAlive = false;
    list.update(kFrameStep);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(list.specials, (std::vector<TDTowerSpecial*>{first}));
    EXPECT_EQ(deleted, 1);
    list.clear();
    EXPECT_EQ(deleted, 2);
}

TEST(TDTower, ALevelWithoutBlastFramesOrFrameRateFiresOnItsFirstFiringStep)
{
    for (int id : {td_test::kNoFrames, td_test::kNoRateTower}) {
        SCOPED_TRACE(id);
        TowerGame g;
        g.LoadRoad();
        g.Put(td_test::kPlainFoe, 300.0f, 250.0f);
        TDTower* tower = g.Build(id, 300.0f, 300.0f);
        ASSERT_NE(tower, nullptr);
        // Facing the enemy already: out of the pause, then aiming, firing
        // and the shot in one step.
        tower->currentAngle = 180.0f;
        g.StepTower(tower);
        EXPECT_EQ(tower->towerState, TDTower::kIdle);
        EXPECT_TRUE(g.map->bulletSet->bullets.empty());
        g.StepTower(tower);
        EXPECT_EQ(tower->towerState, TDTower::kIdle);
        EXPECT_EQ(tower->cooldownTime, 1.0f);
        EXPECT_EQ(g.map->bulletSet->bullets.size(), 1u);
    }
}

TEST(TDTower, GoldIncomePaysTheUpgradedIncomeTimesTheSpotsFactorWithAPopup)
{
    struct Row
    {
        const char* what;
        std::vector<std::pair<std::string, float>> spot;
        int income;
    };
    const Row rows[] = {
        {"income_mult 1", {{"income_mult", 1.0f}}, 5},
        {"income_mult 1.5, truncated", {{"income_mult", 1.5f}}, 7},
        {"no income_mult earns nothing", {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TowerGame g;
        g.LoadRoad();
        TDTower* tower = g.Build(td_test::kGoldTower, 300.0f, 300.0f, row.spot);
        ASSERT_NE(tower, nullptr);
        const int money = g.map->scoreCounter->money;
        tower->doSpecial();
        EXPECT_EQ(g.map->scoreCounter->money, money + row.income);
        ASSERT_EQ(g.map->popups->popupList.size(), 1u);
        EXPECT_EQ(g.map->popups->popupList[0]->kind, HUDPopups::kMoneyKind);
        EXPECT_EQ(g.map->popups->popupList[0]->text, L"+" + std::to_wstring(row.income));
        EXPECT_EQ(g.map->popups->popupList[0]->position, tower->towerPos);
        // The shot animation plays; without a target nothing is fired.
        EXPECT_EQ(tower->towerState, TDTower::kFiring);
        g.StepTower(tower, 20);
        EXPECT_TRUE(g.map->bulletSet->bullets.empty());
    }
    // A tower without gold income pays nothing.
    TowerGame g;
    g.LoadRoad();
    TDTower* archer = g.Build(td_test::kArcher, 300.0f, 300.0f);
    const int money = g.map->scoreCounter->money;
    archer->doSpecial();
    EXPECT_EQ(g.map->scoreCounter->money, money);
    EXPECT_EQ(archer->towerState, TDTower::kPause);
}

TEST(TDTower, GoldTowersInRangeAddTheirShareToAKillsReward)
{
    TowerGame g;
    g.LoadRoad();
    TDEnemy* near = g.Put(td_test::kWalker, 300.0f, 210.0f);
    TDEnemy* far = g.Put(td_test::kWalker, 300.0f, 190.0f);
    g.Build(td_test::kGoldTower, 300.0f, 300.0f);
    g.Build(td_test::kGoldTower, 300.0f, 320.0f);
    g.Build(td_test::kArcher, 300.0f, 210.0f);
    // Within the first gold tower's range of 100 only: its health of 20 is
    // a 20 % share; the archer earns no gold and adds nothing.
    EXPECT_FLOAT_EQ(near->inRadius(), 0.2f);
    EXPECT_FLOAT_EQ(far->inRadius(), 0.0f);
}
