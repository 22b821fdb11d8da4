/*
 * Takes path strings apart and normalises them by searching for slashes, dots and colons. The
 * functions keep no state and leave their argument alone; results are new strings, or go through
 * the pointers given to SplitPath. The splitting functions share FindLastSlash, so a dot or colon
 * counts only by its position relative to the last slash. FixDir is the sum of FixPath and
 * RemoveBackSlashes plus one closing slash.
 */
#include "file/Path.h"

namespace file {

namespace {

const std::wstring::size_type npos = std::wstring::npos;

bool IsSlash(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The later of the last "/" and the last "\"; npos when there is neither.
std::wstring::size_type FindLastSlash(const std::wstring& path)
{
    return path.find_last_of(L"/\\");
}

// For a path ending in a slash this is path.size(), which substr accepts and answers with an empty
// string.
std::wstring::size_type NameStart(const std::wstring& path)
{
    const std::wstring::size_type slash = FindLastSlash(path);
    return slash == npos ? 0 : slash + 1;
}

} // namespace

std::wstring GetFileName(const std::wstring& path)
{
    const std::wstring name = path.substr(NameStart(path));
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot != npos && dot > 0)
        return name.substr(0, dot);
    return name;
}

std::wstring GetFileNameExt(const std::wstring& path)
{
    return path.substr(NameStart(path));
}

std::wstring GetFileExt(const std::wstring& path)
{
    const std::wstring::size_type dot = path.rfind(L'.');
    if (dot == npos)
        return std::wstring();
    const std::wstring::size_type slash = FindLastSlash(path);
    // The dot belongs to a folder: "a.b/c" has its dot at 1 and its slash at 3, so there is no
    // extension.
    if (slash != npos && slash > dot)
        return std::wstring();
    return path.substr(dot);
}

std::wstring GetFileDrive(const std::wstring& path)
{
    const std::wstring::size_type colon = path.find(L':');
    return colon == npos ? std::wstring() : path.substr(0, colon + 1);
}

std::wstring GetFileDriveDir(const std::wstring& path)
{
    const std::wstring::size_type slash = FindLastSlash(path);
    return slash == npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring GetFileDir(const std::wstring& path)
{
    const std::wstring::size_type slash = FindLastSlash(path);
    if (slash == npos)
        return std::wstring();
    const std::wstring::size_type colon = path.find(L':');
    std::wstring::size_type start = 0;
    if (colon != npos) {
        // In "C:x/y" the folder is relative to the drive, and the result is empty. "C:/a/b.txt"
        // passes: start is 2, the slash is at 4, and "/a/" comes back.
        if (colon + 1 < path.size() && !IsSlash(path[colon + 1]))
            return std::wstring();
        start = colon + 1;
    }
    // A ":" after the last slash leaves no folder part.
    if (start > slash)
        return std::wstring();
    return path.substr(start, slash + 1 - start);
}

void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* dir, std::wstring* name,
               std::wstring* ext)
{
    const std::wstring::size_type slash = FindLastSlash(path);
    std::wstring driveText;
    std::wstring dirText;
    std::wstring::size_type nameStart = 0;
    if (slash != npos) {
        // Unlike GetFileDir, this accepts a drive without a slash after it: "C:x/y" gives "C:" and
        // "x/".
        const std::wstring::size_type colon = path.find(L':');
        // A ":" after the last slash is part of the name, not a drive.
        const std::wstring::size_type driveEnd = (colon == npos || colon > slash) ? 0 : colon + 1;
        driveText = path.substr(0, driveEnd);
        dirText = path.substr(driveEnd, slash + 1 - driveEnd);
        nameStart = slash + 1;
    }
    std::wstring nameText;
    std::wstring extText;
    const std::wstring::size_type dot = path.rfind(L'.');
    if (dot != npos && dot >= nameStart) {
        nameText = path.substr(nameStart, dot - nameStart);
        extText = path.substr(dot);
    } else {
        nameText = path.substr(nameStart);
    }
    // The parts are complete before the first one is stored, so an output may be the very string
    // passed as path.
    if (drive != nullptr)
        *drive = driveText;
    if (dir != nullptr)
        *dir = dirText;
    if (name != nullptr)
        *name = nameText;
    if (ext != nullptr)
        *ext = extText;
}

std::wstring RemoveBackSlashes(const std::wstring& path)
{
    std::wstring::size_type end = path.size();
    while (end > 0 && IsSlash(path[end - 1]))
        --end;
    return path.substr(0, end);
}

std::wstring FixPath(const std::wstring& path)
{
    std::wstring fixed = path;
    for (wchar_t& c : fixed)
        if (c == L'\\')
            c = L'/';
    return fixed;
}

std::wstring FixDir(const std::wstring& path)
{
    std::wstring fixed = RemoveBackSlashes(FixPath(path));
    // Without this test an empty path would become "/", the root folder.
    if (fixed.empty())
        return fixed;
    fixed += L'/';
    return fixed;
}

} // namespace file
