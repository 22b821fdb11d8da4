/*
 * Checks the banner that names the episode and level: the texts it picks, its fade over time and
 * where its two lines are drawn. The banner reads the episode, level and mode from the map the
 * game holds, so each test that cares about them sets the map's fields before building it. Time
 * passes only through update, and render shows the current state through the scene's recording
 * fonts and the colour of the graphics context.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/screens/HUDLevelName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The strings of the banner, and a map the game reaches.
class HUDLevelNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "level_d;Level\nepisode0;The Meadow\nepisode1;The Marsh\n"
                                                 "episodeHardcore1;The Marsh, hard\n"));
        delete LocalStrings::sm_pInstance;
        map = std::make_unique<TDMap>();
        s.game.setMap(map.get());
    }
    void TearDown() override
    {
        // The game must let go of the map before the map is destroyed, or it would keep a dangling
        // pointer.
        s.game.setMap(nullptr);
        map.reset();
        delete LocalStrings::sm_pInstance;
    }

    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
};

} // namespace

TEST_F(HUDLevelNameTest, TheTitlesComeFromTheEpisodeTheLevelAndTheMode)
{
    const struct
    {
        int episode, level, mode;
        const wchar_t* episodeTitle;
        const wchar_t* levelTitle;
    } rows[] = {
        {1, 2, 1, L"The Marsh", L"Level 3"},
        {0, 0, 0, L"The Meadow", L"Level 1"},
        {1, 9, TDMap::kHardcoreMode, L"The Marsh, hard", L"Level 10"},
        // A missing key shows the table's placeholder.
        {0, 4, TDMap::kHardcoreMode, L"???", L"Level 5"},
        {7, 0, 2, L"???", L"Level 1"},
    };
    // Level indexes count from zero and are shown from one, so index 2 reads "Level 3". The fourth
    // row has a string for episode0 but none for episodeHardcore0: hardcore does not fall back to
    // the ordinary title.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.episode) + "/" + std::to_string(row.level));
        map->episodeIndex = row.episode;
        map->levelIndex = row.level;
        map->gameMode = row.mode;
        HUDLevelName banner;
        EXPECT_EQ(banner.episodeTitle, row.episodeTitle);
        EXPECT_EQ(banner.levelTitle, row.levelTitle);
        EXPECT_TRUE(banner.frames.empty());
        EXPECT_TRUE(banner.buttons.empty());
    }
}

// Each fade takes half a second, so 15 frames (0.25 s) give an opacity of 0.5. At frame 180 about
// one frame of the 30 in the fade-out is left, which gives 1/30, or 0.033.
TEST_F(HUDLevelNameTest, ItFadesInHoldsAndFadesOutOverThreeSecondsThenEnds)
{
    s.UseTestFonts();
    HUDLevelName banner;
    // Frames of 1/60 s: the phase and the opacity after that many.
    const struct
    {
        int frames;
        int phase;
        float alpha;
    } rows[] = {
        {0, HUDLevelName::kFadingIn, 0.0f},    {15, HUDLevelName::kFadingIn, 0.5f},
        {31, HUDLevelName::kHolding, 1.0f},    {140, HUDLevelName::kHolding, 1.0f},
        {166, HUDLevelName::kFadingOut, 0.5f}, {180, HUDLevelName::kFadingOut, 0.033f},
    };
    int done = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frames);
        // One banner runs through all rows and done carries over, so the frame counts in the table
        // must not decrease.
        for (; done < row.frames; ++done)
            banner.update(kStep);
        EXPECT_EQ(banner.fadePhase, row.phase);
        EXPECT_TRUE(banner.alive);
        const size_t before = s.font80.draws.size();
        banner.render(s.g.get());
        if (banner.fadeTimer >= 0.0f) {
            EXPECT_NEAR(s.g->mColor.a, row.alpha, 0.01f);
            ASSERT_EQ(s.font80.draws.size(), before + 1);
        }
    }
    // 3 s in all: the first update past the fade-out ends it.
    int more = 0;
    while (banner.alive && more < 30) {
        banner.update(kStep);
        ++more;
    }
    EXPECT_FALSE(banner.alive);
    // The count goes on from the 180 frames already run; the small margin leaves room for phase
    // changes that come a frame late and for rounding in the summed steps.
    EXPECT_LE(done + more, 182);
    EXPECT_GE(done + more, 180);
}

TEST_F(HUDLevelNameTest, TheEpisodeLineSitsAboveTheCentreAndTheLevelLineBelow)
{
    s.UseTestFonts();
    map->episodeIndex = 1;
    map->levelIndex = 2;
    HUDLevelName banner;
    // Setting the phase and timer by hand gives a fully opaque banner without running the fade-in.
    banner.fadePhase = HUDLevelName::kHolding;
    banner.fadeTimer = 1.0f;
    banner.render(s.g.get());
    ASSERT_EQ(s.font80.draws.size(), 1u);
    ASSERT_EQ(s.font42_3.draws.size(), 1u);
    const td_test::FixedFont::Draw& episode = s.font80.draws[0];
    const td_test::FixedFont::Draw& level = s.font42_3.draws[0];
    EXPECT_EQ(episode.text, L"The Marsh");
    EXPECT_EQ(episode.alignX, render::DrawTextParam::ALIGN_CENTER);
    EXPECT_EQ(episode.alignY, render::DrawTextParam::ALIGN_CENTER);
    // Centred on (512, 359) and (512, 409).
    EXPECT_FLOAT_EQ(episode.x, 512.0f - 45.0f);
    // The offsets are half the text's size: nine characters give 45 and the seven of "Level 3"
    // give 35, so a character is 10 wide, and a line is 20 high.
    EXPECT_FLOAT_EQ(episode.y, 359.0f - 10.0f);
    EXPECT_EQ(level.text, L"Level 3");
    EXPECT_FLOAT_EQ(level.x, 512.0f - 35.0f);
    EXPECT_FLOAT_EQ(level.y, 409.0f - 10.0f);
    EXPECT_EQ(s.g->mColor, render::Color::White);

    // Without the board's fonts each line keeps the context's font.
    s.game.board.mFont80.Release();
    s.game.board.mFont42_3.Release();
    td_test::FixedFont own;
    s.g->mFont = &own;
    banner.render(s.g.get());
    // Both lines now land in the one context font, where before each had a font of its own.
    EXPECT_EQ(own.draws.size(), 2u);
}
