/*
 * Reads a sheet line by line, turns each row into an element and hangs it into the tree at once.
 * Parents are searched among the elements placed so far, so a parent row has to come before its
 * children in the file. Rows with too few fields are kept and counted, and one log line reports
 * them at the end.
 */
#include "td/data/CSVXMLAdaptor.h"

#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileUtils.h"
#include "td/data/ScanNumber.h"

#include "base/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

namespace {

typedef base::basic_val_chain<char> Chain;

// Parent of a row that stands at the top level.
const int kNoParent = -1;

// Lines are split at the line feed alone, so Windows line ends leave this character on the last
// field.
void RemoveTrailingCR(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

// Every field counts, empty ones too: "a;;b" has three.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    Chain chain(line, ';', false);
    std::string field;
    while (chain.get(&field))
        fields.push_back(field);
    return fields;
}

// The fallback covers a missing attribute, whose text is null, as well as one that doesn't start
// with a number.
int IntAttribute(const tinyxml2::XMLElement* element, const char* name, int fallback)
{
    int value = fallback;
    if (!td::ScanInt(element->Attribute(name), value))
        return fallback;
    return value;
}

} // namespace

void CSVXMLAdaptor::loadFileElement(const std::string& path, tinyxml2::XMLElement* sheetElement,
                                    tinyxml2::XMLDocument* document)
{
    if (sheetElement == nullptr || document == nullptr)
        return;
    const std::string text = file::GetFileAsString(base::StringToWString(path, base::SE_UTF8), nullptr);

    // A line holding only a carriage return is not blank: it becomes a row.
    Chain lines(text, '\n', true);
    std::string line;
    if (!lines.get(&line)) {
        LOG_LINE(L"sheet %s is missing or empty; it adds no rows") % base::StringToWString(path, base::SE_UTF8);
        return;
    }
    RemoveTrailingCR(line);
    const std::vector<std::string> columns = SplitFields(line);

    // A truncated sheet, or one that lost a column, is read as it stands
    // and named once.
    size_t rows = 0;
    size_t shortRows = 0;
    size_t firstShort = 0;
    while (lines.get(&line)) {
        // Decimal commas; the header keeps its commas.
        std::replace(line.begin(), line.end(), ',', '.');
        RemoveTrailingCR(line);
        const std::vector<std::string> fields = SplitFields(line);
        ++rows;
        // The count rises only for short rows, since && skips it for the others. Rows are numbered
        // from 1 without the header: if the third and fifth are short, firstShort stays 3.
        if (fields.size() < columns.size() && shortRows++ == 0)
            firstShort = rows;

        tinyxml2::XMLElement* row = document->NewElement("unit");
        // Fields beyond the header are dropped, and columns beyond the row's fields get no
        // attribute at all, not an empty one.
        const size_t count = std::min(fields.size(), columns.size());
        for (size_t i = 0; i < count; ++i)
            row->SetAttribute(columns[i].c_str(), fields[i].c_str());

        const int parent = IntAttribute(row, "parent", kNoParent);
        tinyxml2::XMLElement* owner = nullptr;
        if (parent != kNoParent) {
            // Only direct children are looked at, so a row whose parent is itself nested lands at
            // the top level. As top-level rows are put in front, the latest of several rows with
            // the same id is found first.
            for (tinyxml2::XMLElement* candidate = sheetElement->FirstChildElement(); candidate != nullptr;
                 candidate = candidate->NextSiblingElement()) {
                // A candidate without a readable id counts as 0, so parent 0 matches it.
                if (IntAttribute(candidate, "id", 0) == parent) {
                    owner = candidate;
                    break;
                }
            }
        }
        // Children keep file order while top-level rows are reversed: rows 1, 2, then 3 and 4 with
        // parent 1 give 2, 1 at the top, with 3, 4 below 1.
        if (owner != nullptr)
            owner->InsertEndChild(row);
        else
            sheetElement->InsertFirstChild(row);
    }
    if (shortRows > 0)
        LOG_LINE(L"sheet %s: %s of its %s rows have fewer fields than its %s columns (the first is row %s); "
                 L"their last columns read as missing") %
            base::StringToWString(path, base::SE_UTF8) % std::to_wstring(shortRows) % std::to_wstring(rows) %
            std::to_wstring(columns.size()) % std::to_wstring(firstShort);
    else if (rows == 0)
        LOG_LINE(L"sheet %s has a header and no rows") % base::StringToWString(path, base::SE_UTF8);
}
