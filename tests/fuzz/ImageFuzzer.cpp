// Image files through DevIL as a texture decodes them: the first byte picks
// the file type, the rest is the file; a decoded image is copied into a
// buffer of its reported size with its visibility mask.
#include "FuzzSupport.h"

#include "base/BitContainer.h"
#include "base/MemoryStream.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"

#include <memory>
#include <vector>

namespace {

const wchar_t* const kExtensions[] = {L".png", L".jpg", L".tga", L".bmp", L".dds", L".gif"};
const unsigned kExtensionCount = 6;
// Larger images are decoded but not copied, to keep each input quick.
const size_t kMaxCopiedPixels = 4096 * 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const wchar_t* ext = kExtensions[data[0] % kExtensionCount];
    base::MemoryStream stream(data + 1, size - 1);
    std::unique_ptr<render::ImageData> image(render::ImageLoader::Instance()->CreateImageData(&stream, ext, nullptr));
    if (!image)
        return 0;
    const size_t pixels = image->GetMinBufferSize() / render::ImageData::kBytesPerPixel;
    if (pixels == 0 || pixels > kMaxCopiedPixels)
        return 0;
    std::vector<uint32_t> buffer(pixels);
    base::BitContainer mask(unsigned(pixels), false);
    unsigned compressed = 0;
    image->LoadData(image->GetWidth() * int(render::ImageData::kBytesPerPixel), 0, buffer.data(), mask, &compressed);
    fuzz_support::Keep(fuzz_support::Checksum(buffer.data(), buffer.size() * sizeof(uint32_t)));
    return 0;
}
