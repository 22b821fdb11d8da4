/*
 * Builds real TDMap objects over fixture files in a working folder and checks what the constructor
 * fills in, what it shares and what the destructor takes away. A map draws its images from the
 * TDResources singleton and its emitters from the ParticleSystem singleton, so both are put in the
 * wanted state before a map is constructed. A map that goes empties the resource cache but leaves
 * the loaded effects, and the singletons are deleted only while no map is alive. Interface images
 * are compared by pointer, and the speed buttons by setting gameSpeed and calling markUISelected.
 */
#include "../../../Core/render/DrawTestSupport.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDResources.h"
#include "td/data/TDSprite.h"
#include "td/data/TDSpritesLayer.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDUnlocks.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using td_test::CopyFixture;
using td_test::LogLines;
using td_test::MapFolder;

namespace {

// The fixture's data in the working folder, the test effects, and a fresh
// unit-resource cache.
class MapObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CopyFixture(wd, "level");
        td_test::LoadTestEffects();
        // Deleting a null pointer does nothing, so this works with no cache made yet. TearDown
        // deletes the same pointer and the next SetUp deletes it again, which holds only as long
        // as the destructor sets sm_pInstance back to null.
        delete TDResources::sm_pInstance;
    }
    void TearDown() override
    {
        // The maps are locals of the test bodies, so they are gone by now. A map still alive here
        // would lose the cache that its destructor empties.
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    // As a member it is made before SetUp and destroyed after TearDown, so the folder outlives the
    // maps that read from it.
    MapFolder wd;
};

// The seven bar buttons of the speed and options controls, 40 x 20 each,
// on the map's layout-less HUD.
void AddBarButtons(TDMap& map)
{
    // Left edges step by 100 in the order of the list: pause_btn at 0, play_btn at 200,
    // play_btn_ac at 300, speed_btn_ac at 500. The glow positions expected further down follow
    // from these, so a new order, step or size changes them too.
    float x = 0.0f;
    for (const wchar_t* name : {L"pause_btn", L"pause_btn_ac", L"play_btn", L"play_btn_ac", L"speed_btn",
                                L"speed_btn_ac", L"options_btn_ac"}) {
        td_test::AddBarButton(map, name, x, 700.0f, 40.0f, 20.0f);
        x += 100.0f;
    }
}

} // namespace

TEST_F(MapObjectTest, AFreshMapStartsWithItsDefaults)
{
    // Written before the map is built, since the constructor reads it: the gameMode of 2 expected
    // below comes from this mode value.
    ASSERT_TRUE(td_test::WriteProfiles(
        "<Profiles currentProfile=\"P\"><Profile name=\"P\"><mode v=\"2\"/></Profile></Profiles>"));
    TDMap map;
    EXPECT_EQ(map.screenState, -1);
    EXPECT_EQ(map.gameSpeed, 1.0f);
    EXPECT_EQ(map.viewScale, 1.0f);
    EXPECT_EQ(map.viewOffset, point2f(0.0f, 0.0f));
    EXPECT_EQ(map.highlightedSpot, -1);
    EXPECT_FALSE(map.developerMode);
    EXPECT_EQ(map.levelOutcome, -1);
    EXPECT_EQ(map.language, L"en");
    EXPECT_EQ(map.levelIndex, 0);
    EXPECT_EQ(map.episodeIndex, 0);
    EXPECT_EQ(map.gameMode, 2); // the profile's
    EXPECT_FLOAT_EQ(map.sellRatio, 0.5f);
    EXPECT_EQ(map.startGems, 0);
    EXPECT_EQ(map.tierPoints, 0);
    EXPECT_EQ(map.mapScale, 1.0f);
    EXPECT_EQ(map.gameTime, 0.0f);
    EXPECT_TRUE(map.resourcesLoaded);
    EXPECT_FALSE(map.roadMaskDirty);
    EXPECT_FALSE(map.showTargetLines);
    EXPECT_FALSE(map.showEnemyHealth);
    EXPECT_EQ(map.screenRect, math::Rect<float>(0.0f, 0.0f, 0.0f, 0.0f));

    // Nothing of a level yet.
    EXPECT_EQ(map.mapImage, nullptr);
    EXPECT_TRUE(map.levelPath.empty());
    EXPECT_TRUE(map.sceneryPath.empty());
    // The sets are made with the map and only their contents wait for a level, so they are
    // dereferenced here without a null check. mapImage differs: it stays null until a level is
    // loaded.
    EXPECT_TRUE(map.pointSet->points.empty());
    EXPECT_TRUE(map.linkSet->links.empty());
    EXPECT_TRUE(map.spotSet->spots.empty());
    EXPECT_TRUE(map.waveSet->waves.empty());
    EXPECT_TRUE(map.waveSet->enemies.empty());
    EXPECT_TRUE(map.waveHints->markers.empty());
    EXPECT_TRUE(map.pathCache->entries.empty());
    EXPECT_TRUE(map.mapFXs->effects.empty());
    EXPECT_TRUE(map.towers.empty());
    EXPECT_TRUE(map.topEffects.empty());
    EXPECT_EQ(map.towerMenu, nullptr);
    EXPECT_EQ(map.selectedEnemy, nullptr);
    EXPECT_EQ(map.armedSpell, nullptr);
    EXPECT_EQ(map.pendingUpgrade.tower, nullptr);
    EXPECT_EQ(map.pendingBuild.prototype, nullptr);
    EXPECT_EQ(map.roadMask, nullptr);
    // The head-up display, without the bar's layout in this folder.
    ASSERT_NE(map.hud, nullptr);
    EXPECT_TRUE(map.hud->frames.empty());
    EXPECT_TRUE(map.hud->windows.empty());

    // The owned objects, joined to each other.
    const std::pair<const char*, const void*> owned[] = {
        {"upgrades", map.upgrades},         {"unlocks", map.unlocks},           {"profile", map.profile},
        {"pickups", map.pickups},           {"spritesLayer", map.spritesLayer}, {"popups", map.popups},
        {"scoreCounter", map.scoreCounter}, {"dataLib", map.dataLib},           {"spellSet", map.spellSet},
        {"bulletSet", map.bulletSet},       {"enemyMarker", map.enemyMarker},
    };
    // The name travels with the pointer so that a failure tells which member was null, and EXPECT
    // lets the remaining ones still be checked.
    for (const auto& member : owned) {
        SCOPED_TRACE(member.first);
        EXPECT_NE(member.second, nullptr);
    }
    // Profile and upgrades point at each other and both point back at the map. The checks are on
    // identity, so a second profile or catalogue with equal contents would fail.
    EXPECT_EQ(map.profile->map, &map);
    EXPECT_EQ(map.profile->catalogue, map.upgrades);
    EXPECT_EQ(map.upgrades->profile, map.profile);
    EXPECT_EQ(map.upgrades->map, &map);
    EXPECT_EQ(map.upgrades->entries.size(), 1u); // the fixture's catalogue
    EXPECT_EQ(map.enemyMarker->folder, L"td/enemy_spot");
    ASSERT_NE(map.enemyMarker->playedGroup(), nullptr);
    EXPECT_EQ(map.enemyMarker->playedGroup()->size(), 2u);

    // Both emitters play from construction on, before any call to markUISelected. They exist only
    // because SetUp loaded the test effects first.
    ASSERT_NE(map.spellTargetEmitter, nullptr);
    ASSERT_NE(map.buttonGlowEmitter, nullptr);
    EXPECT_EQ(map.spellTargetEmitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(map.buttonGlowEmitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(map.towerIcons.size(), 26u);
    EXPECT_EQ(map.featureIcons.size(), 11u);
}

TEST_F(MapObjectTest, InterfaceImagesAreTheLayersOfTheInterfaceFolder)
{
    // Real images, so that shared and distinct ones can be told apart.
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    // Parsing the atlas by hand puts td/ui in the cache before any map exists. The constructor
    // then finds these same entries, so the images set on them below are the ones the map has to
    // hand out.
    TDResources::Instance()->parseAtlas(L"td/data/ui_parts");
    UnitResource* ui = TDResources::sm_pInstance->getResource(L"td/ui");
    ASSERT_NE(ui, nullptr);
    int made = 0;
    // One image per entry, each under its own file name. Without them a wrong layer would go
    // unseen, as null equals null in the comparisons below.
    for (TDFrameEntry* entry : ui->groups.at("")) {
        entry->image = testing_draw::MakeImage(r, "ui" + std::to_string(made++) + ".png", 4, 4);
        ASSERT_NE(entry->image, nullptr);
    }
    // Usable only while the map lives: its destructor empties the cache that ui belongs to, so the
    // lookups stay inside the inner block.
    auto layer = [ui](const wchar_t* name) { return ui->getLayer(name, "")->image; };

    {
        TDMap map;
        EXPECT_EQ(map.roadBrush, layer(L"ui/brush"));
        EXPECT_EQ(map.powerBuffImage, layer(L"ui/power_buff"));
        EXPECT_EQ(map.level2Image, layer(L"ui/lvl2"));
        EXPECT_EQ(map.level3Image, layer(L"ui/lvl3"));
        EXPECT_EQ(map.sellImage, layer(L"ui/sell"));
        EXPECT_EQ(map.buyImage, layer(L"ui/buy"));
        EXPECT_EQ(map.healthBarImage, layer(L"ui/bar"));
        EXPECT_EQ(map.radiusImage, layer(L"ui/radius"));
        // The index counts from 0 and the layer names from 1, so mark 0 is l1 and mark 2 is l3.
        EXPECT_EQ(map.levelMarks[0], layer(L"ui/l1"));
        EXPECT_EQ(map.levelMarks[2], layer(L"ui/l3"));
        EXPECT_EQ(map.waveHints->hintImage, layer(L"ui/wave_hint"));

        // Each tower family's first three levels share one icon.
        ASSERT_EQ(map.towerIcons.size(), 26u);
        EXPECT_EQ(map.towerIcons.at(10000), layer(L"ui/tower_01"));
        EXPECT_EQ(map.towerIcons.at(10001), map.towerIcons.at(10000));
        EXPECT_EQ(map.towerIcons.at(10002), map.towerIcons.at(10000));
        // The picture number does not rise with the key: 10100 takes tower_03 and 10200 takes
        // tower_02. An icon has to be looked up and cannot be worked out from its key.
        EXPECT_EQ(map.towerIcons.at(10100), layer(L"ui/tower_03"));
        EXPECT_EQ(map.towerIcons.at(10200), layer(L"ui/tower_02"));
        EXPECT_EQ(map.towerIcons.at(40200), layer(L"ui/tower_07"));
        // The artillery keeps its own icon; the families beyond the fixed
        // table have theirs.
        EXPECT_EQ(map.towerIcons.at(30000), layer(L"ui/tower_09"));
        EXPECT_EQ(map.towerIcons.at(50000), layer(L"ui/tower_13"));
        EXPECT_EQ(map.towerIcons.at(60002), layer(L"ui/tower_14"));
        // Shared icons collapse in the set: 10000, 10001 and 10002 add one pointer between them,
        // and the 26 keys leave 14. A null would count as one of the 14, hence the separate check
        // for it.
        std::set<render::Image*> distinct;
        for (const auto& icon : map.towerIcons)
            distinct.insert(icon.second);
        EXPECT_EQ(distinct.size(), 14u);
        EXPECT_EQ(distinct.count(nullptr), 0u);

        ASSERT_EQ(map.featureIcons.size(), 11u);
        EXPECT_EQ(map.featureIcons.at("dot"), layer(L"ui/acid_01"));
        EXPECT_EQ(map.featureIcons.at("air"), layer(L"ui/wing_01"));
        EXPECT_EQ(map.featureIcons.at("stars2"), layer(L"ui/might_02"));
    }
    // The map's going empties the cache, and the images go with it while
    // the renderer lives.
    EXPECT_TRUE(TDResources::sm_pInstance->resources.empty());
}

// Runs without the fixture class, so no level data is copied and no effects are loaded, and the
// constructor's lookups for these images and effects find nothing.
TEST(TDMapResources, MissingInterfaceImagesAndEffectsAreNullAndLogged)
{
    MapFolder wd;
    delete TDResources::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
    // The log may already hold lines of earlier tests. Its length now is the offset from which
    // this map's own messages are read.
    const size_t before = LogLines().size();
    {
        TDMap map;
        EXPECT_TRUE(map.resourcesLoaded);
        EXPECT_EQ(map.roadBrush, nullptr);
        EXPECT_EQ(map.radiusImage, nullptr);
        EXPECT_EQ(map.waveHints->hintImage, nullptr);
        // Every entry is there, drawn as nothing.
        EXPECT_EQ(map.towerIcons.size(), 26u);
        EXPECT_EQ(map.featureIcons.size(), 11u);
        EXPECT_EQ(map.towerIcons.at(30000), nullptr);
        EXPECT_EQ(map.spellTargetEmitter, nullptr);
        EXPECT_EQ(map.buttonGlowEmitter, nullptr);
        // No expectation follows: the call passes by returning, with the glow emitter null and no
        // bar buttons added.
        map.gameSpeed = 2.0f;
        map.markUISelected();
    }
    const std::wstring logged = LogLines().substr(before);
    EXPECT_NE(logged.find(L"interface sprite folder missing, its images are drawn as nothing: td/ui"),
              std::wstring::npos)
        << td_test::U(logged);
    EXPECT_NE(logged.find(L"effect missing, nothing shown: active"), std::wstring::npos);
    EXPECT_NE(logged.find(L"effect missing, nothing shown: active_btn"), std::wstring::npos);
    EXPECT_NE(logged.find(L"interface image missing, drawn as nothing: ui/wave_hint in td/ui"), std::wstring::npos);
    delete TDResources::sm_pInstance;
}

TEST_F(MapObjectTest, PrototypesFindTheirSpriteFoldersAmongTheAtlases)
{
    TDMap map;
    const TDUnitProto* goblin = map.dataLib->getProto(1);
    ASSERT_NE(goblin, nullptr);
    ASSERT_NE(goblin->resource, nullptr);
    // The atlas's sub-folder, not an empty folder of the same name made by
    // the row first.
    EXPECT_EQ(goblin->resource, TDResources::sm_pInstance->getResource(L"td/goblin"));
    EXPECT_EQ(goblin->resource->groups.at("walk").size(), 2u);
    // The pointer check above would pass even with two folders of this name, as a lookup returns
    // just one. Counting the names in the cache rules out a duplicate.
    int named = 0;
    for (const UnitResource* resource : TDResources::sm_pInstance->resources)
        named += resource->name == L"td/goblin";
    EXPECT_EQ(named, 1);
}

TEST_F(MapObjectTest, SpeedButtonsAndTheirGlowFollowTheSpeed)
{
    TDMap map;
    AddBarButtons(map);
    HUD& hud = *map.hud;
    struct Case
    {
        float speed;
        // Normal and active look of the three buttons, in pairs. Exactly one of each pair is shown
        // in each case.
        bool pause, pauseActive, play, playActive, fast, fastActive;
        float glowX;
    };
    // glowX is the middle of a button, its left edge plus half of the 40 width: 300 + 20 = 320 for
    // play_btn_ac, 500 + 20 = 520 for speed_btn_ac, 200 + 20 = 220 for play_btn.
    const Case cases[] = {
        {1.0f, true, false, false, true, true, false, 320.0f},
        {2.0f, true, false, true, false, false, true, 520.0f},
        // Paused: the glow on the play button, the way on.
        {0.0f, false, true, true, false, true, false, 220.0f},
        // No active look: all three normal ones, the glow at the origin.
        {0.5f, true, false, true, false, true, false, 0.0f},
    };
    // The cases share one map, so each call must also undo the one before: going from 2 to 0 has
    // to hide speed_btn_ac again and move the glow from 520 to 220.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        map.gameSpeed = c.speed;
        // Shown again each round, so that finding it hidden afterwards proves this call hid it.
        hud.getButton(L"options_btn_ac")->visible = true;
        map.markUISelected();
        EXPECT_EQ(hud.getButton(L"pause_btn")->visible, c.pause);
        EXPECT_EQ(hud.getButton(L"pause_btn_ac")->visible, c.pauseActive);
        EXPECT_EQ(hud.getButton(L"play_btn")->visible, c.play);
        EXPECT_EQ(hud.getButton(L"play_btn_ac")->visible, c.playActive);
        EXPECT_EQ(hud.getButton(L"speed_btn")->visible, c.fast);
        EXPECT_EQ(hud.getButton(L"speed_btn_ac")->visible, c.fastActive);
        EXPECT_FALSE(hud.getButton(L"options_btn_ac")->visible);
        const math::Point2<float> glow = map.buttonGlowEmitter->GetPosition();
        EXPECT_FLOAT_EQ(glow.x, c.glowX);
        // 700 plus half of the 20 height is 710. A glowX of 0 marks the case at the origin, where
        // y is 0 as well.
        EXPECT_FLOAT_EQ(glow.y, c.glowX == 0.0f ? 0.0f : 710.0f);
    }
}

TEST_F(MapObjectTest, TheMapGoesWithEverythingALevelMadeAndEmptiesTheCache)
{
    // Held by pointer so that the destructor runs at a chosen point, with checks after it.
    auto map = std::make_unique<TDMap>();
    ASSERT_TRUE(map->loadMap(L"td/levels_normal/level_01_01.xml"));
    // Sprites, enemies, markers and effects, as a level in play has them.
    TDEnemy* enemy = new TDEnemy;
    // Passed on as a bare pointer and not deleted here: from now on the map has to free it, as
    // with the other objects pushed below.
    map->waveSet->enemies.push_back(enemy);
    TDAnimatedSprite* sprite = new TDAnimatedSprite(L"td/enemy_spot");
    // Ties a sprite in one container to an enemy in another, so the teardown meets a link between
    // objects that are freed separately.
    sprite->setLinkPos(enemy);
    map->spritesLayer->addSprite(sprite);
    map->waveHints->addHint(map->pointSet->getSpawner(0));
    // Started directly, without waiting for their delays. The three wrappers counted next are one
    // for each effect of the level.
    for (TDMapFX* effect : map->mapFXs->effects)
        effect->spawnFX();
    ASSERT_EQ(map->ambientEffects.size(), 3u);
    map->topEffects.push_back(new TDEmitterWrapper("bird"));
    map->queuedEffects.push_back(new TDEmitterWrapper("bird"));
    // This list holds bare emitters, where topEffects and queuedEffects hold wrappers around them.
    map->buildEffects.push_back(render::ParticleSystem::Instance()->CreateEmitter("btfly"));
    map->drawQueue.push_back(new TDFrameEntry);
    map->popups->addPopup(math::Point2<float>(1.0f, 2.0f), HUDPopups::kMoneyKind);
    ASSERT_NE(map->mapImage, nullptr);

    // Frees all of the above at once. A double delete or a use of freed memory would surface on
    // this line; the checks after it cover only the cache and the effects.
    map.reset();
    EXPECT_TRUE(TDResources::sm_pInstance->resources.empty());
    // The effects file stays for the next map.
    EXPECT_EQ(render::ParticleSystem::sm_pInstance->mEmitters.size(), 4u);
}
