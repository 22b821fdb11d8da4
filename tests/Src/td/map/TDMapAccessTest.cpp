/*
 * Checks two paths that lead through the global game to its current map: upgraded copies of
 * prototypes are taken from the map's library, and a deferred sprite ends up in the map's draw
 * queue. Each test builds the same small game first, whose map has one ammunition row to read.
 */
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/Game.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TDSprite.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>

using td_test::WorkingFolder;

namespace {

// A game whose map reads a one-row ammunition sheet, and a fresh cache.
struct GameWithMap
{
    GameWithMap()
    {
        delete TDResources::sm_pInstance;
        // The new cache is empty, so td/mark is read from this test's folder.
        TDResources::sm_pInstance = new TDResources;
        EXPECT_TRUE(wd.Write("td/ammo_sheet.csv", "id;parent;strength;speed\n3004;-1;50;8\n"));
        map = std::make_unique<TDMap>();
        game.setMap(map.get());
    }
    ~GameWithMap()
    {
        game.setMap(nullptr);
        map.reset();
        delete TDResources::sm_pInstance;
    }

    td_test::MapFolder wd;
    std::unique_ptr<TDMap> map;
    td_test::GameWithBoard game;
};

} // namespace

TEST(TDMapAccess, UpgradedCopiesComeFromTheMapsLibrary)
{
    GameWithMap g;
    ASSERT_EQ(Game::mGame->getMap(), g.map.get());
    // The caller owns the copy. The library keeps its prototype, which is why the two pointers
    // must differ.
    std::unique_ptr<TDUnitProto> boost(TDUnitProto::getUpgraded(3004));
    ASSERT_NE(boost, nullptr);
    EXPECT_NE(boost.get(), g.map->dataLib->getProto(3004));
    EXPECT_EQ(boost->speed, 8.0f);
    EXPECT_EQ(TDUnitProto::getUpgraded(1), nullptr);
    // Without a map there is no library to ask, so even the known id gives null.
    g.game.setMap(nullptr);
    EXPECT_EQ(TDUnitProto::getUpgraded(3004), nullptr);
}

TEST(TDMapAccess, DeferredSpriteQueuesACopyTheQueueMayDelete)
{
    GameWithMap g;
    td_test::WorkingFolder& wd = g.wd;
    ASSERT_TRUE(wd.Write("td/mark/layers.xml",
                         "<Layers><Layer name=\"a\" x=\"0\" y=\"0\" width=\"10\" height=\"8\"/></Layers>"));
    TDAnimatedSprite sprite(L"td/mark");
    sprite.pos = math::Point2<float>(40, 50);
    sprite.renderDeferred();
    ASSERT_EQ(g.map->drawQueue.size(), 1u);
    TDFrameEntry* queued = g.map->drawQueue[0];
    const TDFrameEntry* shared = TDResources::sm_pInstance->getResource(L"td/mark")->groups.at("")[0];
    EXPECT_NE(queued, shared);
    // The copy only borrows the picture; deleting it must leave the shared entry's image alive.
    EXPECT_FALSE(queued->ownsImage);
    EXPECT_EQ(queued->name, L"a");
    // The level drawing deletes what it queued; the resource keeps its entry.
    delete queued;
    g.map->drawQueue.clear();
    EXPECT_EQ(TDResources::sm_pInstance->getResource(L"td/mark")->groups.at("")[0], shared);
}
