#pragma once
// The process-wide cache of unit resources, searched front to back by name.
// Atlases go in first (one resource per sub-folder), then the prototypes'
// own folders and images, then folders that animations name by path.
// Resources are never reloaded: a cached one is returned unchanged.
// Main thread only, no lock.
#include "base/Singletone.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDFrameEntry;
class UnitResource;

class TDResources : public base::Singletone<TDResources>
{
public:
    TDResources() = default;
    ~TDResources() override;

    // One resource per sub-folder of the atlas at path, in the atlas's
    // sorted order; an atlas that cannot be opened adds nothing.
    void parseAtlas(const std::wstring& path);
    // The same, but the pictures come later (loadPictures): the resources,
    // their entries and the images' sizes are there at once, the images
    // draw nothing until then.
    void parseAtlasLater(const std::wstring& path);
    // The pictures of an atlas parsed for later, loaded; nothing when they
    // are loaded already or the atlas was not parsed so.
    void loadPictures(const std::wstring& path);
    // Lets them go again; the resources and their entries stay.
    void releasePictures(const std::wstring& path);
    bool hasPictures(const std::wstring& path) const;
    // The resource of a prototype row, cached; null when the row names
    // neither "psd" nor "img". A row is matched on "td/" + psd when it has a
    // psd and on "td/" + img otherwise, so that rows lacking one of the two
    // never share a resource through the empty name.
    UnitResource* load(const tinyxml2::XMLElement* element);
    // The cached resource named path, or a new one from the folder at path.
    UnitResource* loadFile(const std::wstring& path);
    // The first cached resource of that name, or null.
    UnitResource* getResource(const std::wstring& name) const;
    // Null when the resource or the layer is missing.
    TDFrameEntry* getLayerFromResource(const std::wstring& resourceName, const std::wstring& layerName,
                                       const std::string& group) const;
    // Deletes every resource.
    void clear();

    // In cache order; owned.
    std::vector<UnitResource*> resources;

private:
    // An atlas parsed for later: its resources are resources[first, end).
    struct LaterAtlas
    {
        std::wstring path;
        size_t first = 0;
        size_t end = 0;
        bool loaded = false;
    };
    void parseAtlas(const std::wstring& path, bool picturesLater);
    LaterAtlas* findLater(const std::wstring& path);
    std::vector<LaterAtlas> laterAtlases;
};
