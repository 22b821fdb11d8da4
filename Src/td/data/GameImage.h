#pragma once
// The game's way to make an image: the running application's GetImage.
// Without an application (tools, tests) there is no image, which every
// caller already handles: an entry without image draws nothing.
#include <string>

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

} // namespace td
