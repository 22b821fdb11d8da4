#pragma once
// Helpers of the tower, bullet and damage tests: a level game whose library
// holds test towers, their ammunition and enemies with the flags towers care
// about, with sprite folders of known frame counts and particle effects the
// bullets start; build spots made by hand; enemies put where a test wants
// them.
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDWaves.h"

#include "render/ParticleSystem.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace td_test {

// The test towers, by id; every one fires at 10 frames a second with 2 idle
// and 2 blast frames unless said.
enum TestTower
{
    kArcher = 10000,            // homing, ammo 2001, r 200, strength 10, cooldown 1, speed 300, cost 70, air
    kArcher2 = 10001,           // its level 1: cost 50, strength 12, r 220
    kArcher3 = 10002,           // its level 2: cost 60, strength 14, r 240
    kCannon = 20000,            // straight splash shot, ammo 2002, r 240, strength 12, cooldown 2, speed 250, cost 120
    kBigCannon = 20100,         // the same with r 300, strength 20, cooldown 1, speed 400
    kArtillery = 30000,         // lobbed (2003), homing, r 400, strength 20, cooldown 3, speed 60, cost 100
    kArtilleryStraight = 30100, // lobbed (2003), straight, otherwise the same
    kInstantTower = 40000,      // speed -1, ammo 2001, strength 5, r 200
    kDotTower = 50000,          // instant, dot
    kStunTower = 50100,         // instant, stun
    kHoldTower = 50200,         // instant, hold
    kFireTower = 50300,         // instant, firesplash, ammo 2004
    kDotStunTower = 50400,      // instant, dot and stun
    kSplashInstant = 50500,     // instant, splash, ammo 2002 (r 60)
    kNoSplashAmmo = 50600,      // instant, splash, ammo 2005 (r 0)
    kSupport = 60000,           // strength -1
    kGround = 70000,            // instant, no air
    kAirTrue = 70100,           // instant, air "true" (which reads false)
    kNoAmmo = 70200,            // homing, ammo 2999 that no sheet holds
    kNoFrames = 70300,          // homing archer without sprite folder
    kRotating = 80000,          // rotating turret over a 100 x 80 canvas, straight, ammo 2001
    kBooster = 90000,           // boostTower, strength -1
    kGoldTower = 90100,         // strength -1, goldIncome 5 every 10 s, health 20 (its share of kill rewards)
    kNoRateTower = 90200,       // the archer with fps 0
};

// The test ammunition.
enum TestAmmo
{
    kArrow = 2001,    // r 30, 2 shot frames, hit "hit_small"
    kShell = 2002,    // r 60, launch "launch", trail "trail" (written with a carriage return), hit "explosion"
    kLobShell = 2003, // r 80, a sprite folder of 1 shot frame, hit "explosion"
    kFireAmmo = 2004, // r 30, no effects
    kNoRadius = 2005, // r 0
};

// Test enemies besides LevelTestSupport's walkers, flyers and still units.
enum TestFoe
{
    kIce = 20,          // ice; health 40, speed 40
    kPoisonImmune = 21, // poisonImmun
    kFireOnly = 22,     // fire_dmg_only
    kBlocker = 23,      // blocktower, r 200, speed 40
    kDebuffer = 24,     // debufftower, r 200, speed 40
    kStone = 25,        // stone
    kPlainFoe = 26,     // health 100, speed 40, cost 5
};

constexpr const char* kTowerTestUnitsSheet =
    "id;parent;levelid;health;speed;strength;cost;fps;psd;air;straight;carrier;raiseDead;r;explodeStr;"
    "explodeRadius;ice;stone;poisonImmun;fire_dmg_only;blocktower;debufftower\n"
    "1;-1;0;30;40;2;5;10;walker;0;0;0;0;0;0;0;0;0;0;0;0;0\n"
    "3;-1;0;20;60;1;8;10;flyer;1;1;0;0;0;0;0;0;0;0;0;0;0\n"
    "9;-1;0;25;0;2;6;10;walker;0;0;0;0;0;0;0;0;0;0;0;0;0\n"
    "20;-1;0;40;40;1;5;10;walker;0;0;0;0;0;0;0;1;0;0;0;0;0\n"
    "21;-1;0;40;40;1;5;10;walker;0;0;0;0;0;0;0;0;0;1;0;0;0\n"
    "22;-1;0;40;40;1;5;10;walker;0;0;0;0;0;0;0;0;0;0;1;0;0\n"
    "23;-1;0;40;40;1;5;10;walker;0;0;0;0;200;0;0;0;0;0;0;1;0\n"
    "24;-1;0;40;40;1;5;10;walker;0;0;0;0;200;0;0;0;0;0;0;0;1\n"
    "25;-1;0;40;40;1;5;10;walker;0;0;0;0;0;0;0;0;1;0;0;0;0\n"
    "26;-1;0;100;40;1;5;10;walker;0;0;0;0;0;0;0;0;0;0;0;0;0\n";

constexpr const char* kTestTowersSheet =
    "id;parent;type;levelid;require;cost;strength;cooldown;r;speed;ammoid;fps;psd;aimed;air;rotating;"
    "splash;firesplash;dot;stun;hold;boostTower;goldIncome;health\n"
    "10000;-1;1;0;0;70;10;1;200;300;2001;10;archer;1;1;0;0;0;0;0;0;0;0;0\n"
    "10001;10000;1;1;0;50;12;1;220;300;2001;10;archer;1;1;0;0;0;0;0;0;0;0;0\n"
    "10002;10000;1;2;1;60;14;1;240;300;2001;10;archer;1;1;0;0;0;0;0;0;0;0;0\n"
    "20000;-1;1;0;0;120;12;2;240;250;2002;10;archer;0;0;0;1;0;0;0;0;0;0;0\n"
    "20100;-1;1;0;0;120;20;1;300;400;2002;10;archer;0;0;0;1;0;0;0;0;0;0;0\n"
    "30000;-1;1;0;0;100;20;3;400;60;2003;10;archer;1;0;0;0;0;0;0;0;0;0;0\n"
    "30100;-1;1;0;0;100;20;3;400;60;2003;10;archer;0;0;0;0;0;0;0;0;0;0;0\n"
    "40000;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;1;0;0;0;0;0;0;0;0;0\n"
    "50000;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;1;0;0;0;1;0;0;0;0;0\n"
    "50100;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;1;0;0;0;0;1;0;0;0;0\n"
    "50200;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;1;0;0;0;0;0;1;0;0;0\n"
    "50300;-1;1;0;0;40;5;1;200;-1;2004;10;archer;0;1;0;0;1;0;0;0;0;0;0\n"
    "50400;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;1;0;0;0;1;1;0;0;0;0\n"
    "50500;-1;1;0;0;40;10;1;200;-1;2002;10;archer;0;1;0;1;0;0;0;0;0;0;0\n"
    "50600;-1;1;0;0;40;10;1;200;-1;2005;10;archer;0;1;0;1;0;0;0;0;0;0;0\n"
    "60000;-1;1;0;0;40;-1;1;200;0;0;10;archer;0;1;0;0;0;0;0;0;0;0;0\n"
    "70000;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;0;0;0;0;0;0;0;0;0;0\n"
    "70100;-1;1;0;0;40;5;1;200;-1;2001;10;archer;0;true;0;0;0;0;0;0;0;0;0\n"
    "70200;-1;1;0;0;40;5;1;200;300;2999;10;archer;1;1;0;0;0;0;0;0;0;0;0\n"
    "70300;-1;1;0;0;40;5;1;200;300;2001;10;;1;1;0;0;0;0;0;0;0;0;0\n"
    "80000;-1;1;0;0;40;5;1;400;300;2001;10;turret;0;1;1;0;0;0;0;0;0;0;0\n"
    "90000;-1;1;0;0;40;-1;1;200;20;0;10;archer;0;0;0;0;0;0;0;0;1;0;0\n"
    "90100;-1;1;0;0;40;-1;10;200;0;0;10;archer;0;0;0;0;0;0;0;0;0;5;20\n"
    "90200;-1;1;0;0;40;10;1;200;300;2001;0;archer;1;1;0;0;0;0;0;0;0;0;0\n";

constexpr const char* kTestAmmoSheet = "id;parent;r;fps;psd;onFire;onAmmo;onHit\n"
                                       "2001;-1;30;10;arrow;;;hit_small\n"
                                       "2002;-1;60;10;;launch;trail\r;explosion\n"
                                       "2003;-1;80;10;lobshell;;;explosion\n"
                                       "2004;-1;30;10;;;;\n"
                                       "2005;-1;0;10;;;;\n";

// Effects the units start; none draws a particle. "hit_small" and
// "explosion" play 300 ms once; the others loop.
constexpr const char* kTowerTestEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="units">
    <emitter name="hit_small" duration="300" loop="0"><particles rate="0"/></emitter>
    <emitter name="explosion" duration="300" loop="0"><particles rate="0"/></emitter>
    <emitter name="launch" duration="300" loop="0"><particles rate="0"/></emitter>
    <emitter name="trail" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="build" duration="500" loop="0"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

// A sprite folder: the groups in order, each with its frame count, every
// frame 20 x 24 at (0, 0).
inline std::string GroupLayers(const std::vector<std::pair<std::string, int>>& groups)
{
    std::string xml = "<Layers>\n";
    int index = 0;
    for (const auto& group : groups)
        for (int i = 0; i < group.second; ++i)
            xml += "<Layer name=\"" + (group.first.empty() ? "" : group.first + "/") + "f" + std::to_string(i) +
                   "\" x=\"0\" y=\"0\" width=\"20\" height=\"24\" ind=\"" + std::to_string(index++) + "\"/>\n";
    return xml + "</Layers>\n";
}

// The rotating turret: a 100 x 80 canvas, its base anchor at (50, 70) and
// 32 shot anchors, the one of direction k at (10 + k, 5).
inline std::string TurretLayers()
{
    std::string xml = "<Layers>\n<Layer name=\"f0\" x=\"0\" y=\"0\" width=\"100\" height=\"80\" ind=\"0\"/>\n";
    xml += "<Layer name=\"base_point/b\" x=\"50\" y=\"70\" width=\"1\" height=\"1\" ind=\"1\"/>\n";
    for (int k = 0; k < 32; ++k)
        xml += "<Layer name=\"s_point/s" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\" x=\"" +
               std::to_string(10 + k) + "\" y=\"5\" width=\"1\" height=\"1\" ind=\"" + std::to_string(2 + k) + "\"/>\n";
    return xml + "</Layers>\n";
}

// A level game whose library also holds the test towers, ammunition and
// enemies, and whose particle system knows the test effects.
class TowerGame : public LevelGame
{
public:
    TowerGame()
    {
        EXPECT_TRUE(wd.Write("td/units_sheet.csv", kTowerTestUnitsSheet));
        EXPECT_TRUE(wd.Write("td/towers_sheet.csv", kTestTowersSheet));
        EXPECT_TRUE(wd.Write("td/ammo_sheet.csv", kTestAmmoSheet));
        EXPECT_TRUE(wd.Write("td/archer/layers.xml", GroupLayers({{"idle", 2}, {"blast", 2}})));
        EXPECT_TRUE(wd.Write("td/arrow/layers.xml", GroupLayers({{"shot", 2}})));
        EXPECT_TRUE(wd.Write("td/lobshell/layers.xml", GroupLayers({{"shot", 1}})));
        EXPECT_TRUE(wd.Write("td/tower3_1b/layers.xml", GroupLayers({{"fire", 3}})));
        EXPECT_TRUE(wd.Write("td/turret/layers.xml", TurretLayers()));
        EXPECT_TRUE(wd.Write("td/disabletower/layers.xml", GroupLayers({{"", 4}})));
        EXPECT_TRUE(wd.Write("td/tower_debuff/layers.xml", GroupLayers({{"", 4}})));
        EXPECT_TRUE(wd.Write("td/mob_dot/layers.xml", GroupLayers({{"", 4}})));
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kTowerTestEffects, nullptr);
        map->loadConfig();
        map->scoreCounter->money = 10000;
        // Normal play: enemies have their sheet's health.
        map->gameMode = 1;
    }
    ~TowerGame()
    {
        // The towers and bullets go before the spots their frames point at.
        map->bulletSet->clear();
        for (TDTower* tower : map->towers)
            delete tower;
        map->towers.clear();
        delete render::ParticleSystem::sm_pInstance;
    }

    // Reads the one-link road with no waves, so that only the enemies a test
    // puts down are on the map.
    void LoadRoad(const char* road = kOneLinkRoad) { Load(LevelXml(road, "<waves/>")); }

    // A build spot centred on (x, y) whose name/value list holds the pairs.
    TDFrameEntry* Spot(float x, float y, const std::vector<std::pair<std::string, float>>& values = {})
    {
        std::string xml = "<spot x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">";
        for (const auto& v : values)
            xml += "<a name=\"" + v.first + "\" value=\"" + std::to_string(v.second) + "\"/>";
        xml += "</spot>";
        tinyxml2::XMLDocument doc;
        doc.Parse(xml.c_str());
        spots.push_back(std::make_unique<TDMapSpot>(doc.RootElement()));
        frames.push_back(std::make_unique<TDFrameEntry>());
        TDFrameEntry* frame = frames.back().get();
        frame->rect = math::Rect<float>(x - 30.0f, y - 20.0f, 60.0f, 40.0f);
        frame->spot = spots.back().get();
        return frame;
    }

    // A tower of the prototype on a new spot at (x, y), paid for.
    TDTower* Build(int id, float x, float y, const std::vector<std::pair<std::string, float>>& values = {})
    {
        TDUnitProto* proto = map->dataLib->getProto(id);
        EXPECT_NE(proto, nullptr) << id;
        return proto != nullptr ? map->spawnTower2(proto, Spot(x, y, values)) : nullptr;
    }

    // The unit sent from the spawn point and put at (x, y), where it stays
    // while only towers and bullets update.
    TDEnemy* Put(int unitId, float x, float y)
    {
        TDEnemy* enemy = Spawn(unitId);
        EXPECT_NE(enemy, nullptr) << unitId;
        if (enemy != nullptr) {
            enemy->pos = math::Point2<float>(x, y);
            enemy->drawPos = enemy->pos;
        }
        return enemy;
    }

    // Updates of the tower and the bullets alone, as the level frame runs
    // them, at the fixed step.
    void StepTower(TDTower* tower, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            map->frameTime = kFrameStep;
            tower->update(kFrameStep);
            map->bulletSet->update(kFrameStep);
        }
    }

    std::vector<std::unique_ptr<TDMapSpot>> spots;
    std::vector<std::unique_ptr<TDFrameEntry>> frames;
};

} // namespace td_test
