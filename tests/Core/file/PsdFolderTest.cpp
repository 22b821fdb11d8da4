/*
 * Opens folders described by a layers.xml through the file manager and checks the image records,
 * listings, file lookups and log messages that come out. Most tests open a fixed menu folder anew;
 * the ones about broken or incomplete descriptions write their own folders first. Records keep the
 * order of the XML, and a record without a name ends the reading. Names are compared exactly in
 * GetImageInfo but against a lower-cased query in the listing and existence calls, so the same
 * name can succeed in one and fail in the other. Layout and image scale are global and take effect
 * at opening, so they are set just around it.
 */
#include "FileTestSupport.h"

#include "App/Application.h"
#include "base/Stream.h"
#include "file/FileManager.h"
#include "file/Path.h"
#include "file/PsdFolder.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using file_test::W;
using file_test::WorkingFolder;
using testing_support::WriteFile;

namespace {

// Expected indexes below are positions in this table: 0 for no extension, 2 for .jpg, 4 for .png.
const wchar_t* kTextureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

std::wstring FixtureMenu()
{
    return W(testing_support::SourceDir() + "/Core/file/fixtures/menu");
}

// Each call builds a new container, which the scale tests rely on: rectangles are scaled at
// opening, so an older container would keep its old values.
std::unique_ptr<file::ImageContainer> OpenMenu()
{
    return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->CreateImageContainer(FixtureMenu()));
}

std::vector<std::wstring> Names(file::ImageContainer& c)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < c.GetImageInfoCount(); ++i)
        names.push_back(c.GetImageInfoByInd(i)->mName);
    return names;
}

std::string ReadAll(base::Stream* s)
{
    std::string bytes(s->GetSize(), '\0');
    // Cut to the count really read, so a short read shows up as a shorter string and not as
    // trailing zeros.
    bytes.resize(s->Read(&bytes[0], unsigned(bytes.size())));
    return bytes;
}

} // namespace

TEST(PsdFolder, ReadsLayersInOrderUntilOneWithoutAName)
{
    std::unique_ptr<file::ImageContainer> menu = OpenMenu();
    ASSERT_NE(dynamic_cast<file::PsdFolder*>(menu.get()), nullptr);
    // The second "button" is skipped: each name once, the first one kept.
    EXPECT_EQ(Names(*menu),
              (std::vector<std::wstring>{L"background", L"button", L"icons/play", L"icons/stop", L"panels/left/frame",
                                         L"panels/right/frame", L"Title", W("caf\xC3\xA9 & bar")}));
    // The count itself is the first index past the end and gives null.
    EXPECT_EQ(menu->GetImageInfoByInd(menu->GetImageInfoCount()), nullptr);
    // The nameless record ends the reading, so a record behind it is never listed.
    EXPECT_EQ(menu->GetImageInfo(L"after the end"), nullptr);
    EXPECT_EQ(menu->GetAbsolutPath(), FixtureMenu() + L"/");

    const base::ImageInfo* bg = menu->GetImageInfo(L"background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->mPixelRect, math::Rect<float>(10, 20, 30, 40));
    EXPECT_EQ(bg->mOpacity, 200);
    // This is the draw index from the record, not the place in the list: "background" is image 0
    // and has index 3.
    EXPECT_EQ(bg->mIndex, 3);
    EXPECT_TRUE(bg->mIsImage);
    // Streams of a folder give the bytes of the image file as stored, unlike those of a PSD layer,
    // which give pixels.
    EXPECT_FALSE(bg->mRawPixels);
    EXPECT_FALSE(bg->mInAtlas);
    EXPECT_EQ(bg->mScale, 1.0f);

    // Missing opacity and draw index.
    const base::ImageInfo* button = menu->GetImageInfo(L"button");
    EXPECT_EQ(button->mOpacity, 255);
    EXPECT_EQ(button->mIndex, 0);
    EXPECT_EQ(button->mPixelRect, math::Rect<float>(1, 2, 15, 9));
    EXPECT_FALSE(button->mInAtlas); // the duplicate's atlas did not leak in
    // Negative positions are kept, so a layer may begin left of or above the origin.
    EXPECT_EQ(menu->GetImageInfo(L"Title")->mPixelRect, math::Rect<float>(-5, -7, 100, 20));
}

TEST(PsdFolder, AtlasRecordsGetTheirTextureRectangle)
{
    std::unique_ptr<file::ImageContainer> menu = OpenMenu();
    const base::ImageInfo* play = menu->GetImageInfo(L"icons/play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->mInAtlas);
    // The atlas name is joined to the container's path, which already ends in a slash.
    EXPECT_EQ(play->mAtlasPath, menu->GetAbsolutPath() + L"atlas.png");
    EXPECT_EQ(play->mTextureRect, math::Rect<float>(0.25f, 0.0f, 0.5f, 0.5f));
    // Without corners the image is the whole atlas.
    const base::ImageInfo* stop = menu->GetImageInfo(L"icons/stop");
    EXPECT_TRUE(stop->mInAtlas);
    EXPECT_EQ(stop->mTextureRect, math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(stop->mOpacity, 255);
}

TEST(PsdFolder, LayoutAndImageScales)
{
    file::FileManager::Instance()->mLayoutScale = 0.5f;
    std::unique_ptr<file::ImageContainer> half = OpenMenu();
    // Set back before the checks; the container keeps the rectangles it computed at opening.
    file::FileManager::Instance()->mLayoutScale = 1.0f;
    EXPECT_EQ(half->GetImageInfo(L"background")->mPixelRect, math::Rect<float>(5, 10, 15, 20));
    EXPECT_EQ(half->GetImageInfo(L"button")->mPixelRect.width, 7.0f); // 7.5 truncated
    // -5 * 0.5 is -2.5, which becomes -2; rounding down would give -3.
    EXPECT_EQ(half->GetImageInfo(L"Title")->mPixelRect.x, -2.0f);     // toward zero

    app::GetApplication()->mImageScale = 2.0f;
    std::unique_ptr<file::ImageContainer> twice = OpenMenu();
    app::GetApplication()->mImageScale = 1.0f;
    // The layout scale is 1 again, so 10, 20, 30, 40 are doubled by the image scale alone.
    EXPECT_EQ(twice->GetImageInfo(L"background")->mPixelRect, math::Rect<float>(20, 40, 60, 80));
    EXPECT_EQ(twice->GetImageInfo(L"background")->mScale, 2.0f);
}

TEST(PsdFolder, ListingsAndExistenceLowerCaseTheQuery)
{
    std::unique_ptr<file::ImageContainer> menu = OpenMenu();
    std::vector<std::wstring> top;
    // An empty folder name means the top level. Without recursion, names such as "icons/play" stay
    // out, and the result is 0 although four names were added, so it is not a count.
    EXPECT_EQ(menu->GetImageList(L"", false, top, true), 0);
    EXPECT_EQ(top, (std::vector<std::wstring>{L"background", L"button", L"Title", W("caf\xC3\xA9 & bar")}));

    // The list starts with an entry to show that results are appended; a caller who wants a fresh
    // list must clear it.
    std::vector<std::wstring> icons{L"kept"};
    menu->GetImageList(L"ICONS", false, icons, true);
    EXPECT_EQ(icons, (std::vector<std::wstring>{L"kept", L"play", L"stop"}));
    std::vector<std::wstring> panels;
    // The query may use capitals and end in a backslash. With recursion on and names-only off, the
    // full names with their folders come back.
    menu->GetImageList(L"Panels\\", true, panels, false);
    EXPECT_EQ(panels, (std::vector<std::wstring>{L"panels/left/frame", L"panels/right/frame"}));
    std::vector<std::wstring> shallow;
    menu->GetImageList(L"panels", false, shallow, true);
    // "panels" holds nothing but subfolders, so without recursion there is no image to list.
    EXPECT_TRUE(shallow.empty());

    // Folder names come back bare whichever way the flag is set, and each folder once, however
    // many images lie below it.
    for (bool namesOnly : {true, false}) {
        std::vector<std::wstring> dirs;
        menu->GetDirList(L"PANELS", dirs, namesOnly);
        EXPECT_EQ(dirs, (std::vector<std::wstring>{L"left", L"right"}));
        // Needed because GetDirList appends too; "left" and "right" would otherwise remain in
        // front.
        dirs.clear();
        menu->GetDirList(L"", dirs, namesOnly);
        EXPECT_EQ(dirs, (std::vector<std::wstring>{L"icons", L"panels"}));
    }

    EXPECT_TRUE(menu->IsImageInfoExist(L"BUTTON"));
    EXPECT_EQ(menu->GetImageInfo(L"BUTTON"), nullptr); // exact
    // The query turns into "title", which does not match the stored "Title", while the exact
    // lookup below finds it.
    EXPECT_FALSE(menu->IsImageInfoExist(L"Title"));    // the query is lower-cased, the names are not
    EXPECT_NE(menu->GetImageInfo(L"Title"), nullptr);
    EXPECT_TRUE(menu->IsDirExist(L"Icons"));
    EXPECT_TRUE(menu->IsDirExist(L"panels/LEFT/"));
    EXPECT_TRUE(menu->IsDirExist(L""));
    // "button" is an image, and an image name does not count as a folder.
    EXPECT_FALSE(menu->IsDirExist(L"button"));
}

TEST(PsdFolder, ImageFilesAreFoundThroughTheTextureExtensions)
{
    std::unique_ptr<file::ImageContainer> menu = OpenMenu();
    // The index is the place of the matching extension in kTextureExtensions, and the path is the
    // name with that extension added.
    struct Case
    {
        const wchar_t* name;
        unsigned index;
        const wchar_t* path;
        const char* bytes;
    };
    const Case cases[] = {
        {L"background", 0, L"background", "background bytes"},
        {L"button", 4, L"button.png", "png bytes"},
        {L"panels/left/frame", 2, L"panels/left/frame.jpg", "jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(file_test::U(c.name));
        // The lambda confines a failed ASSERT to its own case, so the others still run.
        [&] {
            EXPECT_TRUE(menu->IsImageFileExist(c.name));
            unsigned index = 99;
            std::unique_ptr<file::ImageFileInfo> info(menu->CreateImageFileInfo(c.name, kTextureExtensions, 6, &index));
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(info->mFilePath, c.path);
            EXPECT_EQ(info->mFileName, file::GetFileName(c.name));
            EXPECT_EQ(info->mName, c.name); // the copied record
            std::unique_ptr<base::Stream> s(info->CreateStream());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(ReadAll(s.get()), c.bytes);
        }();
    }

    // An atlas record names no file: its path is the image name.
    unsigned index = 99;
    std::unique_ptr<file::ImageFileInfo> play(menu->CreateImageFileInfo(L"icons/play", kTextureExtensions, 6, &index));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->mFilePath, L"icons/play");
    // No extension was tried for the atlas record, so the index keeps the 99 it was given.
    EXPECT_EQ(index, 99u);
    EXPECT_TRUE(play->mInAtlas);
    // An atlas image has a record but no file of its own, so the file query says no where the info
    // above could be created.
    EXPECT_FALSE(menu->IsImageFileExist(L"icons/play"));

    // A record whose file is missing, and a name without a record.
    EXPECT_EQ(menu->CreateImageFileInfo(L"panels/right/frame", kTextureExtensions, 6, &index), nullptr);
    // The missing file does not remove the record: the layer stays listed and only the attempt to
    // open it fails.
    EXPECT_NE(menu->GetImageInfo(L"panels/right/frame"), nullptr);
    EXPECT_EQ(menu->CreateImageFileInfo(L"nothing", kTextureExtensions, 6, &index), nullptr);
    // With no extension table and no index pointer, the path is simply the name as passed in.
    std::unique_ptr<file::FileInfo> plain(menu->CreateFileInfo(L"button", nullptr, 0, nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mFilePath, L"button");
}

TEST(PsdFolder, MissingOrBrokenDescriptionsGiveEmptyContainers)
{
    WorkingFolder wd;
    struct Case
    {
        const char* folder;
        const char* layersXml; // null: no file at all
    };
    // In "cut" the first layer is complete, yet it is not kept: a listing that does not parse
    // gives nothing at all. In "nameless-first" the reading ends at the first record, so "a" is
    // never reached.
    const Case cases[] = {
        {"none", nullptr},
        {"empty", ""},
        {"garbage", "\x01\x02<<<"},
        {"cut", "<Layers><Layer name=\"a\" x=\"1\"/><Layer name=\"b\""},
        {"no-root", "<Other><Layer name=\"a\"/></Other>"},
        {"nameless-first", "<Layers><Layer x=\"1\"/><Layer name=\"a\"/></Layers>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        [&] {
            const std::string folder = wd / c.folder;
            // Some file has to be written so that the folder exists even in the case without a
            // layers.xml.
            ASSERT_TRUE(WriteFile(folder + "/keep", ""));
            if (c.layersXml) {
                ASSERT_TRUE(WriteFile(folder + "/layers.xml", c.layersXml));
            }
            std::unique_ptr<file::ImageContainer> box(file::FileManager::Instance()->CreateImageContainer(W(c.folder)));
            // The folder alone decides the type, so a missing or broken description gives an empty
            // PsdFolder and not null.
            ASSERT_NE(dynamic_cast<file::PsdFolder*>(box.get()), nullptr);
            EXPECT_EQ(box->GetImageInfoCount(), 0u);
            EXPECT_EQ(box->GetImageInfoByInd(0), nullptr);
            // Even the top level counts as absent when no image is listed, in contrast to the menu
            // folder.
            EXPECT_FALSE(box->IsDirExist(L""));
        }();
    }
}

TEST(PsdFolder, AMissingAtlasPageOrARecordOutsideItsPageIsNamedWithTheFile)
{
    WorkingFolder wd;
    // "a" lies within its page, "b" runs to 1.5 where the page ends at 1, and "c" names a page
    // that is never written.
    ASSERT_TRUE(WriteFile(wd / "board/layers.xml",
                          "<Layers><Layer name=\"a\" atlas=\"page.png\" tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"/>"
                          "<Layer name=\"b\" atlas=\"page.png\" tu1=\"0.5\" tv1=\"0\" tu2=\"1.5\" tv2=\"1\"/>"
                          "<Layer name=\"c\" atlas=\"gone.png\"/></Layers>"));
    // Three bytes of text are enough, since the page only has to exist; its content is not judged
    // here.
    ASSERT_TRUE(WriteFile(wd / "board/page.png", "png"));
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    log.clear();
    std::unique_ptr<file::ImageContainer> box(file::FileManager::Instance()->CreateImageContainer(L"board"));
    ASSERT_NE(box, nullptr);
    // The pictures stay listed, as before.
    EXPECT_EQ(box->GetImageInfoCount(), 3u);
    // Exactly two lines: "a" must cause none, and page.png must not be reported as missing. The
    // count is fatal because the lines are indexed next.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], L"layers.xml of board: the layer 'b' reaches outside its atlas page 'page.png'");
    EXPECT_EQ(log[1], L"layers.xml of board: the atlas page 'gone.png' is missing; its pictures draw as nothing");
    // A broken listing is named too.
    ASSERT_TRUE(WriteFile(wd / "cut/layers.xml", "<Layers><Layer name=\"a\""));
    // Removes the two earlier messages, so the single line expected below can only come from
    // opening "cut".
    log.clear();
    box.reset(file::FileManager::Instance()->CreateImageContainer(L"cut"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"layers.xml of cut does not parse or has no Layers; the folder shows no pictures");
}
