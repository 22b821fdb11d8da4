// The options dialog opened from the pause of the bundled first level, with
// the effects data/game.xml gives it, drawn by the OpenGL renderer over the
// level and read back. With TD_SCREENSHOT_DIR set the frame is written
// there as a PNG.
#include "BoardOnScreen.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/screens/options/OptionsDialog.h"

#include "base/StringConvert.h"
#include "file/FileUtils.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class OptionsOverLevel : public td_test::BoardOnScreen
{
protected:
    void SetUp() override
    {
        td_test::BoardOnScreen::SetUp();
        delete widget::DialogEffectsManager::sm_pInstance;
        game.mFrameManager = &frames;
    }
    void TearDown() override
    {
        frames.RemoveAllFrames(true, false);
        game.mFrameManager = nullptr;
        delete widget::DialogEffectsManager::sm_pInstance;
        td_test::BoardOnScreen::TearDown();
    }

    widget::FrameManager frames;
};

} // namespace

TEST_F(OptionsOverLevel, TheDialogOpensOverThePausedLevelWithItsShowEffect)
{
    // The effects as the application reads them at start-up.
    tinyxml2::XMLDocument xml;
    const std::string text = file::GetFileAsString(L"data/game.xml", nullptr);
    ASSERT_EQ(xml.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    ASSERT_EQ(
        widget::DialogEffectsManager::Instance()->InitFromXml(xml.RootElement()->FirstChildElement("DialogEffects")),
        0);

    ASSERT_EQ(game.board.Init(), 0);
    TDMap* map = game.board.mMap;
    ASSERT_NE(map, nullptr);
    Frames(60);
    map->ingameMenu();
    Frames(1);
    OptionsDialog* dialog = OptionsDialog::open();
    ASSERT_NE(dialog, nullptr);
    frames.Update(td_test::kBoardFrameStep);
    ASSERT_NE(dialog->mEffects, nullptr);
    EXPECT_TRUE(dialog->IsDisabled());
    for (int i = 0; i < 30; ++i) {
        frames.Update(td_test::kBoardFrameStep);
        Frames(1);
    }
    EXPECT_FALSE(dialog->IsDisabled());
    EXPECT_EQ(map->screenState, TDMap::kScreenPause);

    const td_test::Screen screen = DrawWith([this](render::Graphics& g) {
        game.board.PreDraw(&g, nullptr);
        game.board.PostDraw(&g, nullptr);
        EXPECT_EQ(0, frames.DrawAll(&g));
    });
    // The dialog's parchment between its two volume rows, where the level's
    // meadow lies below.
    const Rgba8 parchment = screen.At(512, 350);
    EXPECT_GT(parchment.r, 200);
    EXPECT_GT(parchment.b, 120);
    td_test::Screenshot(screen, "options-over-level.png");
}
