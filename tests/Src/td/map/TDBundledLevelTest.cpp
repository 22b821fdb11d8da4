#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/SoundTags.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpotLayout.h"
#include "td/map/TDSpots.h"
#include "td/units/TDWaves.h"

#include "base/Owned.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <string>

using td_test::LanesByLink;
using td_test::ResourcesFolder;

namespace {

// The bundled data, sounds mixed offline.
class BundledLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Free();
        ASSERT_TRUE(device.Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        // As the main board loads it before it makes the map.
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem::Instance()->mPathPrefix = "td/fx/";
        render::ParticleSystem::Instance()->LoadPTCFile("fx2.ptc", nullptr);
        const size_t before = td_test::LogLines().size();
        map = std::make_unique<TDMap>();
        startLog = td_test::LogLines().substr(before);
    }
    void TearDown() override
    {
        map.reset();
        delete TDResources::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        device.Free();
    }

    ResourcesFolder wd;
    sound::AudioDevice& device = sound::AudioDevice::Instance();
    std::unique_ptr<TDMap> map;
    // What the map logged while it was made.
    std::wstring startLog;
};

// The counts a level file's text gives: children of points, links and spots,
// waves with mobs, and the budget.
struct FileCounts
{
    size_t points = 0, links = 0, spots = 0, waves = 0;
    int budget = 0;
};

FileCounts Count(const char* path)
{
    FileCounts counts;
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(path), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr)
        return counts;
    auto children = [root](const char* name) {
        size_t n = 0;
        if (const tinyxml2::XMLElement* parent = root->FirstChildElement(name))
            for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
                n += std::string(name) != "waves" || e->FirstChildElement() != nullptr;
        return n;
    };
    counts.points = children("points");
    counts.links = children("links");
    counts.spots = children("spots");
    counts.waves = children("waves");
    if (const tinyxml2::XMLElement* budget = root->FirstChildElement("budget"))
        budget->QueryIntText(&counts.budget);
    return counts;
}

} // namespace

TEST_F(BundledLevelTest, TheFirstLevelLoadsAndStartsInBothModes)
{
    // The interface atlas, the spot pictures and the effects are all there.
    for (const wchar_t* missing : {L"missing, drawn as nothing", L"effect missing", L"folder missing"}) {
        SCOPED_TRACE(td_test::U(missing));
        EXPECT_EQ(startLog.find(missing), std::wstring::npos) << td_test::U(startLog);
    }
    EXPECT_NE(map->spellTargetEmitter, nullptr);
    EXPECT_NE(map->buttonGlowEmitter, nullptr);

    for (const int mode : {1, TDMap::kHardcoreMode}) {
        SCOPED_TRACE(mode);
        [&] {
            const FileCounts file =
                Count(mode == 1 ? "td/levels_normal/level_01_01.xml" : "td/levels_hardcore/level_01_01.xml");
            map->gameMode = mode;
            map->episodeIndex = 0;
            map->levelIndex = 0;
            const size_t before = td_test::LogLines().size();
            map->loadLevel();
            ASSERT_EQ(map->screenState, TDMap::kScreenPlaying);
            const std::wstring logged = td_test::LogLines().substr(before);
            for (const wchar_t* missing : {L"scenery", L"refused", L"prototype"}) {
                SCOPED_TRACE(td_test::U(missing));
                EXPECT_EQ(logged.find(missing), std::wstring::npos) << td_test::U(logged);
            }
            EXPECT_EQ(map->scoreCounter->money, file.budget);
            EXPECT_EQ(map->pointSet->points.size(), file.points);
            EXPECT_EQ(map->linkSet->links.size(), file.links);
            EXPECT_EQ(map->waveSet->waves.size(), file.waves);
            EXPECT_GE(map->waveSet->totalWaves(), 1);

            // A frame per spot with the picture of its type centred on it, and
            // one badge per bonus.
            ASSERT_NE(map->mapImage, nullptr);
            const std::vector<TDMapSpot*>& spots = map->spotSet->spots;
            ASSERT_EQ(spots.size(), file.spots);
            ASSERT_EQ(map->mapImage->spots.size(), file.spots);
            size_t badges = 0;
            for (size_t i = 0; i < spots.size(); ++i) {
                SCOPED_TRACE(i);
                const TDFrameEntry* frame = map->mapImage->spots[i];
                EXPECT_EQ(frame->name, L"#" + std::to_wstring(i));
                EXPECT_GT(frame->rect.width, 0.0f);
                EXPECT_EQ(frame->rect.width, map->mapImage->spotSizes[td::SpotPictureType(*spots[i], false)].x);
                EXPECT_LE(std::fabs(frame->rect.x + frame->rect.width / 2 - spots[i]->spotPos.x), 1.0f);
                EXPECT_LE(std::fabs(frame->rect.y + frame->rect.height / 2 - spots[i]->spotPos.y), 1.0f);
                EXPECT_EQ(spots[i]->badges.size(), td::SpotBadges(*spots[i]).size());
                EXPECT_EQ(spots[i]->isFree, spots[i]->costGold == 0 && spots[i]->costReal == 0);
                badges += spots[i]->badges.size();
            }

            // The scenery under the spots, with its effect markers.
            EXPECT_GT(map->mapImage->frames.size(), file.spots + badges);
            ASSERT_FALSE(map->mapFXs->effects.empty());
            base::DeleteAll(map->ambientEffects);
            map->mapFXs->effects[0]->spawnFX();
            EXPECT_EQ(map->ambientEffects.size(), 1u);

            // Lanes of every mob along the whole road from the spawn point.
            const std::vector<int> route = map->findPath(map->pointSet->getSpawner(0), map->pointSet->getGoal());
            ASSERT_GE(route.size(), 2u);
            const std::map<int, std::set<int>> lanes = LanesByLink(*map);
            EXPECT_EQ(lanes.size(), route.size() - 1);
            for (const auto& link : lanes) {
                SCOPED_TRACE(link.first);
                for (const TDWaveProto* wave : map->waveSet->waves)
                    for (const TDMobRec* mob : wave->mobs)
                        EXPECT_EQ(link.second.count(TDPrecalcPath::laneOffset(mob->y)), 1u) << mob->y;
            }
        }();
    }
}

TEST_F(BundledLevelTest, EveryLevelShipsThePathCacheItsStartWouldCompute)
{
    // Level starts read these files instead of cutting the lanes: each must
    // hold exactly the lanes the level's own road and waves give, to the
    // bit, or units would walk other points than the level was balanced on.
    // A level or lane change without a new file shows here (the level
    // generator makes the files, scripts/make-content.sh levels).
    for (const int mode : {1, TDMap::kHardcoreMode}) {
        for (int episode = 0; episode < map->getEpisodeCount(); ++episode) {
            const int levels = mode == TDMap::kHardcoreMode ? map->getEpisodeHardcoreLevelsCount(episode)
                                                            : map->getEpisodeLevelsCount(episode);
            ASSERT_GT(levels, 0);
            for (int level = 0; level < levels; ++level) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", level " << episode + 1 << "_" << level + 1);
                map->gameMode = mode;
                map->episodeIndex = episode;
                map->levelIndex = level;
                ASSERT_TRUE(map->loadMap(map->levelFilePath(mode, episode, level).c_str()));
                ASSERT_EQ(map->pathCache->load(), 0) << td_test::U(map->pathCache->getCacheFilename());
                const std::string shipped = map->pathCache->saveBytes();
                map->pathCache->clearVector();
                map->pathCache->compute(TDPrecalcPath::wavesLanes(*map->waveSet));
                EXPECT_FALSE(map->pathCache->entries.empty());
                EXPECT_TRUE(map->pathCache->saveBytes() == shipped);
            }
        }
    }
}
