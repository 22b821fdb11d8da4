/*
 * Fills the mount table that file containers walk when routing a path.
 */
#include "file/FileManager.h"

namespace file {

FileManager::~FileManager()
{
    mMounts.clear();
}

void FileManager::AddMount(const std::wstring& prefix, const std::wstring& packPath)
{
    mMounts[prefix] = packPath;
}

} // namespace file
