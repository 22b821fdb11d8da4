#pragma once
// Helpers of the tests that play a level headless: a working folder with the
// test units (their sheet and sprite folders), a game whose map holds them,
// small levels read from XML text, and the fixed frame step.
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "TempDir.h"

#include "App/OSX/TickSchedule.h"
#include "td/CurrentGame.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDWaves.h"

#include "math/Random.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace td_test {

// The application's fixed frame step.
constexpr float kFrameStep = app::kFrameStep;

// The test units, by id. Frame counts are those of their sprite folders;
// every unit's animations run at 10 frames a second.
enum TestUnit
{
    kWalker = 1,        // health 30, speed 40, strength 2, cost 5; walk 2, death 2
    kTough = 2,         // levels 1 (levelid 1, health 60) and 2 (levelid 2, health 90); strength 3
    kFlyer = 3,         // air, straight; health 20, speed 60, strength 1, cost 8
    kCarrier = 5,       // carrier; health 40, speed 30, cost 10
    kNecromancer = 6,   // raiseDead, r 80; special 3 frames
    kBomber = 7,        // explodeStr 15, explodeRadius 60
    kNoDeath = 8,       // no death frames
    kStill = 9,         // speed 0
    kNoFrameRate = 10,  // fps 0
    kTroop = 11,        // what carriers drop; health 10, speed 50
    kHalfStrength = 12, // strength 2.5
    kGiant = 13,        // strength 30
    kSkeleton = 39,     // what necromancers raise; special 2 frames
    kMissingUnit = 77,  // in no sheet
};

constexpr const char* kTestUnitsSheet =
    "id;parent;levelid;health;speed;strength;cost;fps;psd;air;straight;carrier;raiseDead;r;explodeStr;explodeRadius\n"
    "1;-1;0;30;40;2;5;10;walker;0;0;0;0;0;0;0\n"
    "2;-1;0;45;20;3;7;10;walker;0;0;0;0;0;0;0\n"
    "2001;2;1;60;20;3;7;10;walker;0;0;0;0;0;0;0\n"
    "2002;2;2;90;20;3;7;10;walker;0;0;0;0;0;0;0\n"
    "3;-1;0;20;60;1;8;10;flyer;1;1;0;0;0;0;0\n"
    "5;-1;0;40;30;2;10;10;walker;0;0;1;0;0;0;0\n"
    "6;-1;0;50;20;2;12;10;necro;0;0;0;1;80;0;0\n"
    "7;-1;0;25;40;2;6;10;walker;0;0;0;0;0;15;60\n"
    "8;-1;0;25;40;2;6;10;nodeath;0;0;0;0;0;0;0\n"
    "9;-1;0;25;0;2;6;10;walker;0;0;0;0;0;0;0\n"
    "10;-1;0;25;40;2;6;0;walker;0;0;0;0;0;0;0\n"
    "11;-1;0;10;50;1;2;10;walker;0;0;0;0;0;0;0\n"
    "12;-1;0;10;40;2.5;2;10;walker;0;0;0;0;0;0;0\n"
    "13;-1;0;10;40;30;2;10;walker;0;0;0;0;0;0;0\n"
    "39;-1;0;15;30;1;3;10;skeleton;0;0;0;0;0;0;0\n";

// One sprite folder of the given frame counts per group.
inline std::string SpriteLayers(int walk, int death, int special)
{
    std::string xml = "<Layers>\n<Layer name=\"root\" x=\"0\" y=\"0\" width=\"20\" height=\"24\"/>\n";
    int index = 0;
    auto group = [&](const char* name, int count) {
        for (int i = 0; i < count; ++i)
            xml += std::string("<Layer name=\"") + name + "/f" + std::to_string(i) +
                   "\" x=\"0\" y=\"0\" width=\"20\" height=\"24\" ind=\"" + std::to_string(++index) + "\"/>\n";
    };
    group("walk", walk);
    group("death", death);
    group("special", special);
    return xml + "</Layers>\n";
}

// Writes the units' sheet and sprite folders into the working folder.
inline void WriteTestUnits(const WorkingFolder& wd)
{
    ASSERT_TRUE(wd.Write("td/units_sheet.csv", kTestUnitsSheet));
    ASSERT_TRUE(wd.Write("td/walker/layers.xml", SpriteLayers(2, 2, 0)));
    ASSERT_TRUE(wd.Write("td/flyer/layers.xml", SpriteLayers(2, 2, 0)));
    ASSERT_TRUE(wd.Write("td/necro/layers.xml", SpriteLayers(2, 2, 3)));
    ASSERT_TRUE(wd.Write("td/nodeath/layers.xml", SpriteLayers(2, 0, 0)));
    ASSERT_TRUE(wd.Write("td/skeleton/layers.xml", SpriteLayers(2, 2, 2)));
}

// One road of one link, 400 pixels straight from the spawn point 0 at
// (100, 300) to the goal 1 at (500, 300).
constexpr const char* kOneLinkRoad = R"(
  <points>
    <p id="0" x="100" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="500" y="300"><a name="goal" value="1"/></p>
  </points>
  <links><l sid="0" eid="1" anchor_x="300" anchor_y="300"/></links>)";

// Two links of 200 pixels: 0 (100, 300) to 1 (300, 300), whose "upper" is
// set, to the goal 2 (500, 300).
constexpr const char* kTwoLinkRoad = R"(
  <points>
    <p id="0" x="100" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="300" y="300"><a name="upper" value="1"/></p>
    <p id="2" x="500" y="300"><a name="goal" value="1"/></p>
  </points>
  <links>
    <l sid="0" eid="1" anchor_x="200" anchor_y="300"/>
    <l sid="1" eid="2" anchor_x="400" anchor_y="300"/>
  </links>)";

// A level's text from its road and its "waves" element.
inline std::string LevelXml(const char* road, const std::string& waves)
{
    return std::string("<map><budget>100</budget>") + road + waves + "</map>";
}

// A game whose map was built in a working folder holding the test units
// (or in the bundled data), and a fresh resource cache and random sequence.
class LevelGame
{
public:
    enum EData
    {
        kTestUnits,
        kBundledData,
    };

    explicit LevelGame(EData data = kTestUnits)
        : bundled(data == kBundledData ? new ResourcesFolder : nullptr),
          plain(bundled ? nullptr : new MapFolder),
          wd(bundled ? static_cast<MapFolder&>(*bundled) : *plain)
    {
        // The offline mixer: nothing reaches a sound card, music still plays.
        sound::AudioDevice::Instance().Free();
        EXPECT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = new TDResources;
        math::RandomSeed() = 0;
        if (data == kTestUnits) {
            WriteTestUnits(wd);
            EXPECT_TRUE(wd.Write("td/data/message/layers.xml", kTestMessageLayout));
        }
        // The tutorial reads its steps from this folder.
        delete TDTutorial::sm_pInstance;
        map = std::make_unique<TDMap>();
        game.setMap(map.get());
    }
    ~LevelGame()
    {
        game.setMap(nullptr);
        map.reset();
        delete TDTutorial::sm_pInstance;
        delete TDResources::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        sound::AudioDevice::Instance().Free();
    }
    LevelGame(const LevelGame&) = delete;
    LevelGame& operator=(const LevelGame&) = delete;

    // The tutorial off for the profile: a test of the level alone meets
    // neither its blocks nor its gifts.
    void SwitchTutorialOff()
    {
        map->profile->setTutorialEnabled(false);
        TDTutorial::Instance()->onProfileChange();
    }

    // Reads the level's road and waves and starts playing it.
    void Load(const std::string& levelXml)
    {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(levelXml.c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = doc.RootElement();
        map->pointSet->loadFromXML(root->FirstChildElement("points"), map->mapScale);
        map->linkSet->loadFromXML(root->FirstChildElement("links"), map->mapScale);
        map->waveSet->parseData(root->FirstChildElement("waves"));
        map->lives = 25.0f;
        map->screenState = TDMap::kScreenPlaying;
        map->gameSpeed = 1.0f;
    }

    // Starts the first level of the first episode as the level select
    // does, and pages through what it unlocks; false when the map refused
    // it.
    bool PlayFirstLevel(bool hardcore = false)
    {
        map->gameMode = hardcore ? TDMap::kHardcoreMode : 1;
        map->episodeIndex = 0;
        map->levelIndex = 0;
        map->loadLevel();
        AnswerUnlockMessage(*map);
        return map->screenState == TDMap::kScreenPlaying;
    }
    // Writes the level as the first level of the first episode, in normal
    // or hardcore play, with a music track, and starts it.
    bool Play(const std::string& levelXml, bool hardcore = false)
    {
        const std::string path = std::string(hardcore ? "td/levels_hardcore" : "td/levels_normal") + "/level_01_01.xml";
        EXPECT_TRUE(wd.Write(path, levelXml));
        const std::string track =
            testing_support::ReadFile(testing_support::SourceDir() + "/Src/td/data/fixtures/tone.ogg");
        EXPECT_TRUE(wd.Write("td/data/music/ingame.ogg", track));
        return PlayFirstLevel(hardcore);
    }
    // Frames of the main board: the map's update at the fixed step.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            map->update(kFrameStep);
    }
    // A record of the unit at upgrade level (1: the unit's own prototype)
    // and lane value y, in a wave of its own kept by the test.
    TDMobRec* Record(int unitId, int level = 1, float y = -65.0f)
    {
        if (!wave) {
            wave = std::make_unique<TDWaveProto>();
        }
        TDMobRec* mob = new TDMobRec(wave.get());
        mob->unitId = unitId;
        mob->level = level;
        mob->y = y;
        wave->mobs.push_back(mob);
        return mob;
    }
    // The unit sent from the spawn point.
    TDEnemy* Spawn(int unitId, int level = 1, float y = -65.0f)
    {
        return map->spawnEnemy(Record(unitId, level, y), map->pointSet->getSpawner(0));
    }
    std::vector<TDEnemy*>& Enemies() { return map->waveSet->enemies; }

    // Steps of the map's enemies as the level frame runs them: every enemy
    // that stood at the start of the walk, then the waves' removal and the
    // slow-downs cleared.
    void StepEnemies(float dt = kFrameStep)
    {
        std::vector<TDEnemy*>& enemies = Enemies();
        const size_t standing = enemies.size();
        for (size_t i = 0; i < standing; ++i)
            enemies[i]->update(dt);
    }

    // One of the two.
    std::unique_ptr<ResourcesFolder> bundled;
    std::unique_ptr<MapFolder> plain;
    MapFolder& wd;
    GameWithBoard game;
    std::unique_ptr<TDMap> map;
    std::unique_ptr<TDWaveProto> wave;
};

} // namespace td_test
