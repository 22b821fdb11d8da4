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

ImageData* ImageLoader::CreateImageData(base::Stream* stream, const wchar_t* ext, base::ImageInfo* info)
{
    if (ext == nullptr)
        return nullptr;
    std::unique_ptr<ImageData> data;
    if (info != nullptr && info->mRawPixels)
        data.reset(new ImageDataRaw(*info));
    else if (ImageDataDevil::GetFileType(ext) != ImageDataDevil::kFileUnknown)
        data.reset(new ImageDataDevil);
    else
        return nullptr;
    if (data->Init(stream, ext) != 0)
        return nullptr;
    return data.release();
}

} // namespace render
