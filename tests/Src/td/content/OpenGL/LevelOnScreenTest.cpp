// The bundled first level played and drawn by the real renderer: the ground
// covers the screen, walking enemies and the level's towers show where they
// stand, the towers' shots fly. With TD_SCREENSHOT_DIR set, the two moments
// drawn are written there as level-a.png and level-b.png.
#include "MapTestSupport.h"

#include "App/OSX/TickSchedule.h"
#include "td/Game.h"
#include "td/TMobShader.h"
#include "td/data/SoundTags.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "math/Random.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include "../../../../Core/render/ImageFileWriter.h"
#include "../../../../Core/render/OpenGL/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 1024;
constexpr unsigned kHeight = 768;
// The clear colour: no pixel of the ground has it.
const render::Color kBackdrop(1.0f, 0.0f, 1.0f, 1.0f);

struct Picture
{
    std::vector<Rgba8> pixels;
    const Rgba8& At(int x, int y) const { return pixels[std::size_t(y) * kWidth + std::size_t(x)]; }
};

int Difference(const Rgba8& a, const Rgba8& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels of the square of side 2 half around (x, y) that differ between the
// two pictures.
int Changed(const Picture& a, const Picture& b, int x, int y, int half)
{
    int n = 0;
    for (int py = std::max(0, y - half); py < std::min(int(kHeight), y + half); ++py)
        for (int px = std::max(0, x - half); px < std::min(int(kWidth), x + half); ++px)
            n += Difference(a.At(px, py), b.At(px, py)) > 30 ? 1 : 0;
    return n;
}

class LevelOnScreen : public ::testing::Test
{
protected:
    LevelOnScreen() : gl(kWidth, kHeight) {}

    void SetUp() override
    {
        ASSERT_TRUE(gl.IsReady());
        sound::AudioDevice::Instance().Free();
        ASSERT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = new TDResources;
        math::RandomSeed() = 0;
        game.mRender = &gl.Render();
        game.mViewRect = math::Rect<float>(0, 0, float(kWidth), float(kHeight));
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem* effects = render::ParticleSystem::Instance();
        effects->mPathPrefix = "td/fx/";
        effects->LoadPTCFile("fx2.ptc", &gl.Render());
        ASSERT_EQ(gl.Render().GetShader<TMobShader>(TMobShader::kName, game.mMobShader), 0);
        map = std::make_unique<TDMap>();
        game.setMap(map.get());
    }
    void TearDown() override
    {
        game.setMap(nullptr);
        map.reset();
        game.mMobShader.Release();
        if (render::ParticleSystem* effects = render::ParticleSystem::sm_pInstance) {
            effects->Unload();
            delete effects;
        }
        delete TDResources::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        sound::AudioDevice::Instance().Free();
        // The renderer is the test context's.
        game.mRender = nullptr;
    }

    Picture Draw()
    {
        render::RenderOSX& r = gl.Render();
        Picture picture;
        if (r.BeginScene() != 0)
            return picture;
        {
            render::Graphics screen(&r);
            screen.Clear(render::CLEAR_COLOR, kBackdrop, 1.0f, 0);
            map->render(&screen);
            // As the board draws it after its layers: the HUD's top modal
            // window (the pause menu) over a dim.
            if (map->hud != nullptr)
                map->hud->renderModalWindows(&screen, true);
        }
        if (r.EndScene() != 0 || r.ExecuteCommandsBuffer() != 0)
            return picture;
        std::vector<unsigned char> rows(std::size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.GetDefaultFramebuffer()));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x) {
                const unsigned char* p = &rows[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
                picture.pixels.push_back(Rgba8{p[0], p[1], p[2], p[3]});
            }
        return picture;
    }
    // Drawn again with what hide() hides put back afterwards.
    Picture DrawWithout(const std::function<std::function<void()>()>& hide)
    {
        const std::function<void()> restore = hide();
        Picture picture = Draw();
        restore();
        return picture;
    }
    void Save(const Picture& picture, const std::string& name)
    {
        const char* folder = std::getenv("TD_SCREENSHOT_DIR");
        if (folder == nullptr || *folder == '\0')
            return;
        std::vector<testing_images::Rgba> texels;
        for (const Rgba8& p : picture.pixels)
            texels.push_back({static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                              static_cast<unsigned char>(p.b), 255});
        EXPECT_TRUE(testing_support::WriteFile(std::string(folder) + "/" + name,
                                               testing_images::WritePng(kWidth, kHeight, texels)));
    }
    // Checks one moment: the ground everywhere, every enemy on the screen
    // and every tower where it stands.
    void CheckMoment(const Picture& picture)
    {
        ASSERT_EQ(picture.pixels.size(), std::size_t(kWidth) * kHeight);
        int backdrop = 0;
        for (const Rgba8& p : picture.pixels)
            backdrop += p.r == 255 && p.g == 0 && p.b == 255 ? 1 : 0;
        EXPECT_EQ(backdrop, 0) << "the ground covers the screen";

        const Picture noEnemies = DrawWithout([this] {
            std::vector<float> alphas;
            for (TDEnemy* e : map->waveSet->enemies) {
                alphas.push_back(e->fadeAlpha);
                e->fadeAlpha = 0.0f;
            }
            return [this, alphas] {
                for (size_t i = 0; i < alphas.size(); ++i)
                    map->waveSet->enemies[i]->fadeAlpha = alphas[i];
            };
        });
        int shown = 0;
        for (const TDEnemy* e : map->waveSet->enemies) {
            const int x = int(e->drawPos.x);
            const int y = int(e->drawPos.y) - 12;
            if (e->isDying() || x < 20 || x >= int(kWidth) - 20 || y < 20 || y >= int(kHeight) - 20 ||
                e->fadeAlpha < 0.9f)
                continue;
            SCOPED_TRACE("enemy at " + std::to_string(x) + ", " + std::to_string(y));
            EXPECT_GT(Changed(picture, noEnemies, x, y, 10), 20);
            ++shown;
        }
        EXPECT_GT(shown, 0) << "an enemy walks on the screen";

        const Picture noTowers = DrawWithout([this] {
            std::vector<TDTower*> kept;
            kept.swap(map->towers);
            return [this, kept]() mutable { map->towers.swap(kept); };
        });
        for (const TDTower* t : map->towers) {
            SCOPED_TRACE("tower at " + std::to_string(int(t->drawPos.x)));
            EXPECT_GT(Changed(picture, noTowers, int(t->drawPos.x), int(t->drawPos.y) - 40, 12), 40);
        }
    }

    struct TowerBuild
    {
        int spot;
        int tower;
    };
    // Towers of these ids on these spots of the level.
    void Build(std::initializer_list<TowerBuild> builds)
    {
        for (const TowerBuild& b : builds) {
            ASSERT_LT(std::size_t(b.spot), map->mapImage->spots.size());
            ASSERT_NE(map->spawnTower2(map->dataLib->getProto(b.tower), map->mapImage->spots[b.spot]), nullptr);
        }
    }

    GLTestContext gl;
    td_test::ResourcesFolder folder;
    td_test::GameWithBoard game;
    std::unique_ptr<TDMap> map;
};

} // namespace

TEST_F(LevelOnScreen, EnemiesWalkAndTowersFireOnTheFirstLevel)
{
    ASSERT_NE(game.mMobShader->mColor2, nullptr) << "the mob shader compiles with its colour";
    map->gameMode = 1;
    map->episodeIndex = 0;
    map->levelIndex = 0;
    map->loadLevel();
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
    // Towers on more spots, one of each family, beside the level's archer.
    map->scoreCounter->money = 10000;
    ASSERT_NO_FATAL_FAILURE(Build({{2, 20000}, {3, 10000}, {5, 30000}, {7, 20000}}));
    ASSERT_EQ(map->towers.size(), 5u);

    // The first moment: enemies on the road and a shot in flight.
    int frame = 0;
    const int lastFrame = 60 * 60;
    auto walking = [this] {
        int n = 0;
        for (const TDEnemy* e : map->waveSet->enemies)
            n += !e->isDying() && e->drawPos.x > 40 && e->fadeAlpha > 0.9f ? 1 : 0;
        return n;
    };
    while (frame < lastFrame && (walking() < 2 || map->bulletSet->bullets.empty())) {
        map->update(app::kFrameStep);
        ++frame;
    }
    ASSERT_LT(frame, lastFrame) << "enemies came and towers fired";
    const Picture a = Draw();
    Save(a, "level-a.png");
    CheckMoment(a);

    // Six seconds later.
    for (int i = 0; i < 360; ++i)
        map->update(app::kFrameStep);
    const Picture b = Draw();
    Save(b, "level-b.png");
    if (walking() > 0)
        CheckMoment(b);
    EXPECT_GT(Changed(a, b, 512, 384, 512), 1000) << "the scene moved on";
}

TEST_F(LevelOnScreen, SnowFallsOnTheSecondEpisodesLevels)
{
    map->gameMode = 1;
    map->episodeIndex = 1;
    map->levelIndex = 0;
    map->loadLevel();
    ASSERT_EQ(map->screenState, TDMap::kScreenPlaying);
    // Every marker of the scenery has started its snow after at most eight
    // seconds; a few more let the flakes spread.
    const size_t markers = map->mapFXs->effects.size();
    ASSERT_GT(markers, 0u);
    for (int i = 0; i < 60 * 12; ++i)
        map->update(app::kFrameStep);
    ASSERT_EQ(map->ambientEffects.size(), markers);
    for (const TDEmitterWrapper* snow : map->ambientEffects)
        EXPECT_FALSE(snow->isFinished());
    const Picture snowing = Draw();
    Save(snowing, "level-winter.png");
    const Picture clear = DrawWithout([this] {
        std::vector<TDEmitterWrapper*> kept;
        kept.swap(map->ambientEffects);
        return [this, kept]() mutable { map->ambientEffects.swap(kept); };
    });
    EXPECT_GT(Changed(snowing, clear, 512, 384, 512), 200) << "flakes show over the scenery";
    // The flakes fall with the level, under the HUD's bar: its wave and
    // coin plates (design 222..556 and 562..768 across, 4..60 down) are the
    // same with and without them.
    // The flakes fall with the level, under the HUD and its windows: over
    // the pause menu's sheet (design 246..778 across, 112..752 down) the
    // picture is the same with and without them.
    map->ingameMenu();
    for (int i = 0; i < 60; ++i)
        map->update(app::kFrameStep);
    const Picture paused = Draw();
    Save(paused, "level-winter-paused.png");
    const Picture pausedClear = DrawWithout([this] {
        std::vector<TDEmitterWrapper*> kept;
        kept.swap(map->ambientEffects);
        return [this, kept]() mutable { map->ambientEffects.swap(kept); };
    });
    EXPECT_GT(Changed(paused, pausedClear, 512, 384, 512), 0) << "flakes still show beside the menu";
    EXPECT_EQ(Changed(paused, pausedClear, 512, 432, 250), 0) << "no flake over the menu";
}

// The last level's closing waves, sent at once: the dragon flies over the
// northern road, the sapper walks among the goblins and the wolves run up
// the southern road past a frost tower. Each of the three kinds is drawn
// where it stands. With TD_SCREENSHOT_DIR set the moment is written there
// as level-new-kinds.png.
TEST_F(LevelOnScreen, TheDragonTheSapperAndTheWolvesShowOnTheLastLevel)
{
    constexpr int kDragon = 10;
    constexpr int kSapper = 15;
    constexpr int kWolf = 16;
    map->gameMode = 1;
    map->episodeIndex = 1;
    map->levelIndex = 4;
    map->loadLevel();
    ASSERT_EQ(map->screenState, TDMap::kScreenPlaying);
    // The group the last level opens last, with the wave linked to it.
    TDWaves& waves = *map->waveSet;
    int last = -1;
    for (size_t i = 0; i < waves.waves.size(); ++i)
        if (waves.waves[i]->linked == TDWaveProto::kOpensGroup)
            last = int(i);
    ASSERT_GT(last, 0);
    for (TDWaveProto* wave : waves.activeWaves)
        wave->started = 0;
    waves.activeWaves.clear();
    waves.waveIndex = last;
    // An archer and a cannon by the northern road, frost towers by the
    // southern one.
    map->scoreCounter->money = 10000;
    ASSERT_NO_FATAL_FAILURE(Build({{3, 10000}, {1, 20000}, {7, 60000}, {11, 60000}}));

    // An enemy of the unit standing well inside the screen, if any.
    auto shown = [this](int unit) -> const TDEnemy* {
        for (const TDEnemy* e : map->waveSet->enemies)
            if (e->mob != nullptr && e->mob->unitId == unit && !e->isDying() && e->fadeAlpha > 0.9f &&
                e->drawPos.x > 120 && e->drawPos.x < kWidth - 60 && e->drawPos.y > 60 && e->drawPos.y < kHeight - 20)
                return e;
        return nullptr;
    };
    int frame = 0;
    const int lastFrame = 60 * 60;
    // Until the dragon is well across and a sapper and a wolf show too.
    auto together = [&] {
        const TDEnemy* dragon = shown(kDragon);
        return dragon != nullptr && dragon->drawPos.x > 400 && shown(kSapper) != nullptr && shown(kWolf) != nullptr;
    };
    while (frame < lastFrame && !together()) {
        map->update(app::kFrameStep);
        ++frame;
    }
    ASSERT_LT(frame, lastFrame) << "a dragon, a sapper and a wolf came on the screen together";
    const Picture picture = Draw();
    Save(picture, "level-new-kinds.png");

    const Picture without = DrawWithout([this] {
        std::vector<float> alphas;
        for (TDEnemy* e : map->waveSet->enemies) {
            alphas.push_back(e->fadeAlpha);
            e->fadeAlpha = 0.0f;
        }
        return [this, alphas] {
            for (size_t i = 0; i < alphas.size(); ++i)
                map->waveSet->enemies[i]->fadeAlpha = alphas[i];
        };
    });
    for (int unit : {kDragon, kSapper, kWolf}) {
        const TDEnemy* e = shown(unit);
        SCOPED_TRACE("unit " + std::to_string(unit));
        ASSERT_NE(e, nullptr);
        // A flyer is drawn above its ground point.
        const int rise = e->getCurrentUpgrade() != nullptr && e->getCurrentUpgrade()->air ? 40 : 12;
        EXPECT_GT(Changed(picture, without, int(e->drawPos.x), int(e->drawPos.y) - rise, 14), 40);
    }
}
