#pragma once
// The managed resource behind every image: a GPU texture made from an image
// file, or from one image of an image container, or, for an image that
// lives in an atlas, a link to the atlas's own texture resource.
//
// Plain files are named by their path without extension and found through
// the texture extension list; container images by the container's absolute
// path followed by the image name.
#include "Resource/ResPtr.h"
#include "Resource/Resource.h"
#include "base/ImageInfo.h"

#include <string>

namespace file {
class FileInfo;
class ImageContainer;
} // namespace file

namespace render {
class Render;
class Texture;
} // namespace render

namespace resource {

class ResourceTexture : public Resource, public base::ImageInfo
{
public:
    static constexpr unsigned kExtCount = 6;

    ResourceTexture() = default;
    // Releases the atlas link; the texture went with the unload.
    ~ResourceTexture() override = default;

    ZUResultEnum InitTexture(render::Render* render);
    ZUResultEnum SetImageContainer(file::ImageContainer* container, const std::wstring& name);

    // "", ".dds", ".jpg", ".gif", ".png", ".tga", tried in this order.
    static const wchar_t** GetExtStrs();
    static unsigned GetExtCount() { return kExtCount; }

    ZUResultEnum RemoveFromManager() override;
    // 1 for a missing or undecodable image, an atlas link that leads back to
    // a resource still loading, or no renderer.
    ZUResultEnum DoLoad() override;
    // Deletes the texture (once no recorded frame still draws with it).
    ZUResultEnum DoUnLoad() override;

    // The atlas texture resource when this image lives in an atlas.
    ResPtr<ResourceTexture> mAtlas;
    render::Render* mRender = nullptr;
    // Owned; null until loaded, and always for an atlas member.
    render::Texture* mTexture = nullptr;
    // Not owned; null for a plain image file.
    file::ImageContainer* mContainer = nullptr;
    std::wstring mImageName;

private:
    ZUResultEnum LoadAtlas();
    // Decodes the found file into a new texture; deletes the file info.
    ZUResultEnum Decode(file::FileInfo* info, unsigned extIndex, base::ImageInfo* record);
    // One log line: this image was not loaded, and why.
    void LogRefusedImage(const std::wstring& reason) const;

    // Set while DoLoad runs, so an atlas chain that comes back fails.
    bool mLoading = false;
};

} // namespace resource
