// The level's atlases (units, towers, the level's interface) on the real
// renderer: the board's start and the menus hold none of their pictures, an episode's level select loads them, the
// main menu lets them go again some frames on, and pictures loaded later are
// the same as pictures loaded at once. The levels' sounds go the same way.
#include "BoardOnScreen.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/screens/HUD.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "sound/AudioDevice.h"
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t* const kEpisodeAtlases[] = {
    L"td/units/t1units", L"td/units/t2units", L"td/units/t3units",  L"td/towers/artillery",
    L"td/towers/dart",   L"td/towers/cannon", L"td/towers/support", L"td/data/ui_parts",
};

// The cached resources made from the atlas's sub-folders (the first of each
// name, as every lookup finds it).
std::vector<const UnitResource*> AtlasResources(const std::wstring& atlas)
{
    std::vector<const UnitResource*> found;
    const std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(atlas));
    if (container == nullptr)
        return found;
    std::vector<std::wstring> folders;
    container->GetDirList(L"", folders, false);
    for (const std::wstring& folder : folders)
        if (const UnitResource* resource = TDResources::Instance()->getResource(L"td/" + folder))
            found.push_back(resource);
    return found;
}

struct Pictures
{
    int entries = 0;
    int withPixels = 0;
    int sized = 0;
};

Pictures Count(const std::vector<const UnitResource*>& resources)
{
    Pictures p;
    for (const UnitResource* resource : resources)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second) {
                ++p.entries;
                if (entry->image == nullptr)
                    continue;
                p.withPixels += entry->image->GetTexture() != nullptr ? 1 : 0;
                p.sized += entry->image->GetWidth() == int(entry->rect.width) &&
                                   entry->image->GetHeight() == int(entry->rect.height)
                               ? 1
                               : 0;
            }
    return p;
}

Pictures CountEpisodePictures()
{
    std::vector<const UnitResource*> all;
    for (const wchar_t* atlas : kEpisodeAtlases)
        for (const UnitResource* resource : AtlasResources(atlas))
            all.push_back(resource);
    return Count(all);
}

// Where an image's pixels are: its size, its texture's size and its place
// and scale in it, and whether its middle pixel hits.
struct Placement
{
    int width, height;
    unsigned textureWidth, textureHeight;
    int x, y;
    float scaleX, scaleY;
    bool middleHits;
    bool operator==(const Placement& o) const
    {
        return width == o.width && height == o.height && textureWidth == o.textureWidth &&
               textureHeight == o.textureHeight && x == o.x && y == o.y && scaleX == o.scaleX && scaleY == o.scaleY &&
               middleHits == o.middleHits;
    }
};

std::vector<Placement> Placements(const std::vector<const UnitResource*>& resources)
{
    std::vector<Placement> out;
    for (const UnitResource* resource : resources)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second) {
                render::Image* image = entry->image;
                if (image == nullptr || image->GetTexture() == nullptr) {
                    out.push_back({});
                    continue;
                }
                out.push_back({image->GetWidth(), image->GetHeight(), image->GetTexture()->mWidth,
                               image->GetTexture()->mHeight, image->mAtlasX, image->mAtlasY, image->mAtlasScaleX,
                               image->mAtlasScaleY,
                               image->IsPixelVisible(image->GetWidth() / 2, image->GetHeight() / 2)});
            }
    return out;
}

class EpisodePicturesOnScreen : public td_test::BoardOnScreen
{
protected:
    // The board started and the splash screens skipped to the main menu,
    // two frames on; null when the board did not start.
    TDMap* StartAtTheMainMenu()
    {
        if (game.board.Init() != 0 || game.board.mMap == nullptr)
            return nullptr;
        TDMap* map = game.board.mMap;
        map->hud->clearWindows();
        game.board.setOverlayWindow(nullptr);
        map->hud->doMainMenu();
        Frames(2);
        return map;
    }
};

// The sound sheet's rows with a file, by the time their sounds are made.
struct Sounds
{
    int interface = 0;
    int interfaceMade = 0;
    int level = 0;
    // Made and playable: the file decoded.
    int levelMade = 0;
};

Sounds CountSounds()
{
    Sounds s;
    for (const r7::SoundTag* row : r7::SoundTags::Instance()->getTags()) {
        if (row->fileName.empty())
            continue;
        const bool playable = row->sound != nullptr && row->sound->GetChannel() != 0;
        (row->inLevel ? s.level : s.interface) += 1;
        (row->inLevel ? s.levelMade : s.interfaceMade) += playable ? 1 : 0;
    }
    return s;
}

} // namespace

TEST_F(EpisodePicturesOnScreen, TheMenusHoldNoUnitOrTowerPicturesAndTheLevelSelectLoadsThem)
{
    TDMap* map = StartAtTheMainMenu();
    ASSERT_NE(map, nullptr);
    DrawBoard();

    // Every entry of the atlases is there with its image's size, and no
    // pixels; the map's interface images are bound all the same.
    Pictures menu = CountEpisodePictures();
    ASSERT_GT(menu.entries, 500);
    EXPECT_EQ(menu.sized, menu.entries);
    EXPECT_EQ(menu.withPixels, 0);
    render::Image* const healthBar = map->healthBarImage;
    ASSERT_NE(healthBar, nullptr);
    EXPECT_GT(healthBar->GetWidth(), 0);
    EXPECT_EQ(healthBar->GetTexture(), nullptr);

    map->episodeIndex = 0;
    map->hud->clearWindows();
    map->hud->doLevelSelect();
    Pictures select = CountEpisodePictures();
    EXPECT_EQ(select.withPixels, select.entries);
    EXPECT_EQ(select.sized, select.entries);
    EXPECT_EQ(map->healthBarImage, healthBar);
    EXPECT_NE(healthBar->GetTexture(), nullptr);

    // The main menu lets them go with what the level left, some frames on
    // (a frame the driver still holds may draw them).
    map->hud->clearWindows();
    map->hud->doMainMenu();
    Frames(1);
    EXPECT_EQ(CountEpisodePictures().withPixels, select.entries);
    Frames(20);
    menu = CountEpisodePictures();
    EXPECT_EQ(menu.withPixels, 0);
    EXPECT_EQ(menu.sized, menu.entries);

    // Back to the main menu and on to a level select before they went:
    // they stay. The shop and the episode select keep them too.
    map->hud->clearWindows();
    map->hud->doLevelSelect();
    map->hud->clearWindows();
    map->hud->doMainMenu();
    Frames(1);
    map->hud->clearWindows();
    map->hud->doLevelSelect();
    map->hud->clearWindows();
    map->hud->doEpisodeSelect();
    Frames(20);
    EXPECT_EQ(CountEpisodePictures().withPixels, select.entries);

    // A level loaded straight from the main menu (a restart, a test) loads
    // them itself.
    map->hud->clearWindows();
    map->hud->doMainMenu();
    Frames(20);
    ASSERT_EQ(CountEpisodePictures().withPixels, 0);
    map->hud->clearWindows();
    map->levelIndex = 0;
    map->loadLevel();
    EXPECT_EQ(CountEpisodePictures().withPixels, select.entries);
}

// The bundled sheet: the menus play only the interface's sounds (clicks, the
// tower menu's), so only those are decoded before an episode opens.
TEST_F(EpisodePicturesOnScreen, TheMenusHoldOnlyTheInterfacesSoundsAndTheLevelSelectLoadsTheLevels)
{
    TDMap* map = StartAtTheMainMenu();
    ASSERT_NE(map, nullptr);
    Sounds menu = CountSounds();
    EXPECT_GE(menu.interface, 3);
    EXPECT_EQ(menu.interfaceMade, menu.interface);
    ASSERT_GT(menu.level, 40);
    EXPECT_EQ(menu.levelMade, 0);

    map->episodeIndex = 0;
    map->hud->clearWindows();
    map->hud->doLevelSelect();
    const Sounds select = CountSounds();
    EXPECT_EQ(select.levelMade, select.level);
    EXPECT_EQ(select.interfaceMade, select.interface);

    // Let go with the pictures, some frames after the main menu; but a
    // sound still playing then (the results' fanfare on the way out) goes
    // only once it has ended.
    map->hud->clearWindows();
    map->hud->doMainMenu();
    ASSERT_TRUE(r7::SoundTags::Instance()->playTag(L"winSound"));
    Frames(20);
    EXPECT_EQ(CountSounds().levelMade, 1);
    std::vector<float> mixed(2 * 44100);
    for (int second = 0; second < 10; ++second)
        sound::AudioDevice::Instance().Mix(mixed.data(), 44100);
    Frames(1);
    menu = CountSounds();
    EXPECT_EQ(menu.levelMade, 0);
    EXPECT_EQ(menu.interfaceMade, menu.interface);
    // The interface's still play.
    EXPECT_TRUE(r7::SoundTags::Instance()->playTag(L"simple"));

    // A level loaded straight from the main menu loads them itself.
    map->hud->clearWindows();
    map->levelIndex = 0;
    map->loadLevel();
    EXPECT_EQ(CountSounds().levelMade, select.level);
}

TEST_F(EpisodePicturesOnScreen, PicturesLoadedLaterAreThePicturesLoadedAtOnce)
{
    const std::wstring atlas = L"td/units/t3units";
    TDResources* cache = TDResources::Instance();
    cache->parseAtlas(atlas);
    const std::vector<Placement> atOnce = Placements(AtlasResources(atlas));
    ASSERT_FALSE(atOnce.empty());
    for (const Placement& p : atOnce)
        ASSERT_GT(p.textureWidth, 0u);
    cache->clear();

    cache->parseAtlasLater(atlas);
    const std::vector<const UnitResource*> later = AtlasResources(atlas);
    EXPECT_FALSE(cache->hasPictures(atlas));
    for (const UnitResource* resource : later)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second) {
                ASSERT_NE(entry->image, nullptr);
                // Nothing to hit without pixels.
                EXPECT_FALSE(entry->image->IsPixelVisible(entry->image->GetWidth() / 2, entry->image->GetHeight() / 2));
            }
    cache->loadPictures(atlas);
    EXPECT_TRUE(cache->hasPictures(atlas));
    EXPECT_TRUE(Placements(later) == atOnce);

    // Let go and loaded again: the same images, the same pixels.
    std::vector<const render::Image*> images;
    for (const UnitResource* resource : later)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second)
                images.push_back(entry->image);
    cache->releasePictures(atlas);
    EXPECT_FALSE(cache->hasPictures(atlas));
    EXPECT_EQ(Count(later).withPixels, 0);
    cache->loadPictures(atlas);
    EXPECT_TRUE(Placements(later) == atOnce);
    size_t i = 0;
    for (const UnitResource* resource : later)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second)
                EXPECT_EQ(entry->image, images[i++]);
}

TEST_F(EpisodePicturesOnScreen, APageThatCannotBeLoadedLeavesItsEntriesWithoutImagesUntilItCan)
{
    // The bundled atlas's records without its page, in a folder of the
    // test's own.
    const std::string layers =
        testing_support::ReadFile(std::string(TD_RESOURCES_DIR) + "/td/units/t3units/layers.xml");
    const std::string page = testing_support::ReadFile(std::string(TD_RESOURCES_DIR) + "/td/units/t3units/atlas_0.png");
    ASSERT_FALSE(layers.empty());
    ASSERT_FALSE(page.empty());
    testing_support::TempDir dir;
    testing_support::InFolder in(dir.Path());
    ASSERT_TRUE(testing_support::WriteFile(dir / "td/late/layers.xml", layers));
    const std::wstring atlas = L"td/late";

    TDResources* cache = TDResources::Instance();
    cache->parseAtlasLater(atlas);
    const std::vector<const UnitResource*> resources = AtlasResources(atlas);
    ASSERT_FALSE(resources.empty());
    const Pictures parsed = Count(resources);
    ASSERT_GT(parsed.entries, 0);
    EXPECT_EQ(parsed.sized, parsed.entries);

    cache->loadPictures(atlas);
    for (const UnitResource* resource : resources)
        for (const auto& group : resource->groups)
            for (const TDFrameEntry* entry : group.second)
                EXPECT_EQ(entry->image, nullptr) << base::WStringToString(entry->name, base::SE_UTF8);

    // Let go, the entries have their sized images again; with the page
    // there the next load gives them their pixels.
    cache->releasePictures(atlas);
    EXPECT_EQ(Count(resources).sized, parsed.entries);
    ASSERT_TRUE(testing_support::WriteFile(dir / "td/late/atlas_0.png", page));
    cache->loadPictures(atlas);
    const Pictures loaded = Count(resources);
    EXPECT_EQ(loaded.withPixels, parsed.entries);
    EXPECT_EQ(loaded.sized, parsed.entries);
    cache->clear();
}
