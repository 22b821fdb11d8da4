/*
 * Checks packs from the bytes up: the directory that ArchiverHeader stores and reads, an Archiver
 * serving entries of one pack file, and FileManager mounts that send a path to a pack. The header
 * tests work on strings through memory streams, so single bytes can be damaged by offset. The
 * Packs tests write pack files into a working folder and open them by relative path. They share
 * the FileManager singleton, which is deleted after each test so that mounts do not carry over.
 */
#include "FileTestSupport.h"

#include "base/MemoryStream.h"
#include "file/Archiver.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using file::ArchiverHeader;
using file::FileRecord;
using file_test::WorkingFolder;
using testing_support::WriteFile;

namespace {

std::string Bytes(base::MemoryStream& s)
{
    // The size is passed explicitly because the data holds zero bytes.
    return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetSize());
}

std::string StoredDirectory(const ArchiverHeader& header)
{
    base::MemoryStream out;
    EXPECT_EQ(header.WriteToStream(&out), 0);
    return Bytes(out);
}

int ReadDirectory(ArchiverHeader& header, const std::string& bytes)
{
    base::MemoryStream in(bytes.data(), bytes.size());
    return header.ReadFromStream(&in);
}

std::string Pack(const std::map<std::wstring, std::string>& files)
{
    return file_test::PackBytes(files);
}

std::string ReadAll(base::Stream* s)
{
    std::string bytes(s->GetSize(), '\0');
    // Cut to what Read delivered, so a short read gives a shorter string instead of trailing
    // zeros.
    bytes.resize(s->Read(&bytes[0], unsigned(bytes.size())));
    return bytes;
}

// Four bytes of little-endian length, then the six letters. The explicit 10 keeps the embedded
// zeros, at which a plain literal would end.
const std::string kMagic("\x06\0\0\0zupack", 10);

// Each test gets a file manager with an empty mount registry.
class Packs : public ::testing::Test
{
protected:
    void TearDown() override { delete file::FileManager::sm_pInstance; }
    file::FileManager* Manager() { return file::FileManager::Instance(); }
    WorkingFolder mWd;
};

} // namespace

TEST(ArchiverHeader, StoredFormIsByteExact)
{
    ArchiverHeader empty;
    // 10 bytes of magic and a 4-byte entry count.
    EXPECT_EQ(empty.GetHeaderSize(), 14u);
    EXPECT_EQ(StoredDirectory(empty), kMagic + std::string(4, '\0'));

    ArchiverHeader one;
    FileRecord& r = one.mRecords[L"ab/c\x00E9"];
    r.mSize = 0x01020304;
    r.mOffset = 0x29;
    r.mFlag = 0x7F;
    r.mExtra = 0xA0B0C0D0;
    // 14 for the empty directory, 4 for the name length, 5 characters at 2 bytes each, and 13 for
    // size, offset, flag and extra (4 + 4 + 1 + 4).
    EXPECT_EQ(one.GetHeaderSize(), 41u);
    // Numbers are stored low byte first: size 0x01020304 becomes 04 03 02 01. The name length
    // counts characters, not bytes.
    const std::string expected = kMagic + std::string("\x01\0\0\0", 4) + std::string("\x05\0\0\0", 4) +
                                 std::string("a\0b\0/\0c\0\xE9\0", 10) + "\x04\x03\x02\x01" +
                                 std::string("\x29\0\0\0", 4) + "\x7F" + "\xD0\xC0\xB0\xA0";
    EXPECT_EQ(StoredDirectory(one), expected);

    ArchiverHeader back;
    EXPECT_EQ(ReadDirectory(back, expected), 0);
    ASSERT_EQ(back.mRecords.size(), 1u);
    const FileRecord& b = back.mRecords.begin()->second;
    EXPECT_EQ(back.mRecords.begin()->first, L"ab/c\x00E9");
    EXPECT_EQ(b.mSize, r.mSize);
    EXPECT_EQ(b.mOffset, r.mOffset);
    EXPECT_EQ(b.mFlag, r.mFlag);
    EXPECT_EQ(b.mExtra, r.mExtra);
}

TEST(ArchiverHeader, NamesKeepEveryCodeUnitAndTheirOrder)
{
    ArchiverHeader h;
    // A surrogate pair stays two units; keys are ordered by unit value.
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    for (const std::wstring& name : {pair, std::wstring(L"Z"), std::wstring(L"a"), std::wstring(L"\x00E9")})
        h.mRecords[name] = FileRecord();
    ArchiverHeader back;
    ASSERT_EQ(ReadDirectory(back, StoredDirectory(h)), 0);
    std::vector<std::wstring> keys;
    for (const auto& e : back.mRecords)
        keys.push_back(e.first);
    // 0x5A, 0x61, 0xE9, 0xD83D: plain numeric order, with no locale or case folding.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Z", L"a", L"\x00E9", pair}));
    EXPECT_EQ(StoredDirectory(back), StoredDirectory(h));
}

TEST(ArchiverHeader, DamagedDirectories)
{
    ArchiverHeader three;
    for (const wchar_t* name : {L"one", L"two", L"xyz"})
        three.mRecords[name].mSize = 1;
    const std::string good = StoredDirectory(three);

    {
        SCOPED_TRACE("a magic length of 7 is refused even with the magic in front");
        ArchiverHeader h;
        std::string bad = good;
        bad[0] = 7;
        EXPECT_EQ(ReadDirectory(h, bad), 1);
        EXPECT_TRUE(h.mRecords.empty());
    }
    {
        SCOPED_TRACE("a wrong magic");
        ArchiverHeader h;
        std::string bad = good;
        bad[4] = 'Z';
        EXPECT_EQ(ReadDirectory(h, bad), 1);
        EXPECT_TRUE(h.mRecords.empty());
    }
    {
        SCOPED_TRACE("the third entry cut short keeps the first two");
        // 4 for the name length and 13 for the fixed fields, plus three 2-byte letters: 23 bytes.
        // Cuts of 1 to 22 leave some part of the third entry, xyz being last in key order.
        const size_t entry = 17 + 6;
        for (size_t cut = 1; cut < entry; ++cut) {
            ArchiverHeader h;
            EXPECT_EQ(ReadDirectory(h, good.substr(0, good.size() - cut)), 1);
            EXPECT_EQ(h.mRecords.size(), 2u);
            EXPECT_EQ(h.mRecords.count(L"xyz"), 0u);
        }
    }
    {
        SCOPED_TRACE("a huge name length is refused without being allocated");
        ArchiverHeader h;
        std::string bad = good;
        // Offset 14 is the first entry's name length, right after the magic and the count; it
        // becomes 0x7FFFFFFF.
        bad.replace(14, 4, "\xFF\xFF\xFF\x7F");
        EXPECT_EQ(ReadDirectory(h, bad), 1);
        EXPECT_TRUE(h.mRecords.empty());
    }
    {
        SCOPED_TRACE("a huge count ends at the data's end, keeping what was there");
        ArchiverHeader h;
        std::string bad = good;
        // Offset 10 is the entry count. The three real entries are read before the fourth hits the
        // end, so the call fails but keeps them.
        bad.replace(10, 4, "\xFF\xFF\xFF\xFF");
        EXPECT_EQ(ReadDirectory(h, bad), 1);
        EXPECT_EQ(h.mRecords.size(), 3u);
    }
    {
        SCOPED_TRACE("the first of two equal names wins");
        std::string dup = kMagic + std::string("\x02\0\0\0", 4);
        // Two entries named d, differing in the low byte of the size. The 12 zeros are the rest of
        // the size (3), offset (4), flag (1) and extra (4).
        for (char size : {'\x01', '\x02'})
            dup += std::string("\x01\0\0\0d\0", 6) + size + std::string(12, '\0');
        ArchiverHeader h;
        EXPECT_EQ(ReadDirectory(h, dup), 0);
        ASSERT_EQ(h.mRecords.size(), 1u);
        EXPECT_EQ(h.mRecords[L"d"].mSize, 1u);
    }
}

TEST_F(Packs, EntriesAreServedExactlyAndCaseSensitively)
{
    ASSERT_TRUE(WriteFile(mWd / "p.pak", Pack({{L"a/One.txt", "first"},
                                               {L"a/b/two.bin", std::string("\0\1\2", 3)},
                                               {L"a/c/d/three", "3"},
                                               {L"top", ""}})));
    file::Archiver pack(L"m/", L"p.pak", Manager());
    std::unique_ptr<base::Stream> s(pack.CreateStream(L"a/b/two.bin"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAll(s.get()), std::string("\0\1\2", 3));
    EXPECT_EQ(pack.CreateStream(L"a/one.txt"), nullptr);
    EXPECT_EQ(pack.CreateStreamCreator(L"A/One.txt"), nullptr);

    // A creator can be used again; each stream starts at the beginning, even after an earlier one
    // was read to its end.
    std::unique_ptr<base::StreamCreator> creator(pack.CreateStreamCreator(L"a/One.txt"));
    ASSERT_NE(creator, nullptr);
    for (int i = 0; i < 2; ++i) {
        base::Stream* opened = nullptr;
        ASSERT_EQ(creator->CreateStream(opened), 0);
        std::unique_ptr<base::Stream> owned(opened);
        EXPECT_EQ(ReadAll(opened), "first");
    }

    EXPECT_TRUE(pack.IsLocalDirExist(L"a"));
    EXPECT_TRUE(pack.IsLocalDirExist(L"a/c")); // holds only a deeper folder
    EXPECT_FALSE(pack.IsLocalDirExist(L"top"));
    EXPECT_FALSE(pack.IsLocalDirExist(L"a/One.txt"));
    const wchar_t* exts[] = {L".png", L".txt"};
    unsigned index = 99;
    // The extensions are appended to the name, and the index of the one that matches is reported:
    // a/One.txt is number 1. Without a list the index is left alone, hence the 99.
    EXPECT_TRUE(pack.IsLocalFileExist(L"a/One", exts, 2, &index));
    EXPECT_EQ(index, 1u);
    index = 99;
    EXPECT_TRUE(pack.IsLocalFileExist(L"top", nullptr, 0, &index));
    EXPECT_EQ(index, 99u);

    std::vector<std::wstring> dirs;
    EXPECT_EQ(pack.GetLocalDirList(L"req/", L"a/", L"", dirs, true), 0);
    // Folders follow from the entry names: c is known only through a/c/d/three. Only direct
    // subfolders are listed, so d is absent.
    EXPECT_EQ(dirs, (std::vector<std::wstring>{L"b", L"c"}));
    std::vector<std::wstring> files;
    EXPECT_EQ(pack.GetLocalFileList(L"req/", L"a/", L"", true, files, false), 0);
    // The inner folder a/ is replaced by the first argument, so a/b/two.bin comes back as
    // req/b/two.bin.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"req/One.txt", L"req/b/two.bin", L"req/c/d/three"}));
    EXPECT_EQ(pack.GetAbsolutPath(), L"m/");
}

TEST_F(Packs, MissingOrDamagedPackServesNothing)
{
    ASSERT_TRUE(WriteFile(mWd / "bad.pak", "not a pack at all"));
    for (const wchar_t* path : {L"missing.pak", L"bad.pak"}) {
        // The constructor reports no failure; an unusable pack just has an empty directory, in
        // which not even the root folder exists.
        file::Archiver pack(L"", path, Manager());
        EXPECT_TRUE(pack.GetHeader().mRecords.empty());
        EXPECT_EQ(pack.CreateStream(L"x"), nullptr);
        EXPECT_FALSE(pack.IsLocalDirExist(L""));
    }
}

TEST_F(Packs, MountedPrefixesRouteToTheFirstPresentPack)
{
    ASSERT_TRUE(WriteFile(mWd / "packs/a", Pack({{L"td/x.png", "from a"}})));
    ASSERT_TRUE(WriteFile(mWd / "packs/b", Pack({{L"x.png", "from b"}, {L"sub/y.png", "y"}})));
    file::FileManager* fm = Manager();

    std::wstring rest = L"untouched";
    EXPECT_EQ(fm->GetChildContainer(L"data/td/x.png", rest), nullptr);
    EXPECT_EQ(rest, L"untouched");

    fm->AddMount(L"data/td/", L"packs/b");
    fm->AddMount(L"data/", L"packs/a");
    // data/ wins although it was added second and is the shorter match, so neither the first added
    // nor the longest prefix takes priority.
    file::FileContainer* first = fm->GetChildContainer(L"data/td/x.png", rest);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rest, L"td/x.png");
    EXPECT_EQ(fm->GetChildContainer(L"data/other", rest), first); // opened once, then reused

    std::unique_ptr<file::FileInfo> info(fm->CreateFileInfo(L"data/td/x.png", nullptr, 0, nullptr));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mIsPack);
    EXPECT_EQ(info->mFilePath, L"td/x.png");
    std::unique_ptr<base::Stream> s(info->CreateStream());
    EXPECT_EQ(ReadAll(s.get()), "from a");

    // Without packs/a the longer prefix serves the path.
    ASSERT_EQ(fm->EraseFile(L"packs/a"), 0);
    // The manager keeps opened packs, so a new one is needed to notice that packs/a is gone. This
    // time the mounts are added in the opposite order.
    delete file::FileManager::sm_pInstance;
    fm = Manager();
    fm->AddMount(L"data/", L"packs/a");
    fm->AddMount(L"data/td/", L"packs/b");
    EXPECT_NE(fm->GetChildContainer(L"data/td/x.png", rest), nullptr);
    EXPECT_EQ(rest, L"x.png");
    info.reset(fm->CreateFileInfo(L"data/td/x.png", nullptr, 0, nullptr));
    ASSERT_NE(info, nullptr);
    s.reset(info->CreateStream());
    EXPECT_EQ(ReadAll(s.get()), "from b");

    // Listings keep the caller's folder text in front, never the pack's inner path.
    std::vector<std::wstring> files;
    // A backslash and a missing final slash are accepted; the results use forward slashes.
    EXPECT_EQ(fm->GetFileList(L"data\\td", true, files, false), 0);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"data/td/sub/y.png", L"data/td/x.png"}));
    EXPECT_TRUE(fm->IsDirExist(L"data/td/sub"));
    EXPECT_FALSE(fm->IsFileExist(L"data/td/X.png", nullptr, 0, nullptr));
}

TEST_F(Packs, APackNamingItselfCannotRecurseForEver)
{
    // Mounted at the empty prefix, every path matches, and the pack holds an
    // entry with its own name: each level would open the same pack again.
    ASSERT_TRUE(WriteFile(mWd / "self.pak", Pack({{L"self.pak", "loop"}, {L"x", "x"}})));
    Manager()->AddMount(L"", L"self.pak");
    // Returning at all is the point: the lookup must come to an end and still find real entries
    // such as x.
    EXPECT_FALSE(Manager()->IsFileExist(L"missing", nullptr, 0, nullptr));
    std::unique_ptr<file::FileInfo> info(Manager()->CreateFileInfo(L"x", nullptr, 0, nullptr));
    EXPECT_NE(info, nullptr);
}
