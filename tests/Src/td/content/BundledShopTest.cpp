// The bundled shop: every upgrade of the catalogue has its icon in the shop
// layout and its name, step and completion texts in the string table, and
// the layout holds every entry the shop, its plates, tabs and bar ask for.
#include "BundledResources.h"
#include "TdTestSupport.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

TEST(BundledShop, EveryUpgradeHasItsIconAndTexts)
{
    td_test::InResources here;
    // Holds the first column of the string table. A line without a semicolon is kept whole, and
    // since a set drops duplicates, a count of 1 proves that a key is present, not that it appears
    // once.
    std::set<std::string> keys;
    std::istringstream table(testing_support::ReadFile("td/strings.csv"));
    for (std::string line; std::getline(table, line);)
        keys.insert(line.substr(0, line.find(';')));
    std::unique_ptr<file::ImageContainer> shop(file::FileManager::Instance()->CreateImageContainer(L"td/shop"));
    ASSERT_NE(shop, nullptr);

    for (const char* key : {"shop", "shop_tab_0", "shop_tab_1", "shop_tab_2"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    for (const wchar_t* entry :
         {L"back_header", L"back_footer", L"text/caption", L"text/gems", L"button/back_ac", L"button/return_ac",
          L"button/up_in", L"button/down_in", L"item_plate/Layer_1", L"item_plate/stars/clear_star",
          L"item_plate/buy_ac", L"item_plate/buy_in", L"item_plate/grem", L"tabs/up_button_ac",
          L"tabs/up_button_in", L"scroll/bar", L"scroll/slider_in"})
        EXPECT_NE(shop->GetImageInfo(entry), nullptr) << td_test::U(entry);

    tinyxml2::XMLDocument catalogue;
    // Opened by a path relative to the working folder, so it relies on the resource folder object
    // created at the top.
    ASSERT_EQ(catalogue.LoadFile("td/upgrades.xml"), tinyxml2::XML_SUCCESS);
    int upgrades = 0;
    for (const tinyxml2::XMLElement* upgrade = catalogue.RootElement()->FirstChildElement("upgrade"); upgrade;
         upgrade = upgrade->NextSiblingElement("upgrade")) {
        ++upgrades;
        // The id links the catalogue to the string table: id 7 needs "upgrade_7_name",
        // "upgrade_7_complete" and "upgrade_7_step0" onwards.
        const std::string id = std::to_string(upgrade->IntAttribute("id"));
        SCOPED_TRACE("upgrade " + id);
        EXPECT_NE(shop->GetImageInfo(td_test::W(std::string("icons/") + upgrade->Attribute("icon"))), nullptr);
        EXPECT_EQ(keys.count("upgrade_" + id + "_name"), 1u);
        EXPECT_EQ(keys.count("upgrade_" + id + "_complete"), 1u);
        // Serves as both the index of the next step key and the final count. Three steps look up
        // step0 to step2 and leave 3 here, which sets how many stars are checked below.
        int steps = 0;
        for (const tinyxml2::XMLElement* step = upgrade->FirstChildElement("steps")->FirstChildElement("step"); step;
             step = step->NextSiblingElement("step"))
            EXPECT_EQ(keys.count("upgrade_" + id + "_step" + std::to_string(steps++)), 1u) << steps - 1;
        EXPECT_GE(steps, 1);
        // A plate has a star for each step.
        EXPECT_LE(steps, 10);
        // Stars count from 1 while step keys count from 0. The 0 in the entry name is a fixed
        // prefix, not padding, so n = 10 asks for "star_010".
        for (int n = 1; n <= steps; ++n)
            EXPECT_NE(shop->GetImageInfo(L"item_plate/stars/star_0" + std::to_wstring(n)), nullptr) << n;
    }
    // Without this, a catalogue with no upgrade elements would pass, as the loop body would never
    // run.
    EXPECT_GT(upgrades, 0);
}
