#pragma once
// The images of a layout folder, as the game's windows, bar and scenery read
// them: each one's name in the container and its record, and the placed
// entry made from it.
#include "td/data/GameImage.h"
#include "td/data/TDFrameEntry.h"

#include "base/ImageInfo.h"

#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

namespace td {

struct LayoutImage
{
    std::wstring name;
    const base::ImageInfo* info = nullptr;
};

// The images the folder lists ("" for the top), in the container's order;
// names without a record are left out.
std::vector<LayoutImage> LayoutImages(file::ImageContainer& container, const std::wstring& folder,
                                      bool recursive = false);

// An entry at the image's layout rectangle with its draw order; with
// withImage it also holds the picture, owned.
template <class Entry = TDFrameEntry>
Entry* NewLayoutEntry(file::ImageContainer& container, const LayoutImage& image, bool withImage)
{
    Entry* entry = new Entry;
    entry->rect = image.info->mPixelRect;
    entry->order = image.info->mIndex;
    if (withImage) {
        entry->image = GetImage(image.name, &container);
        entry->ownsImage = true;
    }
    return entry;
}

} // namespace td
