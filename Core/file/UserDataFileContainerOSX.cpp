/*
 * Turns paths given relative to a per-user root into full ones and passes them to file streams or
 * the file manager. SetCurrentFolder comes first: it works out the data folder from the
 * environment and stores mRoot with a closing "/", and the later calls simply put mRoot in front
 * of their path. A change of the environment after that does not move mRoot until SetCurrentFolder
 * runs again.
 */
#include "file/UserDataFileContainerOSX.h"

#include "base/FileStream.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace file {

namespace {

const char kXdgDataHome[] = "XDG_DATA_HOME";
const char kHome[] = "HOME";
const char kDataBelowHome[] = "/.local/share";

// The size test keeps a lone "/" from becoming empty: "/data//" gives "/data", while "/" stays
// "/".
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string DataFolderUtf8()
{
    // A relative value is passed over, because a root built from it would depend on the working
    // folder.
    const char* xdg = std::getenv(kXdgDataHome);
    if (xdg && xdg[0] == '/')
        return WithoutTrailingSlashes(xdg);
    const char* home = std::getenv(kHome);
    if (home && home[0] != '\0')
        return WithoutTrailingSlashes(home) + kDataBelowHome;
    // The account database answers when HOME is unset or empty.
    if (const passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_dir && pw->pw_dir[0] != '\0')
            return WithoutTrailingSlashes(pw->pw_dir) + kDataBelowHome;
    // No home at all: the working folder, so that the root is still absolute.
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd))
        return WithoutTrailingSlashes(cwd);
    return "/tmp";
}

} // namespace

std::wstring UserDataFileContainerOSX::GetUserDataFolder()
{
    return base::StringToWString(DataFolderUtf8(), base::SE_UTF8);
}

int UserDataFileContainerOSX::SetCurrentFolder(const std::wstring& subPath)
{
    // Joined as a path component: one "/" between the two parts.
    std::wstring sub = subPath;
    // Slashes go from both ends, so "/a/b/" below "/data" gives "/data/a/b/" with no doubled
    // separators; a subPath of slashes alone leaves the data folder itself as the root.
    while (!sub.empty() && sub.back() == L'/')
        sub.pop_back();
    size_t start = 0;
    while (start < sub.size() && sub[start] == L'/')
        ++start;
    sub.erase(0, start);
    std::wstring root = GetUserDataFolder();
    if (root != L"/")
        root += L"/";
    if (!sub.empty())
        root += sub + L"/";
    mRoot = root;
    ValidatePath(mRoot);
    return 0;
}

base::Stream* UserDataFileContainerOSX::CreateStream(const std::wstring& path)
{
    // A non-zero result becomes null here, so the caller tests the pointer and does not see the
    // error code.
    base::FileStreamCreator creator(mRoot + path, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
    base::Stream* stream = nullptr;
    return creator.CreateStream(stream) == 0 ? stream : nullptr;
}

base::StreamCreator* UserDataFileContainerOSX::CreateStreamCreator(const std::wstring& path)
{
    return new base::FileStreamCreator(mRoot + path, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
}

int UserDataFileContainerOSX::GetLocalFileList(const std::wstring& requested, const std::wstring&,
                                               const std::wstring&, bool recursive,
                                               std::vector<std::wstring>& out, bool namesOnly)
{
    // The two unnamed folder arguments play no part; only requested is put below mRoot.
    return FileManager::Instance()->GetFileList(mRoot + requested, recursive, out, namesOnly);
}

int UserDataFileContainerOSX::GetLocalDirList(const std::wstring& requested, const std::wstring&,
                                              const std::wstring&, std::vector<std::wstring>& out, bool namesOnly)
{
    return FileManager::Instance()->GetDirList(mRoot + requested, out, namesOnly);
}

bool UserDataFileContainerOSX::IsLocalFileExist(const std::wstring& path, const wchar_t** extensions,
                                                unsigned count, unsigned* index)
{
    return FileManager::Instance()->IsFileExist(mRoot + path, extensions, count, index);
}

bool UserDataFileContainerOSX::IsLocalDirExist(const std::wstring& path)
{
    return FileManager::Instance()->IsDirExist(mRoot + path);
}

} // namespace file
