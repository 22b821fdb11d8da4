/*
 * Holds what image containers have in common: a plain file lookup goes on to the derived class's
 * CreateImageFileInfo, and the absolute path is built on the parent's.
 */
#include "file/ImageContainer.h"

#include "file/FileContainer.h"
#include "file/Path.h"

#include <utility>

namespace file {

ImageFileInfo::ImageFileInfo(std::wstring name, std::wstring path, Container* container,
                             const base::ImageInfo& record, bool isPack)
    : FileInfo(std::move(name), std::move(path), container, isPack), base::ImageInfo(record)
{
}

ImageContainer::ImageContainer(const std::wstring& name, FileContainer* parent)
    : mName(RemoveBackSlashes(name)), mParent(parent)
{
}

FileInfo* ImageContainer::CreateFileInfo(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                         unsigned* index)
{
    return CreateImageFileInfo(path, extensions, count, index);
}

std::wstring ImageContainer::GetAbsolutPath()
{
    // No separator is added before the name, so the parent's path must bring its own.
    return (mParent ? mParent->GetAbsolutPath() : std::wstring()) + mName + L"/";
}

} // namespace file
