/*
 * Builds layered documents in memory, writes them as .psd files into a working folder and opens
 * them through the file manager, so lookup, reader and container are checked as one chain.
 * Documents list their records bottom first, while the container hands images out top first and
 * leaves the bottom layer out, which is why documents here begin with a throwaway bottom layer.
 * The image scale, the log lines and the file manager outlive a single test, so they are restored,
 * cleared or deleted around their use. Created containers, infos and streams belong to the caller
 * and go into unique_ptr.
 */
#include "FileTestSupport.h"
#include "LogCapture.h"
#include "PsdWriter.h"

#include "App/Application.h"
#include "base/Log.h"
#include "base/Stream.h"
#include "file/FileManager.h"
#include "file/PsdFile.h"

#include <gtest/gtest.h>

#include <memory>

using file_test::W;
using file_test::WorkingFolder;
using psd_writer::Document;
using psd_writer::GroupEnd;
using psd_writer::GroupStart;
using psd_writer::Plain;
using testing_support::WriteFile;

namespace {

// The empty extension stands first, so a layer found by its bare name should report index 0.
const wchar_t* kTextureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

// Writes the document as <name>.psd in the working folder and opens it as
// the file manager would.
std::unique_ptr<file::ImageContainer> Open(const WorkingFolder& wd, const std::string& name, const Document& doc)
{
    // EXPECT is used because ASSERT needs a function returning void; after a failed write the open
    // below is still tried.
    EXPECT_TRUE(WriteFile(wd / (name + ".psd"), psd_writer::Write(doc)));
    // The name goes in without ".psd": finding the file from the bare name is part of what is
    // tested.
    return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->CreateImageContainer(W(name)));
}

std::vector<std::wstring> Names(file::ImageContainer& c)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < c.GetImageInfoCount(); ++i)
        names.push_back(c.GetImageInfoByInd(i)->mName);
    return names;
}

} // namespace

TEST(PsdFile, LayersComeTopFirstAndTheBottomLayerIsNotRead)
{
    WorkingFolder wd;
    // Both rounds write the same three.psd; the container of the first round is gone before the
    // file is written again.
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "rle" : "raw");
        Document d;
        d.layers = {Plain("bottom", 0, 0, 2, 2, rle), Plain("middle", 1, 2, 3, 4, rle), Plain("top", 5, 6, 7, 8, rle)};
        d.layers[1].opacity = 77;
        std::unique_ptr<file::ImageContainer> psd = Open(wd, "three", d);
        // A null container and a container of another type both give null here, so one check
        // guards the uses below.
        ASSERT_NE(dynamic_cast<file::PsdFile*>(psd.get()), nullptr);
        EXPECT_EQ(Names(*psd), (std::vector<std::wstring>{L"top", L"middle"}));
        const base::ImageInfo* top = psd->GetImageInfoByInd(0);
        // mIndex counts records from the bottom of the file, not places in the container: the top
        // one of three layers is record 2 but image 0.
        EXPECT_EQ(top->mIndex, 2);
        EXPECT_EQ(top->mPixelRect, math::Rect<float>(5, 6, 7, 8));
        EXPECT_TRUE(top->mIsImage);
        EXPECT_TRUE(top->mRawPixels);
        const base::ImageInfo* middle = psd->GetImageInfo(L"middle");
        EXPECT_EQ(middle->mIndex, 1);
        EXPECT_EQ(middle->mOpacity, 77);
        EXPECT_EQ(psd->GetImageInfo(L"bottom"), nullptr);
        // Lookup by name is case-sensitive, so "Top" does not find "top".
        EXPECT_EQ(psd->GetImageInfo(L"Top"), nullptr);
        // Two images are left after the bottom layer is dropped, so 2 is the first index past the
        // end and gives null.
        EXPECT_EQ(psd->GetImageInfoByInd(2), nullptr);
    }
}

TEST(PsdFile, AFileOfOnlyItsBottomLayerIsLoggedAsHoldingNoImages)
{
    std::vector<std::wstring>* lines = &testing_support::LoggedLines();
    lines->clear();
    WorkingFolder wd;
    Document flat;
    flat.layers = {Plain("background", 0, 0, 4, 4)};
    Document groupsOnly;
    // Group records do not count as images, so this document has three records and still nothing
    // to show.
    groupsOnly.layers = {Plain("background", 0, 0, 4, 4), GroupEnd(), GroupStart("empty")};
    Document one;
    one.layers = {Plain("background", 0, 0, 4, 4), Plain("top", 0, 0, 2, 2)};
    const std::pair<const char*, const Document*> cases[] = {{"flat", &flat}, {"groups", &groupsOnly}, {"one", &one}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Cleared in each round, so the count below covers this one open.
        lines->clear();
        std::unique_ptr<file::ImageContainer> psd = Open(wd, c.first, *c.second);
        const bool empty = c.second != &one;
        EXPECT_EQ(psd->GetImageInfoCount() == 0, empty);
        int logged = 0;
        // Matching lines are counted rather than just looked for, so a message logged twice fails
        // too, while unrelated log lines do no harm.
        for (const std::wstring& line : *lines)
            logged +=
                line.find(L"PSD file " + W(c.first) + L".psd has no layer above its bottom one") != std::wstring::npos;
        EXPECT_EQ(logged, empty ? 1 : 0);
    }
}

TEST(PsdFile, GroupsPrefixTheNames)
{
    WorkingFolder wd;
    Document d;
    // Stored bottom first: H holds G, which holds X; "after" follows both ends.
    d.layers = {Plain("bottom", 0, 0, 1, 1),
                Plain("after", 0, 0, 1, 1),
                GroupEnd(),
                Plain("inH", 0, 0, 1, 1),
                GroupEnd(),
                Plain("X", 0, 0, 1, 1),
                GroupStart("G"),
                GroupStart("H"),
                GroupEnd()};
    // The topmost record is an end with no group open: ignored.
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "groups", d);
    // Read from the top, H opens, then G, so X becomes "H/G/X". The next end closes G, which
    // leaves "H/inH", and the one after it closes H, so "after" has no prefix.
    EXPECT_EQ(Names(*psd), (std::vector<std::wstring>{L"H/G/X", L"H/inH", L"after"}));
    // Group records take up indexes as well: bottom 0, after 1, end 2, inH 3, end 4, X 5.
    EXPECT_EQ(psd->GetImageInfo(L"H/G/X")->mIndex, 5);
}

TEST(PsdFile, BoxAndCentreMarkers)
{
    WorkingFolder wd;
    Document d;
    // Three ways to become a marker: a "|box" layer, a "|center" layer, and a plain layer inside a
    // group whose own name ends in "|box".
    d.layers = {Plain("bottom", 0, 0, 1, 1),         GroupEnd(),
                Plain("inside", 3, 4, 5, 6),         GroupStart("marks|box"),
                Plain("spot|center", 10, 20, 31, 8), Plain("area|box", 1, 2, 3, 4)};
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "markers", d);
    const base::ImageInfo* area = psd->GetImageInfo(L"area|box");
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->mIsImage);
    EXPECT_EQ(area->mPixelRect, math::Rect<float>(1, 2, 3, 4));
    const base::ImageInfo* spot = psd->GetImageInfo(L"spot|center");
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->mIsImage);
    // A centre marker shrinks to a point without size, using whole-number halves: 10 + 31 / 2 = 25
    // and 20 + 8 / 2 = 24.
    EXPECT_EQ(spot->mPixelRect, math::Rect<float>(25, 24, 0, 0));
    // The layer's own name has no marker; the one in its group's name reaches it through the
    // prefix, and the rectangle stays as stored.
    const base::ImageInfo* inside = psd->GetImageInfo(L"marks|box/inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(inside->mIsImage);
    EXPECT_EQ(inside->mPixelRect, math::Rect<float>(3, 4, 5, 6));

    // A marker's stream still holds the layer's own pixels.
    std::unique_ptr<base::Stream> s(psd->CreateStream(L"spot|center"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSize(), 31u * 8 * 4);
}

TEST(PsdFile, StreamsHoldPixelsAsBlueGreenRedAlpha)
{
    WorkingFolder wd;
    Document d;
    psd_writer::Layer layer = Plain("four by two", 0, 0, 4, 2, true);
    // Each channel gets its own range, so swapped channels cannot pass. Pixel 3 is 0x80031323,
    // which must come out as the bytes 23 13 03 80.
    for (uint32_t i = 0; i < 8; ++i)
        layer.pixels.push_back(0x80000000u | (i << 16) | ((i + 0x10) << 8) | (i + 0x20));
    d.layers = {Plain("bottom", 0, 0, 1, 1), layer};
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "pixels", d);
    std::unique_ptr<base::Stream> s(psd->CreateStream(L"four by two"));
    ASSERT_NE(s, nullptr);
    // Fatal, like the read check below, because a short stream would leave part of the buffer
    // unset when the loop compares it.
    ASSERT_EQ(s->GetSize(), 32u);
    unsigned char bytes[32];
    ASSERT_EQ(s->Read(bytes, 32), 32u);
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[4 * i + 0], 0x20 + i); // blue
        EXPECT_EQ(bytes[4 * i + 1], 0x10 + i); // green
        EXPECT_EQ(bytes[4 * i + 2], i);        // red
        EXPECT_EQ(bytes[4 * i + 3], 0x80);     // alpha
    }
    EXPECT_EQ(psd->CreateStream(L"missing"), nullptr);
    // A PSD container gives no stream creator even for a layer that exists; its pixels are reached
    // through CreateStream.
    EXPECT_EQ(psd->CreateStreamCreator(L"four by two"), nullptr);
}

TEST(PsdFile, FileInfosPointAtTheBareName)
{
    WorkingFolder wd;
    Document d;
    // The slash is part of the layer's own name here, with no group involved, yet it splits path
    // from file name as a group prefix would.
    d.layers = {Plain("bottom", 0, 0, 1, 1), Plain("ui/button", 0, 0, 2, 2)};
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "infos", d);

    // 99 lies outside the six extensions, so an index that was never written is easy to tell from
    // a real one.
    unsigned index = 99;
    std::unique_ptr<file::ImageFileInfo> info(psd->CreateImageFileInfo(L"ui/button", kTextureExtensions, 6, &index));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(info->mFilePath, L"ui/button");
    EXPECT_EQ(info->mFileName, L"button");
    EXPECT_TRUE(info->mIsPack);
    EXPECT_TRUE(info->mRawPixels);
    std::unique_ptr<base::Stream> s(info->CreateStream());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSize(), 16u);

    // Entries 1 and 3 are both empty. Index 3 is expected, so the search must not stop at its
    // first match.
    const wchar_t* twoEmpty[] = {L".png", L"", L".jpg", L""};
    info.reset(psd->CreateImageFileInfo(L"ui/button", twoEmpty, 4, &index));
    EXPECT_EQ(index, 3u); // the last empty extension
    const wchar_t* noEmpty[] = {L".png"};
    index = 99;
    info.reset(psd->CreateImageFileInfo(L"ui/button", noEmpty, 1, &index));
    ASSERT_NE(info, nullptr);
    // Without an empty extension the info is still created, but the index keeps the caller's
    // value. Callers must therefore set it beforehand.
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(psd->CreateImageFileInfo(L"ui/Button", kTextureExtensions, 6, &index), nullptr);

    // Nothing is listed in a PSD container.
    std::vector<std::wstring> out;
    EXPECT_EQ(psd->GetImageList(L"", true, out, true), 0);
    EXPECT_EQ(psd->GetDirList(L"", out, true), 0);
    EXPECT_TRUE(out.empty());
    // The existence queries answer false even for the layer just opened by name, so they cannot be
    // used to probe a PSD container.
    EXPECT_FALSE(psd->IsImageInfoExist(L"ui/button"));
    EXPECT_FALSE(psd->IsDirExist(L"ui"));
}

TEST(PsdFile, DuplicateNamesAreKeptOnce)
{
    WorkingFolder wd;
    Document d;
    // Records run bottom first, so the last "same" is the topmost. It is met first on the way
    // down, and the one at 9,9 is then dropped.
    d.layers = {Plain("bottom", 0, 0, 1, 1), Plain("same", 9, 9, 1, 1), Plain("other", 0, 0, 1, 1),
                Plain("same", 1, 1, 2, 2)};
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "dups", d);
    EXPECT_EQ(Names(*psd), (std::vector<std::wstring>{L"same", L"other"}));
    EXPECT_EQ(psd->GetImageInfo(L"same")->mPixelRect, math::Rect<float>(1, 1, 2, 2)); // the topmost
}

TEST(PsdFile, UnreadableFilesGiveEmptyContainers)
{
    WorkingFolder wd;
    Document good;
    good.layers = {Plain("bottom", 0, 0, 1, 1), Plain("a", 0, 0, 4, 4, true), Plain("b", 0, 0, 4, 4)};
    const std::string bytes = psd_writer::Write(good);
    Document deep = good;
    // This document is complete and well formed; it fails just because its depth is not read.
    deep.depth = 16;
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"garbage", std::string(200, '\xAB')},
        {"empty", ""},
        {"sixteen-bit", psd_writer::Write(deep)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A failed ASSERT returns from the enclosing function. Inside a lambda that ends this case
        // alone, and the remaining ones still run.
        [&] {
            ASSERT_TRUE(WriteFile(wd / (std::string(c.first) + ".psd"), c.second));
            std::unique_ptr<file::ImageContainer> psd(file::FileManager::Instance()->CreateImageContainer(W(c.first)));
            // The container type follows from the file being there, not from its content, so
            // broken files give an empty PsdFile and not null.
            ASSERT_NE(dynamic_cast<file::PsdFile*>(psd.get()), nullptr);
            EXPECT_EQ(psd->GetImageInfoCount(), 0u);
            EXPECT_EQ(psd->GetImageInfoByInd(0), nullptr);
            EXPECT_EQ(psd->GetImageInfo(L"a"), nullptr);
            EXPECT_EQ(psd->CreateStream(L"a"), nullptr);
        }();
    }
    // Opened directly on a path that is not there.
    file::PsdFile missing(L"nowhere.psd", file::FileManager::Instance());
    // Construction on a missing path neither throws nor fails; the object just holds no images.
    EXPECT_EQ(missing.GetImageInfoCount(), 0u);
}

TEST(PsdFile, NonAsciiPathsOpenAndTheImageScaleApplies)
{
    WorkingFolder wd;
    Document d;
    d.layers = {Plain("bottom", 0, 0, 1, 1), Plain("a", 2, 4, 6, 8)};
    // The scale matters while the file is opened. It is set back before the first ASSERT, so an
    // early return cannot pass it on to later tests.
    app::GetApplication()->mImageScale = 0.5f;
    std::unique_ptr<file::ImageContainer> psd = Open(wd, "men\xC3\xBC", d);
    app::GetApplication()->mImageScale = 1.0f;
    ASSERT_NE(psd, nullptr);
    ASSERT_EQ(psd->GetImageInfoCount(), 1u);
    // All four values are halved, from 2, 4, 6, 8, and stay so although the global scale is 1
    // again by now.
    EXPECT_EQ(psd->GetImageInfo(L"a")->mPixelRect, math::Rect<float>(1, 2, 3, 4));
    EXPECT_EQ(psd->GetImageInfo(L"a")->mScale, 0.5f);
    EXPECT_EQ(psd->GetAbsolutPath(), W("men\xC3\xBC.psd/"));
}

TEST(PsdFile, APsdFileInsideAMountedPackIsReadFromThePack)
{
    WorkingFolder wd;
    Document d;
    d.layers = {Plain("bottom", 0, 0, 1, 1), Plain("packed", 0, 0, 2, 2, true)};
    ASSERT_TRUE(WriteFile(wd / "data.pak", file_test::PackBytes({{L"ui/sheet.psd", psd_writer::Write(d)}})));
    // The mount maps the prefix "data/" to the pack, so "data/ui/sheet" must lead to its entry
    // "ui/sheet.psd".
    file::FileManager::Instance()->AddMount(L"data/", L"data.pak");
    {
        // The inner scope destroys stream and container before the file manager they came from is
        // deleted below.
        std::unique_ptr<file::ImageContainer> psd(
            file::FileManager::Instance()->CreateImageContainer(L"data/ui/sheet"));
        ASSERT_NE(dynamic_cast<file::PsdFile*>(psd.get()), nullptr);
        EXPECT_EQ(Names(*psd), std::vector<std::wstring>{L"packed"});
        EXPECT_EQ(psd->GetAbsolutPath(), L"data/ui/sheet.psd/");
        std::unique_ptr<base::Stream> s(psd->CreateStream(L"packed"));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetSize(), 16u);
    }
    delete file::FileManager::sm_pInstance; // the next test starts without the mount
}
