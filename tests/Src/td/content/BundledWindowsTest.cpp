// The bundled layouts of the level's windows hold every name the game asks
// them for, spelled as it asks (the text places by listing their folder,
// camel case included), and the string table has every text they show.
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
