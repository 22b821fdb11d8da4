#pragma once
// A layer folder: a folder holding "layers.xml", which lists the images with
// their layout, and one image file per layer (or atlas coordinates instead).
#include "file/ImageContainer.h"

#include <map>

namespace file {

class PsdFolder : public ImageContainer
{
public:
    // Reads "<name>/layers.xml" through the parent; a folder without a
    // readable description is an empty container.
    PsdFolder(const std::wstring& name, FileContainer* parent);

    // The parent's stream of name + "/" + path.
    base::Stream* CreateStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;

    ImageFileInfo* CreateImageFileInfo(const std::wstring& name, const wchar_t** extensions, unsigned count,
                                       unsigned* index) override;
    base::ImageInfo* GetImageInfo(const std::wstring& name) override;
    base::ImageInfo* GetImageInfoByInd(unsigned index) override;
    unsigned GetImageInfoCount() override { return unsigned(mLayers.size()); }
    // These four lower-case the query (A-Z only) and compare it with the
    // names as stored.
    int GetImageList(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out,
                     bool namesOnly) override;
    int GetDirList(const std::wstring& folder, std::vector<std::wstring>& out, bool namesOnly) override;
    bool IsImageInfoExist(const std::wstring& name) override;
    bool IsDirExist(const std::wstring& folder) override;
    // Whether the image has a file under one of the texture extensions; the
    // name is taken as it is.
    bool IsImageFileExist(const std::wstring& name) override;

private:
    void ReadLayers();

    std::map<std::wstring, base::ImageInfo> mRecords;
    // In the order of the Layer elements; each name once.
    std::vector<base::ImageInfo*> mLayers;
};

} // namespace file
