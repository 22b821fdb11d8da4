#include "ScreenTestSupport.h"

#include "td/screens/TDSplashScreens.h"

#include "render/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using td_test::Quad;

namespace {

// A binary fraction: the thresholds are met exactly, without rounding.
constexpr float kStep = 0.125f;

// Splashes without images: only their timing and the clicks count.
std::vector<TDSplashScreen*> Blank(int count)
{
    std::vector<TDSplashScreen*> splashes;
    for (int i = 0; i < count; ++i)
        splashes.push_back(new TDSplashScreen(static_cast<render::Image*>(nullptr)));
    return splashes;
}

void WritePicture(const td_test::MapFolder& wd, const std::string& path, int width, int height)
{
    const std::vector<testing_images::Rgba> pixels(size_t(width) * size_t(height), {200, 100, 50, 255});
    ASSERT_TRUE(wd.Write(path, testing_images::WritePng(width, height, pixels)));
}

} // namespace

TEST(TDSplashScreens, TheListNamesTheImagesOfEveryLineInOrderAndNothingOutsideTheLogoFolder)
{
    const struct
    {
        const char* text;
        std::vector<std::wstring> paths;
    } rows[] = {
        {"x;a.png,b.png\r\ny;c.png\r\n", {L"logo/a.png", L"logo/b.png", L"logo/c.png"}},
        // Spaces anywhere in a line are dropped; tabs round an item too.
        {"  x; a.png , b.png \n", {L"logo/a.png", L"logo/b.png"}},
        {"x;\ta.png\t,b.png", {L"logo/a.png", L"logo/b.png"}},
        // Only the second field counts.
        {"x;a.png;c.png\n", {L"logo/a.png"}},
        {"a.png\n", {}},
        {"", {}},
        {" \n\t\n\r\n", {}},
        // An empty item would name the bare folder.
        {"x;a.png,,b.png,\n", {L"logo/a.png", L"logo/b.png"}},
        // Items that would leave the logo folder.
        {"x;../profiles.xml,/etc/hostname,sub/../../x.png,ok.png\n", {L"logo/ok.png"}},
        {"x;sub/deeper.png\n", {L"logo/sub/deeper.png"}},
        {"x;logo\xc3\xa9.png\n", {L"logo/logo\u00e9.png"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TDSplashScreens::readList(row.text), row.paths);
    }
}

TEST(TDSplashScreens, EachSplashFadesInHoldsAndFadesOutThenTheNextStartsAndAfterTheLastTheScreenEnds)
{
    TDSplashScreens screen(Blank(2));
    TDSplashScreen& first = *screen.splashes[0];
    // 0.25 s into the fade-in the black is half gone.
    screen.update(kStep);
    screen.update(kStep);
    EXPECT_EQ(first.state, TDSplashScreen::kFadingIn);
    EXPECT_FLOAT_EQ(first.blackAlpha(), 0.5f);
    // Each threshold is passed on the first update beyond it, and the time
    // over it is dropped: 5 updates in, 13 holding, 5 out.
    screen.update(kStep);
    screen.update(kStep);
    EXPECT_EQ(first.state, TDSplashScreen::kFadingIn);
    screen.update(kStep);
    EXPECT_EQ(first.state, TDSplashScreen::kHolding);
    EXPECT_EQ(first.stateTime, 0.0f);
    EXPECT_EQ(first.blackAlpha(), 0.0f);
    for (int i = 0; i < 12; ++i)
        screen.update(kStep);
    EXPECT_EQ(first.state, TDSplashScreen::kHolding);
    screen.update(kStep);
    EXPECT_EQ(first.state, TDSplashScreen::kFadingOut);
    screen.update(kStep);
    EXPECT_FLOAT_EQ(first.blackAlpha(), 0.25f);
    for (int i = 0; i < 3; ++i)
        screen.update(kStep);
    EXPECT_EQ(screen.current, 0);
    // The update that finishes a splash moves on to the next one.
    screen.update(kStep);
    EXPECT_FALSE(first.isAlive());
    EXPECT_EQ(screen.current, 1);
    EXPECT_EQ(screen.splashes[1]->state, TDSplashScreen::kFadingIn);
    EXPECT_EQ(screen.splashes[1]->stateTime, 0.0f);

    for (int i = 0; i < 22; ++i)
        screen.update(kStep);
    EXPECT_TRUE(screen.alive);
    screen.update(kStep);
    EXPECT_FALSE(screen.alive);
    EXPECT_EQ(screen.current, 2);
    // Once ended nothing moves any more.
    screen.update(kStep);
    EXPECT_EQ(screen.current, 2);
}

TEST(TDSplashScreens, AClickSkipsToTheNextSplashAndAClickOnTheLastReportsDone)
{
    TDSplashScreens screen(Blank(3));
    for (int i = 0; i < 7; ++i)
        screen.update(kStep);
    EXPECT_EQ(screen.buttonClickStr(10, 10), L"");
    EXPECT_EQ(screen.current, 1);
    // The skipped splash stops where it was; the next starts with its fade.
    EXPECT_EQ(screen.splashes[0]->state, TDSplashScreen::kHolding);
    screen.update(kStep);
    EXPECT_EQ(screen.splashes[0]->state, TDSplashScreen::kHolding);
    EXPECT_EQ(screen.splashes[1]->state, TDSplashScreen::kFadingIn);
    EXPECT_EQ(screen.splashes[1]->stateTime, kStep);

    EXPECT_EQ(screen.buttonClickStr(900, 700), L"");
    EXPECT_EQ(screen.buttonClickStr(0, 0), L"done");
    EXPECT_EQ(screen.current, 3);
}

TEST(TDSplashScreens, WithoutImagesTheScreenEndsAtItsFirstUpdateAndAClickReportsDone)
{
    TDSplashScreens screen(Blank(0));
    EXPECT_EQ(screen.buttonClickStr(0, 0), L"done");
    TDSplashScreens ending(Blank(0));
    ending.update(kStep);
    EXPECT_FALSE(ending.alive);
}

TEST(TDSplashScreens, TheListFileGivesTheImagesThatLoadAndEachIsDrawnCentredUnderItsFade)
{
    td_test::ScreenScene s;
    WritePicture(s.wd, "logo/a.png", 200, 100);
    WritePicture(s.wd, "logo/b.png", 60, 40);
    ASSERT_TRUE(s.wd.Write("logo/logo.ini", "studio;a.png,gone.png\r\ngame;b.png,../b.png\r\n"));
    TDSplashScreens screen;
    ASSERT_EQ(screen.splashes.size(), 2u);
    ASSERT_NE(screen.splashes[0]->image, nullptr);
    EXPECT_EQ(screen.splashes[0]->image->GetWidth(), 200);
    EXPECT_EQ(screen.splashes[1]->image->GetWidth(), 60);

    // The first image on the middle of the design area.
    screen.render(s.g.get());
    std::vector<Quad> quads = s.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].x, 412.0f);
    EXPECT_EQ(quads[0].y, 334.0f);
    EXPECT_EQ(quads[0].width, 200.0f);
    EXPECT_EQ(quads[0].height, 100.0f);
    // Past the last nothing is drawn.
    screen.current = 2;
    screen.render(s.g.get());
    EXPECT_EQ(s.Quads().size(), 1u);
}

TEST(TDSplashScreens, AMissingListFileGivesNoSplashes)
{
    td_test::ScreenScene s;
    TDSplashScreens screen;
    EXPECT_TRUE(screen.splashes.empty());
}
