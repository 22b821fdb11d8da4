#pragma once
// Folder creation and whole-file reading through the file manager, so that a
// file may come from a mounted pack as well as from a loose file.
#include <memory>
#include <string>

namespace base {
class Stream;
}

namespace file {

// Creates the folder and every missing parent, from the top down; 0 when it
// exists afterwards, else the failing creation's result (folders made before
// the failure stay).
int ValidatePath(const std::wstring& path);

// A fresh stream on the data file at path, found through the file manager
// exactly as named; null when it is missing or cannot be opened.
std::unique_ptr<base::Stream> OpenDataStream(const std::wstring& path);

// The whole file as bytes, without a leading UTF-8 byte-order mark (bom is
// then set) and up to its first zero byte; "" when it cannot be read.
std::string GetFileAsString(const std::wstring& path, bool* bom);
// The same into text; false (text empty) when the file is missing or cannot
// be read, which an empty file is not.
bool ReadFileAsString(const std::wstring& path, std::string& text, bool* bom = nullptr);

} // namespace file
