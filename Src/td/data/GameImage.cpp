/*
 * Makes images through the running application, either complete or as a sized shell whose texture
 * is loaded and dropped on demand. GetImageLater reads the size from the container's record,
 * LoadImagePixels borrows the texture of a temporary image, and ReleaseImagePixels removes it
 * again. The shell object stays the same throughout, so pointers to it remain valid.
 */
#include "td/data/GameImage.h"

#include "GameApplication.h"

#include "Resource/ResourceTexture.h"
#include "base/ImageInfo.h"
#include "file/ImageContainer.h"
#include "math/Truncate.h"
#include "render/Image.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace td {

render::Image* GetImage(const std::wstring& name, file::ImageContainer* container)
{
    framework::GameApplication* app = framework::GameApplication::mInstance;
    return app != nullptr ? app->GetImage(name, container) : nullptr;
}

render::Image* GetImageLater(const std::wstring& name, file::ImageContainer* container)
{
    const framework::GameApplication* app = framework::GameApplication::mInstance;
    // A null container is refused here, unlike in GetImage, because the size comes from its
    // record.
    if (app == nullptr || app->mRender == nullptr || container == nullptr)
        return nullptr;
    const base::ImageInfo* info = container->GetImageInfo(name);
    if (info == nullptr)
        return nullptr;
    render::Image* image = new render::Image;
    // The size a loaded image takes from the same record.
    image->mWidth = math::TruncToIntOrZero(info->mPixelRect.width);
    image->mHeight = math::TruncToIntOrZero(info->mPixelRect.height);
    return image;
}

bool LoadImagePixels(render::Image& image, const std::wstring& name, file::ImageContainer* container)
{
    // Only a carrier for the texture; the temporary image is deleted on every return.
    const std::unique_ptr<render::Image> loaded(GetImage(name, container));
    if (!loaded)
        return false;
    // The image takes a share of the loaded one's texture, which lets go
    // of its own.
    if (image.SetTexture(loaded->mResource) == 0)
        return true;
    // A nonzero result means failure, so whatever texture the image holds is dropped.
    ReleaseImagePixels(image);
    return false;
}

void ReleaseImagePixels(render::Image& image)
{
    // Kept aside and put back below, so the size survives whatever SetTexture does to it when
    // given no texture.
    const int width = image.mWidth;
    const int height = image.mHeight;
    image.SetTexture(resource::ResPtr<resource::ResourceTexture>());
    image.mWidth = width;
    image.mHeight = height;
}

std::vector<std::string> PngFiles(const std::vector<std::string>& folders)
{
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        // Passing an error code makes a folder that cannot be opened yield an empty range instead
        // of an exception.
        std::error_code error;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".png")
                names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so sorting makes the result repeatable. Folders "b" and
        // "a" still give all of b's files before a's.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            files.push_back(folder + "/" + name);
    }
    return files;
}

} // namespace td
