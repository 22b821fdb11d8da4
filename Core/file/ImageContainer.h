#pragma once
// A named set of images with their layout, read once when it is opened: a
// layer folder (PsdFolder) or a layered PSD file (PsdFile). Image names are
// paths inside the container, "/" between folders, without file extensions.
#include "base/ImageInfo.h"
#include "file/Container.h"
#include "file/FileInfo.h"

#include <string>
#include <vector>

namespace file {

class FileContainer;

// A found image: where to open it, and a copy of its record.
class ImageFileInfo : public FileInfo, public base::ImageInfo
{
public:
    ImageFileInfo(std::wstring name, std::wstring path, Container* container, const base::ImageInfo& record,
                  bool isPack);
};

class ImageContainer : public Container
{
public:
    // name: the path inside the parent; trailing slashes are dropped.
    ImageContainer(const std::wstring& name, FileContainer* parent);
    ImageContainer(const ImageContainer&) = delete;
    ImageContainer& operator=(const ImageContainer&) = delete;

    // Forwards to CreateImageFileInfo.
    FileInfo* CreateFileInfo(const std::wstring& path, const wchar_t** extensions, unsigned count,
                             unsigned* index) override;
    // The parent's path, the name and "/".
    std::wstring GetAbsolutPath() override;

    // A handle of the named image with a copy of its record; null when there
    // is no such image. The caller owns it.
    virtual ImageFileInfo* CreateImageFileInfo(const std::wstring& name, const wchar_t** extensions, unsigned count,
                                               unsigned* index) = 0;
    // Owned by the container; null when missing. Exact, case-sensitive.
    virtual base::ImageInfo* GetImageInfo(const std::wstring& name) = 0;
    // Position in the layer order; null past its end.
    virtual base::ImageInfo* GetImageInfoByInd(unsigned index) = 0;
    virtual unsigned GetImageInfoCount() = 0;
    // Append to out, never clearing it; both return 0.
    virtual int GetImageList(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out,
                             bool namesOnly) = 0;
    virtual int GetDirList(const std::wstring& folder, std::vector<std::wstring>& out, bool namesOnly) = 0;
    virtual bool IsImageInfoExist(const std::wstring& name) = 0;
    virtual bool IsImageFileExist(const std::wstring& name) = 0;
    virtual bool IsDirExist(const std::wstring& folder) = 0;

    const std::wstring& GetName() const { return mName; }
    FileContainer* GetParent() const { return mParent; }

protected:
    std::wstring mName;
    FileContainer* mParent;
};

} // namespace file
