#pragma once
// The game's way to make an image: the running application's GetImage.
// Without an application (tools, tests) there is no image, which every
// caller already handles: an entry without image draws nothing.
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Image;
}

namespace td {

// The named image of the container, or the plain path when container is
// null; owned by the caller; null when it cannot be made.
render::Image* GetImage(const std::wstring& name, file::ImageContainer* container);

// An image of the container's picture of that name whose pixels come later
// (LoadImagePixels): it has the picture's size and no texture, so it draws
// and hits nothing meanwhile. Owned by the caller; null where GetImage
// would make none (no application or renderer, no such picture).
render::Image* GetImageLater(const std::wstring& name, file::ImageContainer* container);
// Gives such an image the pixels of that picture; false when they cannot
// be loaded, and the image stays without.
bool LoadImagePixels(render::Image& image, const std::wstring& name, file::ImageContainer* container);
// Lets them go again: the image keeps its size and draws nothing. The
// texture goes with its last user.
void ReleaseImagePixels(render::Image& image);

// The PNG files lying directly in each folder (paths from the working
// folder), each folder's sorted by name, the folders in the order given;
// a missing folder gives none.
std::vector<std::string> PngFiles(const std::vector<std::string>& folders);

} // namespace td
