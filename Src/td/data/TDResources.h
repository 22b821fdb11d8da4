#pragma once
// The process-wide cache of unit resources, searched front to back by name.
// Atlases go in first (one resource per sub-folder), then the prototypes'
// own folders and images, then folders that animations name by path.
// Resources are never reloaded: a cached one is returned unchanged.
// Main thread only, no lock.
#include "base/Singletone.h"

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
};
