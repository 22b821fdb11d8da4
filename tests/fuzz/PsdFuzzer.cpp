// Layered PSD files: the reader over the bytes in memory (every decoded pixel
// is read), then the image container over the same bytes as a file (group
// names, markers, one pixel stream per layer), each layer's stream decoded
// as raw pixels by its record, as a texture loads it.
#include "FuzzSupport.h"

#include "base/BitContainer.h"
#include "base/Stream.h"
#include "file/FileManager.h"
#include "file/PsdFile.h"
#include "file/PsdReader.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"

#include <memory>
#include <vector>

namespace {

// Larger layers are not decoded again, to keep each input quick.
const size_t kMaxDecodedPixels = 1024 * 1024;

void DecodeAsTexture(file::PsdFile& container, base::ImageInfo& info)
{
    std::unique_ptr<base::Stream> stream(container.CreateStream(info.mName));
    std::unique_ptr<render::ImageData> image(
        render::ImageLoader::Instance()->CreateImageData(stream.get(), L"", &info));
    if (!image)
        return;
    const size_t pixels = image->GetMinBufferSize() / render::ImageData::kBytesPerPixel;
    if (pixels == 0 || pixels > kMaxDecodedPixels)
        return;
    std::vector<uint32_t> buffer(pixels);
    base::BitContainer mask(unsigned(pixels), false);
    unsigned compressed = 0;
    image->LoadData(image->GetWidth() * int(render::ImageData::kBytesPerPixel), 0, buffer.data(), mask, &compressed);
    fuzz_support::Keep(fuzz_support::Checksum(buffer.data(), buffer.size() * sizeof(uint32_t)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    file::psd_context* document = nullptr;
    if (file::psd_image_load_memory(&document, data, size) == file::PSD_STATUS_OK) {
        unsigned sum = 0;
        for (int i = 0; i < document->layer_count; ++i) {
            const file::psd_layer_record& layer = document->layer_records[i];
            sum = fuzz_support::Checksum(layer.layer_name, sizeof(layer.layer_name), sum);
            if (layer.image_data)
                sum = fuzz_support::Checksum(layer.image_data,
                                             size_t(layer.width) * size_t(layer.height) * sizeof(uint32_t), sum);
        }
        fuzz_support::Keep(sum);
    }
    file::psd_image_free(document);

    if (!fuzz_support::WriteFile("input.psd", data, size))
        return 0;
    file::PsdFile container(L"input.psd", file::FileManager::Instance());
    for (unsigned i = 0; i < container.GetImageInfoCount(); ++i) {
        base::ImageInfo* info = container.GetImageInfoByInd(i);
        if (!info)
            continue;
        std::unique_ptr<base::Stream> stream(container.CreateStream(info->mName));
        fuzz_support::Keep(fuzz_support::DrainStream(stream.get()));
        std::unique_ptr<file::ImageFileInfo> found(container.CreateImageFileInfo(info->mName, nullptr, 0, nullptr));
        if (found && found->mRawPixels)
            DecodeAsTexture(container, *found);
    }
    return 0;
}
