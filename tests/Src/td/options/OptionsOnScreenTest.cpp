// The options dialog of the whole game, in a child process on private X
// servers of the screen sizes that matter: after every change of the screen
// mode, also one the renderer refuses, the switch pair shows the mode the
// window really has; on a screen that cannot hold the window the window
// switch opens the message box instead, whose OK closes only the box.
#include "../../../Framework/ShellHarness.h"

#include "td/Game.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/options/OptionsDialog.h"
#include "td/screens/options/OstrelButton.h"

#include "App/ApplicationMain.h"
#include "App/OSX/AppDelegate.h"
#include "App/OSX/ApplicationOSX.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/WindowOSX.h"
#include "GameWindow.h"
#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/OpenGL/RenderOSX.h"
#include "widget/FrameManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Frames given at most to the show effect, and to a child (two minutes of a
// whole sanitized game starting on a busy machine are not always enough).
constexpr int kShowTicks = 300;
constexpr int kChildTimeoutMs = 240000;

// The renderer of the game, refusing the next screen-mode switch on request.
class RefusingRender : public render::RenderOSX
{
public:
    ZUResultEnum SwitchScreenMode(const render::RenderInitParam& param) override
    {
        if (sRefuseNext) {
            sRefuseNext = false;
            return kRefusal;
        }
        return RenderOSX::SwitchScreenMode(param);
    }

    static constexpr ZUResultEnum kRefusal = 7;
    static bool sRefuseNext;
};

bool RefusingRender::sRefuseNext = false;

class TestGame : public Game
{
public:
    render::Render* CreateRender() override { return new RefusingRender; }
};

void Tick(int ticks)
{
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    for (int i = 0; i < ticks; ++i) {
        SDL_Delay(10);
        shared.PumpEvents();
        shared.Tick();
    }
}

std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

// The whole game from its bundled data on the child's display, the options
// dialog open over the first screen; the scenario gets the dialog and the
// centre of the layout's pictures.
int RunWithDialog(const std::function<void(TestGame&, OptionsDialog*&,
                                            const std::function<math::Point2<float>(const wchar_t*)>&)>& scenario)
{
    app::ApplicationOSX::SetResourcesFolder(TD_RESOURCES_DIR);
    TestGame* game = new TestGame;
    app::Application::sm_pInstance = game;
    if (game->PreInitApplication() != 0)
        return 10;
    app::PlatformApplication& shared = app::PlatformApplication::Shared();
    shared.SetDelegate(new AppDelegate);
    shared.FinishLaunching();
    Tick(5);
    std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::Instance()->CreateImageContainer(OptionsDialog::kLayout));
    EXPECT_NE(layout, nullptr);
    OptionsDialog* dialog = OptionsDialog::open();
    EXPECT_NE(dialog, nullptr);
    // Past the show effect, which runs on the clock: a slow frame (a
    // sanitized build on a busy machine) takes a bigger step.
    for (int i = 0; i < kShowTicks && dialog != nullptr && dialog->IsDisabled(); ++i)
        Tick(1);
    EXPECT_FALSE(dialog == nullptr || dialog->IsDisabled());
    const auto centre = [&](const wchar_t* name) {
        const base::ImageInfo* info = layout != nullptr ? layout->GetImageInfo(name) : nullptr;
        if (info == nullptr)
            return math::Point2<float>(-1.0f, -1.0f);
        const math::Rect<float>& r = info->mPixelRect;
        return math::Point2<float>(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    };
    if (dialog != nullptr && layout != nullptr)
        scenario(*game, dialog, centre);
    layout.reset();
    app::DeleteSingletons();
    shared.Teardown();
    return ::testing::Test::HasFailure() ? 1 : 0;
}

// A press and release at a game point, as the pointer gives them, and the
// frames that follow.
void Click(TestGame& game, const math::Point2<float>& p)
{
    game.mFrameManager->MouseMove(p);
    game.mFrameManager->MouseDown(p, input::MouseButtonLeft);
    game.mFrameManager->MouseUp(p, input::MouseButtonLeft);
    Tick(2);
}

void ExpectPairShows(OptionsDialog* dialog, bool windowed)
{
    EXPECT_EQ(dialog->mWindowButton->IsSelected(), windowed);
    EXPECT_EQ(dialog->mFullScreenButton->IsSelected(), !windowed);
}

constexpr const wchar_t* kWindowSwitch = L"main_options/window/window_nonselected";
constexpr const wchar_t* kFullScreenSwitch = L"main_options/fullscreen/fullscreen_nonselected";

} // namespace

TEST(OptionsOnScreen, TheSwitchPairFollowsTheWindowThroughEveryChange)
{
    const shell_test::ChildResult r = shell_test::RunOnDisplay(1600, 900, [] {
        return RunWithDialog([](TestGame& game, OptionsDialog*& dialog, const auto& centre) {
            // Without a stored choice the game starts full screen.
            ASSERT_FALSE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, false);

            Click(game, centre(kWindowSwitch));
            EXPECT_TRUE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, true);
            EXPECT_FALSE(game.getMap()->profile->isFS());

            // The selected switch takes no click: nothing changes.
            Click(game, centre(kWindowSwitch));
            EXPECT_TRUE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, true);

            // The renderer refuses: the window stays as it was, and so does the pair.
            RefusingRender::sRefuseNext = true;
            Click(game, centre(kFullScreenSwitch));
            EXPECT_TRUE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, true);
            EXPECT_FALSE(game.getMap()->profile->isFS());

            Click(game, centre(kFullScreenSwitch));
            EXPECT_FALSE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, false);
            EXPECT_TRUE(game.getMap()->profile->isFS());

            // The dialog stayed open through all of it.
            EXPECT_TRUE(game.mFrameManager->IsFrameInStack(dialog));
        });
    }, kChildTimeoutMs);
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
    EXPECT_NE(std::string::npos, r.out.find("screen mode switch failed (code 7)")) << r.out;
}

TEST(OptionsOnScreen, AScreenTooSmallForTheWindowRefusesItWithTheMessageBox)
{
    const shell_test::ChildResult r = shell_test::RunOnDisplay(1280, 1024, [] {
        return RunWithDialog([](TestGame& game, OptionsDialog*& dialog, const auto& centre) {
            ASSERT_TRUE(game.IsForceFullScreen());
            ASSERT_FALSE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, false);
            const size_t frames = game.mFrameManager->GetFrames().size();

            Click(game, centre(kWindowSwitch));
            EXPECT_FALSE(game.mWindow->IsWindowed());
            ExpectPairShows(dialog, false);
            ASSERT_EQ(game.mFrameManager->GetFrames().size(), frames + 1);
            auto* box = dynamic_cast<TMessageBox*>(game.mFrameManager->GetFrames().back().mFrame);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->mOkButton, nullptr);

            const math::Point3& ok = box->mOkButton->GetPosition();
            Click(game, math::Point2<float>(ok.x, ok.y));
            EXPECT_EQ(game.mFrameManager->GetFrames().size(), frames);
            EXPECT_EQ(game.mFrameManager->GetFrames().back().mFrame, dialog);
            EXPECT_FALSE(game.mWindow->IsWindowed());
        });
    }, kChildTimeoutMs);
    ASSERT_TRUE(r.finished) << Failure(r);
    EXPECT_EQ(0, r.exitCode) << Failure(r);
}
