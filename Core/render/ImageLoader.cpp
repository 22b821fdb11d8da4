#include "render/ImageLoader.h"

#include "render/ImageDataDevil.h"
#include "render/ImageDataRaw.h"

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
    ImageData* data = nullptr;
    if (info != nullptr && info->mRawPixels)
        data = new ImageDataRaw(*info);
    else if (ImageDataDevil::GetFileType(ext) != ImageDataDevil::kFileUnknown)
        data = new ImageDataDevil;
    else
        return nullptr;
    if (data->Init(stream, ext) != 0) {
        delete data;
        return nullptr;
    }
    return data;
}

} // namespace render
