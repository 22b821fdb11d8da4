#pragma once
// Chooses the decoder for an image: raw pixels described by a record, or an
// image file by its extension.
#include "base/Singletone.h"

#include <string>

namespace base {
class Stream;
class ImageInfo;
} // namespace base

namespace render {

class ImageData;

class ImageLoader : public base::Singletone<ImageLoader>
{
public:
    ImageLoader();
    ~ImageLoader() override;

    // A new decoder, owned by the caller, that has already decoded the
    // stream; null for a null or unknown extension and for data that does
    // not decode, so that no empty image counts as loaded. A plain PNG is
    // only checked here (its header and its chunks' checksums) and decoded
    // as its rows are taken, which then fails for pixels that do not
    // inflate. A record with the
    // raw-pixels flag reads raw pixels whatever the extension. On failure
    // refusal, when given, receives why.
    ImageData* CreateImageData(base::Stream* stream, const wchar_t* ext, base::ImageInfo* info,
                               std::wstring* refusal = nullptr);
};

} // namespace render
