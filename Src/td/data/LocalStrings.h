#pragma once
// The table of every text the game shows, by text key, from "td/strings.csv"
// (lines "key;text", no header). Loaded once when the singleton is made.
#include "base/Singletone.h"

#include <map>
#include <string>

class LocalStrings : public base::Singletone<LocalStrings>
{
public:
    // Loads kStringsFile.
    LocalStrings();

    // Adds every line of the file, replacing the texts of keys held already;
    // a missing file adds nothing.
    void parseFile(const std::wstring& path);

    // The key's text with each backslash-n turned into a line feed; "???"
    // for a key the table lacks, which is then kept under that key.
    std::wstring getString(const std::wstring& key);

    static const wchar_t* const kStringsFile;
    static const wchar_t* const kMissingText;

private:
    // UTF-16 code units, converted from the file's UTF-8; line breaks stay
    // escaped until lookup.
    std::map<std::wstring, std::wstring> strings;
};
