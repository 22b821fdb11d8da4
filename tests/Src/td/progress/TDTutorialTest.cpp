/*
 * Tests the tutorial as the game drives it: a message reaches the steps, a step whose condition
 * holds starts or completes, its commands change the map and the HUD, its view goes up on the
 * board, and its state is stored in the profile. The fixture writes the step file, texts and
 * layouts first, because the tutorial singleton reads them when it is first asked for. Tests
 * delete that singleton whenever they need it to read again. The last test runs a command batch by
 * itself, without a step around it.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDCmdBatch.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDConfirmDialogs.h"

#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Two chains of steps on the first level (0 then 1, 3 then 4) and one
// step that reacts anywhere.
constexpr const char* kSteps = R"(<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="0" activate="level_1_1_start" complete="tower_built">
    <condition shop="-1" episode="0" level="0"/>
    <show folder="step0"><text place="step0/text1" string="tut_build"/></show>
    <cmds><cmd param="pause" value="1"/><cmd param="spot" value="2"/><cmd param="blockUI" value="2"/></cmds>
    <onComplete><cmd param="pause" value="0"/><cmd param="spot" value="-1"/><cmd param="blockUI" value="0"/></onComplete>
  </step>
  <step id="1" activate="tower_built" complete="wave_forced">
    <condition shop="-1" episode="0" level="0"/>
    <show folder="step1"><text place="step1/text1" string="tut_wave"/></show>
  </step>
  <step id="3" activate="tower_select_3" complete="tower_upgraded">
    <condition shop="-1" episode="0" level="0"/>
  </step>
  <step id="4" activate="tower_upgraded" complete="spell_casted">
    <condition shop="-1" episode="0" level="0"/>
  </step>
  <step id="7" activate="shop_open" complete="shop_state_changed">
    <cmds><cmd param="blockShop" value="1"/></cmds>
  </step>
</tutorial>
)";

// Holds a board and a game with a map that has no level loaded, plus a small tutorial of its own
// in place of the game's.
class TDTutorialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files come before anything that reads them. Instances left by an earlier test are
        // deleted below, or they would go on serving that test's texts and steps.
        ASSERT_TRUE(s.wd.Write("td/strings.csv", "tut_build;Build a tower here\ntut_wave;Call the wave\n"
                                                 "tutorial_skip_label;Skip\n"));
        ASSERT_TRUE(s.wd.Write("td/tutorial.xml", kSteps));
        // The numbers are left, top, width and height; the positions checked in the tests are
        // worked out from them.
        td_test::WriteLayout(s.wd, "td/data/tutorial",
                             {{"step0/arrow", 300, 200, 40, 40},
                              {"step0/text1", 100, 500, 300, 60, 0, false},
                              {"step1/text1", 100, 100, 200, 50, 0, false}});
        td_test::WriteLayout(s.wd, "td/data/tutorial/skip",
                             {{"button/b4_over", 880, 700, 120, 40}, {"button/b4_normal", 880, 700, 120, 40}});
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        map = std::make_unique<TDMap>();
        // The game must have its map before the first tutorial() call, since the commands and the
        // profile are reached through it.
        s.game.setMap(map.get());
        // The view is drawn just while the level is being played, so the tests start from that
        // state.
        map->screenState = TDMap::kScreenPlaying;
    }
    void TearDown() override
    {
        delete TDTutorial::sm_pInstance;
        // The game lets go of the map before the map is destroyed, so it is not left with a
        // dangling pointer.
        s.game.setMap(nullptr);
        map.reset();
        delete LocalStrings::sm_pInstance;
    }

    // Builds the tutorial on first use. What a test changes in the files or the profile before
    // this call is what the new tutorial reads.
    TDTutorial* tutorial() { return TDTutorial::Instance(); }
    // Searches by id because the ids skip 2, 5 and 6 and so are not positions in the list. An
    // unknown id gives null, which the tests would dereference.
    TDTutorialStep* step(int id)
    {
        for (TDTutorialStep* st : tutorial()->steps)
            if (st->id == id)
                return st;
        return nullptr;
    }
    // The profile's stored state of a step, as written to the file.
    int storedState(int id)
    {
        // Parses the file anew on each call, so it sees what was saved and not what the tutorial
        // holds in memory. It gives -1 for an unreadable file or a missing record. With several
        // profiles the first one holding the step wins, so use it while there is one.
        tinyxml2::XMLDocument doc;
        const std::string text = testing_support::ReadFile(td_test::U(file::Profiles::Instance()->GetFilePath()));
        if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
            return -1;
        for (const tinyxml2::XMLElement* p = doc.RootElement()->FirstChildElement("Profile"); p != nullptr;
             p = p->NextSiblingElement("Profile"))
            if (const tinyxml2::XMLElement* t = p->FirstChildElement("tutorial"))
                for (const tinyxml2::XMLElement* e = t->FirstChildElement("step"); e != nullptr;
                     e = e->NextSiblingElement("step"))
                    if (e->IntAttribute("id") == id)
                        return e->IntAttribute("state");
        return -1;
    }
    layer::Layer* root() { return s.game.board.GetRectLayer(); }

    // Declared before the map and therefore destroyed after it.
    td_test::ScreenScene s;
    std::unique_ptr<TDMap> map;
};

} // namespace

TEST_F(TDTutorialTest, StepsActivateAndCompleteOnTheirMessagesAndTheProfileKeepsThem)
{
    ASSERT_EQ(tutorial()->steps.size(), 5u);
    EXPECT_TRUE(tutorial()->enabled);
    // Given a known speed, so that both the pause and the return from it can be seen.
    map->gameSpeed = 1.0f;

    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kActive);
    EXPECT_EQ(storedState(0), TDTutorialStep::kActive);
    // The step's commands ran: paused, one spot allowed, the bar blocked.
    EXPECT_EQ(map->gameSpeed, 0.0f);
    EXPECT_EQ(map->highlightedSpot, 2);
    EXPECT_EQ(map->hud->uiBlocked, 2);
    // Its view is up on the board: one picture, one text, the skip button.
    EXPECT_TRUE(tutorial()->shown);
    EXPECT_EQ(tutorial()->imageGroup->GetParent(), root());
    EXPECT_EQ(tutorial()->skipButton->GetParent(), root());
    ASSERT_EQ(tutorial()->imageLayers.size(), 1u);
    // The picture keeps its left edge of 300 as its position, unlike the text and the button
    // below, which are placed by their centres.
    EXPECT_EQ(tutorial()->imageLayers[0]->GetPosition().x, 300.0f);
    ASSERT_EQ(tutorial()->textLayers.size(), 1u);
    const layer::TextLayer* text = static_cast<const layer::TextLayer*>(tutorial()->textLayers[0]);
    EXPECT_EQ(text->mText, L"Build a tower here");
    // Centre of the text's box: 100 + 300 / 2 = 250 across and 500 + 60 / 2 = 530 down.
    EXPECT_EQ(text->GetPosition().x, 250.0f);
    EXPECT_EQ(text->GetPosition().y, 530.0f);
    // Again the centre, 880 + 120 / 2. Other tests click at 940, 720 to hit the button.
    EXPECT_EQ(tutorial()->skipButton->GetPosition().x, 940.0f);

    // One message completes step 0 and starts step 1, whose view stays up.
    tutorial()->postMessage(L"tower_built");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kDone);
    EXPECT_EQ(step(1)->state, TDTutorialStep::kActive);
    EXPECT_EQ(storedState(0), TDTutorialStep::kDone);
    EXPECT_EQ(map->gameSpeed, 1.0f);
    EXPECT_EQ(map->highlightedSpot, -1);
    EXPECT_EQ(map->hud->uiBlocked, 0);
    // Exactly one text: step 0's was removed before step 1's went up. Step 1 has no arrow in the
    // layout, so the picture list is empty.
    ASSERT_EQ(tutorial()->textLayers.size(), 1u);
    EXPECT_EQ(static_cast<const layer::TextLayer*>(tutorial()->textLayers[0])->mText, L"Call the wave");
    EXPECT_TRUE(tutorial()->imageLayers.empty());

    // A done step never starts again; completing the last takes the view down.
    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kDone);
    // No step waits for this message as its start, so nothing takes over the view and both the
    // group and the button leave the board.
    tutorial()->postMessage(L"wave_forced");
    EXPECT_EQ(step(1)->state, TDTutorialStep::kDone);
    EXPECT_FALSE(tutorial()->shown);
    EXPECT_EQ(tutorial()->imageGroup->GetParent(), nullptr);
    EXPECT_EQ(tutorial()->skipButton->GetParent(), nullptr);
}

// Each part sends a message that would start a step if one rule were missing, then checks that the
// state has not moved.
TEST_F(TDTutorialTest, ConditionsAndTheSwitchDecideWhichStepsHear)
{
    // Tied to the first level: another level's start is ignored.
    map->levelIndex = 1;
    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kIdle);
    // A step without a level condition reacts on any level.
    tutorial()->postMessage(L"shop_open");
    EXPECT_EQ(step(7)->state, TDTutorialStep::kActive);
    // The step's blockShop command ran, so the step really started and was not just marked.
    EXPECT_EQ(map->hud->shopBlocked, 1);
    // Messages compare whole and by case.
    map->levelIndex = 0;
    // One message differs in the case of a letter and the other by a blank at its end.
    tutorial()->postMessage(L"Level_1_1_start");
    tutorial()->postMessage(L"level_1_1_start ");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kIdle);

    // Switched off, a message changes nothing, not even states.
    map->profile->setTutorialEnabled(false);
    tutorial()->onProfileChange();
    EXPECT_FALSE(tutorial()->enabled);
    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kIdle);
    // An idle step has a record in the file as well, since a missing one would give -1 here.
    EXPECT_EQ(storedState(0), TDTutorialStep::kIdle);
}

// Two chains are left half done, 0 to 1 and 3 to 4, each with its last step still open, so a
// restart has to rewind both.
TEST_F(TDTutorialTest, ChainsStartOverAtARestartUntilTheirLastStepIsDone)
{
    tutorial()->postMessage(L"level_1_1_start");
    tutorial()->postMessage(L"tower_built");
    tutorial()->postMessage(L"tower_select_3");
    ASSERT_EQ(step(1)->state, TDTutorialStep::kActive);
    ASSERT_EQ(step(3)->state, TDTutorialStep::kActive);
    // Set by hand, as leftovers of commands whose steps will not complete now. Resetting must
    // clear them, or the restarted level would begin with a blocked shop, a single open spot and a
    // changed drop chance.
    map->hud->shopBlocked = 1;
    map->highlightedSpot = 4;
    map->dropChanceOverride = 3.0f;

    tutorial()->resetChains();
    // Step 0 was already done and still goes back, because the chain is judged by its last step.
    // The profile is checked here, as the reset is written there first.
    EXPECT_EQ(storedState(0), TDTutorialStep::kIdle);
    EXPECT_EQ(storedState(1), TDTutorialStep::kIdle);
    EXPECT_EQ(storedState(3), TDTutorialStep::kIdle);
    EXPECT_EQ(storedState(4), TDTutorialStep::kIdle);
    EXPECT_EQ(map->hud->shopBlocked, 0);
    EXPECT_EQ(map->highlightedSpot, -1);
    EXPECT_EQ(map->dropChanceOverride, 0.0f);
    // The steps take the reset at their next message: the chain runs again.
    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_EQ(step(0)->state, TDTutorialStep::kActive);

    // Once the chain's last step is done a restart leaves it alone.
    tutorial()->postMessage(L"tower_built");
    // Completes step 1, the end of its chain. From here on the reset must keep both records, or a
    // player would get a finished lesson again.
    tutorial()->postMessage(L"wave_forced");
    ASSERT_EQ(storedState(1), TDTutorialStep::kDone);
    tutorial()->resetChains();
    EXPECT_EQ(storedState(0), TDTutorialStep::kDone);
    EXPECT_EQ(storedState(1), TDTutorialStep::kDone);
}

TEST_F(TDTutorialTest, PausingHidesTheViewAndResumingBringsItBackAsItWas)
{
    // With no step running there is nothing to bring back, so show() must not mark a view as up.
    tutorial()->hide();
    tutorial()->show();
    EXPECT_FALSE(tutorial()->shown);

    tutorial()->postMessage(L"level_1_1_start");
    tutorial()->hide();
    EXPECT_FALSE(tutorial()->shown);
    // Hiding turns the groups invisible but keeps their layers, so show() has no need to build the
    // view again. The text count below checks that.
    EXPECT_FALSE(tutorial()->imageGroup->mVisible);
    EXPECT_FALSE(tutorial()->skipButton->mVisible);
    EXPECT_EQ(tutorial()->textLayers.size(), 1u);
    tutorial()->show();
    EXPECT_TRUE(tutorial()->shown);
    EXPECT_TRUE(tutorial()->textGroup->mVisible);
    EXPECT_EQ(tutorial()->textGroup->GetParent(), root());
}

// The windows that end or cover the level lie under the board's layers, so
// the step's plate, arrow and skip button give way to them while they are up.
TEST_F(TDTutorialTest, TheViewGivesWayToTheResultThePauseMenuAndAQuestion)
{
    tutorial()->postMessage(L"level_1_1_start");
    GameWindow& board = s.game.board;
    // The board's frame without the map's own, which has no level here.
    map->resourcesLoaded = false;
    board.Update(1.0f / 60.0f);
    ASSERT_TRUE(tutorial()->imageGroup->mVisible);
    // Three screen states cover the level. The fourth round stays in play and puts a question
    // window over it instead, so both causes are covered by the same checks.
    for (int state : {TDMap::kScreenWon, TDMap::kScreenLost, TDMap::kScreenPause, TDMap::kScreenPlaying}) {
        SCOPED_TRACE(state);
        map->screenState = state;
        if (state == TDMap::kScreenPlaying)
            board.setModalWindow(new HUDConfirmTutorialCancelDialog);
        // The view follows the state at the next frame, not at the moment it changes, so an update
        // is needed before each look.
        board.Update(1.0f / 60.0f);
        EXPECT_FALSE(tutorial()->imageGroup->mVisible);
        EXPECT_FALSE(tutorial()->textGroup->mVisible);
        EXPECT_FALSE(tutorial()->skipButton->mVisible);
        // Its skip button asks nothing meanwhile.
        HUDWindow* modal = board.mModalWindow;
        // The click lands in the middle of the hidden button. An unchanged window pointer shows
        // that no skip question was opened over the screen.
        tutorial()->mouseDown(940, 720);
        EXPECT_EQ(board.mModalWindow, modal);
        // Both causes are removed whichever was set, so that each round starts from a visible
        // view.
        board.setModalWindow(nullptr);
        map->screenState = TDMap::kScreenPlaying;
        board.Update(1.0f / 60.0f);
        EXPECT_TRUE(tutorial()->imageGroup->mVisible);
        EXPECT_TRUE(tutorial()->skipButton->mVisible);
        EXPECT_TRUE(tutorial()->shown);
    }
}

// A level left mid-lesson for a screen off it (won and on to the shop, or
// left from the pause menu) takes its lesson along: those screens draw no
// plate or arrow pointing into a level that is not there.
TEST_F(TDTutorialTest, TheViewGoesWhenTheLevelIsLeftForAScreenOffIt)
{
    // The shop's own step done already: the shop opens no view of its own.
    map->profile->setTutorialState(7, TDTutorialStep::kDone);
    // Each row leaves the level by a different HUD call, and all of them must drop the view.
    const struct
    {
        const char* screen;
        std::function<void(HUD&)> open;
    } rows[] = {
        {"level select", [](HUD& hud) { hud.doLevelSelect(); }},
        {"episode select", [](HUD& hud) { hud.doEpisodeSelect(); }},
        {"main menu", [](HUD& hud) { hud.doMainMenu(); }},
        {"shop after the level", [](HUD& hud) { hud.doShop(1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        map->screenState = TDMap::kScreenPlaying;
        // Puts step 0 back to idle, as the round before left it active and an active step would
        // not start again.
        tutorial()->resetChains();
        tutorial()->postMessage(L"level_1_1_start");
        ASSERT_EQ(tutorial()->textLayers.size(), 1u);
        ASSERT_EQ(tutorial()->textGroup->GetParent(), root());
        // The pause menu hides the view before the player leaves, so its contents have to be
        // removed even when it is no longer shown.
        tutorial()->hide();
        row.open(*map->hud);
        EXPECT_TRUE(tutorial()->textLayers.empty());
        EXPECT_TRUE(tutorial()->imageLayers.empty());
        // The group may stay on the board as long as it is empty; one that still holds layers
        // could be shown again over the new screen.
        for (layer::Layer* onBoard : root()->GetLayers())
            EXPECT_TRUE(onBoard != tutorial()->imageGroup || onBoard->GetLayers().empty());
        // Closes the windows the call opened, so the next round begins without them.
        map->hud->clearWindows();
    }
}

TEST_F(TDTutorialTest, SwitchingOffClearsTheViewAndTheBlocksForGood)
{
    tutorial()->postMessage(L"level_1_1_start");
    // Set by hand next to what step 0 has blocked, so that switching off is seen to clear blocks
    // that the running step did not set. The drop chance is set in both places it lives, the
    // profile and the map.
    map->hud->shopBlocked = 1;
    map->profile->setTutorialParam(L"dropChanceOverride", 5);
    map->dropChanceOverride = 5.0f;

    tutorial()->disableTutorial();
    EXPECT_FALSE(tutorial()->enabled);
    EXPECT_FALSE(tutorial()->shown);
    EXPECT_EQ(tutorial()->skipButton->GetParent(), nullptr);
    EXPECT_EQ(map->hud->shopBlocked, 0);
    EXPECT_EQ(map->hud->uiBlocked, 0);
    EXPECT_EQ(map->highlightedSpot, -1);
    EXPECT_EQ(map->dropChanceOverride, 0.0f);

    // The switch is saved, and a new tutorial reads it.
    const std::string saved = testing_support::ReadFile(td_test::U(file::Profiles::Instance()->GetFilePath()));
    EXPECT_NE(saved.find("avail=\"0\""), std::string::npos) << saved;
    // Drops the old object so that the next tutorial() call has to take the switch from the
    // profile.
    delete TDTutorial::sm_pInstance;
    EXPECT_FALSE(tutorial()->enabled);
    EXPECT_EQ(map->profile->getTutorialParam(L"dropChanceOverride"), 0);
    tutorial()->postMessage(L"level_1_1_start");
    EXPECT_FALSE(tutorial()->shown);
    // The step was active when the tutorial was switched off and its record is back to idle, so it
    // is not left half done in the profile.
    EXPECT_EQ(storedState(0), TDTutorialStep::kIdle);
}

TEST_F(TDTutorialTest, BindingAnotherProfileReloadsItsSteps)
{
    tutorial()->postMessage(L"level_1_1_start");
    tutorial()->postMessage(L"tower_built");
    ASSERT_EQ(step(0)->state, TDTutorialStep::kDone);

    // The test does not call onProfileChange here: creating a profile binds it, and that alone
    // must make the tutorial read the new one. Without it Anna would inherit the finished step.
    map->profile->createProfile(L"Anna");
    EXPECT_TRUE(tutorial()->enabled);
    EXPECT_EQ(step(0)->state, TDTutorialStep::kIdle);
    EXPECT_EQ(step(1)->state, TDTutorialStep::kIdle);
}

TEST_F(TDTutorialTest, TheSkipButtonAsksFirstCancelChangesNothingOkSwitchesOff)
{
    tutorial()->postMessage(L"level_1_1_start");
    // Beside the button: nothing.
    tutorial()->mouseDown(800, 720);
    EXPECT_TRUE(tutorial()->shown);
    EXPECT_EQ(s.game.board.mModalWindow, nullptr);

    tutorial()->mouseDown(940, 720);
    // The view is hidden while the question is open and comes back on cancel.
    EXPECT_FALSE(tutorial()->shown);
    auto* dialog = dynamic_cast<HUDConfirmTutorialCancelDialog*>(s.game.board.mModalWindow);
    ASSERT_NE(dialog, nullptr);
    // Cancelling marks the window as no longer alive and does not free it at once, which is why
    // its flag can still be read.
    dialog->onCancel();
    EXPECT_FALSE(dialog->alive);
    EXPECT_TRUE(tutorial()->shown);
    EXPECT_TRUE(tutorial()->enabled);
    // The step went on unchanged behind the question, so the lesson continues where it was.
    EXPECT_EQ(step(0)->state, TDTutorialStep::kActive);
    EXPECT_EQ(tutorial()->skipButton->GetParent(), root());

    tutorial()->mouseDown(940, 720);
    // The window is fetched again, since the second click puts up a question of its own.
    dialog = dynamic_cast<HUDConfirmTutorialCancelDialog*>(s.game.board.mModalWindow);
    ASSERT_NE(dialog, nullptr);
    dialog->onOk();
    EXPECT_FALSE(tutorial()->enabled);
    EXPECT_FALSE(tutorial()->shown);
    EXPECT_EQ(tutorial()->skipButton->GetParent(), nullptr);
    EXPECT_EQ(map->hud->uiBlocked, 0);
    EXPECT_FALSE(map->profile->isTutorialEnabled());
}

TEST_F(TDTutorialTest, AMissingOrBrokenStepFileGivesNoSteps)
{
    // An empty file, one cut off in the middle of a tag, and a well-formed one whose root has the
    // wrong name. The last contains a step that would start on message a, so a loader that ignored
    // the root's name would fail below.
    const char* files[] = {"", "<tutorial><step id=\"0\"", "<steps><step id=\"0\" activate=\"a\"/></steps>"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(s.wd.Write("td/tutorial.xml", file));
        // The steps are read once per instance, so each file needs a new one.
        delete TDTutorial::sm_pInstance;
        EXPECT_TRUE(tutorial()->steps.empty());
        tutorial()->postMessage(L"a");
        EXPECT_FALSE(tutorial()->shown);
    }
}

// Uses no fixture and no step file, so it does the set-up and clean-up of the singleton and the
// map itself.
TEST(TDCmdBatchTest, CommandsRunInFileOrderAndUnknownOnesDoNothing)
{
    td_test::ScreenScene s;
    delete TDTutorial::sm_pInstance;
    TDMap map;
    s.game.setMap(&map);
    map.scoreCounter->money = 0;
    map.scoreCounter->reals = 10;

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<cmds>
        <cmd param="pause" value="1"/><cmd param="addMoney" value="50"/><cmd param="addGems" value="4"/>
        <cmd param="completeStep" value="9"/><cmd param="dropChanceOverride" value="30"/><cmd param="resetSpell"/>
        <cmd param="PAUSE" value="0"/><cmd value="0"/><cmd param="nothing" value="7"/><other param="pause" value="0"/>
      </cmds>)"),
              tinyxml2::XML_SUCCESS);
    TDCmdBatch batch;
    batch.parseXML(doc.RootElement());
    // Nine cmd elements are kept, including the one with the wrong case, the one without a name
    // and the unknown one; the element called other is skipped. They are dropped when run, not
    // when read.
    ASSERT_EQ(batch.cmds.size(), 9u);
    // A missing value reads as 0 and a missing param as an empty name; neither makes the parser
    // skip the command.
    EXPECT_EQ(batch.cmds[5]->value, 0);
    EXPECT_EQ(batch.cmds[7]->name, L"");

    map.gameSpeed = 1.0f;
    batch.execute();
    // The later commands that resemble an unpause, PAUSE in capitals and the nameless one, had no
    // effect, or the speed would be back at 1.
    EXPECT_EQ(map.gameSpeed, 0.0f);
    EXPECT_EQ(map.scoreCounter->money, 50);
    EXPECT_EQ(map.scoreCounter->reals, 14);
    // The crystals go to the counter and the profile alike, 10 + 4 = 14, so the two stay equal.
    EXPECT_EQ(map.profile->getGems(), 14);
    // A step the file lacks still gets its record.
    EXPECT_EQ(map.profile->getTutorialState(9), 2);
    // Stored in the profile as well as applied to the map; the two are checked apart because
    // either could be forgotten.
    EXPECT_EQ(map.profile->getTutorialParam(L"dropChanceOverride"), 30);
    EXPECT_EQ(map.dropChanceOverride, 30.0f);

    // "pause" of any other value leaves the speed.
    tinyxml2::XMLDocument other;
    ASSERT_EQ(other.Parse(R"(<cmds><cmd param="pause" value="2"/></cmds>)"), tinyxml2::XML_SUCCESS);
    TDCmdBatch refresh;
    refresh.parseXML(other.RootElement());
    // A speed other than 1 shows that the command neither pauses nor sets the normal speed.
    map.gameSpeed = 2.0f;
    refresh.execute();
    EXPECT_EQ(map.gameSpeed, 2.0f);
    // The map is a local destroyed before the scene, so the game must let go of it first. The
    // tutorial is deleted so that the next test does not inherit it.
    s.game.setMap(nullptr);
    delete TDTutorial::sm_pInstance;
}
