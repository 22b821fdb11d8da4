#include "TdTestSupport.h"
#include "TempDir.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <unistd.h>

// The bundled sheets and sprite folders load the way the level map loads
// them: atlases first, then the three sheets into the library.
TEST(BundledUnits, SheetsFindTheirSpriteFolders)
{
    const testing_support::InFolder resources(TD_RESOURCES_DIR);
    {
        delete TDResources::sm_pInstance;
        TDResources* cache = TDResources::sm_pInstance = new TDResources;
        cache->parseAtlas(L"td/units/t1units");
        cache->parseAtlas(L"td/units/t2units");
        cache->parseAtlas(L"td/units/t3units");
        cache->parseAtlas(L"td/towers/artillery");
        cache->parseAtlas(L"td/towers/dart");
        cache->parseAtlas(L"td/towers/cannon");
        cache->parseAtlas(L"td/towers/support");
        cache->parseAtlas(L"td/data/ui_parts");
        const size_t atlasResources = cache->resources.size();
        // walker, golem, wyvern, ogre, imp, necromancer, skeleton; shaman,
        // drummer, ghost, summoner, spawnling, troll, totem, hexer, mob_dot,
        // mob_heal, disabletower, tower_debuff, spell_fire, spell_frost,
        // spell_acid, spell_storm; dragon, bomber, wolf; artillery,
        // artillery2, artillery3, tower3_1b; archer, archer2, archer3, arrow,
        // frost, frost2, frost3, frostbolt; cannon, cannon2, cannon3,
        // cannonball; booster, booster2, booster3, mine, mine2, mine3; ui,
        // shadows, spots, enemy_spot.
        EXPECT_EQ(atlasResources, 52u);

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
        for (int id : {1, 2, 3, 4, 5, 11, 39, 10000, 10001, 10002, 20000, 20001, 20002, 30000, 30001, 30002, 2001,
                       2002, 2003}) {
            SCOPED_TRACE(id);
            const TDUnitProto* proto = lib.getProto(id);
            ASSERT_NE(proto, nullptr);
            ASSERT_NE(proto->resource, nullptr);
            EXPECT_TRUE(proto->resource->hasFolder);
        }
        EXPECT_EQ(lib.getProto(1)->health, 30.0f);
        EXPECT_TRUE(lib.getProto(2)->ice);
        // The flyer goes straight for the goal; the carrier drops the troops
        // of unit 11, the necromancer raises the skeletons of unit 39.
        EXPECT_TRUE(lib.getProto(3)->air);
        EXPECT_TRUE(lib.getProto(3)->straight);
        EXPECT_TRUE(lib.getProto(4)->carrier);
        EXPECT_TRUE(lib.getProto(5)->raiseDead);
        EXPECT_GT(lib.getProto(5)->r, 0.0f);
        for (int id : {1, 2, 3, 4, 5, 11, 39}) {
            SCOPED_TRACE(id);
            const TDUnitProto* unit = lib.getProto(id);
            EXPECT_EQ(unit->parent, -1);
            EXPECT_GT(unit->health, 0.0f);
            EXPECT_GT(unit->speed, 0.0f);
            EXPECT_GT(unit->strength, 0.0f);
            EXPECT_GT(unit->cost, 0.0f);
            EXPECT_EQ(unit->fps, 10.0f);
            EXPECT_EQ(unit->air, id == 3);
        }
        // Enemies: the first root image marks the feet inside a canvas that
        // every frame covers whole, so frames never jump against the road.
        for (int id : {1, 2, 3, 4, 5, 11, 39}) {
            SCOPED_TRACE(id);
            const UnitResource* sprite = lib.getProto(id)->resource;
            EXPECT_EQ(sprite->groups.at("walk").size(), 8u);
            EXPECT_EQ(sprite->groups.at("death").size(), 6u);
            // The necromancer raises and the skeleton rises; the others have
            // no special action.
            EXPECT_EQ(sprite->groups.at("special").size(), id == 5 || id == 39 ? 6u : 0u);
            ASSERT_FALSE(sprite->groups.at("").empty());
            const TDFrameEntry* origin = sprite->groups.at("").front();
            const TDFrameEntry* first = sprite->groups.at("walk").front();
            for (const char* group : {"walk", "death", "special"})
                for (const TDFrameEntry* frame : sprite->groups.at(group)) {
                    EXPECT_EQ(frame->rect.x, first->rect.x);
                    EXPECT_EQ(frame->rect.y, first->rect.y);
                    EXPECT_EQ(frame->rect.width, first->rect.width);
                    EXPECT_EQ(frame->rect.height, first->rect.height);
                }
            EXPECT_GT(origin->rect.y, first->rect.height * 0.5f);
            EXPECT_LT(origin->rect.y, first->rect.height * 0.8f);
        }
        const TDUnitProto* archer = lib.getProto(10000);
        ASSERT_EQ(archer->levels.size(), 2u);
        EXPECT_EQ(archer->cooldown, 0.8f);
        EXPECT_TRUE(archer->air);
        EXPECT_EQ(archer->addons, (std::vector<std::string>{"aim", "air"}));
        EXPECT_EQ(lib.getProto(10002)->stars, 1);
        // Each level of each family has a sprite of its own, standing on its
        // base anchor and taller than the level before.
        for (int family : {10000, 20000, 30000}) {
            float height = 0.0f;
            const TDUnitProto* base = lib.getProto(family);
            ASSERT_EQ(base->levels.size(), 2u);
            for (int id : {family, family + 1, family + 2}) {
                SCOPED_TRACE(id);
                const UnitResource* sprite = lib.getProto(id)->resource;
                EXPECT_EQ(sprite->groups.at("base_point").size(), 1u);
                EXPECT_EQ(sprite->groups.at("s_point").size(), 1u);
                EXPECT_FALSE(sprite->groups.at("idle").empty());
                EXPECT_FALSE(sprite->groups.at("blast").empty());
                const float rise =
                    sprite->groups.at("base_point").front()->rect.y - sprite->groups.at("s_point").front()->rect.y;
                EXPECT_GT(rise, height);
                height = rise;
                if (id != family) {
                    EXPECT_EQ(lib.getProto(id)->parent, family);
                }
            }
        }
        // The cannon bursts where it was aimed, the artillery lobs its shell
        // and homes in once it has landed; both splash.
        for (int id : {20000, 20001, 20002}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(lib.getProto(id)->aimed);
            EXPECT_TRUE(lib.getProto(id)->splash);
            EXPECT_EQ(lib.getProto(id)->ammoid, 2002);
        }
        for (int id : {30000, 30001, 30002}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(lib.getProto(id)->aimed);
            EXPECT_TRUE(lib.getProto(id)->splash);
            EXPECT_EQ(lib.getProto(id)->ammoid, 2003);
        }
        EXPECT_GT(lib.getProto(2002)->r, 0.0f);
        EXPECT_GT(lib.getProto(2003)->r, 0.0f);
        // The lobbed shell's flight animation.
        TDAnimatedFrame shell(L"td/tower3_1b", L"fire");
        ASSERT_NE(shell.playedGroup(), nullptr);
        EXPECT_EQ(shell.playedGroup()->size(), 4u);
        EXPECT_NE(lib.getProto(10000)->resource, lib.getProto(10001)->resource);
        EXPECT_EQ(lib.getProto(2001)->resource->groups.at("shot").size(), 1u);

        TDAnimatedFrame marker(L"td/enemy_spot", L"");
        ASSERT_NE(marker.playedGroup(), nullptr);
        EXPECT_EQ(marker.playedGroup()->size(), 6u);
        delete TDResources::sm_pInstance;
    }
}

// Every enemy kind is heard when hit and when it dies, and the flyer's
// shadow is where the enemy looks for it.
TEST(BundledUnits, EnemyKindsHaveTheirSoundsAndTheFlyerItsShadow)
{
    const std::string root = TD_RESOURCES_DIR;
    const std::string sheet = testing_support::ReadFile(root + "/td/sounds_sheet.csv");
    for (int id : {1, 2, 3, 4, 5, 11, 39}) {
        SCOPED_TRACE(id);
        for (const char* kind : {"hit", "die"}) {
            const std::string tag = "\nenemy" + std::to_string(id) + kind + ";";
            EXPECT_NE(sheet.find(tag), std::string::npos) << tag;
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/td/data/ui_parts/shadows/wywern_shadow.png"));
}

// Every tower level is heard when it fires and every ammunition with a hit
// effect when it hits.
TEST(BundledUnits, TowerLevelsAndAmmunitionHaveTheirSounds)
{
    const std::string sheet = testing_support::ReadFile(std::string(TD_RESOURCES_DIR) + "/td/sounds_sheet.csv");
    for (int family : {10000, 20000, 30000})
        for (int id : {family, family + 1, family + 2}) {
            const std::string tag = "\ntower" + std::to_string(id) + "shot;";
            EXPECT_NE(sheet.find(tag), std::string::npos) << tag;
        }
    for (int id : {2001, 2002, 2003}) {
        const std::string tag = "\nammo" + std::to_string(id) + "hit;";
        EXPECT_NE(sheet.find(tag), std::string::npos) << tag;
    }
}
