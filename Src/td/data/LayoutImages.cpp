/*
 * Pairs the names a container lists for a folder with their image records.
 */
#include "td/data/LayoutImages.h"

#include "file/ImageContainer.h"

namespace td {

std::vector<LayoutImage> LayoutImages(file::ImageContainer& container, const std::wstring& folder, bool recursive)
{
    std::vector<std::wstring> names;
    container.GetImageList(folder, recursive, names, false);
    std::vector<LayoutImage> images;
    images.reserve(names.size());
    for (std::wstring& name : names) {
        // The lookup has to come before the push below, which moves the name out and leaves the
        // string unspecified.
        const base::ImageInfo* info = container.GetImageInfo(name);
        if (info != nullptr)
            images.push_back({std::move(name), info});
    }
    return images;
}

} // namespace td
