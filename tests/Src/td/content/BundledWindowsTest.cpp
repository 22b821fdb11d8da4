// The bundled layouts of the level's windows hold every name the game asks
// them for, spelled as it asks (the text places by listing their folder,
// camel case included), and the string table has every text they show; the
// small dialog's button looks have the colours that tell them apart.
#include "BundledResources.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/TDUnlocks.h"

#include "base/ImageInfo.h"
#include "base/ValChain.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "file/ImageContainer.h"
#include "file/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

using td_test::U;
using td_test::W;

namespace {

class BundledWindows : public ::testing::Test
{
protected:
    void SetUp() override { delete LocalStrings::sm_pInstance; }
    void TearDown() override { delete LocalStrings::sm_pInstance; }

    std::unique_ptr<file::ImageContainer> Open(const wchar_t* layout)
    {
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->CreateImageContainer(layout));
    }
    // The file names of the folder's images, as the windows key them.
    static std::set<std::wstring> Listed(file::ImageContainer& layout, const std::wstring& folder)
    {
        std::vector<std::wstring> names;
        layout.GetImageList(folder, false, names, false);
        std::set<std::wstring> leaves;
        for (const std::wstring& name : names)
            leaves.insert(file::GetFileName(name));
        return leaves;
    }
    static bool Has(const std::set<std::wstring>& names, const std::wstring& name) { return names.count(name) != 0; }
    static bool Known(const std::wstring& key)
    {
        return LocalStrings::Instance()->getString(key) != LocalStrings::kMissingText;
    }

    td_test::InResources here;
};

} // namespace

TEST_F(BundledWindows, TheResultWindowHasItsLayersTextPlacesAndButtons)
{
    std::unique_ptr<file::ImageContainer> layout = Open(L"td/ui_levelresult");
    ASSERT_NE(layout, nullptr);
    const std::set<std::wstring> layers = Listed(*layout, L"");
    for (const wchar_t* name : {L"back_win", L"back_lose", L"star0", L"star1", L"star2"})
        EXPECT_TRUE(Has(layers, name)) << U(name);
    const std::set<std::wstring> texts = Listed(*layout, L"text");
    for (const wchar_t* name :
         {L"levelResult", L"levelName", L"killScore", L"goldBonus", L"lifeBonus", L"totalScore", L"gems", L"bestScore"})
        EXPECT_TRUE(Has(texts, name)) << U(name);
    const std::set<std::wstring> buttons = Listed(*layout, L"button");
    for (const wchar_t* name : {L"done", L"close", L"restart", L"menu"})
        EXPECT_TRUE(Has(buttons, name)) << U(name);
    // A label is followed by its number at once, so each ends in a blank.
    for (const wchar_t* key : {L"game_kill_score", L"game_life_bonus", L"game_total_score", L"game_best_score"}) {
        SCOPED_TRACE(U(key));
        const std::wstring label = LocalStrings::Instance()->getString(key);
        ASSERT_TRUE(Known(key));
        EXPECT_EQ(label.back(), L' ');
    }
    for (const wchar_t* key : {L"gems", L"game_win", L"game_lose", L"episode0", L"episodeHardcore0"})
        EXPECT_TRUE(Known(key)) << U(key);
}

TEST_F(BundledWindows, ThePauseMenuHasEveryButtonTheRouterKnowsWithItsLabel)
{
    std::unique_ptr<file::ImageContainer> layout = Open(L"td/data/ingame");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(Has(Listed(*layout, L""), L"main_menu_ico"));
    EXPECT_TRUE(Has(Listed(*layout, L"text"), L"caption"));
    EXPECT_TRUE(Known(L"ingame_caption"));
    std::vector<std::wstring> folders;
    layout->GetDirList(L"button", folders, true);
    std::set<std::wstring> names;
    for (const std::wstring& folder : folders) {
        SCOPED_TRACE(U(folder));
        const size_t split = folder.find(L'_');
        ASSERT_NE(split, std::wstring::npos);
        const std::wstring style = folder.substr(0, split);
        names.insert(folder.substr(split + 1));
        EXPECT_NE(layout->GetImageInfo(L"button/" + folder + L"/pos"), nullptr);
        EXPECT_NE(layout->GetImageInfo(L"button/" + style + L"_normal"), nullptr);
        EXPECT_NE(layout->GetImageInfo(L"button/" + style + L"_over"), nullptr);
        // A button with a label place has its text.
        if (layout->GetImageInfo(L"button/" + folder + L"/label") != nullptr) {
            EXPECT_TRUE(Known(folder));
        }
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"resume", L"close", L"restart", L"mmenu", L"options", L"levels"}));
}

// The unlock message pages the ids that have an icon: what is new to the
// player (a tower family, a spell, the rules the first hardcore level
// announces) has its icon and its text; a family's higher levels have
// none, so that the first level tells three things and the second four.
TEST_F(BundledWindows, TheUnlockMessageHasAPageForEveryNewThingTheLevelsOpen)
{
    std::unique_ptr<file::ImageContainer> layout = Open(L"td/data/message");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(Has(Listed(*layout, L"button"), L"ok"));
    const std::set<std::wstring> texts = Listed(*layout, L"text");
    for (const wchar_t* name : {L"caption", L"button", L"message"})
        EXPECT_TRUE(Has(texts, name)) << U(name);
    for (const wchar_t* key : {L"unlock_caption", L"unlock_button"})
        EXPECT_TRUE(Known(key)) << U(key);

    const std::vector<int> ids = td_test::EveryUnlockId();
    ASSERT_GT(ids.size(), 10u);
    const std::set<std::wstring> icons = Listed(*layout, L"icons");
    const auto page = [&](int id) { return Has(icons, L"id" + std::to_wstring(id)); };
    for (int id : ids) {
        SCOPED_TRACE(id);
        // Towers are 10000 and up, a family per ten thousand, its level
        // in the last digit.
        const bool higherLevel = id >= 10000 && id % 10 != 0;
        EXPECT_EQ(page(id), !higherLevel);
        if (!higherLevel) {
            EXPECT_TRUE(Known(L"unlock_" + std::to_wstring(id)));
        }
    }
    const std::vector<std::vector<int>> levels = td_test::UnlockIdsByLevel();
    ASSERT_GE(levels.size(), 2u);
    const size_t most[] = {3, 4};
    for (size_t level = 0; level < 2; ++level) {
        SCOPED_TRACE(level + 1);
        const size_t pages = size_t(std::count_if(levels[level].begin(), levels[level].end(), page));
        EXPECT_GT(pages, 0u);
        EXPECT_LE(pages, most[level]);
    }
}

namespace {

// The mean colour of a layout record's solid pixels, read from its atlas
// page: 0 to 255 a channel.
struct Colour
{
    double r = 0.0, g = 0.0, b = 0.0;
};

Colour MeanOfSolidPixels(const base::ImageInfo& record)
{
    Colour mean;
    td_test::DecodedImage page;
    EXPECT_TRUE(record.mInAtlas);
    EXPECT_TRUE(td_test::DecodeImageFile(U(record.mAtlasPath), page)) << U(record.mAtlasPath);
    const math::Rect<float>& t = record.mTextureRect;
    const int x0 = int(std::lround(t.x * float(page.width))), y0 = int(std::lround(t.y * float(page.height)));
    const int w = int(record.mPixelRect.width), h = int(record.mPixelRect.height);
    int count = 0;
    for (int y = y0; y < y0 + h && y < page.height; ++y)
        for (int x = x0; x < x0 + w && x < page.width; ++x) {
            const std::uint32_t p = page.At(x, y);
            if ((p >> 24) < 250)
                continue;
            mean.r += double((p >> 16) & 0xff);
            mean.g += double((p >> 8) & 0xff);
            mean.b += double(p & 0xff);
            ++count;
        }
    EXPECT_GT(count, w * h / 4) << U(record.mName);
    if (count > 0) {
        mean.r /= count;
        mean.g /= count;
        mean.b /= count;
    }
    return mean;
}

} // namespace

// The small dialog's three button looks say what their buttons do: green
// says yes, the wooden one goes back (a cancel), the red one says yes to
// what cannot be undone; each lit look keeps its colour.
TEST_F(BundledWindows, TheDialogsOkIsGreenItsCancelWoodenAndADestructiveOkRed)
{
    std::unique_ptr<file::ImageContainer> layout = Open(L"td/data/mm");
    ASSERT_NE(layout, nullptr);
    for (const wchar_t* look : {L"_normal", L"_over"}) {
        SCOPED_TRACE(U(look));
        const base::ImageInfo* ok = layout->GetImageInfo(std::wstring(L"button/dlg") + look);
        const base::ImageInfo* back = layout->GetImageInfo(std::wstring(L"button/back") + look);
        const base::ImageInfo* danger = layout->GetImageInfo(std::wstring(L"button/danger") + look);
        ASSERT_TRUE(ok != nullptr && back != nullptr && danger != nullptr);
        const Colour green = MeanOfSolidPixels(*ok), wood = MeanOfSolidPixels(*back), red = MeanOfSolidPixels(*danger);
        EXPECT_GT(green.g, green.r + 30.0) << "ok";
        EXPECT_GT(green.g, green.b + 30.0) << "ok";
        // Wood: brown, its red over its green over its blue, and far from
        // the ok's green.
        EXPECT_GT(wood.r, wood.g + 15.0) << "cancel";
        EXPECT_GT(wood.g, wood.b + 10.0) << "cancel";
        EXPECT_GT(green.g - wood.g, 20.0) << "cancel";
        EXPECT_GT(red.r, red.g + 60.0) << "destructive ok";
        EXPECT_GT(red.r, red.b + 60.0) << "destructive ok";
        EXPECT_GT(red.r - wood.r, 20.0) << "destructive ok";
    }
}
