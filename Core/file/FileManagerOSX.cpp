/*
 * Carries out the local operations on the disk, with paths converted to UTF-8 on the way in and
 * names converted back on the way out. Existence tests use stat and so follow links, while
 * erasing, copying and renaming first look with lstat, so that a dangling link still counts as
 * something in the way. Listings gather bare names, sort them and then append them to the caller's
 * list. Filesystem calls are given an error code, so their failures become return values instead
 * of exceptions.
 */
#include "file/FileManagerOSX.h"

#include "base/FileStream.h"
#include "base/StringConvert.h"
#include "file/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace file {

namespace {

std::string ToUtf8(const std::wstring& path)
{
    return base::WStringToString(path, base::SE_UTF8);
}

std::wstring FromUtf8(const std::string& text)
{
    return base::StringToWString(text, base::SE_UTF8);
}

// The folder to enumerate, without trailing slashes so that entries can be
// taken relative to it; an empty folder text means the working directory.
fs::path ListingRoot(const std::wstring& requested)
{
    std::string root = ToUtf8(requested);
    // The length test keeps "/" itself: "ui//" becomes "ui", but the root folder is not reduced to
    // an empty text.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root.empty() ? fs::path(".") : fs::path(root);
}

bool StatPath(const std::wstring& path, struct stat& st)
{
    return ::stat(ToUtf8(FixPath(path)).c_str(), &st) == 0;
}

bool IsExistingFile(const std::wstring& path)
{
    struct stat st;
    // Whatever is not a folder counts as a file, devices and pipes included.
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

// Whether anything, a dangling link included, sits at the path.
bool IsAnythingAt(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Directory iteration has no defined order, so the new names are sorted; entries already in out
// keep their places. The folder text and the name are joined as they are, so requested must be
// empty or end in a slash.
void AppendSorted(std::vector<std::wstring>& names, const std::wstring& requested, bool namesOnly,
                  std::vector<std::wstring>& out)
{
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names)
        out.push_back(namesOnly ? name : requested + name);
}

} // namespace

base::Stream* FileManagerOSX::CreateStream(const std::wstring& path)
{
    base::FileStreamCreator creator(path, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
    base::Stream* stream = nullptr;
    return creator.CreateStream(stream) == 0 ? stream : nullptr;
}

base::StreamCreator* FileManagerOSX::CreateStreamCreator(const std::wstring& path)
{
    return new base::FileStreamCreator(path, FILE_ACCESS_READ, FILE_DISPOSITION_READ);
}

int FileManagerOSX::GetLocalFileList(const std::wstring& requested, const std::wstring&, const std::wstring&,
                                     bool recursive, std::vector<std::wstring>& out, bool namesOnly)
{
    const fs::path root = ListingRoot(requested);
    std::error_code ec;
    std::vector<std::wstring> names;
    if (recursive) {
        // A sub-folder that may not be read is passed over instead of ending the walk.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
        if (ec)
            return 1;
        // Only a root that cannot be opened gives 1. An error during the walk ends it, and the
        // names found so far are still appended with result 0.
        for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            // A link is listed as what it is, not as what it points to, and not descended.
            if (it->symlink_status(ec).type() == fs::file_type::directory)
                continue;
            // Names are taken relative to the root with forward slashes: under "ui", the entry
            // "ui/menu/a.png" becomes "menu/a.png".
            names.push_back(FromUtf8(it->path().lexically_relative(root).generic_string()));
        }
    } else {
        fs::directory_iterator it(root, ec);
        if (ec)
            return 1;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            const std::wstring name = FromUtf8(it->path().filename().string());
            if (!IsLocalDirExist(requested + name))
                names.push_back(name);
        }
    }
    AppendSorted(names, requested, namesOnly, out);
    return 0;
}

int FileManagerOSX::GetLocalDirList(const std::wstring& requested, const std::wstring&, const std::wstring&,
                                    std::vector<std::wstring>& out, bool namesOnly)
{
    std::error_code ec;
    fs::directory_iterator it(ListingRoot(requested), ec);
    if (ec)
        return 1;
    std::vector<std::wstring> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        // The status is that of the entry itself, so a link to a folder is not listed as a folder.
        if (it->symlink_status(ec).type() == fs::file_type::directory)
            names.push_back(FromUtf8(it->path().filename().string()));
    }
    AppendSorted(names, requested, namesOnly, out);
    return 0;
}

bool FileManagerOSX::IsLocalFileExist(const std::wstring& path, const wchar_t** extensions, unsigned count,
                                      unsigned* index)
{
    if (!extensions || count == 0)
        return IsExistingFile(path);
    // List order is priority: the first extension that gives an existing file wins. A null
    // extension stands for the bare path, and index is left alone when nothing matches.
    for (unsigned i = 0; i < count; ++i) {
        if (IsExistingFile(path + (extensions[i] ? extensions[i] : L""))) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool FileManagerOSX::IsLocalDirExist(const std::wstring& path)
{
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::wstring FileManagerOSX::GetCurrentFolder()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::wstring() : FromUtf8(cwd.string());
}

int FileManagerOSX::SetCurrentFolder(const std::wstring& path)
{
    // The working directory belongs to the whole process, so this changes where every relative
    // path leads from now on.
    return ::chdir(ToUtf8(path).c_str()) == 0 ? 0 : 1;
}

int FileManagerOSX::EraseFile(const std::wstring& path)
{
    const std::string p = ToUtf8(path);
    // remove_all does not report a missing path as an error, so absence is tested beforehand.
    // Folders go with their contents, while a link is removed without touching its target.
    if (p.empty() || !IsAnythingAt(p))
        return 1;
    std::error_code ec;
    fs::remove_all(p, ec);
    return ec ? 1 : 0;
}

// Works in two ways. A file replacing an existing file, when allowed, goes through a temporary
// file; everything else, folders included, needs a free target whatever failIfExists says.
int FileManagerOSX::CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists)
{
    const std::string from = ToUtf8(source);
    const std::string to = ToUtf8(target);
    std::error_code ec;
    if (!failIfExists && IsLocalFileExist(source, nullptr, 0, nullptr) &&
        IsLocalFileExist(target, nullptr, 0, nullptr)) {
        // Copy beside the target and rename it over: the old file stays
        // whole until the new one is complete.
        std::string temp = to + ".copy-XXXXXX";
        // mkstemp replaces the six X with a unique ending and creates the file, which is why the
        // copy below must be allowed to overwrite. Being in the target's folder keeps the rename
        // on one file system.
        const int fd = ::mkstemp(&temp[0]);
        if (fd < 0)
            return 1;
        ::close(fd);
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
        // Until the rename succeeds the target is unchanged, so on failure only the temporary file
        // has to go.
        if (ec || std::rename(temp.c_str(), to.c_str()) != 0) {
            ::unlink(temp.c_str());
            return 1;
        }
        return 0;
    }
    if (from.empty() || to.empty() || IsAnythingAt(to) || !IsAnythingAt(from))
        return 1;
    // Folders are copied with all their levels, and links are copied as links instead of the files
    // they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        // The test above found nothing at the target, so what is removed here is what this copy
        // made.
        fs::remove_all(to, ignored); // no half-made target is left behind
        return 1;
    }
    return 0;
}

int FileManagerOSX::RenameFile(const std::wstring& source, const std::wstring& target)
{
    const std::string from = ToUtf8(source);
    const std::string to = ToUtf8(target);
    // The target is tested first because rename would silently replace an existing file.
    if (from.empty() || to.empty() || IsAnythingAt(to) || !IsAnythingAt(from))
        return 1;
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    // EXDEV means the two paths lie on different file systems, where rename cannot work; only then
    // is the move done as copy and erase.
    if (errno != EXDEV)
        return 1;
    const int rc = CopyFile(source, target, true);
    // The source is erased only after a complete copy. If erasing fails the result is 1 and the
    // new target stays.
    return rc != 0 ? rc : EraseFile(source);
}

int FileManagerOSX::CreateFolder(const std::wstring& path)
{
    const std::string p = ToUtf8(path);
    if (p.empty())
        return 1;
    std::error_code ec;
    // Missing parents are made too: "a/b/c" creates "a" and "a/b" on the way.
    fs::create_directories(p, ec);
    if (ec)
        return 1;
    // create_directories returns false for a folder that was already there, so success is judged
    // by what now sits at the path.
    return fs::is_directory(p, ec) ? 0 : 1;
}

} // namespace file
