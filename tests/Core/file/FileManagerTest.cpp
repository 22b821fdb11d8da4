/*
 * Tests lookups, listings, copies, renames and folder work of the shared file manager against real
 * files on disk. A WorkingFolder stands first in each test, because the relative paths given to
 * the manager are looked up inside it. Files are planted and mostly read back with narrow-string
 * helpers that bypass the manager, so its wide-path calls are judged by an independent view of the
 * disk. Integer results share one convention: 0 is success, anything else a refusal or failure.
 */
#include "FileTestSupport.h"

#include "base/Stream.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "file/PsdFile.h"
#include "file/PsdFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using file_test::W;
using file_test::WorkingFolder;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

file::FileManager* Manager()
{
    return file::FileManager::Instance();
}

std::string ReadAll(base::Stream* s)
{
    // The string gets the stream's full size first and is then cut to the count Read returns, so a
    // short read gives a shorter string and not one padded with zero bytes.
    std::string bytes(s->GetSize(), '\0');
    bytes.resize(s->Read(&bytes[0], unsigned(bytes.size())));
    return bytes;
}

} // namespace

TEST(FileManager, CreateFileInfoTriesExtensionsInOrder)
{
    WorkingFolder wd;
    ASSERT_TRUE(WriteFile(wd / "img/a.jpg", "jpeg bytes"));
    const wchar_t* exts[] = {L".png", L".jpg"};
    // 99 is no index of the list, so the 1 seen later must have been written by the call:
    // img/a.png does not exist, img/a.jpg does.
    unsigned index = 99;
    std::unique_ptr<file::FileInfo> info(Manager()->CreateFileInfo(L"img/a", exts, 2, &index));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mFilePath, L"img/a.jpg");
    EXPECT_EQ(info->mFileName, L"a");
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(info->mIsPack);
    // The caller owns both the info and the stream made from it. The stream is declared later and
    // so is destroyed first.
    std::unique_ptr<base::Stream> stream(info->CreateStream());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(stream.get()), "jpeg bytes");

    // With no extension list the path is taken as it stands: the .jpg beside it is not tried, and
    // a null index is accepted.
    EXPECT_EQ(Manager()->CreateFileInfo(L"img/a.png", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(Manager()->CreateStream(L"img/a.png"), nullptr);
    EXPECT_TRUE(Manager()->IsFileExist(L"img/a.jpg", nullptr, 0, nullptr));
}

TEST(FileManager, ExistenceTestsTellFilesFromFoldersAndAcceptBackslashes)
{
    WorkingFolder wd;
    ASSERT_TRUE(WriteFile(wd / "d/x", "1"));
    ASSERT_TRUE(WriteFile(wd / "d/x.psd", "2"));
    ASSERT_TRUE(WriteFile(wd / "e/x", "3"));
    file::FileManager* fm = Manager();
    EXPECT_FALSE(fm->IsLocalFileExist(L"d", nullptr, 0, nullptr));
    EXPECT_TRUE(fm->IsLocalDirExist(L"d"));
    EXPECT_FALSE(fm->IsLocalDirExist(L"d/x"));
    // On POSIX a backslash is an ordinary character in a name, so this passes only if the manager
    // turns it into a slash first.
    EXPECT_TRUE(fm->IsLocalFileExist(L"d\\x", nullptr, 0, nullptr));
    EXPECT_TRUE(fm->IsLocalDirExist(L"d\\"));

    // An empty extension makes the bare path a candidate too. In d both x.psd and x exist and the
    // earlier entry wins, giving 0; in e only x exists, giving 1.
    const wchar_t* exts[] = {L".psd", L""};
    unsigned index = 99;
    EXPECT_TRUE(fm->IsLocalFileExist(L"d/x", exts, 2, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(fm->IsLocalFileExist(L"e/x", exts, 2, &index));
    EXPECT_EQ(index, 1u);
    // The last hit left 1 here. Setting 99 again shows that a miss does not write the index.
    index = 99;
    EXPECT_FALSE(fm->IsLocalFileExist(L"e/y", exts, 2, &index));
    EXPECT_EQ(index, 99u);
}

TEST(FileManager, ImageContainerPrefersAFolderThenAPsdFile)
{
    WorkingFolder wd;
    // ui/menu exists both as a folder and as menu.psd, so this pair decides which one is
    // preferred.
    ASSERT_TRUE(WriteFile(wd / "ui/menu/layers.xml", "<Layers/>"));
    ASSERT_TRUE(WriteFile(wd / "ui/menu.psd", "not really a psd"));
    ASSERT_TRUE(WriteFile(wd / "ui/sheet.psd", "neither"));
    ASSERT_TRUE(WriteFile(wd / "ui/bare", "nor this"));

    std::unique_ptr<file::ImageContainer> menu(Manager()->CreateImageContainer(L"ui/menu"));
    EXPECT_NE(dynamic_cast<file::PsdFolder*>(menu.get()), nullptr);
    std::unique_ptr<file::ImageContainer> sheet(Manager()->CreateImageContainer(L"ui/sheet"));
    ASSERT_NE(dynamic_cast<file::PsdFile*>(sheet.get()), nullptr);
    // The container's name is the path that was found: with .psd added for sheet, unchanged for
    // bare, where the path itself matched.
    EXPECT_EQ(sheet->GetName(), L"ui/sheet.psd");
    EXPECT_EQ(sheet->GetImageInfoCount(), 0u); // it does not load, so it is empty
    std::unique_ptr<file::ImageContainer> bare(Manager()->CreateImageContainer(L"ui/bare"));
    ASSERT_NE(dynamic_cast<file::PsdFile*>(bare.get()), nullptr);
    EXPECT_EQ(bare->GetName(), L"ui/bare");
    EXPECT_EQ(Manager()->CreateImageContainer(L"ui/none"), nullptr);
}

TEST(FileManager, ListingsAreSortedAndNeverCleared)
{
    WorkingFolder wd;
    for (const char* name : {"ui/menu/c.txt", "ui/menu/a.txt", "ui/menu/B.txt", "ui/menu/s/b.txt",
                             "ui/menu/s/deep/z.txt", "ui/menu/t/.hidden"})
        ASSERT_TRUE(WriteFile(wd / name, "x"));
    file::FileManager* fm = Manager();

    // Sorting the whole vector would move "kept" behind "c.txt". It stays in front, so just the
    // added names are sorted. Capital B comes first because the order goes by character value.
    std::vector<std::wstring> flat{L"kept"};
    EXPECT_EQ(fm->GetFileList(L"ui\\menu", false, flat, true), 0);
    EXPECT_EQ(flat, (std::vector<std::wstring>{L"kept", L"B.txt", L"a.txt", L"c.txt"}));

    std::vector<std::wstring> full;
    // With false as the last argument each name carries the folder in front, joined by one slash
    // whether or not the path given ends in one.
    EXPECT_EQ(fm->GetFileList(L"ui/menu/", false, full, false), 0);
    EXPECT_EQ(full, (std::vector<std::wstring>{L"ui/menu/B.txt", L"ui/menu/a.txt", L"ui/menu/c.txt"}));

    std::vector<std::wstring> deep;
    // A recursive listing gives paths relative to the starting folder. Folders themselves are not
    // listed, but files whose names start with a dot are.
    EXPECT_EQ(fm->GetFileList(L"ui/menu", true, deep, true), 0);
    EXPECT_EQ(deep, (std::vector<std::wstring>{L"B.txt", L"a.txt", L"c.txt", L"s/b.txt", L"s/deep/z.txt",
                                               L"t/.hidden"}));

    std::vector<std::wstring> dirs;
    // Only direct subfolders are listed: s/deep is absent.
    EXPECT_EQ(fm->GetDirList(L"ui/menu", dirs, true), 0);
    EXPECT_EQ(dirs, (std::vector<std::wstring>{L"s", L"t"}));
    dirs.clear();
    EXPECT_EQ(fm->GetDirList(L"ui\\menu\\", dirs, false), 0);
    EXPECT_EQ(dirs, (std::vector<std::wstring>{L"ui/menu/s", L"ui/menu/t"}));

    std::vector<std::wstring> none;
    EXPECT_EQ(fm->GetFileList(L"missing", false, none, true), 1);
    EXPECT_EQ(fm->GetFileList(L"missing", true, none, true), 1);
    EXPECT_EQ(fm->GetDirList(L"missing", none, true), 1);
    EXPECT_TRUE(none.empty());
}

TEST(FileManager, NonAsciiNamesRoundTripThroughListings)
{
    WorkingFolder wd;
    const std::string name = "caf\xC3\xA9 \xF0\x9F\x98\x80.txt"; // "café 😀.txt"
    ASSERT_TRUE(WriteFile(wd / ("d/" + name), "x"));
    std::vector<std::wstring> out;
    ASSERT_EQ(Manager()->GetFileList(L"d", false, out, true), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], W(name));
    // "café " fills units 0 to 4. U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give
    // 0xD83D and its lower ten, 0x200, give 0xDE00.
    EXPECT_EQ(out[0][5], wchar_t(0xD83D)); // UTF-16 units, not code points
    EXPECT_EQ(out[0][6], wchar_t(0xDE00));
    // A listed name must work as a path again, so the pair has to turn back into the same four
    // UTF-8 bytes.
    EXPECT_TRUE(Manager()->IsFileExist(L"d/" + out[0], nullptr, 0, nullptr));
}

TEST(FileManager, CopyNeverTouchesAnExistingTargetUnlessAskedAndThenLosesNothing)
{
    WorkingFolder wd;
    ASSERT_TRUE(WriteFile(wd / "a", "new"));
    ASSERT_TRUE(WriteFile(wd / "b", "old"));
    file::FileManager* fm = Manager();
    // True as the last argument refuses an existing target; false lets a file replace it. Without
    // a target, as for c below, true does not hinder the copy.
    EXPECT_EQ(fm->CopyFile(L"a", L"b", true), 1);
    EXPECT_EQ(ReadFile(wd / "b"), "old");
    EXPECT_EQ(fm->CopyFile(L"a", L"b", false), 0);
    EXPECT_EQ(ReadFile(wd / "b"), "new");
    EXPECT_EQ(fm->CopyFile(L"a", L"c", true), 0);
    EXPECT_EQ(ReadFile(wd / "c"), "new");

    // A source that cannot be copied (a pipe) over an existing file: the
    // target stays whole and no temporary is left behind.
    ASSERT_EQ(::mkfifo((wd / "pipe").c_str(), 0600), 0);
    EXPECT_NE(fm->CopyFile(L"pipe", L"b", false), 0);
    EXPECT_EQ(ReadFile(wd / "b"), "new");
    std::vector<std::wstring> files;
    // The empty path lists the working folder itself, where a leftover temporary would show up as
    // a fifth name.
    fm->GetFileList(L"", false, files, true);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"a", L"b", L"c", L"pipe"}));

    // Folders copy whole, but never onto an existing target.
    ASSERT_TRUE(WriteFile(wd / "dir/sub/f", "deep"));
    EXPECT_EQ(fm->CopyFile(L"dir", L"dir2", false), 0);
    EXPECT_EQ(ReadFile(wd / "dir2/sub/f"), "deep");
    // False allows replacing a file, yet a folder is still refused once the target exists.
    EXPECT_EQ(fm->CopyFile(L"dir", L"dir2", false), 1);
    EXPECT_EQ(fm->CopyFile(L"missing", L"x", false), 1);
}

TEST(FileManager, RenameNeverReplacesAnExistingTarget)
{
    WorkingFolder wd;
    ASSERT_TRUE(WriteFile(wd / "a", "A"));
    ASSERT_TRUE(WriteFile(wd / "b", "B"));
    file::FileManager* fm = Manager();
    // POSIX rename would silently replace b, so the refusal has to come from the manager. Both
    // contents are checked because neither file may change.
    EXPECT_EQ(fm->RenameFile(L"a", L"b"), 1);
    EXPECT_EQ(ReadFile(wd / "a"), "A");
    EXPECT_EQ(ReadFile(wd / "b"), "B");
    EXPECT_EQ(fm->RenameFile(L"a", L"c"), 0);
    EXPECT_FALSE(fm->IsLocalFileExist(L"a", nullptr, 0, nullptr));
    EXPECT_EQ(ReadFile(wd / "c"), "A");
    EXPECT_EQ(fm->RenameFile(L"missing", L"d"), 1);
}

TEST(FileManager, FolderChores)
{
    WorkingFolder wd;
    file::FileManager* fm = Manager();
    EXPECT_EQ(fm->CreateFolder(L"x/y/z"), 0);
    EXPECT_TRUE(fm->IsLocalDirExist(L"x/y/z"));
    // A folder that is already there counts as success, while a file in the way gives 1, be it the
    // last part of the path or a parent.
    EXPECT_EQ(fm->CreateFolder(L"x/y"), 0);
    ASSERT_TRUE(WriteFile(wd / "x/file", "f"));
    EXPECT_EQ(fm->CreateFolder(L"x/file"), 1);
    EXPECT_EQ(fm->CreateFolder(L"x/file/under"), 1);

    // Erasing takes the whole tree, here y/z and a file. The second call finds nothing and gives
    // 1.
    EXPECT_EQ(fm->EraseFile(L"x"), 0);
    EXPECT_FALSE(fm->IsLocalDirExist(L"x"));
    EXPECT_EQ(fm->EraseFile(L"x"), 1);

    ASSERT_EQ(fm->CreateFolder(L"sub"), 0);
    const std::wstring before = fm->GetCurrentFolder();
    EXPECT_EQ(fm->SetCurrentFolder(L"sub/"), 0);
    // The folder is reported without the trailing slash it was set with.
    EXPECT_EQ(fm->GetCurrentFolder(), before + L"/sub");
    EXPECT_EQ(fm->SetCurrentFolder(L"missing/"), 1);
    // The saved full path leads back; a relative name would be looked up inside sub.
    EXPECT_EQ(fm->SetCurrentFolder(before), 0);
    EXPECT_EQ(fm->GetAbsolutPath(), L"");
}
