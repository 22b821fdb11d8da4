// Start-up and the frame, in a child process on a private X server.
#include "ShellHarness.h"
#include "ShellTestApp.h"

#include "App/OSX/MacWindow.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/TickSchedule.h"
#include "GameWindow.h"
#include "TempDir.h"
#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "gui/GameControlHelper.h"
#include "layer/ImageLayer.h"
#include "render/BMFont.h"
#include "render/Image.h"
#include "tests/Core/render/ImageFileWriter.h"
#include "widget/DialogEffectsData.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

using shell_test::AppConfig;
using shell_test::Events;
using shell_test::PumpAndTick;
using shell_test::RunOnDisplay;
using shell_test::RunScenario;
using shell_test::ShellTestApp;

namespace {

// The screen is as large as the application's wide area, so a centred window has its origin at
// ((1366 - 1366) / 2, (768 - 768) / 2) = (0, 0).
constexpr int kScreenW = 1366;
constexpr int kScreenH = 768;

// Expectations that fail inside the child print their text there, so the captured output has to be
// part of the parent's message.
std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

} // namespace

// The scenario checks start-up and the first ticks from inside the child; the parent then checks
// the log that the child left behind, including its very last line, which is written during the
// teardown.
TEST(StartUp, StepsRunInOrderAndTheFirstFrameComesOnTheSecondTick)
{
    const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [] {
        return RunScenario(AppConfig(), [](ShellTestApp& app) {
            // Both flags were set inside the hooks during launch, before this scenario began, and
            // the recorded events cover the same stretch. No tick has run yet.
            EXPECT_TRUE(app.mSettingsBeforeWindow);
            EXPECT_TRUE(app.mInitGameWithWindowPending);
            EXPECT_EQ((std::vector<std::string>{"ApplySettings", "InitGame", "init board"}), Events());

            // One window, shown, titled, of the wide area, centred.
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            MacWindow* window = shared.GetKeyWindow();
            // A fatal assertion, because the pointer is used below. It ends this lambda and not
            // RunScenario.
            ASSERT_NE(nullptr, window);
            EXPECT_EQ(window, app.mWindow->GetNSWindow());
            EXPECT_TRUE(window->IsVisible());
            EXPECT_EQ("Shell Test", window->GetTitle());
            EXPECT_EQ(math::Point2<int>(1366, 768), window->GetContentSize());
            EXPECT_EQ(math::Point2<int>(0, 0), window->GetFrameOrigin());
            EXPECT_TRUE(app.mWindow->IsWindowed());

            // The first tick begins no frame. The second runs frame 1, which draws the board
            // without updating it, and the third runs frame 2, which does both. Updates therefore
            // stay one behind draws: 1 against 2 at the end.
            EXPECT_EQ(0, app.mFramesBegun);
            PumpAndTick();
            EXPECT_EQ(0, app.mFramesBegun);
            PumpAndTick();
            EXPECT_EQ(1, app.mFramesFinished);
            EXPECT_EQ(1, app.mRecordingBoard->mDraws);
            EXPECT_EQ(0, app.mRecordingBoard->mUpdates);
            PumpAndTick();
            EXPECT_EQ(2, app.mFramesFinished);
            EXPECT_EQ(2, app.mRecordingBoard->mDraws);
            EXPECT_EQ(1, app.mRecordingBoard->mUpdates);
            // Compared exactly: the board is given the fixed step and not a measured time, so the
            // result does not depend on how fast the test runs.
            EXPECT_EQ(app::kFrameStep, app.mRecordingBoard->mLastDt);
        });
    });
    // Checked before the exit code, which stays at -1 for a child that did not finish.
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    // Position 0 means that nothing was printed ahead of the log's first line.
    EXPECT_EQ(0u, r.out.find("log initialized")) << r.out;
    // The logged path ends in a slash that the configured folder does not have.
    EXPECT_NE(std::string::npos, r.out.find("Data path: " + shell_test::FixtureResources() + "/\n")) << r.out;
    // The closing line with its two newlines is 16 characters, so in an output of 200 it has to
    // start at 184. Anything printed after the log was closed would move it and fail the test.
    EXPECT_EQ(r.out.size() - std::string("log terminated\n\n").size(), r.out.rfind("log terminated")) << r.out;
}

// Follows a board through ToBoard and the frame after it, using the order of "init" and "deleted"
// events to tell what happens at once and what waits for the frame manager.
TEST(StartUp, ANewBoardReplacesTheCurrentOneAtTheNextFrame)
{
    const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [] {
        return RunScenario(AppConfig(), [](ShellTestApp& app) {
            // Three ticks make two frames, enough for the start-up board to have been drawn and
            // updated.
            PumpAndTick(3);
            widget::BaseBoard* first = app.mBoard;
            // Drops the start-up events, so the lists below hold just what ToBoard causes.
            Events().clear();
            // A board whose Init fails is never shown and the current one stays.
            EXPECT_EQ(5, app.ToBoard(new shell_test::RecordingBoard("broken", 5)));
            EXPECT_EQ(first, app.mBoard);
            // Both events are there before another tick, so ToBoard itself deletes a board that it
            // refuses; the caller must not touch that board afterwards.
            EXPECT_EQ((std::vector<std::string>{"init broken", "deleted broken"}), Events());

            Events().clear();
            auto* second = new shell_test::RecordingBoard("second");
            EXPECT_EQ(0, app.ToBoard(second));
            // The current board changes at once, while the old one is still alive: no "deleted
            // board" has been recorded yet. The new board already has the wide rectangle as its
            // area.
            EXPECT_EQ(second, app.mBoard);
            EXPECT_EQ(app.mWideRect, second->GetRect());
            EXPECT_EQ((std::vector<std::string>{"init second"}), Events());
            // Both happen in the next frame manager update.
            PumpAndTick();
            // Init runs a second time when the frame manager takes the board in, and the old board
            // is deleted after that. A board's Init must therefore bear being called twice.
            EXPECT_EQ((std::vector<std::string>{"init second", "deleted board"}), Events());
            EXPECT_EQ(1, second->mDraws);
            // As at start-up, a board's first frame draws it without updating it; the update comes
            // with the next tick.
            EXPECT_EQ(0, second->mUpdates);
            PumpAndTick();
            EXPECT_EQ(1, second->mUpdates);
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

// Feeds made-up focus events through SDL's queue and checks that repeats are dropped, so that the
// activation hooks run on changes and not on each event.
TEST(StartUp, ActivationChangesReachTheApplicationOncePerChange)
{
    const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [] {
        return RunScenario(AppConfig(), [](ShellTestApp& app) {
            app::PlatformApplication& shared = app::PlatformApplication::Shared();
            PumpAndTick(3);
            const Uint32 id = shared.GetKeyWindow()->GetWindowID();
            // Builds a window event for the application's own window. The union is cleared first
            // so that no stray bytes travel with it, and SDL copies the event into its queue, so
            // the local may go out of scope.
            const auto push = [id](Uint8 what) {
                SDL_Event e;
                std::memset(&e, 0, sizeof e);
                e.type = SDL_WINDOWEVENT;
                e.window.event = what;
                e.window.windowID = id;
                SDL_PushEvent(&e);
            };
            // The window system's own focus changes first.
            PumpAndTick();
            // Fixes the starting state whatever focus the X server gave the window. The list is
            // cleared afterwards, since this call may itself record a deactivation.
            shared.SetActive(false);
            Events().clear();
            // The second gain finds the application already active and adds nothing, so four
            // events give three records. All four are delivered by the single pump that follows.
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
            push(SDL_WINDOWEVENT_FOCUS_LOST);
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
            PumpAndTick();
            EXPECT_EQ((std::vector<std::string>{"activate", "deactivate", "activate"}), Events());
            (void)app;
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

// Loads a font made on the spot from a temporary resources folder, then asks for it again and for
// one that does not exist, to show what happens to the shared object and to the caller's handle.
TEST(StartUp, FontsLoadOnTheRendererWithTheirScale)
{
    const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [] {
        // Declared outside the scenario, so the files exist until the application has been torn
        // down.
        testing_support::TempDir resources;
        AppConfig config;
        config.resources = resources.Path();
        // 64 pixels fill the 8 by 8 page, the same size that scaleW and scaleH give in the font
        // description below. Its one glyph, id 97, is the letter a.
        const std::vector<testing_images::Rgba> pixels(64, testing_images::Rgba{255, 255, 255, 255});
        // This lambda returns a value, so a fatal assertion cannot be used in it. The code 20
        // differs from RunScenario's 1 and 10, which tells the parent that the set-up failed.
        if (!testing_support::WriteFile(resources / "fonts/small_0.png", testing_images::WritePng(8, 8, pixels)) ||
            !testing_support::WriteFile(
                resources / "fonts/small.fnt",
                "<font><info face=\"Small\" size=\"8\" bold=\"0\" italic=\"0\" "
                "charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
                "padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>"
                "<common lineHeight=\"8\" base=\"6\" scaleW=\"8\" scaleH=\"8\" pages=\"1\" "
                "packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>"
                "<pages><page id=\"0\" file=\"small_0.png\"/></pages>"
                "<chars count=\"1\"><char id=\"97\" x=\"0\" y=\"0\" width=\"4\" "
                "height=\"6\" xoffset=\"0\" yoffset=\"0\" xadvance=\"5\" page=\"0\" chnl=\"15\"/></chars>"
                "</font>"))
            return 20;
        return RunScenario(config, [](ShellTestApp& app) {
            resource::ResPtr<render::Font> font;
            // The font is named without an extension; the description and its page image are found
            // from "fonts/small".
            ASSERT_EQ(0, app.GetFont(L"fonts/small", 2.0f, font));
            ASSERT_TRUE(font);
            // The cast is unchecked and relies on GetFont having made a BMFont for this name.
            render::BMFont* bm = static_cast<render::BMFont*>(font.Get());
            EXPECT_TRUE(bm->IsLoaded());
            EXPECT_EQ(1u, bm->mPages.size());
            EXPECT_EQ(2.0f, bm->mFontScale);

            // Asked again, the loaded font is shared and takes the new scale.
            resource::ResPtr<render::Font> again;
            // There is one font object for the name, so asking with scale 1 also changes it for
            // the first handle, as reading through bm shows: 2 before, 1 after. Code holding a
            // font must expect its scale to follow the latest request.
            ASSERT_EQ(0, app.GetFont(L"fonts/small", 1.0f, again));
            EXPECT_EQ(font.Get(), again.Get());
            EXPECT_EQ(1.0f, bm->mFontScale);

            // A font that cannot load leaves the handle as it was.
            EXPECT_NE(0, app.GetFont(L"fonts/missing", 1.0f, again));
            // The failed call returns an error and leaves the earlier font in place, so a caller
            // has to look at the result and not at the handle.
            EXPECT_EQ(font.Get(), again.Get());
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

// Makes layers from a folder with one image and a layers.xml, through the application and through
// the hook used by the controls, and checks that positions come from the XML when asked for. It
// also checks that the hook and the renderer pointer are cleared at the end.
TEST(StartUp, ImageLayersAreMadeFromImagesOfAContainer)
{
    const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [] {
        // A resources folder of its own, with a layer folder of one image.
        testing_support::TempDir resources;
        AppConfig config;
        config.resources = resources.Path();
        // Eight red pixels for an image 4 wide and 2 high, the size that layers.xml gives for it.
        const std::vector<testing_images::Rgba> pixels(8, testing_images::Rgba{255, 0, 0, 255});
        if (!testing_support::WriteFile(resources / "ctl/btn.png", testing_images::WritePng(4, 2, pixels)) ||
            !testing_support::WriteFile(resources / "ctl/layers.xml",
                                        "<Layers><Layer name=\"btn\" x=\"100\" y=\"50\" width=\"4\" "
                                        "height=\"2\" opacity=\"255\" ind=\"3\"/></Layers>"))
            return 20;
        // The result is kept and not returned at once, because two more expectations follow the
        // teardown.
        const int rc = RunScenario(config, [](ShellTestApp& app) {
            // The container belongs to the caller. It is freed when the scenario ends, before
            // RunScenario deletes the singletons.
            std::unique_ptr<file::ImageContainer> container(
                file::FileManager::Instance()->CreateImageContainer(L"ctl"));
            ASSERT_NE(nullptr, container);
            // With a container the name is relative to its folder; without one it is a path from
            // the resources folder, as in "ctl/btn".
            EXPECT_TRUE(app.IsImageExists(L"btn", container.get()));
            EXPECT_FALSE(app.IsImageExists(L"missing", container.get()));
            EXPECT_TRUE(app.IsImageExists(L"ctl/btn"));

            layer::ImageLayer* placed = nullptr;
            base::ImageInfo info;
            // With placement asked for, the layer takes x 100 and y 50 from layers.xml. The
            // optional info receives the name, the rectangle (100, 50, 4, 2) and the ind value 3.
            ASSERT_EQ(0, app.CreateImageLayer(L"btn", container.get(), placed, true, &info));
            ASSERT_NE(nullptr, placed);
            EXPECT_NE(nullptr, placed->mImage);
            EXPECT_TRUE(placed->mOwnsImage);
            EXPECT_EQ(math::Point3(100.0f, 50.0f, 0.0f), placed->GetPosition());
            EXPECT_EQ(L"btn", info.mName);
            EXPECT_EQ(math::Rect<float>(100.0f, 50.0f, 4.0f, 2.0f), info.mPixelRect);
            EXPECT_EQ(3, info.mIndex);
            // The layer was never added to a parent, so the test has to delete it, as it does with
            // the others below.
            delete placed;

            // The same image without placement stays at the origin, although layers.xml has a
            // position for it.
            layer::ImageLayer* unplaced = nullptr;
            ASSERT_EQ(0, app.CreateImageLayer(L"btn", container.get(), unplaced, false));
            EXPECT_EQ(math::Point3(0.0f, 0.0f, 0.0f), unplaced->GetPosition());
            delete unplaced;

            // Starts as null so that the check below can show that a failed call hands out no
            // layer.
            layer::ImageLayer* none = nullptr;
            EXPECT_NE(0, app.CreateImageLayer(L"missing", container.get(), none, true));
            EXPECT_EQ(nullptr, none);
            // GetImage hands over a bare image that the caller deletes. A missing one gives null
            // and no error code.
            render::Image* image = app.GetImage(L"btn", container.get());
            EXPECT_NE(nullptr, image);
            delete image;
            EXPECT_EQ(nullptr, app.GetImage(L"missing"));

            // The engine's controls make their layers the same way, and its
            // dialog effects load on the application's renderer.
            ASSERT_NE(nullptr, gui::GameControlHelper::sImageLayerFactory);
            layer::ImageLayer* control = nullptr;
            ASSERT_EQ(0, gui::GameControlHelper::sImageLayerFactory(L"btn", container.get(), control, true, nullptr));
            EXPECT_EQ(math::Point3(100.0f, 50.0f, 0.0f), control->GetPosition());
            delete control;
            EXPECT_EQ(app.mRender, widget::DialogAnimEffectsData::sRenderer);
        });
        // Neither outlives the application.
        EXPECT_EQ(nullptr, gui::GameControlHelper::sImageLayerFactory);
        EXPECT_EQ(nullptr, widget::DialogAnimEffectsData::sRenderer);
        // RunScenario worked out its result before the two expectations above, so failures are
        // looked for again. Without one, rc passes through and keeps a code such as 10.
        return ::testing::Test::HasFailure() ? 1 : rc;
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}

// Runs the same short scenario with data/game.xml absent, broken and well-formed. The frames have
// to come in all three cases; just the log differs.
TEST(StartUp, AMissingOrMalformedGameXmlIsLoggedByNameAndTheGameGoesOn)
{
    // Lives in the parent for the whole loop, so its folders are there for each child. Every case
    // gets a folder of its own, named after it.
    testing_support::TempDir dir;
    struct Case
    {
        const char* name;
        const char* gameXml; // null: no file
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "data/game.xml is missing or cannot be read; dialogs show without effects"},
        {"malformed", "<Game><DialogEffects>", "data/game.xml is not well-formed XML (line 1: "},
        {"fine", "<Game/>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called at once, so that a fatal assertion leaves this case alone and the loop goes on
        // with the next.
        [&] {
            const std::string resources = dir / c.name;
            ASSERT_TRUE(testing_support::WriteFile(resources + "/td/strings.csv", "game_caption;Caption\n"));
            if (c.gameXml != nullptr) {
                ASSERT_TRUE(testing_support::WriteFile(resources + "/data/game.xml", c.gameXml));
            }
            const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [&] {
                AppConfig config;
                config.resources = resources;
                return RunScenario(config, [](ShellTestApp& app) {
                    PumpAndTick(3);
                    // Three ticks finish two frames, since the first tick runs none.
                    EXPECT_EQ(2, app.mFramesFinished);
                });
            });
            ASSERT_TRUE(r.finished) << Failure(r);
            EXPECT_EQ(0, r.exitCode) << Failure(r);
            if (c.logged != nullptr)
                EXPECT_NE(std::string::npos, r.out.find(c.logged)) << r.out;
            else
                EXPECT_EQ(std::string::npos, r.out.find("data/game.xml")) << r.out;
        }();
    }
}

// Reads the icon back from the X server with a second client, so the check covers what a window
// manager would see and not what the application believes it set.
TEST(StartUp, TheWindowShowsItsIconAndAnIconThatCannotBeReadIsLogged)
{
    testing_support::TempDir dir;
    const std::string resources = dir / "resources";
    // Opaque red, half-transparent green, blue; then clear, and white.
    const std::vector<testing_images::Rgba> pixels = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 255},
                                                      {0, 0, 0, 0},     {255, 255, 255, 255}, {9, 8, 7, 255}};
    ASSERT_TRUE(testing_support::WriteFile(resources + "/td/strings.csv", "game_caption;Caption\n"));
    // The six pixels make two rows of three: red, green and blue above, then clear, white and (9,
    // 8, 7). The mix of alpha values and unequal channels would show swapped channels or rows.
    ASSERT_TRUE(testing_support::WriteFile(resources + "/art/icon.png", testing_images::WritePng(3, 2, pixels)));
    // Thirteen bytes of plain text, too short for an image header, hence the wording of the
    // message expected for it.
    ASSERT_TRUE(testing_support::WriteFile(resources + "/art/broken.png", "not a picture"));
    struct Case
    {
        const wchar_t* icon;
        bool shown;
        // Null leaves the output unchecked; the good icon is judged by its pixels alone.
        const char* logged;
    } cases[] = {
        {L"art/icon.png", true, nullptr},
        {L"art/broken.png", false, "window icon art/broken.png not loaded: its header is cut short"},
        {L"art/missing.png", false, "window icon art/missing.png not loaded: the file is missing"},
    };
    for (const Case& c : cases) {
        // Narrows the name one character at a time, which is enough because these names are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.icon, c.icon + std::wcslen(c.icon)));
        [&] {
            const shell_test::ChildResult r = RunOnDisplay(kScreenW, kScreenH, [&] {
                AppConfig config;
                config.resources = resources;
                config.windowIcon = c.icon;
                return RunScenario(config, [&](ShellTestApp&) {
                    PumpAndTick(2);
                    // The child was started with DISPLAY set to its private server, so the
                    // variable is present and this client reaches the same screen as the
                    // application.
                    shell_test::XClient x(std::getenv("DISPLAY"));
                    ASSERT_TRUE(x.IsOpen());
                    const std::vector<unsigned long> icon = x.ReadIcon(shell_test::NativeWindowId());
                    // An icon that failed to load leaves no property on the window, while the
                    // ticks above still ran.
                    if (!c.shown) {
                        EXPECT_TRUE(icon.empty());
                        return;
                    }
                    // Width and height, then 3 * 2 = 6 pixels, make 8 values. Fatal, because the
                    // lines below index into the list.
                    ASSERT_EQ(2 + pixels.size(), icon.size());
                    EXPECT_EQ(3u, icon[0]);
                    EXPECT_EQ(2u, icon[1]);
                    // Xlib hands 32-bit property values over as longs, which can be wider, so the
                    // low 32 bits are compared. Pixel 1, green at alpha 128, is 0x8000FF00: its
                    // top bit is set, which could be extended into the upper half, and its green
                    // stays at 255 without being scaled by the alpha.
                    for (std::size_t i = 0; i < pixels.size(); ++i)
                        EXPECT_EQ(testing_images::Packed(pixels[i]), icon[2 + i] & 0xFFFFFFFFu) << "pixel " << i;
                });
            });
            ASSERT_TRUE(r.finished) << Failure(r);
            EXPECT_EQ(0, r.exitCode) << Failure(r);
            // The log is read in the parent after the child has ended, when its output is
            // complete.
            if (c.logged != nullptr) {
                EXPECT_NE(std::string::npos, r.out.find(c.logged)) << r.out;
            }
        }();
    }
}
