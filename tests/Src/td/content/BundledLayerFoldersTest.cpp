#include "BundledResources.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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

// Every folder below Resources/ that holds a layers.xml, relative to it.
std::vector<std::string> BundledLayerFolders()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_RESOURCES_DIR))
        if (entry.path().filename() == "layers.xml")
            found.push_back(std::filesystem::relative(entry.path().parent_path(), TD_RESOURCES_DIR).string());
    std::sort(found.begin(), found.end());
    return found;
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

// Every bundled layer folder opens through the file system's readers with
// one record per Layer, and each record's picture exists, decodes and has
// the size its record gives: layers.xml and the PNGs were written together.
TEST(BundledContent, EveryLayerFolderHasThePicturesItsRecordsDescribe)
{
    td_test::InResources here;
    const std::vector<std::string> folders = BundledLayerFolders();
    ASSERT_FALSE(folders.empty());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(W(folder)));
        ASSERT_NE(container, nullptr);
        const int layers = CountLayerElements(folder);
        ASSERT_GT(layers, 0);
        ASSERT_EQ(container->GetImageInfoCount(), unsigned(layers));
        for (unsigned i = 0; i < container->GetImageInfoCount(); ++i) {
            const base::ImageInfo* record = container->GetImageInfoByInd(i);
            ASSERT_NE(record, nullptr);
            SCOPED_TRACE(N(record->mName));
            // Folder queries lower-case what they look for.
            EXPECT_TRUE(container->IsImageInfoExist(record->mName));
            ASSERT_TRUE(container->IsImageFileExist(record->mName));
            unsigned index = 0;
            std::unique_ptr<file::ImageFileInfo> info(
                container->CreateImageFileInfo(record->mName, kTextureExtensions, 6, &index));
            ASSERT_NE(info, nullptr);
            td_test::DecodedImage image;
            ASSERT_TRUE(td_test::DecodeImageFile(folder + "/" + N(record->mName) + N(kTextureExtensions[index]), image));
            EXPECT_EQ(float(image.width), record->mPixelRect.width);
            EXPECT_EQ(float(image.height), record->mPixelRect.height);
        }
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
