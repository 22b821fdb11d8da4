#include "file/PsdFile.h"

#include "App/Application.h"
#include "base/Log.h"
#include "base/MemoryStream.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileContainer.h"
#include "file/Path.h"

#include <memory>
#include <new>

namespace file {

namespace {

const wchar_t kBoxMarker[] = L"|box";
const wchar_t kCenterMarker[] = L"|center";

} // namespace

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent)
{
    const psd_status rc = mParent ? LoadThroughParent() : LoadFromPath();
    if (rc != PSD_STATUS_OK) {
        mDocument = nullptr;
        LOG_LINE(L"PSD file %s cannot be read (%s); it holds no images") % mName % PsdStatusText(rc);
    }
    ReadLayers();
}

psd_status PsdFile::LoadFromPath()
{
    // The path goes to the reader as UTF-8, so non-ASCII paths open too.
    return psd_image_load(&mDocument, base::WStringToString(mName, base::SE_UTF8).c_str());
}

psd_status PsdFile::LoadThroughParent()
{
    // Through the container that found the file, so that a PSD file inside
    // a mounted pack is read from the pack.
    std::unique_ptr<base::Stream> stream(mParent->CreateStream(mName));
    if (!stream)
        return PSD_STATUS_NO_FILE;
    const unsigned size = stream->GetSize();
    if (size > kPsdMaxFileBytes)
        return PSD_STATUS_TOO_LARGE;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size > 0 ? size : 1]);
    if (!bytes)
        return PSD_STATUS_TOO_LARGE;
    if (stream->Read(bytes.get(), size) != size)
        return PSD_STATUS_NO_FILE;
    return psd_image_load_memory(&mDocument, bytes.get(), size);
}

PsdFile::~PsdFile()
{
    if (mDocument)
        psd_image_free(mDocument);
}

void PsdFile::ReadLayers()
{
    if (!mDocument)
        return;
    const float scale = app::GetApplication()->mImageScale;
    std::vector<std::wstring> groups;
    std::wstring prefix;
    // Top to bottom; the bottom layer (index 0) is deliberately not read.
    for (int i = mDocument->layer_count - 1; i >= 1; --i) {
        psd_layer_record* layer = &mDocument->layer_records[i];
        const std::wstring layerName = base::StringToWString(layer->layer_name, base::SE_ASCII);
        if (layer->layer_type == PSD_LAYER_GROUP || layer->layer_type == PSD_LAYER_GROUP_END) {
            if (layer->layer_type == PSD_LAYER_GROUP)
                groups.push_back(layerName);
            else if (!groups.empty())
                groups.pop_back(); // an end without an open group is ignored
            prefix.clear();
            for (const std::wstring& group : groups)
                prefix += group + L"/";
            continue;
        }
        const std::wstring name = prefix + layerName;
        if (mRecords.count(name) != 0) {
            LOG_LINE(L"PSD file %s: a second layer named '%s' is skipped; the first of that name is kept") % mName %
                name;
            continue; // the first layer of a name is the one kept
        }
        math::Rect<int> rect(layer->left, layer->top, layer->width, layer->height);
        bool isImage = true;
        if (name.find(kBoxMarker) != std::wstring::npos) {
            isImage = false;
        } else if (name.find(kCenterMarker) != std::wstring::npos) {
            isImage = false;
            rect = math::Rect<int>(layer->left + layer->width / 2, layer->top + layer->height / 2, 0, 0);
        }
        auto inserted = mRecords.emplace(
            name, PsdFileLayer(base::ImageInfo(name, rect, layer->opacity, i, isImage, true, scale), layer));
        mLayers.push_back(&inserted.first->second);
    }
    if (mRecords.empty())
        LOG_LINE(L"PSD file %s has no layer above its bottom one, which is not read; it holds no images") % mName;
}

base::Stream* PsdFile::CreateStream(const std::wstring& name)
{
    auto it = mRecords.find(name);
    if (it == mRecords.end() || !it->second.mLayer)
        return nullptr;
    const psd_layer_record* layer = it->second.mLayer;
    const size_t count = layer->image_data ? size_t(layer->width) * size_t(layer->height) : 0;
    base::MemoryStream* stream = new base::MemoryStream(unsigned(count * 4));
    // Each pixel as the bytes B, G, R, A, whatever the machine's byte order.
    unsigned char* out = stream->GetData();
    for (size_t p = 0; p < count; ++p) {
        const uint32_t v = layer->image_data[p];
        out[4 * p + 0] = static_cast<unsigned char>(v);
        out[4 * p + 1] = static_cast<unsigned char>(v >> 8);
        out[4 * p + 2] = static_cast<unsigned char>(v >> 16);
        out[4 * p + 3] = static_cast<unsigned char>(v >> 24);
    }
    return stream;
}

ImageFileInfo* PsdFile::CreateImageFileInfo(const std::wstring& name, const wchar_t** extensions, unsigned count,
                                            unsigned* index)
{
    auto it = mRecords.find(name);
    if (it == mRecords.end())
        return nullptr;
    // The pixels are served under the bare name: point the index at the
    // last empty extension of the list.
    if (index && extensions)
        for (unsigned i = 0; i < count; ++i)
            if (extensions[i] && extensions[i][0] == L'\0')
                *index = i;
    return new ImageFileInfo(GetFileName(name), name, this, it->second, true);
}

base::ImageInfo* PsdFile::GetImageInfo(const std::wstring& name)
{
    auto it = mRecords.find(name);
    return it == mRecords.end() ? nullptr : &it->second;
}

base::ImageInfo* PsdFile::GetImageInfoByInd(unsigned index)
{
    return index < mLayers.size() ? mLayers[index] : nullptr;
}

} // namespace file
