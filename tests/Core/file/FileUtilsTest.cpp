/*
 * Tests reading a file as text, making chains of folders, and the container that keeps its paths
 * below a per-user data folder. That container is a singleton whose root outlives a single test,
 * so the tests set the environment first and then call SetCurrentFolder, which works the root out
 * from the variables as they are at that moment. Each ScopedEnv is declared after the
 * WorkingFolder it points into, and so restores its variable before that folder object is
 * destroyed.
 */
#include "FileTestSupport.h"

#include "base/Stream.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "file/UserDataFileContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using file_test::ScopedEnv;
using file_test::W;
using file_test::WorkingFolder;
using testing_support::WriteFile;

namespace {

bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as one. A missing path makes stat
    // fail and gives false.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TEST(GetFileAsString, ByteOrderMarkAndZeroBytes)
{
    WorkingFolder wd;
    struct Case
    {
        const char* file;
        std::string bytes;
        std::string text;
        bool bom;
    };
    // The text ends at the first zero byte, so five bytes "ab\0cd" give "ab"; the explicit length
    // keeps the literal from being cut there already. In the last row the third byte is BE and not
    // BF, so nothing is stripped.
    const Case cases[] = {
        {"bom-only", "\xEF\xBB\xBF", "", true},
        {"bom-text", "\xEF\xBB\xBFhi", "hi", true},
        {"two", "ab", "ab", false},
        {"empty", "", "", false},
        {"zero-inside", std::string("ab\0cd", 5), "ab", false},
        {"almost-bom", "\xEF\xBB\xBE!", "\xEF\xBB\xBE!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A failed ASSERT returns from the enclosing function. Inside a lambda that ends this case
        // alone and the loop goes on.
        [&] {
            ASSERT_TRUE(WriteFile(wd / c.file, c.bytes));
            // Starts as the opposite of the expected value, so the function must write the flag in
            // both cases.
            bool bom = !c.bom;
            EXPECT_EQ(file::GetFileAsString(W(c.file), &bom), c.text);
            EXPECT_EQ(bom, c.bom);
        }();
    }
    // A missing file reads like an empty one: no text, and the flag is cleared.
    bool bom = true;
    EXPECT_EQ(file::GetFileAsString(L"missing", &bom), "");
    EXPECT_FALSE(bom);
    EXPECT_EQ(file::GetFileAsString(L"two", nullptr), "ab");
}

TEST(ValidatePath, CreatesMissingFoldersFromTheTop)
{
    WorkingFolder wd;
    EXPECT_EQ(file::ValidatePath(L"x/y/z"), 0);
    EXPECT_TRUE(IsFolder(wd / "x/y/z"));
    // Backslashes and doubled or trailing slashes are accepted, and folders that already exist are
    // no error.
    EXPECT_EQ(file::ValidatePath(L"x\\y//z//"), 0);
    EXPECT_EQ(file::ValidatePath(W(wd / "abs/olute")), 0);
    EXPECT_TRUE(IsFolder(wd / "abs/olute"));

    ASSERT_TRUE(WriteFile(wd / "file", "f"));
    EXPECT_NE(file::ValidatePath(L"file/below"), 0);
}

TEST(UserDataFileContainer, RootIsTheDataFolderWithCompanyAndProduct)
{
    WorkingFolder wd;
    file::UserDataFileContainer* ud = file::UserDataFileContainer::Instance();
    {
        ScopedEnv xdg("XDG_DATA_HOME", (wd / "xdg").c_str());
        EXPECT_EQ(ud->SetCurrentFolder(L"Vandel/KR-PV/"), 0);
        EXPECT_EQ(ud->GetAbsolutPath(), W(wd / "xdg/Vandel/KR-PV/"));
        EXPECT_TRUE(IsFolder(wd / "xdg/Vandel/KR-PV"));
        EXPECT_EQ(ud->SetCurrentFolder(L"Vandel/KR-PV/"), 0); // again: nothing changes
        EXPECT_EQ(ud->GetAbsolutPath(), W(wd / "xdg/Vandel/KR-PV/"));
    }
    // Case stores just a pointer for this value, so the string needs a name to stay alive through
    // the loop.
    const std::string slashed = wd / "x//";
    struct Case
    {
        const char* what;
        const char* xdg;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used without its trailing slashes, so x// gives x/ and the
    // rest. In the other rows the root falls back to .local/share below HOME.
    const Case cases[] = {
        {"relative XDG_DATA_HOME is ignored", "relative/data", wd / "home/.local/share/Vandel/KR-PV/"},
        {"empty XDG_DATA_HOME is ignored", "", wd / "home/.local/share/Vandel/KR-PV/"},
        {"unset XDG_DATA_HOME", nullptr, wd / "home/.local/share/Vandel/KR-PV/"},
        {"trailing slashes are dropped", slashed.c_str(), wd / "x/Vandel/KR-PV/"},
    };
    ScopedEnv home("HOME", (wd / "home").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null value unsets the variable. The object ends with each pass, so the cases do not
        // affect one another.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // The slash in front and the missing one at the end make no difference: the root still
        // ends in exactly one slash.
        EXPECT_EQ(ud->SetCurrentFolder(L"/Vandel/KR-PV"), 0);
        EXPECT_EQ(ud->GetAbsolutPath(), W(c.expected));
        EXPECT_TRUE(IsFolder(c.expected));
    }
}

TEST(UserDataFileContainer, FileOperationsGoBelowTheRoot)
{
    WorkingFolder wd;
    ScopedEnv xdg("XDG_DATA_HOME", (wd / "xdg").c_str());
    // A fresh container: before SetCurrentFolder paths are the working folder's.
    delete file::UserDataFileContainer::sm_pInstance;
    file::UserDataFileContainer* ud = file::UserDataFileContainer::Instance();
    ASSERT_TRUE(WriteFile(wd / "here.txt", "cwd"));
    EXPECT_EQ(ud->GetAbsolutPath(), L"");
    EXPECT_TRUE(ud->IsFileExist(L"here.txt", nullptr, 0, nullptr));

    ud->SetCurrentFolder(L"Vandel/KR-PV/");
    ASSERT_TRUE(WriteFile(wd / "xdg/Vandel/KR-PV/save.jpg", "data"));
    ASSERT_TRUE(WriteFile(wd / "xdg/Vandel/KR-PV/sub/f", "f"));
    // The same name is now looked up below the new root, where no such file exists.
    EXPECT_FALSE(ud->IsFileExist(L"here.txt", nullptr, 0, nullptr));
    const wchar_t* exts[] = {L".png", L".jpg"};
    unsigned index = 9;
    EXPECT_TRUE(ud->IsFileExist(L"save", exts, 2, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(ud->IsDirExist(L"sub"));
    EXPECT_EQ(file::GetFileAsString(ud->GetAbsolutPath() + L"save.jpg", nullptr), "data");

    std::unique_ptr<base::Stream> s(ud->CreateStream(L"save.jpg"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSize(), 4u);
    EXPECT_EQ(ud->CreateStream(L"missing"), nullptr);
    // A creator is returned even for a missing file; the failure shows when it is asked for the
    // stream.
    std::unique_ptr<base::StreamCreator> creator(ud->CreateStreamCreator(L"missing"));
    ASSERT_NE(creator, nullptr);
    base::Stream* none = nullptr;
    EXPECT_NE(creator->CreateStream(none), 0);

    std::vector<std::wstring> files;
    // An empty path stands for the root, and names come back relative to it. With false, as for
    // the folders below, they start with the root's full path.
    EXPECT_EQ(ud->GetFileList(L"", true, files, true), 0);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"save.jpg", L"sub/f"}));
    std::vector<std::wstring> dirs;
    EXPECT_EQ(ud->GetDirList(L"", dirs, false), 0);
    EXPECT_EQ(dirs, (std::vector<std::wstring>{ud->GetAbsolutPath() + L"sub"}));
}
