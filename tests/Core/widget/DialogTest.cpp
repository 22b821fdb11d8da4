/*
 * Runs dialogs through a FrameManager and checks on which update their show and hide animations
 * end and when the dialogs are deleted. Each test starts with small animation files on disk and a
 * new DialogEffectsManager, most then read the effect lists from the XML fixture, and a dialog is
 * added only after that. TestDialog writes its show, hide and deletion to the fixture's journal,
 * with the number of the current update for the first two. Updates must go through the fixture's
 * Update, which keeps that number in step with the manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <tinyxml2.h>

#include "AnimFileWriter.h"
#include "App/OSX/TickSchedule.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "animation/AnimData.h"
#include "base/Log.h"
#include "base/StringConvert.h"
#include "layer/Layer.h"
#include "widget/Dialog.h"
#include "widget/DialogEffects.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

namespace {

using widget::Dialog;
using widget::DialogAnimEffects;
using widget::DialogEffectsManager;
using widget::FrameManager;

constexpr float kStep = app::kFrameStep;
// The fixture's animations: "slide_in" moves the dialog's layer from x -100
// to 0 over 0.5 s, "slide_out" from 0 to 200 over 0.3 s. At the fixed step
// they take 30 and 18 updates.
constexpr int kShowUpdates = 30;
constexpr int kHideUpdates = 18;

// An animation of objects named "root" whose x runs linearly from x0 to x1
// over 0 .. end, every other channel at rest.
std::string Anim(float end, float x0, float x1, int objects)
{
    testing_animation::AnimFile file;
    file.name = "dialog";
    file.end = end;
    testing_animation::ObjectRecord root;
    root.name = "root";
    root.flag1 = 0;
    root.flag2 = 0;
    // Channels 6, 7 and 8 rest at 1 and the others at 0. Channel 0 is then overwritten with the
    // run from x0 to x1.
    for (int i = 0; i < 10; ++i)
        root.channels[i] = testing_animation::Constant(i >= 6 && i < 9 ? 1.0f : 0.0f);
    root.channels[0] = testing_animation::Linear(x0, x1, end);
    // Each object is a copy of the same record, so a file of two objects has the name "root"
    // twice.
    file.objects.assign(static_cast<size_t>(objects), root);
    return file.Bytes();
}

using testing_support::LoggedLines;

// Looks for the text anywhere in the lines captured so far. Lines stay until cleared, so a test
// that repeats a case must clear them first or an earlier case could satisfy it.
bool Logged(const std::wstring& part)
{
    for (const std::wstring& line : LoggedLines())
        if (line.find(part) != std::wstring::npos)
            return true;
    return false;
}

// The manager and journal passed in must outlive the dialog, because its destructor uses both.
class TestDialog : public Dialog
{
public:
    TestDialog(const std::string& name, FrameManager* manager, std::vector<std::string>* journal)
        : mManager(manager),
          mJournal(journal)
    {
        mName = name;
        SetRect(math::Rect<float>(0, 0, 300, 200));
    }
    ~TestDialog() override
    {
        // Runs before Dialog's own destructor, so it sees whether the effect was already detached
        // and whether the manager still has tasks at the moment of deletion.
        mJournal->push_back("deleted, effect " + std::string(mEffects ? "set" : "gone") + ", tasks " +
                            (mManager->IsChildsTerminated() ? "none" : "left"));
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }
    ZUResultEnum OnShowEffectDone() override
    {
        // Written before Dialog reacts, so the entry comes ahead of anything that the end of the
        // show sets off.
        mJournal->push_back("shown@" + std::to_string(*mUpdate));
        return Dialog::OnShowEffectDone();
    }
    ZUResultEnum OnHideEffectDone() override
    {
        mJournal->push_back("hidden@" + std::to_string(*mUpdate));
        return Dialog::OnHideEffectDone();
    }

    FrameManager* mManager;
    std::vector<std::string>* mJournal;
    // Must be set before the dialog is added: a dialog without an effect reports its show from
    // within AddModalFrame, and the callbacks read through this pointer without a check.
    int* mUpdate = nullptr;
    bool* mDestroyed = nullptr;
};

class DialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LoggedLines().clear();
        ASSERT_TRUE(testing_support::WriteFile("data/anim/slide_in", Anim(0.5f, -100.0f, 0.0f, 1)));
        ASSERT_TRUE(testing_support::WriteFile("data/anim/slide_out", Anim(0.3f, 0.0f, 200.0f, 1)));
        ASSERT_TRUE(testing_support::WriteFile("data/anim/two_objects", Anim(0.5f, 0.0f, 1.0f, 2)));
        // Starts from an empty manager, so effects read by an earlier test cannot be found here.
        delete DialogEffectsManager::sm_pInstance;
        DialogEffectsManager::sm_pInstance = DialogEffectsManager::Create();
    }
    void TearDown() override
    {
        delete DialogEffectsManager::sm_pInstance;
        // The next SetUp deletes this pointer again, so it must not be left pointing at the
        // deleted manager.
        DialogEffectsManager::sm_pInstance = nullptr;
    }

    // Reads a "DialogEffects" element from text.
    static int Read(const std::string& xml)
    {
        tinyxml2::XMLDocument doc;
        // Text that does not parse gives -1, which keeps a mistake in a test's XML apart from the
        // 1 of a rejected list.
        if (doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS)
            return -1;
        // Without a "Game" or a "DialogEffects" element the manager is handed null, which it
        // accepts as having nothing to read.
        tinyxml2::XMLElement* game = doc.FirstChildElement("Game");
        return DialogEffectsManager::sm_pInstance->InitFromXml(game ? game->FirstChildElement("DialogEffects")
                                                                    : nullptr);
    }
    static int ReadFixture()
    {
        return Read(testing_support::ReadFile(testing_support::SourceDir() + "/Core/widget/fixtures/data/game.xml"));
    }

    // One manager update, counted.
    int Update()
    {
        // Counted before the manager runs, so a callback inside the first update reports 1.
        ++mUpdate;
        return mManager.Update(kStep);
    }
    float LayerX(const Dialog& dialog) const { return dialog.GetLayer()->GetPosition().x; }

    FrameManager mManager;
    std::vector<std::string> mJournal;
    int mUpdate = 0;
};

TEST_F(DialogTest, TheFixtureReadsWhole)
{
    ASSERT_EQ(0, ReadFixture());
    DialogEffectsManager* manager = DialogEffectsManager::sm_pInstance;
    EXPECT_EQ(4u, manager->mEffectsData.size());
    EXPECT_EQ("slide", manager->mDialogEffects["Options"]);
    const auto* preloaded =
        static_cast<const widget::DialogAnimEffectsData*>(manager->FindEffectsData("slide_preloaded"));
    ASSERT_NE(nullptr, preloaded);
    EXPECT_TRUE(preloaded->mPreload);
    EXPECT_TRUE(preloaded->mShowAnim && preloaded->mShowAnim->IsLoaded());
    EXPECT_EQ(L"data/anim/slide_out", preloaded->mHideAnimName);
    // An entry without preload holds no show animation after the read, although "Options" is
    // mapped to it and plays it in a later test.
    const auto* lazy = static_cast<const widget::DialogAnimEffectsData*>(manager->FindEffectsData("slide"));
    EXPECT_FALSE(lazy->mShowAnim);
}

TEST_F(DialogTest, MalformedEffectListsFailTheRead)
{
    const struct
    {
        const char* name;
        const char* xml;
        // Entries that remain after the failure. A bad second entry leaves the first in place, so
        // the read is not undone.
        size_t kept;
    } cases[] = {
        {"unknown type", "<Data><Anim name='a' show_anim_data='s' hide_anim_data='h'/><Fade name='b'/></Data>", 1},
        {"no name", "<Data><Anim show_anim_data='s' hide_anim_data='h'/></Data>", 0},
        {"no show", "<Data><Anim name='a' hide_anim_data='h'/></Data>", 0},
        {"no hide", "<Data><Anim name='a' show_anim_data='s'/></Data>", 0},
        {"two of a name",
         "<Data><Anim name='a' show_anim_data='s' hide_anim_data='h'/><Anim name='a' show_anim_data='x' "
         "hide_anim_data='y'/></Data>",
         1},
        {"preload of a missing file",
         "<Data><Anim name='a' show_anim_data='data/anim/none' hide_anim_data='h' preload=''/></Data>", 0},
        {"dialog without effects", "<Dialogs><Options/></Dialogs>", 0},
        {"dialog listed twice", "<Dialogs><Options effects='a'/><Options effects='b'/></Dialogs>", 0},
    };
    for (const auto& c : cases) {
        // A new manager for each case, so the entries left by the previous one do not count.
        delete DialogEffectsManager::sm_pInstance;
        DialogEffectsManager::sm_pInstance = DialogEffectsManager::Create();
        LoggedLines().clear();
        // The expected 1, rather than -1, also shows that the XML parsed and the list itself was
        // refused.
        EXPECT_EQ(1, Read(std::string("<Game><DialogEffects>") + c.xml + "</DialogEffects></Game>")) << c.name;
        EXPECT_EQ(c.kept, DialogEffectsManager::sm_pInstance->mEffectsData.size()) << c.name;
        EXPECT_TRUE(Logged(L"data/game.xml")) << c.name;
    }
    // Neither list is required.
    delete DialogEffectsManager::sm_pInstance;
    DialogEffectsManager::sm_pInstance = DialogEffectsManager::Create();
    EXPECT_EQ(0, Read("<Game><DialogEffects/></Game>"));
    EXPECT_EQ(0, Read("<Game/>"));
    // "Anim" is already registered by this point, so registering it a second time is refused with
    // 1.
    EXPECT_EQ(1, DialogEffectsManager::sm_pInstance->RegisterEffectsDataCreator<widget::DialogAnimEffectsData>("Anim"));
}

// The dialog joins on update 1, the effect on update 2, and the 30 steps of the show fill updates
// 3 to 32. The hide starts with the effect already running, so its 18 steps end on update 50
// without that delay.
TEST_F(DialogTest, TheShowAndTheHideEndOnTheUpdatesTheirLengthsGive)
{
    ASSERT_EQ(0, ReadFixture());
    bool destroyed = false;
    TestDialog* dialog = new TestDialog("Options", &mManager, &mJournal);
    dialog->mUpdate = &mUpdate;
    dialog->mDestroyed = &destroyed;
    ASSERT_EQ(0, mManager.AddModalFrame(dialog, true));

    ASSERT_EQ(0, Update());
    // The dialog joined and took the first pose at once.
    EXPECT_FLOAT_EQ(-100.0f, LayerX(*dialog));
    ASSERT_NE(nullptr, dialog->mEffects);
    // The effect joins the manager's tasks on the next update and moves on
    // the one after.
    ASSERT_EQ(0, Update());
    EXPECT_FLOAT_EQ(-100.0f, LayerX(*dialog));
    ASSERT_EQ(0, Update());
    // The show covers 100 units in 0.5 s, or 200 per second, so the first step brings x to about
    // -96.67.
    EXPECT_NEAR(-100.0f + 200.0f * kStep, LayerX(*dialog), 1e-3f);
    // Stops after update 31, one short of the end, to prove that the show is not reported early.
    while (mUpdate < 1 + kShowUpdates)
        ASSERT_EQ(0, Update());
    EXPECT_TRUE(mJournal.empty());
    ASSERT_EQ(0, Update());
    EXPECT_EQ(std::vector<std::string>{"shown@" + std::to_string(2 + kShowUpdates)}, mJournal);
    EXPECT_FLOAT_EQ(0.0f, LayerX(*dialog));
    EXPECT_EQ(DialogAnimEffects::StateShown, static_cast<DialogAnimEffects*>(dialog->mEffects)->GetState());

    ASSERT_EQ(0, dialog->Close(true));
    // Close itself runs no update, so the hide's steps are counted from here.
    const int hideStart = mUpdate;
    while (mUpdate < hideStart + kHideUpdates - 1)
        ASSERT_EQ(0, Update());
    // One step before the end the dialog must still exist and still be modal.
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(mManager.IsFrameModal(dialog));
    ASSERT_EQ(0, Update());
    // The effect task was deleted before the dialog's removal was performed.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(mManager.GetFrames().empty());
    EXPECT_EQ(nullptr, mManager.GetActiveFrame());
    EXPECT_EQ((std::vector<std::string>{"shown@32", "hidden@" + std::to_string(hideStart + kHideUpdates),
                                        "deleted, effect gone, tasks none"}),
              mJournal);
}

TEST_F(DialogTest, ACloseDuringTheShowStartsTheHideAtTheShowsEnd)
{
    ASSERT_EQ(0, ReadFixture());
    TestDialog* dialog = new TestDialog("Shop", &mManager, &mJournal);
    dialog->mUpdate = &mUpdate;
    ASSERT_EQ(0, mManager.AddModalFrame(dialog, true));
    // Ten updates leave the show about a quarter done. The close must not cut it short, so "shown"
    // is still due on update 32.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(0, Update());
    // The two closes pass different flags and the dialog is deleted in the end, so the later flag
    // is the one that counts.
    ASSERT_EQ(0, dialog->Close(false));
    // A second close while the hide waits changes nothing but the flag.
    ASSERT_EQ(0, dialog->Close(true));
    while (mUpdate < 2 + kShowUpdates)
        ASSERT_EQ(0, Update());
    ASSERT_EQ(std::vector<std::string>{"shown@32"}, mJournal);
    // The hide started in the same update, from its first pose.
    EXPECT_FLOAT_EQ(0.0f, LayerX(*dialog));
    EXPECT_EQ(DialogAnimEffects::StateHiding, static_cast<DialogAnimEffects*>(dialog->mEffects)->GetState());
    // Closing again during the hide does not restart it: it still ends on update 50, 18 after the
    // show.
    ASSERT_EQ(0, dialog->Close(true));
    while (mUpdate < 2 + kShowUpdates + kHideUpdates)
        ASSERT_EQ(0, Update());
    EXPECT_EQ((std::vector<std::string>{"shown@32", "hidden@50", "deleted, effect gone, tasks none"}), mJournal);
    EXPECT_TRUE(mManager.GetFrames().empty());
}

TEST_F(DialogTest, DialogsWithoutEffectsShowAtOnceAndCloseAtTheNextUpdate)
{
    ASSERT_EQ(0, ReadFixture());
    for (const char* name : {"", "Unlisted"}) {
        mJournal.clear();
        bool destroyed = false;
        TestDialog* dialog = new TestDialog(name, &mManager, &mJournal);
        dialog->mUpdate = &mUpdate;
        dialog->mDestroyed = &destroyed;
        ASSERT_EQ(0, mManager.AddModalFrame(dialog, false)) << name;
        // No update has run since the dialog was added, so the show was reported inside
        // AddModalFrame: "shown@0" in the first pass and "shown@1" in the second.
        EXPECT_EQ(std::vector<std::string>{"shown@" + std::to_string(mUpdate)}, mJournal) << name;
        EXPECT_EQ(nullptr, dialog->mEffects);
        ASSERT_EQ(0, dialog->Close(true));
        // A repeated close before the update must succeed and still lead to a single removal.
        ASSERT_EQ(0, dialog->Close(true));
        EXPECT_FALSE(destroyed);
        ASSERT_EQ(0, Update());
        EXPECT_TRUE(destroyed) << name;
        EXPECT_TRUE(mManager.GetFrames().empty());
    }
}

// A failed effect must not leave a modal dialog stuck on screen. Each pass takes two updates, one
// to show and one to close, so the shows fall on updates 1, 3 and 5.
TEST_F(DialogTest, ADialogWhoseEffectCannotBeMadeIsLoggedAndShownWithoutOne)
{
    ASSERT_EQ(0, ReadFixture());
    for (const char* name : {"Crowded", "Lost", "Ghost"}) {
        mJournal.clear();
        LoggedLines().clear();
        TestDialog* dialog = new TestDialog(name, &mManager, &mJournal);
        dialog->mUpdate = &mUpdate;
        ASSERT_EQ(0, mManager.AddModalFrame(dialog, true));
        ASSERT_EQ(0, Update()) << name;
        EXPECT_EQ(std::vector<std::string>{"shown@" + std::to_string(mUpdate)}, mJournal) << name;
        // The log holds wide strings, so the dialog's name is converted before the search.
        EXPECT_TRUE(Logged(base::StringToWString(name, base::SE_UTF8))) << name;
        // The modal dialog can still be closed.
        ASSERT_EQ(0, dialog->Close(true));
        ASSERT_EQ(0, Update());
        EXPECT_TRUE(mManager.GetFrames().empty()) << name;
    }
}

TEST_F(DialogTest, ADialogDeletedDuringItsShowTakesItsEffectDown)
{
    ASSERT_EQ(0, ReadFixture());
    TestDialog* dialog = new TestDialog("Options", &mManager, &mJournal);
    dialog->mUpdate = &mUpdate;
    ASSERT_EQ(0, mManager.AddModalFrame(dialog, true));
    // By the fifth update the effect is among the manager's tasks and has begun to move the
    // dialog.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(0, Update());
    ASSERT_EQ(0, mManager.RemoveFrame(dialog, true, false));
    // Removing the frame does not end the task at once; the next update clears it.
    EXPECT_FALSE(mManager.IsChildsTerminated());
    ASSERT_EQ(0, Update());
    EXPECT_TRUE(mManager.IsChildsTerminated());
    // The destructor found the effect still attached and its task still listed, the reverse of a
    // normal close. There is no "shown" entry, because the show did not reach its end.
    EXPECT_EQ(std::vector<std::string>{"deleted, effect set, tasks left"}, mJournal);
}

} // namespace
