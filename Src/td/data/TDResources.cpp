/*
 * Answers each request by a linear search of one growing vector, so of two resources with the same
 * name the earlier one wins. What the search does not find, load and loadFile make and append,
 * while getResource reports a miss and returns null. Atlases parsed for later are remembered as
 * index ranges into the same vector, which loadPictures and releasePictures walk. Those ranges
 * hold because resources are appended at the end and never removed singly or reordered here.
 */
#include "td/data/TDResources.h"

#include "td/data/UnitResource.h"

#include "base/MissRecorder.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include <tinyxml2.h>

#include <memory>

namespace {

constexpr char kDataPrefix[] = "td/";

std::string AttributeText(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? text : "";
}

} // namespace

TDResources::~TDResources()
{
    clear();
}

void TDResources::parseAtlas(const std::wstring& path)
{
    parseAtlas(path, false);
}

void TDResources::parseAtlasLater(const std::wstring& path)
{
    LaterAtlas later;
    later.path = path;
    // The range is taken by measuring the vector before and after the parse. With 5 resources
    // cached, an atlas of 3 folders gets first 5 and end 8, so indices 5, 6 and 7 are its own. An
    // atlas that cannot be opened leaves first equal to end, and the loops over it do nothing.
    later.first = resources.size();
    parseAtlas(path, true);
    later.end = resources.size();
    laterAtlases.push_back(later);
}

void TDResources::parseAtlas(const std::wstring& path, bool picturesLater)
{
    const std::unique_ptr<file::ImageContainer> atlas(file::FileManager::Instance()->CreateImageContainer(path));
    if (atlas == nullptr)
        return;
    std::vector<std::wstring> folders;
    atlas->GetDirList(L"", folders, false);
    // The entries keep their images without the container.
    for (const std::wstring& folder : folders)
        resources.push_back(new UnitResource(atlas.get(), folder, picturesLater));
}

TDResources::LaterAtlas* TDResources::findLater(const std::wstring& path)
{
    for (LaterAtlas& later : laterAtlases)
        if (later.path == path)
            return &later;
    return nullptr;
}

void TDResources::loadPictures(const std::wstring& path)
{
    LaterAtlas* later = findLater(path);
    if (later == nullptr || later->loaded)
        return;
    // Open again for the pictures' records; a folder that is gone leaves
    // the entries without images.
    const std::unique_ptr<file::ImageContainer> atlas(file::FileManager::Instance()->CreateImageContainer(path));
    for (size_t i = later->first; i < later->end; ++i)
        resources[i]->loadPictures(atlas.get());
    // Set even when the atlas could not be opened, so further calls return early and the folder is
    // not tried again until releasePictures has reset the flag.
    later->loaded = true;
}

void TDResources::releasePictures(const std::wstring& path)
{
    LaterAtlas* later = findLater(path);
    if (later == nullptr || !later->loaded)
        return;
    for (size_t i = later->first; i < later->end; ++i)
        resources[i]->releasePictures();
    later->loaded = false;
}

bool TDResources::hasPictures(const std::wstring& path) const
{
    for (const LaterAtlas& later : laterAtlases)
        if (later.path == path)
            return later.loaded;
    return false;
}

// A row can be answered by an atlas: a sub-folder listed as "tower" is cached as "td/tower", and a
// row with psd "tower" gets that resource instead of a new one.
UnitResource* TDResources::load(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return nullptr;
    const std::string psd = AttributeText(element, "psd");
    const std::string img = AttributeText(element, "img");
    if (psd.empty() && img.empty())
        return nullptr;
    const std::wstring psdPath = base::StringToWString(kDataPrefix + psd, base::SE_UTF8);
    const std::wstring imgPath = base::StringToWString(kDataPrefix + img, base::SE_UTF8);
    for (UnitResource* resource : resources) {
        if (!psd.empty() ? resource->name == psdPath : resource->imagePath == imgPath)
            return resource;
    }
    UnitResource* made = new UnitResource(element);
    // Cached even when its folder could not be opened, so later rows with the same key get this
    // resource back without another attempt.
    resources.push_back(made);
    return made;
}

UnitResource* TDResources::loadFile(const std::wstring& path)
{
    // A cache probe, not a lookup that can miss.
    for (UnitResource* cached : resources)
        if (cached->name == path)
            return cached;
    UnitResource* made = new UnitResource(path);
    resources.push_back(made);
    return made;
}

UnitResource* TDResources::getResource(const std::wstring& name) const
{
    for (UnitResource* resource : resources) {
        if (resource->name == name)
            return resource;
    }
    base::RecordMiss(base::MissKind::Group, name);
    return nullptr;
}

TDFrameEntry* TDResources::getLayerFromResource(const std::wstring& resourceName, const std::wstring& layerName,
                                                const std::string& group) const
{
    const UnitResource* resource = getResource(resourceName);
    return resource != nullptr ? resource->getLayer(layerName, group) : nullptr;
}

void TDResources::clear()
{
    base::DeleteAll(resources);
    // The ranges index into resources and would point past its end once that is emptied.
    laterAtlases.clear();
}
