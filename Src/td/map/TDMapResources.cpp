#include "td/map/TDMap.h"

#include "td/data/GameImage.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDWaveHints.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "render/ImageDecodeAhead.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Parsed in this order; each sub-folder becomes the sprite folder
// "td/" + its name. Only the levels draw their pictures (the units, the
// towers, the build spots, the tower ring and the bars over the units),
// and every episode draws from each of them (its enemies come from all
// three unit atlases, which also hold the spells' and the status marks'
// pictures, and every tower family is built in each): they load when an
// episode's level select or a level opens, not with the map.
const wchar_t* const kAtlases[] = {
    L"td/units/t1units", L"td/units/t2units", L"td/units/t3units",  L"td/towers/artillery",
    L"td/towers/dart",   L"td/towers/cannon", L"td/towers/support", L"td/data/ui_parts",
};

// The interface images are layers of this sprite folder's root group.
const wchar_t* const kInterfaceFolder = L"td/ui";

struct TowerIcon
{
    int id;
    const wchar_t* layer;
};
const TowerIcon kTowerIcons[] = {
    {10000, L"ui/tower_01"},
    {10001, L"ui/tower_01"},
    {10002, L"ui/tower_01"},
    {10100, L"ui/tower_03"},
    {10200, L"ui/tower_02"},
    {20000, L"ui/tower_05"},
    {20001, L"ui/tower_05"},
    {20002, L"ui/tower_05"},
    {20100, L"ui/tower_04"},
    {20200, L"ui/tower_06"},
    {30000, L"ui/tower_09"},
    {30001, L"ui/tower_09"},
    {30002, L"ui/tower_09"},
    {30100, L"ui/tower_11"},
    {30200, L"ui/tower_10"},
    {40000, L"ui/tower_08"},
    {40001, L"ui/tower_08"},
    {40002, L"ui/tower_08"},
    {40100, L"ui/tower_12"},
    {40200, L"ui/tower_07"},
    // Families beyond the fixed table have icons of their own.
    {50000, L"ui/tower_13"},
    {50001, L"ui/tower_13"},
    {50002, L"ui/tower_13"},
    {60000, L"ui/tower_14"},
    {60001, L"ui/tower_14"},
    {60002, L"ui/tower_14"},
};

struct FeatureIcon
{
    const char* key;
    const wchar_t* layer;
};
const FeatureIcon kFeatureIcons[] = {
    {"dot", L"ui/acid_01"},         {"aimed", L"ui/beam_01"},           {"splash", L"ui/aoe_01"},
    {"firesplash", L"ui/burn_01"},  {"stun", L"ui/dazed_01"},           {"towerBoost", L"ui/hammer_01"},
    {"goldIncome", L"ui/money_01"}, {"teleportEnemy", L"ui/portal_01"}, {"air", L"ui/wing_01"},
    {"stars1", L"ui/might_01"},     {"stars2", L"ui/might_02"},
};

// The interface images of one folder. A missing layer gives null, which the
// drawers skip, and one log line per name.
class InterfaceImages
{
public:
    InterfaceImages() : folder(TDResources::Instance()->getResource(kInterfaceFolder))
    {
        if (folder == nullptr)
            LOG_LINE(L"interface sprite folder missing, its images are drawn as nothing: %s") % kInterfaceFolder;
    }

    render::Image* get(const wchar_t* layer)
    {
        const TDFrameEntry* entry = folder != nullptr ? folder->getLayer(layer, "") : nullptr;
        if (entry != nullptr)
            return entry->image;
        if (folder != nullptr && missing.insert(layer).second)
            LOG_LINE(L"interface image missing, drawn as nothing: %s in %s") % layer % kInterfaceFolder;
        return nullptr;
    }

private:
    const UnitResource* folder;
    std::set<std::wstring> missing;
};

} // namespace

void TDMap::loadResourcesNormal()
{
    TDResources* resources = TDResources::Instance();
    for (const wchar_t* atlas : kAtlases)
        resources->parseAtlasLater(atlas);
    setupDepended();
    resourcesLoaded = true;
}

void TDMap::loadEpisode()
{
    keepEpisode = true;
    levelSoundsLeft = false;
    // The sounds decode on their workers while the pictures load.
    r7::SoundTags::Instance()->loadLevelSounds([] {
        TDResources* resources = TDResources::Instance();
        std::vector<std::string> folders;
        for (const wchar_t* atlas : kAtlases)
            if (!resources->hasPictures(atlas))
                folders.push_back(base::WStringToString(atlas, base::SE_UTF8));
        if (folders.empty())
            return;
        // The pages decode side by side on worker threads while the first
        // ones upload.
        const render::ImageDecodeAhead pages(td::PngFiles(folders));
        for (const wchar_t* atlas : kAtlases)
            resources->loadPictures(atlas);
    });
}

void TDMap::releaseEpisode()
{
    TDResources* resources = TDResources::Instance();
    for (const wchar_t* atlas : kAtlases)
        resources->releasePictures(atlas);
    levelSoundsLeft = !r7::SoundTags::Instance()->releaseLevelSounds();
}

void TDMap::setupDepended()
{
    waveHints = new TDWaveHints;
    popups = new HUDPopups;
    InterfaceImages images;
    roadBrush = images.get(L"ui/brush");
    powerBuffImage = images.get(L"ui/power_buff");
    level2Image = images.get(L"ui/lvl2");
    level3Image = images.get(L"ui/lvl3");
    sellImage = images.get(L"ui/sell");
    buyImage = images.get(L"ui/buy");
    for (const TowerIcon& icon : kTowerIcons)
        towerIcons[icon.id] = images.get(icon.layer);
    for (const FeatureIcon& icon : kFeatureIcons)
        featureIcons[icon.key] = images.get(icon.layer);
    healthBarImage = images.get(L"ui/bar");
    radiusImage = images.get(L"ui/radius");
    levelMarks[0] = images.get(L"ui/l1");
    levelMarks[1] = images.get(L"ui/l2");
    levelMarks[2] = images.get(L"ui/l3");
}
