#include "BundledResources.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "math/Rect.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t* kTextureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

std::wstring W(const std::string& text)
{
    return base::StringToWString(text, base::SE_UTF8);
}

std::string N(const std::wstring& text)
{
    return base::WStringToString(text, base::SE_UTF8);
}

int CountLayerElements(const std::string& folder)
{
    std::ifstream in(folder + "/layers.xml");
    std::ostringstream text;
    text << in.rdbuf();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.str().c_str()) != tinyxml2::XML_SUCCESS || doc.FirstChildElement("Layers") == nullptr)
        return -1;
    int count = 0;
    for (const tinyxml2::XMLElement* e = doc.FirstChildElement("Layers")->FirstChildElement("Layer"); e != nullptr;
         e = e->NextSiblingElement("Layer"))
        ++count;
    return count;
}

class FreshCache
{
public:
    FreshCache()
    {
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = new TDResources;
    }
    ~FreshCache()
    {
        delete TDResources::sm_pInstance;
        TDResources::sm_pInstance = nullptr;
    }
    TDResources* operator->() const { return TDResources::sm_pInstance; }
};

} // namespace

namespace {

// An atlas page as decoded, and what the checks of its records need.
struct Page
{
    td_test::DecodedImage image;
    // Each record's rectangle grown by the gutter, to find two that overlap.
    std::vector<std::pair<std::string, math::Rect<int>>> cells;
};

constexpr int kGutter = 2;
constexpr int kMaxPageSide = 2048;
// Wider or taller than this, an image is a file of its own (a level's ground).
constexpr int kOwnFileSide = 1024;
// Files of their own too: images the game loads by their path, not through
// their folder, and the side images, screen backdrops and the selection
// screens' boards, as tall as the screen.
const char* const kLoadedByPath[] = {"td/data/ui_parts/shadows/wywern_shadow",
                                     "td/data/ui_parts/shadows/dragon_shadow", "td/data/sides/l",
                                     "td/data/sides/r", "td/data/profiles/art", "td/level_select/art",
                                     "td/episode_select/art", "td/main_menu/art"};

bool IsLoadedByPath(const std::string& path)
{
    return std::find(std::begin(kLoadedByPath), std::end(kLoadedByPath), path) != std::end(kLoadedByPath);
}

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Pages need not be a power of two tall, so a corner is a whole pixel only
// to within the rounding of the coordinates, which the engine rounds away.
bool IsWhole(float v)
{
    return std::fabs(v - std::round(v)) < 1e-3f;
}

bool Apart(const math::Rect<int>& a, const math::Rect<int>& b)
{
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// The record's rectangle on its page lies inside the page, has the record's
// size, keeps clear of the other records' gutters, and its gutter repeats
// its edge pixels, so linear filtering reads no neighbour.
void CheckAtlasRecord(const base::ImageInfo& record, Page& page)
{
    const td_test::DecodedImage& im = page.image;
    const math::Rect<float>& t = record.mTextureRect;
    const float exactLeft = t.x * float(im.width), exactTop = t.y * float(im.height);
    const float exactWidth = t.width * float(im.width), exactHeight = t.height * float(im.height);
    ASSERT_TRUE(IsWhole(exactLeft) && IsWhole(exactTop) && IsWhole(exactWidth) && IsWhole(exactHeight))
        << exactLeft << ", " << exactTop << ", " << exactWidth << " x " << exactHeight;
    const float left = std::round(exactLeft), top = std::round(exactTop);
    const float width = std::round(exactWidth), height = std::round(exactHeight);
    EXPECT_EQ(width, record.mPixelRect.width);
    EXPECT_EQ(height, record.mPixelRect.height);
    const math::Rect<int> cell(int(left) - kGutter, int(top) - kGutter, int(width) + 2 * kGutter,
                               int(height) + 2 * kGutter);
    ASSERT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x + cell.width <= im.width && cell.y + cell.height <= im.height)
        << "with its gutter at " << cell.x << ", " << cell.y << " on a " << im.width << " x " << im.height << " page";
    for (const auto& other : page.cells)
        EXPECT_TRUE(Apart(cell, other.second)) << "overlaps " << other.first;
    page.cells.emplace_back(N(record.mName), cell);

    const int x0 = int(left), y0 = int(top), w = int(width), h = int(height);
    int wrong = 0;
    for (int y = cell.y; y < cell.y + cell.height; ++y)
        for (int x = cell.x; x < cell.x + cell.width; ++x) {
            const int ex = std::clamp(x, x0, x0 + w - 1), ey = std::clamp(y, y0, y0 + h - 1);
            if (im.At(x, y) != im.At(ex, ey) && ++wrong <= 3)
                ADD_FAILURE() << "gutter pixel " << x - x0 << ", " << y - y0 << " is not the edge's";
        }
    EXPECT_EQ(wrong, 0);
}

// Every pixel of the page that shows lies in a record's cell: the records
// point at where the pictures were put, and nothing else is on the page.
void ExpectNothingOutsideTheCells(const Page& page)
{
    const td_test::DecodedImage& im = page.image;
    std::vector<bool> covered(std::size_t(im.width) * std::size_t(im.height), false);
    for (const auto& cell : page.cells)
        for (int y = cell.second.y; y < cell.second.y + cell.second.height; ++y)
            for (int x = cell.second.x; x < cell.second.x + cell.second.width; ++x)
                covered[std::size_t(y) * std::size_t(im.width) + std::size_t(x)] = true;
    int stray = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if ((im.At(x, y) >> 24) != 0 && !covered[std::size_t(y) * std::size_t(im.width) + std::size_t(x)] &&
                ++stray <= 3)
                ADD_FAILURE() << "pixel " << x << ", " << y << " shows outside every record";
    EXPECT_EQ(stray, 0);
    // And the page ends with its lowest cell: rows below it would be decoded
    // and kept in the texture for nothing.
    int bottom = 0;
    for (const auto& cell : page.cells)
        bottom = std::max(bottom, cell.second.y + cell.second.height);
    EXPECT_EQ(bottom, im.height);
}

// One record: its page or its own file, as the test below says.
void CheckRecord(file::ImageContainer& container, const std::string& folder, const base::ImageInfo& record,
                 std::map<std::wstring, Page>& pages)
{
    // Folder queries lower-case what they look for: folders are lower case.
    // A leaf keeps the case the game asks for (text places such as
    // "text/levelName") and is found by its exact name.
    const size_t slash = record.mName.rfind(L'/');
    const std::wstring folderPart = slash == std::wstring::npos ? std::wstring() : record.mName.substr(0, slash);
    EXPECT_EQ(container.GetImageInfo(record.mName), &record);
    EXPECT_TRUE(container.IsDirExist(folderPart));
    if (td_test::IsPlace(folder, N(record.mName))) {
        EXPECT_FALSE(record.mInAtlas);
        EXPECT_FALSE(container.IsImageFileExist(record.mName));
        return;
    }
    unsigned index = 0;
    std::unique_ptr<file::ImageFileInfo> info(
        container.CreateImageFileInfo(record.mName, kTextureExtensions, 6, &index));
    ASSERT_NE(info, nullptr);
    const bool large = record.mPixelRect.width > kOwnFileSide || record.mPixelRect.height > kOwnFileSide;
    EXPECT_EQ(record.mInAtlas, !large && !IsLoadedByPath(folder + "/" + N(record.mName)));
    if (!record.mInAtlas) {
        ASSERT_TRUE(container.IsImageFileExist(record.mName));
        td_test::DecodedImage image;
        ASSERT_TRUE(td_test::DecodeImageFile(folder + "/" + N(record.mName) + N(kTextureExtensions[index]), image));
        EXPECT_EQ(float(image.width), record.mPixelRect.width);
        EXPECT_EQ(float(image.height), record.mPixelRect.height);
        return;
    }
    auto page = pages.find(record.mAtlasPath);
    if (page == pages.end()) {
        page = pages.emplace(record.mAtlasPath, Page()).first;
        td_test::DecodedImage& im = page->second.image;
        // A page that does not decode stays empty, and its records fail.
        EXPECT_TRUE(td_test::DecodeImageFile(N(record.mAtlasPath), im)) << N(record.mAtlasPath);
        // A power of two wide; cut below its lowest cell.
        EXPECT_TRUE(IsPowerOfTwo(im.width)) << im.width << " x " << im.height;
        EXPECT_LE(std::max(im.width, im.height), kMaxPageSide);
    }
    CheckAtlasRecord(record, page->second);
}

void CheckFolder(const std::string& folder)
{
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(W(folder)));
    ASSERT_NE(container, nullptr);
    const int layers = CountLayerElements(folder);
    ASSERT_GT(layers, 0);
    ASSERT_EQ(container->GetImageInfoCount(), unsigned(layers));
    std::map<std::wstring, Page> pages;
    for (unsigned i = 0; i < container->GetImageInfoCount(); ++i) {
        const base::ImageInfo* record = container->GetImageInfoByInd(i);
        SCOPED_TRACE(record != nullptr ? N(record->mName) : "record " + std::to_string(i));
        if (record == nullptr)
            ADD_FAILURE() << "no record";
        else
            CheckRecord(*container, folder, *record, pages);
    }
    for (const auto& [path, page] : pages) {
        SCOPED_TRACE(N(path));
        ExpectNothingOutsideTheCells(page);
    }
}

} // namespace

// Every bundled layer folder opens through the file system's readers with
// one record per Layer. A record of an atlas finds its page, which decodes
// at a power-of-two size; a record of its own file finds the file, which
// decodes at the record's size: layers.xml and the pictures were written
// together. Every image but the large ones and those loaded by their path
// is drawn from a page, and a page holds nothing but its records' pictures
// and their gutters.
TEST(BundledContent, EveryLayerFolderHasThePicturesItsRecordsDescribe)
{
    td_test::InResources here;
    const std::vector<std::string> folders = td_test::BundledLayerFolders();
    ASSERT_FALSE(folders.empty());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        CheckFolder(folder);
    }
}

// The interface atlas gives the sprite folders "td/ui", "td/spots" and
// "td/enemy_spot" with every image the level map, the tower menu, the spot
// frames and the wave hints bind, at the sizes their drawing assumes.
TEST(BundledContent, InterfaceAtlasHoldsEveryImageTheMapBinds)
{
    td_test::InResources here;
    FreshCache cache;
    cache->parseAtlas(L"td/data/ui_parts");

    const UnitResource* ui = cache->getResource(L"td/ui");
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> names = {"brush", "power_buff", "lvl2", "lvl3", "sell", "buy", "bar", "radius", "l1",
                                      "l2", "l3", "acid_01", "beam_01", "aoe_01", "burn_01", "dazed_01", "hammer_01",
                                      "money_01", "portal_01", "wing_01", "might_01", "might_02", "radius_boost",
                                      "power_boost", "wave_hint", "context_money", "context_gem", "immune", "money"};
    for (int k = 1; k <= 12; ++k)
        names.push_back((k < 10 ? "tower_0" : "tower_") + std::to_string(k));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TDFrameEntry* entry = ui->getLayer(W("ui/" + name), "");
        ASSERT_NE(entry, nullptr);
        EXPECT_GT(entry->rect.width, 1.0f);
        EXPECT_GT(entry->rect.height, 1.0f);
    }
    // The range circle is scaled by range / 336; the tower menu hits within
    // 32 pixels of a button's centre; the hint marker is placed as a square.
    EXPECT_EQ(ui->getLayer(L"ui/radius", "")->rect.width, 336.0f);
    for (const wchar_t* button : {L"ui/lvl2", L"ui/lvl3", L"ui/sell", L"ui/buy", L"ui/tower_01"}) {
        SCOPED_TRACE(N(button));
        EXPECT_EQ(ui->getLayer(button, "")->rect.width, 64.0f);
        EXPECT_EQ(ui->getLayer(button, "")->rect.height, 64.0f);
    }
    const TDFrameEntry* hint = ui->getLayer(L"ui/wave_hint", "");
    EXPECT_EQ(hint->rect.width, hint->rect.height);

    const UnitResource* spots = cache->getResource(L"td/spots");
    ASSERT_NE(spots, nullptr);
    for (const wchar_t* name : {L"spots/s", L"spots/g", L"spots/p"}) {
        SCOPED_TRACE(N(name));
        EXPECT_NE(spots->getLayer(name, ""), nullptr);
    }

    const UnitResource* marker = cache->getResource(L"td/enemy_spot");
    ASSERT_NE(marker, nullptr);
    EXPECT_GE(marker->groups.at("").size(), 2u);
    EXPECT_EQ(marker->groups.at("s_point").size(), 1u);

    // The income badge is a plain image found by its path.
    EXPECT_TRUE(file::FileManager::Instance()->IsFileExist(L"td/data/context/small_icons/income", kTextureExtensions,
                                                          6, nullptr));
}
