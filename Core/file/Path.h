#pragma once
// Taking paths apart and putting them right; nothing here touches the disk.
// Both "/" and "\" separate when a path is taken apart; the normalising
// functions turn every "\" into "/". A drive is the text up to the first ":".
#include <string>

namespace file {

// The name after the last slash without its extension; a "." at the start of
// the name does not begin an extension: "a/.profile" gives ".profile".
std::wstring GetFileName(const std::wstring& path);
// The name after the last slash, extension included.
std::wstring GetFileNameExt(const std::wstring& path);
// From the last "." to the end, "" when a slash follows it.
std::wstring GetFileExt(const std::wstring& path);
// Up to and including the first ":"; "" without one.
std::wstring GetFileDrive(const std::wstring& path);
// Up to and including the last slash; "" without one.
std::wstring GetFileDriveDir(const std::wstring& path);
// The folder part without the drive, last slash included; "" without a slash
// or when the first ":" is followed by anything but a slash.
std::wstring GetFileDir(const std::wstring& path);
// Fills each part whose pointer is not null. A drive is only recognised in a
// path that has a slash; here ".profile" is an empty name with an extension.
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* dir, std::wstring* name,
               std::wstring* ext);
// Without every trailing "/" and "\".
std::wstring RemoveBackSlashes(const std::wstring& path);
// Every "\" replaced by "/".
std::wstring FixPath(const std::wstring& path);
// Normalised, ending in exactly one "/"; "" for an empty path or slashes only.
std::wstring FixDir(const std::wstring& path);

} // namespace file
