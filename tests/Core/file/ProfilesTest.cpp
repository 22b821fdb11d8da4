/*
 * Takes the profile document through loading, editing, saving, damaged input and process exit,
 * with a real XML file in a temporary user-data folder. The fixture points XDG_DATA_HOME there and
 * lets the user-data container work out its root; a test then typically plants bytes, calls Load,
 * changes profiles, saves and reads the file back. Doc() creates the singleton when there is none.
 * Forget drops it unsaved, so that the next Load depends on the disk alone, while Exit deletes it
 * with its save. Tests in which a process ends fork a child for it.
 */
#include "FileTestSupport.h"

#include "base/Log.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

using file::Profiles;
using file_test::ScopedEnv;
using file_test::U;
using file_test::W;
using file_test::WorkingFolder;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// The name of the profile made when a document has none, or when its file is missing or damaged.
const std::wstring kDefault = L"Player01234567890123456789";

// Everything the process log prints, from the first call on. The text is
// never freed: the log prints to it until process exit.
std::wstring& LogText()
{
    // The initialiser runs at the first call only, so the log gets a single Capture. Later calls
    // return the same string, which tests clear before the step they check.
    static std::wstring* text = [] {
        struct Capture : base::LogOutput
        {
            explicit Capture(std::wstring* t) : mText(t) {}
            void PrintString(const std::wstring& s) override { *mText += s; }
            std::wstring* mText;
        };
        std::wstring* t = new std::wstring;
        base::ProcessLog().AddTextOutput(new Capture(t));
        return t;
    }();
    return *text;
}

// Each test: a fresh user-data folder and a fresh document singleton.
class ProfilesDoc : public ::testing::Test
{
protected:
    ProfilesDoc() : mXdg("XDG_DATA_HOME", (mWd / "xdg").c_str())
    {
        // Must come after mXdg is set, because the root is worked out from the variable during
        // this call. It also makes the folder the profile file goes into.
        file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
        mFile = mWd / "xdg/Vandel/KR-PV/profiles.xml";
    }
    // Runs before the members are destroyed, so the document is gone while its folder and variable
    // are still in place, and none reaches the next test.
    ~ProfilesDoc() override { Forget(); }

    Profiles* Doc() { return Profiles::Instance(); }
    // Drops the singleton without its exit-time save.
    void Forget()
    {
        // Reads the pointer directly, since Instance() would create an object just to delete it.
        // With mDocument null the destructor has nothing to save.
        if (Profiles* p = Profiles::sm_pInstance) {
            delete p->mDocument;
            p->mDocument = nullptr;
            delete p;
        }
    }
    // Deletes the singleton the way process exit does: with a save.
    void Exit() { delete Profiles::sm_pInstance; }

    // Gives entries such as "Profile:a" in document order, with "-" for a missing name, so a test
    // sees order and element kind together.
    std::vector<std::string> ElementNames()
    {
        std::vector<std::string> names;
        for (auto* e = Doc()->mRoot->FirstChildElement(); e; e = e->NextSiblingElement())
            names.push_back(std::string(e->Name()) + ":" + (e->Attribute("name") ? e->Attribute("name") : "-"));
        return names;
    }
    // Needs a loaded document whose root has the attribute: a std::string cannot be made from a
    // null pointer.
    std::string CurrentAttribute() { return Doc()->mRoot->Attribute("currentProfile"); }
    bool Exists(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before its
    // path goes into the variable, and the variable is restored before the folder object ends.
    WorkingFolder mWd;
    ScopedEnv mXdg;
    std::string mFile;
};

} // namespace

TEST_F(ProfilesDoc, FirstStartWithoutAFileMakesTheDefaultProfileAndWritesNothing)
{
    // Before Load there is no current profile, and asking for its name gives an empty string.
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"");
    Doc()->Load();
    ASSERT_NE(Doc()->mRoot, nullptr);
    ASSERT_NE(Doc()->mCurrentProfile, nullptr);
    EXPECT_EQ(Doc()->GetProfilesList(), std::vector<std::wstring>{kDefault});
    EXPECT_EQ(Doc()->GetCurrentProfileName(), kDefault);
    EXPECT_EQ(W(CurrentAttribute()), kDefault);
    EXPECT_EQ(Doc()->GetDefaultProfileName(), kDefault);
    // The default profile exists in memory only; the file appears with the first Save.
    EXPECT_FALSE(Exists(mFile));

    EXPECT_EQ(Doc()->Save(), 0);
    EXPECT_EQ(ReadFile(mFile), "<Profiles currentProfile=\"Player01234567890123456789\">\n"
                               "    <Profile name=\"Player01234567890123456789\"/>\n"
                               "</Profiles>\n");
    EXPECT_FALSE(Exists(mFile + ".tmp"));
}

TEST_F(ProfilesDoc, SelectCreateRenameAndDelete)
{
    ASSERT_TRUE(WriteFile(mFile, "<Profiles currentProfile=\"b\"><Profile name=\"a\"/><Profile name=\"b\"/>"
                                 "<Profile name=\"c\"/></Profiles>"));
    Doc()->Load();
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"b");

    // Selecting an existing profile changes the root's attribute and leaves the elements in place.
    // An unknown name, as below, is appended as a new profile and selected.
    Doc()->SetCurrentProfile(L"a");
    EXPECT_EQ(CurrentAttribute(), "a");
    EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Profile:a", "Profile:b", "Profile:c"}));
    Doc()->SetCurrentProfile(L"New");
    EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Profile:a", "Profile:b", "Profile:c", "Profile:New"}));
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"New");
    EXPECT_EQ(Doc()->GetProfile(L"new"), nullptr); // names are exact

    // Deleting another profile keeps the selection; deleting the current one
    // selects the first left.
    Doc()->DeleteProfile(L"b");
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"New");
    Doc()->DeleteProfile(L"New");
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"a");
    // An unknown name is ignored, and the selection stays on a.
    Doc()->DeleteProfile(L"missing");
    EXPECT_EQ(Doc()->GetProfilesList(), (std::vector<std::wstring>{L"a", L"c"}));

    // No uniqueness check: two elements share the name, the first is found.
    Doc()->RenameCurrentProfile(L"c");
    // The rename changes the root's attribute along with the element's name, so the two still
    // agree.
    EXPECT_EQ(CurrentAttribute(), "c");
    EXPECT_EQ(Doc()->GetProfile(L"c"), Doc()->mRoot->FirstChildElement("Profile"));
    EXPECT_TRUE(Doc()->IsNameValid(L""));

    // Each call removes one element, so the two that share the name take two calls. The second
    // empties the list, and the default profile is made again.
    Doc()->DeleteProfile(L"c");
    Doc()->DeleteProfile(L"c");
    EXPECT_EQ(Doc()->GetProfilesList(), std::vector<std::wstring>{kDefault});
    EXPECT_EQ(Doc()->GetCurrentProfileName(), kDefault);
}

TEST_F(ProfilesDoc, NonAsciiNamesAreStoredAsUtf8AndFoundAgain)
{
    // "Zoë 😀", the emoji as a UTF-16 pair.
    const std::wstring name = W("Zo\xC3\xAB \xF0\x9F\x98\x80");
    // Three letters, a space and a surrogate pair make six units, while the UTF-8 form takes nine
    // bytes.
    ASSERT_EQ(name.size(), 6u);
    Doc()->Load();
    Doc()->SetCurrentProfile(name);
    ASSERT_EQ(Doc()->Save(), 0);
    EXPECT_NE(ReadFile(mFile).find("name=\"Zo\xC3\xAB \xF0\x9F\x98\x80\""), std::string::npos);
    // Dropping the document makes sure the name found next was read from the file and not kept in
    // memory.
    Forget();
    Doc()->Load();
    EXPECT_EQ(Doc()->GetCurrentProfileName(), name);
    EXPECT_NE(Doc()->GetProfile(name), nullptr);
}

TEST_F(ProfilesDoc, CommentsDeclarationsAndOtherElementsSurvive)
{
    const std::string original = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!-- written by hand -->\n"
                                 "<Other keep=\"1\"/>\n"
                                 "<Profiles currentProfile=\"p\">\n"
                                 "    <!-- inside -->\n"
                                 "    <Profile name=\"p\">\n"
                                 "        <levels done=\"3\"/>\n"
                                 "    </Profile>\n"
                                 "</Profiles>\n"
                                 "<Profiles currentProfile=\"ignored\"/>\n";
    ASSERT_TRUE(WriteFile(mFile, original));
    Doc()->Load();
    // Only the first Profiles element is used. The second is carried through the save but adds
    // nothing to the list.
    EXPECT_EQ(Doc()->GetProfilesList(), std::vector<std::wstring>{L"p"});
    ASSERT_EQ(Doc()->Save(), 0);
    const std::string saved = ReadFile(mFile);
    // The parts are searched for one by one because saving may lay out the text between them
    // differently.
    for (const char* part :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- written by hand -->", "<Other keep=\"1\"/>",
          "<!-- inside -->", "<levels done=\"3\"/>", "<Profiles currentProfile=\"ignored\"/>"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    EXPECT_LT(saved.find("written by hand"), saved.find("currentProfile=\"p\""));
    // A second round changes nothing.
    Forget();
    Doc()->Load();
    ASSERT_EQ(Doc()->Save(), 0);
    // Compared with the first save and not with the original: once printed, the text must stay the
    // same through another load and save.
    EXPECT_EQ(ReadFile(mFile), saved);
}

TEST_F(ProfilesDoc, TextBesideTheRootIsDroppedSoThatTheSavedFileLoadsAgain)
{
    // Found by fuzzing: the parser takes text after a stray end tag, but the
    // printed document with that text in it did not parse on the next start.
    for (const char* original : {"<Profiles currentProfile=\"a\"><Profile name=\"a\"/></Profiles>\nleft</Profiles>",
                                 "junk<Profiles currentProfile=\"a\"><Profile name=\"a\"/></Profiles>x</a>"}) {
        SCOPED_TRACE(original);
        ASSERT_TRUE(WriteFile(mFile, original));
        Doc()->Load();
        ASSERT_EQ(Doc()->Save(), 0);
        Forget();
        Doc()->Load();
        EXPECT_EQ(Doc()->GetProfilesList(), std::vector<std::wstring>{L"a"});
        // A file that does not load is moved to this name, so its absence shows that the planted
        // text and the saved one were both accepted.
        EXPECT_FALSE(Exists(mFile + ".bad"));
        // Leaves no document in memory, so the next text is loaded into a fresh one.
        Forget();
    }
}

TEST_F(ProfilesDoc, ACurrentProfileThatIsMissingIsCreated)
{
    // The nameless element is listed as an empty string. A selection that names no profile is not
    // treated as damage: the profile is added at the end and the file stays where it is.
    ASSERT_TRUE(WriteFile(mFile, "<Profiles currentProfile=\"gone\"><Profile name=\"a\"/><Profile/></Profiles>"));
    Doc()->Load();
    EXPECT_EQ(Doc()->GetCurrentProfileName(), L"gone");
    EXPECT_EQ(Doc()->GetProfilesList(), (std::vector<std::wstring>{L"a", L"", L"gone"}));
    EXPECT_FALSE(Exists(mFile + ".bad"));
}

TEST_F(ProfilesDoc, ADamagedFileIsKeptAsideAndTheGameGoesOn)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The last two rows are well-formed XML but still count as damaged: one has no Profiles
    // element, the other no currentProfile attribute.
    const Case cases[] = {
        {"garbage", "\x01\x02 not xml <<<"},
        {"empty", ""},
        {"cut short", "<Profiles currentProfile=\"a\"><Profile name=\"a\"><levels"},
        {"no Profiles element", "<Something/>"},
        {"no current profile", "<Profiles><Profile name=\"a\"/></Profiles>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        [&] {
            ::unlink((mFile + ".bad").c_str());
            ASSERT_TRUE(WriteFile(mFile, c.bytes));
            // The captured text builds up over the whole process, so it is emptied to make sure
            // the messages below come from this Load.
            LogText().clear();
            Doc()->Load();
            EXPECT_NE(LogText().find(W(mFile) + L" "), std::wstring::npos) << U(LogText());
            EXPECT_NE(LogText().find(L"kept as " + W(mFile) + L".bad"), std::wstring::npos) << U(LogText());
            ASSERT_NE(Doc()->mCurrentProfile, nullptr);
            EXPECT_EQ(Doc()->GetProfilesList(), std::vector<std::wstring>{kDefault});
            EXPECT_EQ(ReadFile(mFile + ".bad"), c.bytes);
            // The damaged file is moved, not copied, which leaves its name free for the new
            // document.
            EXPECT_FALSE(Exists(mFile));
            // The exit-time save writes the fresh document beside the kept copy.
            Exit();
            EXPECT_EQ(ReadFile(mFile + ".bad"), c.bytes);
            EXPECT_NE(ReadFile(mFile).find("Player01234567890123456789"), std::string::npos);
        }();
    }

    // A second damaged file never replaces the first one kept.
    ASSERT_TRUE(WriteFile(mFile, "second"));
    Doc()->Load();
    // The loop's last pass left its bytes under .bad, so that name is taken and the new damaged
    // file goes to .bad1.
    EXPECT_EQ(ReadFile(mFile + ".bad"), cases[4].bytes);
    EXPECT_EQ(ReadFile(mFile + ".bad1"), "second");
}

TEST_F(ProfilesDoc, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    ASSERT_TRUE(WriteFile(mFile + ".bad", "taken"));
    // Together with .bad this fills the names up to .bad99, a hundred in all, and Load finds none
    // free to move the file to.
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(WriteFile(mFile + ".bad" + std::to_string(i), "taken"));
    ASSERT_TRUE(WriteFile(mFile, "damaged"));
    Doc()->Load();
    EXPECT_NE(Doc()->mCurrentProfile, nullptr);
    // The game still gets a usable profile in memory, but saving is refused while the damaged file
    // keeps its place. The save made on deletion is held back as well.
    EXPECT_EQ(Doc()->Save(), 1);
    Exit();
    EXPECT_EQ(ReadFile(mFile), "damaged");
}

TEST_F(ProfilesDoc, AFailedSaveLeavesTheOldFile)
{
    ASSERT_TRUE(WriteFile(mFile, "<Profiles currentProfile=\"a\"><Profile name=\"a\"/></Profiles>"));
    Doc()->Load();
    // Makes the document differ from the file, so the checks can tell old contents from new.
    Doc()->SetCurrentProfile(L"b");
    // The temporary file's place is taken by a folder.
    ASSERT_EQ(::mkdir((mFile + ".tmp").c_str(), 0700), 0);
    LogText().clear();
    EXPECT_EQ(Doc()->Save(), 1);
    EXPECT_NE(LogText().find(L"cannot save " + W(mFile)), std::wstring::npos) << U(LogText());
    // The save fails at the temporary file, before the real one is touched.
    EXPECT_EQ(ReadFile(mFile), "<Profiles currentProfile=\"a\"><Profile name=\"a\"/></Profiles>");
    ::rmdir((mFile + ".tmp").c_str());
    // The failed attempt did not lose the change: the same document saves b as soon as the way is
    // free.
    EXPECT_EQ(Doc()->Save(), 0);
    EXPECT_NE(ReadFile(mFile).find("currentProfile=\"b\""), std::string::npos);
}

TEST_F(ProfilesDoc, AFailedSaveNamesItsRealCauseOnStandardErrorAndIsToldOncePerSession)
{
    Doc()->Load();
    std::wstring cause;
    // No save has failed yet, so there is nothing to tell and the call gives false.
    EXPECT_FALSE(Doc()->TakeUntoldSaveFailure(cause));
    // A file where the user-data folder belongs: the folder cannot be made,
    // which is the cause, not the document's "No such file or directory".
    const std::string folder = mWd / "xdg/Vandel/KR-PV";
    // rmdir removes only empty folders, so the inner one has to go first.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::rmdir((mWd / "xdg/Vandel").c_str()), 0);
    // A path that runs through a regular file fails with ENOTDIR, which is where "Not a directory"
    // in the expected text comes from.
    ASSERT_TRUE(WriteFile(mWd / "xdg/Vandel", "in the way"));
    LogText().clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Doc()->Save(), 1);
    // A second failure with the same cause, made while standard error is still captured, shows
    // whether the line is printed again.
    EXPECT_EQ(Doc()->Save(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::wstring expected = L"the folder " + W(folder) + L" cannot be made (Not a directory)";
    EXPECT_NE(LogText().find(expected), std::wstring::npos) << U(LogText());
    // Standard error hears of it once, not at every save.
    EXPECT_EQ(err, "the progress is not saved: " + mFile + ": " + U(expected) + "\n");
    // The player's message is told the cause without the path.
    ASSERT_TRUE(Doc()->TakeUntoldSaveFailure(cause));
    EXPECT_EQ(cause, L"the folder cannot be made (Not a directory)");
    // Taking the cause uses it up, so it is handed out once although two saves failed.
    EXPECT_FALSE(Doc()->TakeUntoldSaveFailure(cause));

    // Made again when it can be: the save goes through.
    ASSERT_EQ(::unlink((mWd / "xdg/Vandel").c_str()), 0);
    EXPECT_EQ(Doc()->Save(), 0);
    EXPECT_TRUE(Exists(mFile));
    // A successful save leaves no new failure to tell.
    EXPECT_FALSE(Doc()->TakeUntoldSaveFailure(cause));
}

TEST_F(ProfilesDoc, ASaveKilledMidwayLeavesTheOldFile)
{
    const std::string old = "<Profiles currentProfile=\"a\"><Profile name=\"a\"/></Profiles>";
    ASSERT_TRUE(WriteFile(mFile, old));
    Doc()->Load();
    tinyxml2::XMLElement* big = Doc()->mDocument->NewElement("progress");
    // 64 KiB of text takes the printed document far past the limit set in the child, so the write
    // cannot finish there.
    big->SetText(std::string(64 * 1024, 'x').c_str());
    Doc()->mCurrentProfile->InsertEndChild(big);

    // The child inherits the loaded document, while its limits and its death leave the test
    // process untouched.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel kills the writer once the file passes 100 bytes.
        const rlimit size{100, 100};
        // A size of zero keeps the deliberate kill from leaving a core file.
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        // Not expected to return. If it does, _exit ends the child without exit handlers, and the
        // WIFSIGNALED check below fails.
        Doc()->Save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The kill came in the middle of writing, yet the old file is whole, so the new text was not
    // being written over it.
    EXPECT_EQ(ReadFile(mFile), old);

    // The next save in a healthy process completes.
    EXPECT_EQ(Doc()->Save(), 0);
    // The added text alone is 65536 bytes, so a larger file shows that it was written in full.
    EXPECT_GT(ReadFile(mFile).size(), 64u * 1024);
}

TEST_F(ProfilesDoc, TheDocumentGoesBeforeTheUserDataFolder)
{
    // The document names the user-data container as the one it depends on, because its save on
    // deletion still needs that folder.
    const std::vector<base::SingletoneBase*> deps = Doc()->GetDependedList();
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(deps[0], static_cast<base::SingletoneBase*>(file::UserDataFileContainer::sm_pInstance));
    // Without a loaded document nothing is saved.
    EXPECT_EQ(Doc()->Save(), 1);
    Exit();
    EXPECT_FALSE(Exists(mFile));
}

TEST_F(ProfilesDoc, TheDocumentIsSavedOnceMoreAtProcessExit)
{
    // Output still in the stdio buffers would be copied by fork and printed twice, since std::exit
    // flushes the child's copy as well.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child does not call Save, and the parent loads no document in this test, so the file
        // can only come from the child's exit. std::exit runs the exit handlers that _exit would
        // skip.
        Doc()->Load();
        Doc()->SetCurrentProfile(L"written at exit");
        std::exit(0); // the singleton manager deletes the document, then the user-data folder
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal end with status 0 also shows that tearing down the singletons did not crash the
    // child.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(mFile).find("currentProfile=\"written at exit\""), std::string::npos);
}
