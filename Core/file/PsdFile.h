#pragma once
// A layered PSD file as an image container: every layer is an image named
// after its groups and itself ("Group/Sub/Layer"), with its decoded pixels
// served as raw 32-bit streams. Layers whose full name holds "|box" or
// "|center" are markers (a rectangle, a point) rather than images.
#include "file/ImageContainer.h"
#include "file/PsdReader.h"

#include <map>

namespace file {

class PsdFileLayer : public base::ImageInfo
{
public:
    PsdFileLayer() = default;
    PsdFileLayer(const base::ImageInfo& info, psd_layer_record* layer) : base::ImageInfo(info), mLayer(layer) {}

    // Owned by the document.
    psd_layer_record* mLayer = nullptr;
};

class PsdFile : public ImageContainer
{
public:
    // Reads the whole file at the path, through the parent (the file manager
    // opens it relative to the working directory), or straight from the
    // local file system without one. A file that fails to load gives an
    // empty container.
    PsdFile(const std::wstring& path, FileContainer* parent);
    ~PsdFile() override;

    // A memory stream with a copy of the layer's pixels, width x height x 4
    // bytes in the order B, G, R, A; null when there is no such image.
    base::Stream* CreateStream(const std::wstring& name) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring&) override { return nullptr; }

    ImageFileInfo* CreateImageFileInfo(const std::wstring& name, const wchar_t** extensions, unsigned count,
                                       unsigned* index) override;
    base::ImageInfo* GetImageInfo(const std::wstring& name) override;
    base::ImageInfo* GetImageInfoByInd(unsigned index) override;
    unsigned GetImageInfoCount() override { return unsigned(mLayers.size()); }
    // A PSD container is reached by name only: nothing is listed.
    int GetImageList(const std::wstring&, bool, std::vector<std::wstring>&, bool) override { return 0; }
    int GetDirList(const std::wstring&, std::vector<std::wstring>&, bool) override { return 0; }
    bool IsImageInfoExist(const std::wstring&) override { return false; }
    bool IsImageFileExist(const std::wstring&) override { return false; }
    bool IsDirExist(const std::wstring&) override { return false; }

private:
    psd_status LoadFromPath();
    psd_status LoadThroughParent();
    void ReadLayers();

    psd_context* mDocument = nullptr;
    std::map<std::wstring, PsdFileLayer> mRecords;
    // In reading order, top layer first; each name once.
    std::vector<PsdFileLayer*> mLayers;
};

} // namespace file
