/*
 * Turns the sub-folders of an image container into groups of frame entries. The constructors for a
 * row or a path open their own container through loadAnimation3 and keep it; the atlas constructor
 * hands the caller's container straight to loadAnimation. For pictures that come later, each image
 * is also noted in laterPictures, so that loadPictures can take it from its entry on failure and
 * releasePictures can put it back. The destructor relies on that list to delete each such image
 * once.
 */
#include "td/data/UnitResource.h"

#include "td/data/GameImage.h"
#include "td/data/TDFrameEntry.h"

#include "base/ImageInfo.h"
#include "base/MissRecorder.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/Image.h"

#include <tinyxml2.h>

namespace {

constexpr char kDataPrefix[] = "td/";

std::string AttributeText(const tinyxml2::XMLElement* element, const char* name)
{
    // A std::string must not be built from a null pointer, which is what Attribute returns for an
    // absent attribute.
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return text != nullptr ? text : "";
}

constexpr bool SameName(const char* a, const char* b)
{
    // Stops at the first difference or at a shared terminator, so "walk" and "walks" differ where
    // one ends and the other has its 's'.
    return *a == *b && (*a == '\0' || SameName(a + 1, b + 1));
}

} // namespace

// The enum's numbers are written by hand. A name inserted into or moved within kGroupNames stops
// the build here, instead of letting getGroup(GroupIndex) return another group's entries.
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kBlastGroup], "blast"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kIdleGroup], "idle"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kShotGroup], "shot"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kShotAnchorGroup], "s_point"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kRootGroup], ""));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kBaseAnchorGroup], "base_point"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kWalkGroup], "walk"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kDeathGroup], "death"));
static_assert(SameName(UnitResource::kGroupNames[UnitResource::kSpecialGroup], "special"));

UnitResource::UnitResource(const tinyxml2::XMLElement* element)
{
    const std::string psd = AttributeText(element, "psd");
    const std::string img = AttributeText(element, "img");
    imagePath = base::StringToWString(kDataPrefix + img, base::SE_UTF8);
    name = base::StringToWString(kDataPrefix + psd, base::SE_UTF8);
    // The name alone cannot tell: without a psd it is still "td/".
    hasFolder = !psd.empty();
    if (hasFolder)
        loadAnimation3(kDataPrefix + psd);
    if (!img.empty())
        image = td::GetImage(imagePath, nullptr);
}

UnitResource::UnitResource(const std::wstring& path) : name(path), hasFolder(true)
{
    loadAnimation3(base::WStringToString(path, base::SE_UTF8));
}

// picturesLater has to be set before the body runs, because loadAnimation reads it. imagePath
// copies name, which works because name is declared first in the class.
UnitResource::UnitResource(file::ImageContainer* atlas, const std::wstring& subFolder, bool later)
    : name(base::StringToWString(kDataPrefix, base::SE_UTF8) + subFolder),
      hasFolder(true),
      imagePath(name),
      picturesLater(later)
{
    loadAnimation(atlas, subFolder);
}

UnitResource::~UnitResource()
{
    // An image that loadPictures took from its entry is reachable only through this list. The
    // others are deleted with their entries below, so none is deleted twice. This loop reads the
    // entries and must therefore run before they are deleted.
    for (const LaterPicture& picture : laterPictures)
        if (picture.entry->image != picture.image)
            delete picture.image;
    for (auto& group : groups) {
        for (TDFrameEntry* entry : group.second) {
            delete entry->image;
            // Cleared so that the entry's destructor does not delete the image again when
            // ownsImage is set.
            entry->image = nullptr;
            delete entry;
        }
    }
    delete image;
    delete container;
}

void UnitResource::loadAnimation(file::ImageContainer* source, const std::wstring& prefix)
{
    for (int index = 0; index < kGroupCount; ++index) {
        const char* groupName = kGroupNames[index];
        // The lookup creates the group even if nothing gets loaded, so getGroup returns an empty
        // vector for it, not null. Map elements do not move when others are inserted, which keeps
        // the address stored in groupAt valid.
        std::vector<TDFrameEntry*>& entries = groups[groupName];
        groupAt[index] = &entries;
        if (source == nullptr)
            continue;
        const std::wstring group = base::StringToWString(groupName, base::SE_UTF8);
        // Prefix "tower" and group "walk" give "tower/walk", and an empty prefix gives "walk". For
        // the root group the results are "tower/" and an empty path.
        const std::wstring folder = prefix.empty() ? group : prefix + L"/" + group;
        std::vector<std::wstring> names;
        source->GetImageList(folder, false, names, false);
        for (const std::wstring& imageName : names) {
            const base::ImageInfo* info = source->GetImageInfo(imageName);
            TDFrameEntry* entry = new TDFrameEntry;
            if (picturesLater) {
                entry->image = td::GetImageLater(imageName, source);
                // An image that could not be made is not listed, so its entry stays without one
                // through later loads and releases.
                if (entry->image != nullptr)
                    laterPictures.push_back({entry, entry->image});
            } else {
                entry->image = td::GetImage(imageName, source);
            }
            if (info != nullptr)
                entry->rect = info->mPixelRect;
            entry->name = imageName;
            entries.push_back(entry);
        }
    }
}

void UnitResource::loadPictures(file::ImageContainer* atlas)
{
    for (const LaterPicture& picture : laterPictures) {
        // An image that already has a texture is kept without loading it again. One without a
        // texture needs the atlas; if that is null or loading fails, the entry loses its image,
        // while picture.image still holds it.
        const bool loaded = atlas != nullptr && picture.image->GetTexture() == nullptr
                                ? td::LoadImagePixels(*picture.image, picture.entry->name, atlas)
                                : picture.image->GetTexture() != nullptr;
        picture.entry->image = loaded ? picture.image : nullptr;
    }
}

void UnitResource::releasePictures()
{
    for (const LaterPicture& picture : laterPictures) {
        td::ReleaseImagePixels(*picture.image);
        // Also gives back images that a failed load took away, so the next loadPictures starts
        // with every listed entry complete.
        picture.entry->image = picture.image;
    }
}

void UnitResource::loadAnimation3(const std::string& path)
{
    file::ImageContainer* opened =
        file::FileManager::Instance()->CreateImageContainer(base::StringToWString(path, base::SE_UTF8));
    if (opened == nullptr) {
        // Without its folder the resource has no group at all.
        base::RecordMiss(base::MissKind::Group, name);
        return;
    }
    // The old container goes only after the new one has opened, so a failed open leaves the
    // resource as it was.
    delete container;
    container = opened;
    loadAnimation(container, L"");
}

const std::vector<TDFrameEntry*>* UnitResource::getGroup(const std::string& group) const
{
    const auto found = groups.find(group);
    if (found == groups.end()) {
        base::RecordMiss(base::MissKind::Group,
                         name + L" group \"" + base::StringToWString(group, base::SE_UTF8) + L"\"");
        return nullptr;
    }
    return &found->second;
}

const std::vector<TDFrameEntry*>* UnitResource::getGroup(GroupIndex group) const
{
    // The index is not checked against kGroupCount, so callers must stay with the enum's values.
    // The slots are null only while loadAnimation has not run, as after a folder that could not be
    // opened.
    const std::vector<TDFrameEntry*>* entries = groupAt[group];
    // Missing: the named lookup tells the miss recorder.
    return entries != nullptr ? entries : getGroup(kGroupNames[group]);
}

TDFrameEntry* UnitResource::getLayer(const std::wstring& layerName, const std::string& group) const
{
    const std::vector<TDFrameEntry*>* entries = getGroup(group);
    if (entries == nullptr)
        return nullptr;
    for (TDFrameEntry* entry : *entries) {
        if (entry->name == layerName)
            return entry;
    }
    base::RecordMiss(base::MissKind::Layer, name + L"/" + layerName);
    return nullptr;
}
