/*
 * Checks a level's scenery: the frames read from its folder, the timed ambient effects, the wave
 * hint markers at the screen's edge and the life of the scenery's pictures. Most tests step
 * TDMapFX or TDWaveHints by hand on a map without a level, so timing and positions can be worked
 * out exactly. The last two run on a scene with a renderer and real picture files, and follow a
 * picture through both the map's frames and the resource manager's texture cache. They show that a
 * restart reuses the pictures, while leaving the map or changing the scenery drops them.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDPoints.h"
#include "td/map/TDSpots.h"
#include "td/map/TDWaveHints.h"
#include "td/screens/HUD.h"

#include "Resource/ResourceManager.h"
#include "Resource/ResourceTexture.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using td_test::CopyFixture;
using td_test::LogLines;
using td_test::MapFolder;
using td_test::U;

namespace {

// One frame at 60 per second. The step counts in the tests below turn into seconds through it.
constexpr float kStep = 1.0f / 60.0f;

class SceneryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CopyFixture(wd, "level");
        td_test::LoadTestEffects();
        delete TDResources::sm_pInstance;
        // Built last, since the constructor takes its data, effects and images from what the lines
        // above set up.
        map = std::make_unique<TDMap>();
    }
    void TearDown() override
    {
        // The map has to go first: its destructor still works on the cache that the next line
        // deletes.
        map.reset();
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
    }

    // Keeps the order of image.frames, so comparing the result checks the sorting as well as the
    // names.
    std::vector<std::wstring> FrameNames(const TDMapImage& image) const
    {
        std::vector<std::wstring> names;
        for (const TDFrameEntry* frame : image.frames)
            names.push_back(frame->name);
        return names;
    }

    MapFolder wd;
    std::unique_ptr<TDMap> map;
};

// A point read from a level file's element.
std::unique_ptr<TDPoint> Point(float x, float y)
{
    // The document dies on return, so the point must take its values while it is constructed. The
    // numbers pass through text with six decimals: 512.7f arrives as 512.700012, close enough for
    // the whole pixels compared later.
    tinyxml2::XMLDocument doc;
    doc.Parse(("<p x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>").c_str());
    return std::make_unique<TDPoint>(doc.RootElement());
}

} // namespace

TEST_F(SceneryTest, TheFolderOfThePathIsTheSceneryFramedInDrawOrder)
{
    // Any file of the folder names it; the records list 3, 1, 2.
    TDMapImage image("td/data/levels/l0101/anything.png", nullptr);
    // The leading ^ and $ stay part of the frame's name.
    EXPECT_EQ(FrameNames(image), (std::vector<std::wstring>{L"ground", L"^leaves", L"$tree"}));
    EXPECT_EQ(image.frames[0]->order, 1);
    EXPECT_EQ(image.frames[0]->sortY, 768.0f);
    EXPECT_TRUE(image.frames[0]->visible);
    EXPECT_TRUE(image.spots.empty());
    EXPECT_EQ(image.spotSizes[1], math::Point2<float>(70.0f, 50.0f));

    // No folder part, an empty path, a folder that is not there: no scenery.
    for (const char* path : {"layers.xml", "", "td/data/levels/none/layers.xml"}) {
        SCOPED_TRACE(path);
        // Given the map's effects, unlike the image above, so that an effect added by a missing
        // scenery would be noticed.
        TDMapImage none(path, map->mapFXs);
        EXPECT_TRUE(none.frames.empty());
        EXPECT_TRUE(map->mapFXs->effects.empty());
        // The spot sizes do not depend on the folder: they are filled in even when no frame is
        // read.
        EXPECT_EQ(none.spotSizes[2], math::Point2<float>(80.0f, 60.0f));
    }
}

TEST_F(SceneryTest, ResetSpotsShowsEverySpotFrameAgain)
{
    ASSERT_TRUE(map->loadMap(L"td/levels_normal/level_01_01.xml"));
    // Hidden first, as otherwise the check at the end would hold without the reset having done
    // anything.
    for (TDFrameEntry* spot : map->mapImage->spots)
        spot->visible = false;
    map->mapImage->resetSpots();
    for (const TDFrameEntry* spot : map->mapImage->spots)
        EXPECT_TRUE(spot->visible);
}

TEST_F(SceneryTest, EachEpisodeHasItsAmbientEffect)
{
    struct Case
    {
        int episode;
        const wchar_t* name;
        float maxInterval;
        bool looping;
    };
    // Looping effects have a maxInterval of 0 because they start just once; the others repeat with
    // pauses of up to 30 seconds. The episodes 6 and -1 lie outside the table of 0 to 5 and get a
    // looping effect without a name, not an error.
    const Case cases[] = {{0, L"btfly", 0, true},  {1, L"sh_snow", 0, true},  {2, L"tr1", 30, false},
                          {3, L"bird", 30, false}, {4, L"lava_3", 30, false}, {5, L"fire_fly_2", 0, true},
                          {6, L"", 0, true},       {-1, L"", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        const TDMapFX effect(math::Point2<float>(1.0f, 2.0f), c.episode, map.get());
        EXPECT_EQ(effect.effectName, c.name);
        EXPECT_EQ(effect.maxInterval, c.maxInterval);
        EXPECT_EQ(effect.looping, c.looping);
        // The first delay is known only as a range, from 3 up to but not including 8 seconds.
        // Tests that count steps overwrite it for that reason.
        EXPECT_GE(effect.firstDelay, 3.0f);
        EXPECT_LT(effect.firstDelay, 8.0f);
        EXPECT_EQ(effect.interval, 0.0f);
        EXPECT_FALSE(effect.started);
    }
}

TEST_F(SceneryTest, ALoopingEffectStartsOnceAfterItsDelay)
{
    TDMapFX effect(math::Point2<float>(100.0f, 200.0f), 0, map.get());
    // Sixty steps of 1/60 add up to about 1.0, which reaches the delay without passing it. The
    // 61st brings the time to about 1.017 and starts the effect.
    effect.firstDelay = 1.0f;
    // A period fires on the first step past it.
    for (int i = 0; i < 60; ++i)
        effect.update(kStep);
    EXPECT_FALSE(effect.started);
    effect.update(kStep);
    EXPECT_TRUE(effect.started);
    // With the level's scene, under the HUD and its windows: not with the
    // top effects, which are drawn over them.
    EXPECT_TRUE(map->topEffects.empty());
    ASSERT_EQ(map->ambientEffects.size(), 1u);
    const render::ParticleEmitter* emitter = map->ambientEffects[0]->emitter;
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(const_cast<render::ParticleEmitter*>(emitter)->GetPosition(), math::Point2<float>(100.0f, 200.0f));
    // 6000 steps are 100 seconds, far beyond the longest pause of a repeating effect, and still no
    // second emitter may appear.
    for (int i = 0; i < 6000; ++i)
        effect.update(kStep);
    EXPECT_EQ(map->ambientEffects.size(), 1u);
}

TEST_F(SceneryTest, AOnceEffectStartsAgainRightAwayThenEveryTwentyToThirtySeconds)
{
    TDMapFX effect(math::Point2<float>(5.0f, 6.0f), 3, map.get());
    effect.firstDelay = 0.5f;
    int steps = 0;
    // The delay of 0.5 is passed after about 31 steps; the limit of 100 keeps the loop finite
    // should the effect never start.
    while (!effect.started && steps < 100) {
        effect.update(kStep);
        ++steps;
    }
    ASSERT_EQ(map->ambientEffects.size(), 1u);
    // The interval is still 0 after construction, so the first step past the start already exceeds
    // it and starts a second emitter. From then on the interval lies between 20 and 30 seconds.
    effect.update(kStep);
    ASSERT_EQ(map->ambientEffects.size(), 2u);
    EXPECT_GE(effect.interval, 20.0f);
    EXPECT_LE(effect.interval, 30.0f);
    // Copied before the loop, since the start that ends the loop may set a new interval.
    const float interval = effect.interval;
    steps = 0;
    // The longest interval, 30 seconds, takes 1800 steps, so 4000 leave ample room before the loop
    // gives up.
    while (map->ambientEffects.size() == 2u && steps < 4000) {
        effect.update(kStep);
        ++steps;
    }
    EXPECT_EQ(map->ambientEffects.size(), 3u);
    // Starts fall on whole steps, so the measured time may overshoot by one; the second step of
    // tolerance takes up rounding in the summed time.
    EXPECT_NEAR(steps * kStep, interval, 2.0f * kStep);
}

TEST_F(SceneryTest, EffectsWithoutANameOrMissingFromTheFileStartNothing)
{
    const size_t before = LogLines().size();
    TDMapFX none(math::Point2<float>(0.0f, 0.0f), 7, map.get());
    // Called directly, this skips the delay that update would wait for.
    none.spawnFX();
    TDMapFX snow(math::Point2<float>(0.0f, 0.0f), 1, map.get());
    snow.spawnFX();
    // The flag means that a start was tried, not that something plays: it is set even though no
    // emitter was made.
    EXPECT_TRUE(none.started);
    EXPECT_TRUE(snow.started);
    EXPECT_TRUE(map->ambientEffects.empty());
    EXPECT_NE(LogLines().find(L"effect missing, nothing shown: sh_snow", before), std::wstring::npos);
}

TEST_F(SceneryTest, WaveHintAnchorsStayOnTheScreen)
{
    TDWaveHints& hints = *map->waveHints;
    // Point first, expected anchor after it. x is held between 0 and 1024 and y between 0 and 760,
    // and fractions are dropped: 1100 becomes 1024, 780 becomes 760, 512.7 becomes 512.
    const float cases[][4] = {{-40, 300, 0, 300}, {1100, 780, 1024, 760}, {512.7f, 99.9f, 512, 99}, {300, -5, 300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // ASSERT_EQ returns from the enclosing function. Inside a lambda it ends only this case,
        // and the next ones still run.
        [&] {
            hints.clearHints();
            // The point is destroyed at the end of this statement, so the marker has to carry its
            // own position.
            hints.addHint(Point(c[0], c[1]).get());
            ASSERT_EQ(hints.markers.size(), 1u);
            EXPECT_EQ(hints.markers[0]->rect.x, c[2]);
            EXPECT_EQ(hints.markers[0]->rect.y, c[3]);
            // The fixture's hint is 64 x 64.
            EXPECT_EQ(hints.markers[0]->rect.width, 64.0f);
            EXPECT_EQ(hints.markers[0]->image, hints.hintImage);
        }();
    }
    // A null point is ignored, and the marker of the last case remains the only one.
    hints.addHint(nullptr);
    EXPECT_EQ(hints.markers.size(), 1u);
    hints.clearHints();
    EXPECT_TRUE(hints.markers.empty());
}

TEST_F(SceneryTest, AWaveHintIsHitOnTheSideTowardsTheMiddle)
{
    TDWaveHints& hints = *map->waveHints;
    struct Case
    {
        float mx, my;
        int x, y;
        bool hit;
    };
    // Right of the middle the area reaches left: from 900 with width 60, 850 hits while 840 and
    // 900 itself miss. From 100, or from exactly 512, it reaches right, and 100 + 60 = 160 still
    // hits. Vertically the 40 are centred, so at 300 a click at 279 misses and 280 hits. Near the
    // bottom the area sits higher: at 740 a click at 710 hits, though 740 - 20 is 720.
    const Case cases[] = {
        {900, 300, 850, 300, true},  {900, 300, 840, 300, false}, {900, 300, 900, 300, false},
        {100, 740, 120, 710, true},  {100, 740, 120, 755, true},  {100, 740, 120, 761, false},
        {512, 100, 570, 100, true},  {512, 100, 512, 120, true},  {512, 100, 511, 100, false},
        {100, 300, 130, 279, false}, {100, 300, 160, 280, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        hints.clearHints();
        hints.addHint(Point(c.mx, c.my).get());
        // Replaces the size taken from the hint image, so the edges in the table do not depend on
        // the fixture's picture.
        hints.markers[0]->rect.width = 60.0f;
        hints.markers[0]->rect.height = 40.0f;
        EXPECT_EQ(hints.isClick(c.x, c.y), c.hit);
    }
}

TEST(SceneryPictures, ARestartFindsThemLoadedAndAnotherSceneryLetsThemGo)
{
    // Declared first so that the renderer outlives the map and the singletons, which are deleted
    // by hand at the end of the test.
    td_test::ScreenScene scene;
    CopyFixture(scene.wd, "level");
    td_test::LoadTestEffects();
    delete TDResources::sm_pInstance;
    // Written after the fixture is copied, so this layout with a real 64 x 32 picture is the one
    // the level finds.
    td_test::WriteLayout(scene.wd, "td/data/levels/l0101", {{"ground", 0, 0, 64, 32, 1}});
    // Needs a loaded level, as mapImage is dereferenced. Null means either that there is no such
    // frame or that it has no image.
    auto ground = [](const TDMap& map) -> const render::Image* {
        for (const TDFrameEntry* frame : map.mapImage->frames)
            if (frame->name == L"ground")
                return frame->image;
        return nullptr;
    };
    // Asks the resource manager, not the map: a texture can stay cached after the frames that
    // showed it are gone. Part of the path is enough for a match.
    auto loaded = [](const std::wstring& part) {
        for (const auto& entry : resource::ResourceManager::Instance()->GetResMap<resource::ResourceTexture>())
            if (entry.first.find(part) != std::wstring::npos)
                return true;
        return false;
    };
    {
        TDMap map;
        ASSERT_TRUE(map.loadMap(L"td/levels_normal/level_01_01.xml"));
        ASSERT_NE(ground(map), nullptr);
        ASSERT_NE(ground(map)->GetTexture(), nullptr);
        // A picture read again now would not decode: the restart must take
        // the one it holds.
        ASSERT_TRUE(scene.wd.Write("td/data/levels/l0101/ground.png", "not a picture"));
        ASSERT_TRUE(map.loadMap(L"td/levels_normal/level_01_01.xml"));
        ASSERT_NE(ground(map), nullptr);
        EXPECT_NE(ground(map)->GetTexture(), nullptr);
        EXPECT_EQ(ground(map)->GetWidth(), 64);
        EXPECT_TRUE(loaded(L"l0101/ground"));

        // A level on another scenery lets the old pictures go.
        ASSERT_TRUE(map.loadMap(L"td/levels_normal/level_01_03.xml"));
        EXPECT_EQ(ground(map), nullptr);
        // A missing frame alone would not prove this; the texture must have left the manager's
        // cache as well.
        EXPECT_FALSE(loaded(L"l0101/ground"));
    }
    delete TDResources::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
}

TEST(SceneryPictures, OnlyTheWaysBackOntoTheMapKeepThemAndTheNextLoadAfterAMenuOrTheShopMakesThemAnew)
{
    td_test::ScreenScene scene;
    CopyFixture(scene.wd, "level");
    td_test::LoadTestEffects();
    delete TDResources::sm_pInstance;
    td_test::WriteLayout(scene.wd, "td/data/levels/l0101", {{"ground", 0, 0, 64, 32, 1}});
    // The three pos records place the pause menu's buttons: resume at y 100, main menu at 200 and
    // levels at 300, each 200 x 50 from x 412.
    td_test::WriteLayout(scene.wd, "td/data/ingame",
                         {{"button/b4_normal", 0, 0, 200, 50},
                          {"button/b4_over", 0, 0, 200, 50},
                          {"button/b4_resume/pos", 412, 100, 200, 50, 0, false},
                          {"button/b4_mmenu/pos", 412, 200, 200, 50, 0, false},
                          {"button/b4_levels/pos", 412, 300, 200, 50, 0, false}});
    td_test::WriteLayout(
        scene.wd, "td/ui_levelresult",
        {{"button/restart", 200, 500, 60, 40}, {"button/menu", 300, 500, 60, 40}, {"button/done", 400, 500, 60, 40}});
    auto ground = [](const TDMap& map) -> const render::Image* {
        // Unlike in the test above, mapImage may be null here, since some of the ways leave the
        // map without a scenery.
        if (map.mapImage != nullptr)
            for (const TDFrameEntry* frame : map.mapImage->frames)
                if (frame->name == L"ground")
                    return frame->image;
        return nullptr;
    };
    auto loaded = [] {
        for (const auto& entry : resource::ResourceManager::Instance()->GetResMap<resource::ResourceTexture>())
            if (entry.first.find(L"l0101/ground") != std::wstring::npos)
                return true;
        return false;
    };
    {
        TDMap map;
        // The scene's game keeps this pointer until it is set to null at the end of the block,
        // before the map is destroyed.
        scene.game.setMap(&map);
        // The ways back onto the map keep them; the others let them go.
        struct Way
        {
            const char* what;
            bool result;
            int x, y;
            int state;
            bool kept;
        };
        // Each click falls inside one button of the layouts above: 500, 120 lies in resume, which
        // spans x 412 to 612 and y 100 to 150, and 220, 520 lies in restart, which spans 200 to
        // 260 and 500 to 540.
        const Way ways[] = {
            {"the pause menu's resume", false, 500, 120, TDMap::kScreenPlaying, true},
            {"the result window's restart", true, 220, 520, TDMap::kScreenPlaying, true},
            {"the pause menu's main menu", false, 500, 220, TDMap::kScreenMainMenu, false},
            {"the pause menu's levels", false, 500, 320, TDMap::kScreenLevelSelect, false},
            {"the result window's menu", true, 320, 520, TDMap::kScreenLevelSelect, false},
            {"the result window's done, to the shop", true, 420, 520, TDMap::kScreenShop, false},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            // All ways run on the same map, so after one that dropped the pictures this load must
            // make them anew, as the assertions below require.
            map.loadLevel();
            td_test::AnswerUnlockMessage(map);
            ASSERT_EQ(map.screenState, TDMap::kScreenPlaying);
            ASSERT_NE(ground(map), nullptr);
            ASSERT_TRUE(loaded());

            // Opens the window that holds the button: the result window after a win, or the pause
            // menu during play.
            if (way.result)
                map.winLevel();
            else
                map.ingameMenu();
            // The window gets one frame before it is clicked.
            map.update(kStep);
            map.leftMouseUp(way.x, way.y);
            // A few frames of the screen it led to.
            for (int frame = 0; frame < 30; ++frame)
                map.update(kStep);
            td_test::AnswerUnlockMessage(map);
            EXPECT_EQ(map.screenState, way.state);
            // Frame and texture are checked apart, as either could outlive the other.
            EXPECT_EQ(ground(map) != nullptr, way.kept);
            EXPECT_EQ(loaded(), way.kept);
            // The spots went with the frames that pointed at them.
            EXPECT_EQ(map.spotSet->spots.empty(), !way.kept);
        }

        // Played again, the level shows its ground.
        map.loadLevel();
        // The last way in the table went to the shop and dropped the pictures, so this level
        // started without any.
        td_test::AnswerUnlockMessage(map);
        ASSERT_EQ(map.screenState, TDMap::kScreenPlaying);
        ASSERT_NE(ground(map), nullptr);
        EXPECT_EQ(ground(map)->GetWidth(), 64);
        EXPECT_NE(ground(map)->GetTexture(), nullptr);
        EXPECT_TRUE(loaded());
        map.render(scene.g.get());
        const std::vector<td_test::Quad> quads = scene.Quads();
        // The ground's layout puts it at 0, 0 with 64 x 32, so a quad of just that place and size
        // shows it was drawn and not merely loaded.
        EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const td_test::Quad& q) {
            return q.x == 0.0f && q.y == 0.0f && q.width == 64.0f && q.height == 32.0f;
        }));
        scene.game.setMap(nullptr);
    }
    delete TDResources::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
}
