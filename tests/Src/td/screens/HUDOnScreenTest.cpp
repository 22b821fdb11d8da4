// The bundled first level started by the real main board on the OpenGL
// renderer: the in-game bar is drawn and read back. Every sampled pixel of
// the bar's pictures is on the screen as the layout's picture has it, and
// the counters write their figures into their places. With
// TD_SCREENSHOT_DIR set the frame is also written there as a PNG.
#include "BoardOnScreen.h"
#include "BundledResources.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDLevelName.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "layer/Layer.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sampled pixels of a picture: every kSampleStep-th in both directions.
constexpr int kSampleStep = 5;
constexpr int kTolerance = 3;
// Outline and drop shadow of the counters' font, in pixels.
constexpr float kTextMargin = 8.0f;

using td_test::Screen;

// A layer's picture as the layout stores it: a file of its own, or its part
// of an atlas page.
bool DecodeLayer(file::ImageContainer& container, const std::wstring& name, td_test::DecodedImage& out)
{
    const base::ImageInfo* info = container.GetImageInfo(name);
    if (info == nullptr)
        return false;
    const std::string folder = base::WStringToString(container.GetName(), base::SE_UTF8);
    if (!info->mInAtlas)
        return td_test::DecodeImageFile(folder + "/" + base::WStringToString(name, base::SE_UTF8) + ".png", out);
    td_test::DecodedImage page;
    if (!td_test::DecodeImageFile(base::WStringToString(info->mAtlasPath, base::SE_UTF8), page))
        return false;
    const int x0 = int(info->mTextureRect.x * float(page.width) + 0.5f);
    const int y0 = int(info->mTextureRect.y * float(page.height) + 0.5f);
    out.width = int(info->mPixelRect.width);
    out.height = int(info->mPixelRect.height);
    out.pixels.clear();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(page.At(x0 + x, y0 + y));
    return true;
}

bool Inside(const math::Rect<float>& r, int x, int y)
{
    return float(x) >= r.x && float(x) < r.x + r.width && float(y) >= r.y && float(y) < r.y + r.height;
}

class HUDOnScreenTest : public td_test::BoardOnScreen
{
protected:
    // The map's frame with the board's slots, without the root's layers.
    Screen DrawFrame()
    {
        return DrawWith([this](render::Graphics& g) {
            game.board.PreDraw(&g, nullptr);
            game.board.PostDraw(&g, nullptr);
        });
    }
    // Frames of the board, every half second's drawn as the application
    // draws it (the result window counts up as it is drawn; drawing every
    // frame would take minutes with the sanitizers).
    void Frames(int n)
    {
        render::RenderOSX& r = gl.Render();
        for (int i = 0; i < n; ++i) {
            game.board.Update(td_test::kBoardFrameStep);
            if (i % 30 != 29)
                continue;
            EXPECT_EQ(0, r.BeginScene());
            {
                render::Graphics g(&r);
                game.board.PreDraw(&g, nullptr);
                game.board.PostDraw(&g, nullptr);
            }
            EXPECT_EQ(0, r.EndScene());
            EXPECT_EQ(0, r.ExecuteCommandsBuffer());
        }
    }
    // Pixels of the rectangle near the colour.
    static int Count(const Screen& screen, int x0, int y0, int x1, int y1, const Rgba8& colour, int tolerance)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Near(screen.At(x, y), colour, tolerance) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(HUDOnScreenTest, TheFirstLevelShowsTheBarWithItsCounters)
{
    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    // Straight into the first level, past the splash screens.
    map->hud->clearWindows();
    map->episodeIndex = 0;
    map->levelIndex = 0;
    map->loadLevel();
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
    ASSERT_EQ(map->levelPath, L"td/levels_normal/level_01_01.xml");
    // A second: the level's name has faded in.
    for (int i = 0; i < 60; ++i)
        game.board.Update(td_test::kBoardFrameStep);
    ASSERT_NE(dynamic_cast<HUDLevelName*>(game.board.mOverlayWindow), nullptr);
    // The glow on the active speed button lies over the bar: left out, so
    // that the bar's own pictures are compared.
    render::ParticleEmitter* glow = map->buttonGlowEmitter;
    map->buttonGlowEmitter = nullptr;
    const Screen screen = DrawFrame();
    map->buttonGlowEmitter = glow;
    td_test::Screenshot(screen, "hud-first-level.png");

    const HUD& hud = *map->hud;
    ASSERT_FALSE(hud.frames.empty());
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance()->CreateImageContainer(HUD::kLayout));
    ASSERT_NE(layout, nullptr);

    // The pictures: the bar's pieces, then the visible buttons over them.
    // Where a later picture or a counter covers a piece, the piece is not
    // sampled.
    struct Piece
    {
        std::wstring name;
        const TDFrameEntry* entry;
    };
    std::vector<Piece> pieces;
    std::vector<std::wstring> rootNames;
    layout->GetImageList(L"", false, rootNames, false);
    ASSERT_EQ(rootNames.size(), hud.frames.size());
    for (size_t i = 0; i < rootNames.size(); ++i)
        pieces.push_back({rootNames[i], hud.frames[i]});
    for (const TDFrameEntry* button : hud.buttons)
        if (button->visible)
            pieces.push_back({L"button/" + button->name, button});
    // A counter's letters reach past its place by their outline and shadow.
    std::vector<math::Rect<float>> covers;
    for (const auto& text : hud.textRects) {
        const math::Rect<float>& r = text.second->rect;
        covers.emplace_back(r.x - kTextMargin, r.y - kTextMargin, r.width + 2 * kTextMargin,
                            r.height + 2 * kTextMargin);
    }

    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        SCOPED_TRACE(td_test::U(piece.name));
        td_test::DecodedImage picture;
        ASSERT_TRUE(DecodeLayer(*layout, piece.name, picture));
        const math::Rect<float>& at = piece.entry->rect;
        int sampled = 0;
        int wrong = 0;
        for (int y = 0; y < picture.height; y += kSampleStep)
            for (int x = 0; x < picture.width; x += kSampleStep) {
                const std::uint32_t texel = picture.At(x, y);
                if ((texel >> 24) != 0xFFu)
                    continue;
                const int sx = int(at.x) + x;
                const int sy = int(at.y) + y;
                bool covered = false;
                for (const math::Rect<float>& cover : covers)
                    covered = covered || Inside(cover, sx, sy);
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    covered = covered || Inside(pieces[j].entry->rect, sx, sy);
                if (covered)
                    continue;
                ++sampled;
                const Rgba8 want{int((texel >> 16) & 0xFFu), int((texel >> 8) & 0xFFu), int(texel & 0xFFu), 255};
                const Rgba8 got = screen.At(sx, sy);
                if (!Near(want, got, kTolerance) && ++wrong <= 5)
                    ADD_FAILURE() << "at (" << sx << ", " << sy << ") want " << want << " got " << got;
            }
        EXPECT_GT(sampled, 20);
        EXPECT_EQ(wrong, 0);
    }

    // Each counter writes white figures with a dark outline into its place.
    for (const wchar_t* counter : {HUD::kLivesText, HUD::kWavesText, HUD::kMoneyText, HUD::kCrystalsText}) {
        SCOPED_TRACE(td_test::U(counter));
        EXPECT_FALSE(td_test::HudText(*map, counter).empty());
        const math::Rect<float>& place = hud.textRects.at(counter)->rect;
        int light = 0;
        for (int y = int(place.y); y < int(place.y + place.height); ++y)
            for (int x = int(place.x); x < int(place.x + place.width); ++x) {
                const Rgba8 p = screen.At(x, y);
                light += (p.r > 220 && p.g > 220 && p.b > 200) ? 1 : 0;
            }
        EXPECT_GT(light, 60);
    }
    EXPECT_EQ(td_test::HudText(*map, HUD::kLivesText), L"25/25");

    // The level's name in the middle of the screen: gold letters on black.
    int lit = 0;
    for (int y = 300; y < 430; ++y)
        for (int x = 200; x < 824; ++x) {
            const Rgba8 p = screen.At(x, y);
            lit += (p.r > 150 && p.g > 100) ? 1 : 0;
        }
    EXPECT_GT(lit, 1000);
}

// The windows of the first level on a fresh profile, drawn by the real
// renderer: the unlock message paging through what the level opens, the
// tutorial's first lesson once it is closed, the pause menu, and the result
// windows of a win and of a loss. With TD_SCREENSHOT_DIR set each is
// written there.
TEST_F(HUDOnScreenTest, TheFirstLevelsWindowsShowOverTheLevel)
{
    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    const Rgba8 parchment{0xf5, 0xdf, 0xb0, 255};
    const Rgba8 ribbonBlue{0x3f, 0x7f, 0xd8, 255};
    const Rgba8 gold{0xff, 0xc9, 0x3a, 255};
    // Straight into the first level, past the splash screens.
    map->hud->clearWindows();
    map->episodeIndex = 0;
    map->levelIndex = 0;
    map->loadLevel();

    ASSERT_EQ(map->screenState, TDMap::kScreenUnlockMessage);
    Frames(30);
    Screen screen = DrawBoard();
    td_test::Screenshot(screen, "unlock-message.png");
    // The sheet, its blue ribbon and the first page's medallion.
    EXPECT_GT(Count(screen, 280, 240, 440, 400, parchment, 12), 3000);
    EXPECT_GT(Count(screen, 270, 160, 420, 220, ribbonBlue, 12), 2000);
    EXPECT_GT(Count(screen, 448, 262, 576, 390, gold, 30), 500);
    // No lesson over it yet.
    EXPECT_FALSE(TDTutorial::Instance()->shown);

    ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
    EXPECT_TRUE(TDTutorial::Instance()->shown);
    Frames(90);
    screen = DrawBoard();
    td_test::Screenshot(screen, "tutorial-first-step.png");
    // The lesson's parchment plate at the top.
    EXPECT_GT(Count(screen, 300, 104, 720, 206, parchment, 16), 10000);

    // Once the level's name has gone.
    Frames(120);
    map->ingameMenu();
    Frames(30);
    ASSERT_EQ(map->screenState, TDMap::kScreenPause);
    screen = DrawBoard();
    td_test::Screenshot(screen, "pause-menu.png");
    // The sheet's margins beside the buttons, and no lesson while paused.
    EXPECT_FALSE(TDTutorial::Instance()->shown);
    EXPECT_GT(Count(screen, 266, 250, 278, 720, parchment, 12), 4000);
    map->leftMouseUp(512, 304);
    EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
    EXPECT_TRUE(TDTutorial::Instance()->shown);

    // A win with every life, the lessons skipped: three stars, counted up
    // after 3.25 s.
    TDTutorial::Instance()->disableTutorial();
    TDTutorial::Instance()->clearView();
    map->winLevel();
    Frames(240);
    ASSERT_EQ(map->screenState, TDMap::kScreenWon);
    screen = DrawBoard();
    td_test::Screenshot(screen, "level-result-win.png");
    EXPECT_GT(Count(screen, 480, 90, 544, 150, gold, 30), 1500);
    EXPECT_GT(Count(screen, 200, 596, 350, 650, parchment, 12), 3000);

    map->gameRestart();
    ASSERT_TRUE(td_test::AnswerUnlockMessage(*map));
    map->failLevel();
    Frames(240);
    ASSERT_EQ(map->screenState, TDMap::kScreenLost);
    screen = DrawBoard();
    td_test::Screenshot(screen, "level-result-lose.png");
    // No star on the empty sockets.
    EXPECT_LT(Count(screen, 480, 90, 544, 150, gold, 30), 50);
}
