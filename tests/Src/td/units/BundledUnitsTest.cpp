#include "TdTestSupport.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/units/TDDataLib.h"
#include "td/data/TDResources.h"
#include "td/units/TDUnitProto.h"
#include "td/data/UnitResource.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <unistd.h>

// The bundled sheets and sprite folders load the way the level map loads
// them: atlases first, then the three sheets into the library.
TEST(BundledUnits, SheetsFindTheirSpriteFolders)
{
    const std::filesystem::path saved = std::filesystem::current_path();
    ASSERT_EQ(::chdir(TD_RESOURCES_DIR), 0);
    {
        delete TDResources::sm_pInstance;
        TDResources* cache = TDResources::sm_pInstance = new TDResources;
        cache->parseAtlas(L"td/units/t1units");
        cache->parseAtlas(L"td/towers/dart");
        const size_t atlasResources = cache->resources.size();
        EXPECT_EQ(atlasResources, 4u);

        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* data = doc.NewElement("data");
        doc.InsertEndChild(data);
        CSVXMLAdaptor adaptor;
        for (const char* sheet : {"ammo", "units", "towers"}) {
            tinyxml2::XMLElement* element = doc.NewElement(sheet);
            data->InsertEndChild(element);
            adaptor.loadFileElement(std::string("td/") + sheet + "_sheet.csv", element, &doc);
        }
        TDDataLib lib(data);
        EXPECT_EQ(cache->resources.size(), atlasResources);
        for (int id : {1, 2, 10000, 10001, 10002, 2001}) {
            SCOPED_TRACE(id);
            const TDUnitProto* proto = lib.getProto(id);
            ASSERT_NE(proto, nullptr);
            ASSERT_NE(proto->resource, nullptr);
            EXPECT_TRUE(proto->resource->hasFolder);
        }
        const TDUnitProto* walker = lib.getProto(1);
        EXPECT_EQ(walker->health, 30.0f);
        EXPECT_EQ(walker->resource->groups.at("walk").size(), 2u);
        EXPECT_EQ(walker->resource->groups.at("death").size(), 2u);
        EXPECT_TRUE(lib.getProto(2)->ice);
        const TDUnitProto* archer = lib.getProto(10000);
        ASSERT_EQ(archer->levels.size(), 2u);
        EXPECT_EQ(archer->cooldown, 0.8f);
        EXPECT_TRUE(archer->air);
        EXPECT_EQ(archer->addons, (std::vector<std::string>{"aim", "air"}));
        EXPECT_EQ(archer->resource->groups.at("base_point").size(), 1u);
        EXPECT_EQ(lib.getProto(10002)->stars, 1);
        EXPECT_EQ(lib.getProto(2001)->resource->groups.at("shot").size(), 1u);

        TDAnimatedFrame marker(L"td/enemy_spot", L"");
        ASSERT_NE(marker.playedGroup(), nullptr);
        EXPECT_EQ(marker.playedGroup()->size(), 2u);
        delete TDResources::sm_pInstance;
    }
    ASSERT_EQ(::chdir(saved.c_str()), 0);
}
