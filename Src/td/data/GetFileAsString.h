#pragma once
// The game's own whole-file reader for its XML documents. Unlike the file
// layer's reader it keeps a UTF-8 byte-order mark: the XML parser skips it.
#include <string>

// The file's bytes up to its first zero byte; "" when the file cannot be
// found, opened or completely read.
std::string GetFileAsString(const std::wstring& path);
