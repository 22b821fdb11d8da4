#include "td/data/LocalStrings.h"

#include "base/Log.h"
#include "base/MissRecorder.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileUtils.h"

const wchar_t* const LocalStrings::kStringsFile = L"td/strings.csv";
const wchar_t* const LocalStrings::kMissingText = L"???";

LocalStrings::LocalStrings()
{
    parseFile(kStringsFile);
}

void LocalStrings::parseFile(const std::wstring& path)
{
    typedef base::basic_val_chain<char> Chain;
    std::string text;
    // Without it every text of the game, the window title too, shows "???".
    if (!file::ReadFileAsString(path, text))
        LOG_LINE(L"strings file %s is missing or cannot be read; every text shows %s") % path %
            std::wstring(kMissingText);
    Chain lines(text, '\n', true);
    std::string line;
    // A truncated file ends in a key without its text: named once.
    unsigned withoutText = 0;
    std::string firstKey;
    while (lines.get(&line)) {
        if (line.find(';') == std::string::npos && withoutText++ == 0)
            firstKey = line;
        Chain fields(line, ';', false);
        std::string key;
        std::string value;
        fields.get(&key);
        // A line without ";" is a key with an empty text; a carriage return
        // at its end stays in the key.
        fields.get(&value);
        // After the trim, so blanks before a line's carriage return stay.
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        strings[base::StringToWString(key, base::SE_UTF8)] = base::StringToWString(value, base::SE_UTF8);
    }
    if (withoutText > 0)
        LOG_LINE(L"strings file %s: %s lines have no \";\" and no text, the first \"%s\"; the file may be cut "
                 L"short") %
            path % std::to_wstring(withoutText) % base::StringToWString(firstKey.substr(0, 40), base::SE_UTF8);
}

std::wstring LocalStrings::getString(const std::wstring& key)
{
    const auto found = strings.find(key);
    if (found == strings.end()) {
        base::RecordMiss(base::MissKind::Text, key);
        strings[key] = kMissingText;
        return kMissingText;
    }
    const std::wstring& text = found->second;
    if (text.size() < 2 || text.find(L'\\') == std::wstring::npos)
        return text;
    std::wstring expanded;
    expanded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            expanded += L'\n';
            ++i;
        } else {
            expanded += text[i];
        }
    }
    return expanded;
}
