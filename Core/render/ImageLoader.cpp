/*
 * Picks a decoder and runs its Init at once, so the caller gets null or a decoder ready for use.
 * The loader's own lifetime brackets DevIL's static set-up and release.
 */
#include "render/ImageLoader.h"

#include "render/ImageDataDevil.h"
#include "render/ImageDataRaw.h"

#include <memory>

namespace render {

ImageLoader::ImageLoader()
{
    ImageDataDevil::StaticInit();
}

ImageLoader::~ImageLoader()
{
    ImageDataDevil::StaticFree();
}

ImageData* ImageLoader::CreateImageData(base::Stream* stream, const wchar_t* ext, base::ImageInfo* info,
                                        std::wstring* refusal)
{
    std::unique_ptr<ImageData> data;
    // The raw-pixels flag is tested before the extension and so wins over it.
    if (ext != nullptr && info != nullptr && info->mRawPixels)
        data.reset(new ImageDataRaw(*info));
    else if (ext != nullptr && ImageDataDevil::GetFileType(ext) != ImageDataDevil::kFileUnknown)
        data.reset(new ImageDataDevil);
    if (!data) {
        if (refusal != nullptr)
            *refusal = L"no decoder takes its extension";
        return nullptr;
    }
    // The unique_ptr deletes a decoder that fails, so its reason is copied out first.
    if (data->Init(stream, ext) != 0) {
        if (refusal != nullptr)
            *refusal = data->GetRefusal();
        return nullptr;
    }
    return data.release();
}

} // namespace render
