#pragma once
// Helpers of the tests of tower, map and spell modifiers, beams, upgrades
// and spells: a tower game whose library holds towers that boost, earn,
// reveal, hold with a beam and upgrade, the spells, and invisible enemies,
// with the effects they start.
#include "TowerTestSupport.h"

#include "td/map/TDMap.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDUnitProto.h"

#include "td/units/TDModifier.h"

#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace td_test {

enum CombatTower
{
    kPlainArcher = 10000,  // homing, strength 10, r 200, cooldown 1, cost 70; its levels:
    kPlainArcher1 = 10001, //   levelid 1: strength 10, r 240, cooldown 0.8, cost 120
    kPlainArcher2 = 10002, //   levelid 2: strength 15, r 240, cooldown 0.8, cost 75.6
    kWeakling = 11000,     // strength 0; its level 11001 (levelid 1) strength 5
    kMagicBooster = 40000, // boostTower 20 %, r 200, strength -1; level 40001 (levelid 1): 30 %, r 240
    kMine = 50000,         // goldIncome 5 every 10 s, strength -1; level 50001 (levelid 1): 8 every 10 s
    kBeamTower = 60000,    // speed -1, teleportEnemy, strength 5, r 200, cooldown 1, over the "beam" sprite
    kSeer = 61000,         // showInvisible, r 200, strength -1
    kTiered = 62000,       // tierUpdates 2, tierK 0.5, tierCost 10, strength 10, r 200
};

enum CombatSpell
{
    kFireSpell = 3001,  // firesplash and splash, strength 5, speed 4, r 100, effect "spell_fx", psd "spellfire"
    kFrostSpell = 3002, // hold and stun, strength 2, speed 3, r 80
    kAcidSpell = 3003,  // dot, strength 2, speed 3, r 100
    kBoostSpell = 3004, // boostTower, strength 50, speed 8
    kDudSpell = 3005,   // nothing but its life, speed 1, r 100
};

enum CombatFoe
{
    kFoe = 1,      // health 30, speed 40, cost 5
    kShade = 8,    // invisible, cooldown 1; health 30, speed 40
    kStillFoe = 9, // health 30, speed 0
    kFrail = 10,   // health 5, speed 0, no death frames: finished the update after it dies
    kBigFoe = 26,  // health 100, speed 40
};

constexpr const char* kCombatUnitsSheet =
    "id;parent;levelid;health;speed;strength;cost;fps;psd;air;cooldown;invisible\n"
    "1;-1;0;30;40;2;5;10;walker;0;0;0\n"
    "8;-1;0;30;40;2;5;10;walker;0;1;1\n"
    "9;-1;0;30;0;2;5;10;walker;0;0;0\n"
    "10;-1;0;5;0;2;5;10;nodeath;0;0;0\n"
    "26;-1;0;100;40;1;5;10;walker;0;0;0\n";

constexpr const char* kCombatTowersSheet =
    "id;parent;type;levelid;require;cost;strength;cooldown;r;speed;ammoid;fps;psd;aimed;air;teleportEnemy;"
    "boostTower;showInvisible;goldIncome;tierUpdates;tierK;tierCost\n"
    "10000;-1;1;0;0;70;10;1;200;300;2001;10;archer;1;1;0;0;0;0;0;0;0\n"
    "10001;10000;1;1;0;120;10;0,8;240;300;2001;10;archer;1;1;0;0;0;0;0;0;0\n"
    "10002;10000;1;2;1;75,6;15;0,8;240;300;2001;10;archer;1;1;0;0;0;0;0;0;0\n"
    "11000;-1;1;0;0;40;0;1;200;300;2001;10;archer;1;1;0;0;0;0;0;0;0\n"
    "11001;11000;1;1;0;40;5;1;200;300;2001;10;archer;1;1;0;0;0;0;0;0;0\n"
    "40000;-1;1;0;0;40;-1;1;200;20;0;10;archer;0;0;0;1;0;0;0;0;0\n"
    "40001;40000;1;1;0;40;-1;1;240;30;0;10;archer;0;0;0;1;0;0;0;0;0\n"
    "50000;-1;1;0;0;100;-1;10;200;0;0;10;archer;0;0;0;0;0;5;0;0;0\n"
    "50001;50000;1;1;0;100;-1;10;200;0;0;10;archer;0;0;0;0;0;8;0;0;0\n"
    "60000;-1;1;0;0;90;5;1;200;-1;2001;10;beam;0;1;1;0;0;0;0;0;0\n"
    "61000;-1;1;0;0;50;-1;1;200;0;0;10;archer;0;0;0;0;1;0;0;0;0\n"
    "62000;-1;1;0;0;50;10;1;200;300;2001;10;archer;1;1;0;0;0;0;2;0,5;10\n";

constexpr const char* kCombatAmmoSheet =
    "id;parent;r;fps;psd;onFire;onAmmo;onHit;strength;speed;firesplash;splash;hold;stun;dot;boostTower\n"
    "2001;-1;30;10;arrow;;;hit_small;0;0;0;0;0;0;0;0\n"
    "3001;-1;100;10;spellfire;;spell_fx;;5;4;1;1;0;0;0;0\n"
    "3002;-1;80;10;;;;;2;3;0;0;1;1;0;0\n"
    "3003;-1;100;10;;;;;2;3;0;0;0;0;1;0\n"
    "3004;-1;0;10;;;;;50;8;0;0;0;0;0;1\n"
    "3005;-1;100;10;;;;;0;1;0;0;0;0;0;0\n";

// The beam tower's sprite: a 40 x 50 canvas whose shot anchor is at
// (30, 10) and base anchor at (20, 40).
constexpr const char* kBeamTowerLayers =
    "<Layers>\n"
    "<Layer name=\"idle/f0\" x=\"0\" y=\"0\" width=\"40\" height=\"50\" ind=\"0\"/>\n"
    "<Layer name=\"blast/f0\" x=\"0\" y=\"0\" width=\"40\" height=\"50\" ind=\"1\"/>\n"
    "<Layer name=\"s_point/s\" x=\"30\" y=\"10\" width=\"1\" height=\"1\" ind=\"2\"/>\n"
    "<Layer name=\"base_point/b\" x=\"20\" y=\"40\" width=\"1\" height=\"1\" ind=\"3\"/>\n"
    "</Layers>\n";

// None draws a particle; "hit_small", "build", "upgrade", "blow_bub" and
// "spell_fx" play once, the others loop.
constexpr const char* kCombatEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="units">
    <emitter name="hit_small" duration="300" loop="0"><particles rate="0"/></emitter>
    <emitter name="build" duration="500" loop="0"><particles rate="0"/></emitter>
    <emitter name="upgrade" duration="600" loop="0"><particles rate="0"/></emitter>
    <emitter name="blow_bub" duration="300" loop="0"><particles rate="0"/></emitter>
    <emitter name="spell_fx" duration="2000" loop="0"><particles rate="0"/></emitter>
    <emitter name="t_line" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="portal_1" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="hammer" duration="1000" loop="1"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

class CombatGame : public TowerGame
{
public:
    CombatGame()
    {
        EXPECT_TRUE(wd.Write("td/units_sheet.csv", kCombatUnitsSheet));
        EXPECT_TRUE(wd.Write("td/towers_sheet.csv", kCombatTowersSheet));
        EXPECT_TRUE(wd.Write("td/ammo_sheet.csv", kCombatAmmoSheet));
        EXPECT_TRUE(wd.Write("td/beam/layers.xml", kBeamTowerLayers));
        EXPECT_TRUE(wd.Write("td/spellfire/layers.xml", GroupLayers({{"", 6}})));
        EXPECT_TRUE(wd.Write("td/mob_heal/layers.xml", GroupLayers({{"", 4}})));
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kCombatEffects, nullptr);
        map->loadConfig();
        // A tutorial whose steps start on the messages the tests look for.
        EXPECT_TRUE(wd.Write("td/tutorial.xml", "<tutorial>"
                                                "<step id=\"20\" activate=\"spell_casted\" complete=\"never\"/>"
                                                "<step id=\"21\" activate=\"tower_upgraded\" complete=\"never\"/>"
                                                "</tutorial>"));
        delete TDTutorial::sm_pInstance;
    }
    ~CombatGame() { delete TDTutorial::sm_pInstance; }

    // Whether the tutorial was told this: its step for it is active.
    bool Told(const std::wstring& message)
    {
        for (const TDTutorialStep* step : TDTutorial::Instance()->steps)
            if (step->activateMessage == message)
                return step->state == TDTutorialStep::kActive;
        return false;
    }

    // The map's permanent upgrades read again from the text, with the given
    // steps owned by the profile, and every id unlocked.
    void Upgrades(const std::string& xml, const std::vector<std::pair<int, int>>& owned)
    {
        EXPECT_TRUE(wd.Write("td/upgrades.xml", xml));
        EXPECT_TRUE(wd.Write("td/unlocks.csv", "0;0;-1\n"));
        delete map->unlocks;
        map->unlocks = new TDUnlocks(map.get());
        delete map->upgrades;
        map->upgrades = new TDUpgrades(TDUpgrades::kUpgradesFile);
        map->upgrades->profile = map->profile;
        map->upgrades->map = map.get();
        map->profile->catalogue = map->upgrades;
        for (const auto& step : owned)
            map->profile->setUpgradeLevel(step.first, step.second);
    }

    // A level on the one-link road whose only wave waits far longer than
    // any test, so that the level frame runs on.
    void LoadWaiting()
    {
        Load(LevelXml(kOneLinkRoad, "<waves timeout=\"0\"><wave timeout=\"1000\" spawn=\"0\">"
                                    "<mob id=\"1\" upgrade=\"1\" x=\"0\" y=\"-65\"/></wave></waves>"));
    }

    // The frame's tower part: bonuses cleared, map modifiers, then every
    // tower with its permanent upgrades, as the level frame runs them.
    void StepTowers(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            map->frameTime = kFrameStep;
            for (TDTower* tower : map->towers) {
                clear_proto(tower->bonusProto);
                tower->buffMarked = false;
            }
            for (size_t k = 0; k < map->mapModifiers.size(); ++k)
                map->mapModifiers[k]->update(nullptr, kFrameStep);
            for (size_t k = 0; k < map->towers.size(); ++k) {
                map->upgrades->applyToTower(map->towers[k]);
                map->towers[k]->update(kFrameStep);
            }
            td::DeleteInactiveModifiers(map->mapModifiers);
        }
    }
};

} // namespace td_test
