// Layered PSD files: the reader over the bytes in memory (every decoded pixel
// is read), then the image container over the same bytes as a file (group
// names, markers, one pixel stream per layer).
#include "FuzzSupport.h"

#include "base/Stream.h"
#include "file/FileManager.h"
#include "file/PsdFile.h"
#include "file/PsdReader.h"

#include <memory>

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
        const base::ImageInfo* info = container.GetImageInfoByInd(i);
        if (!info)
            continue;
        std::unique_ptr<base::Stream> stream(container.CreateStream(info->mName));
        fuzz_support::Keep(fuzz_support::DrainStream(stream.get()));
        std::unique_ptr<file::ImageFileInfo> found(container.CreateImageFileInfo(info->mName, nullptr, 0, nullptr));
    }
    return 0;
}
