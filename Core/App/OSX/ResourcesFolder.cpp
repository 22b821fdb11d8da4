/*
 * Finds the folder holding the program's resources, starting from where the executable lies. The
 * caller passes the executable's folder to the search, which tries the bundled place beside it
 * first and the install layout second. Paths are handled as plain text; only the executable link
 * and the folder checks touch the file system.
 */
#include "App/OSX/ResourcesFolder.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

// The install layout, relative to the install prefix (set by the build).
#ifndef TD_INSTALL_BINDIR
#define TD_INSTALL_BINDIR "bin"
#endif
#ifndef TD_INSTALL_DATADIR
#define TD_INSTALL_DATADIR "share"
#endif
#ifndef TD_DATA_FOLDER_NAME
#define TD_DATA_FOLDER_NAME "kr-pv"
#endif

namespace app {

namespace {

bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as one.
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How many folder levels a relative path has ("bin" 1, "lib/x" 2).
int Depth(const std::string& relative)
{
    // Counts names, not slashes, so doubled or trailing slashes add no level.
    int depth = 0;
    bool inName = false;
    for (const char c : relative) {
        if (c == '/') {
            inName = false;
        } else if (!inName) {
            inName = true;
            ++depth;
        }
    }
    return depth;
}

std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    // The root is its own parent: "/bin" gives "/", and so does "/".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::string GetExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator; the byte held back leaves room for it.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    buffer[n] = '\0';
    return Parent(buffer);
}

std::string BundledResourcesFolder(const std::string& executableFolder)
{
    return executableFolder + "/" + kBundledResourcesName;
}

std::string InstalledResourcesFolder(const std::string& executableFolder)
{
    const std::string dataDir = TD_INSTALL_DATADIR;
    // An absolute data folder does not depend on where the executable lies.
    if (!dataDir.empty() && dataDir[0] == '/')
        return dataDir + "/" + TD_DATA_FOLDER_NAME;
    std::string prefix = executableFolder;
    // Climbs one parent per level of the binary folder: with "bin" and "share", "/usr/bin" gives
    // "/usr", then "/usr/share/kr-pv".
    for (int i = Depth(TD_INSTALL_BINDIR); i > 0; --i)
        prefix = Parent(prefix);
    // Keeps the join below from starting with two slashes.
    if (prefix == "/")
        prefix.clear();
    return prefix + "/" + dataDir + "/" + TD_DATA_FOLDER_NAME;
}

std::string FindResourcesFolder(const std::string& executableFolder)
{
    if (executableFolder.empty())
        return std::string();
    const std::string bundled = BundledResourcesFolder(executableFolder);
    if (IsFolder(bundled))
        return bundled;
    const std::string installed = InstalledResourcesFolder(executableFolder);
    if (IsFolder(installed))
        return installed;
    // With neither folder present the bundled path is still returned, so a non-empty result does
    // not prove the folder exists.
    return bundled;
}

} // namespace app
