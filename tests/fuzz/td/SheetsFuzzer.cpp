// The game's data readers: the first byte picks the reader, the rest is the
// file. A data sheet turned into unit elements, the strings table with a
// lookup of every key, a name/value list from XML, or number scans.
#include "FuzzSupport.h"

#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "td/data/CSVXMLAdaptor.h"
#include "td/data/LocalStrings.h"
#include "td/data/ScanNumber.h"
#include "td/data/TDAttributes.h"

#include <string>
#include <tinyxml2.h>

namespace {

enum EReader
{
    kSheet = 0,
    kStrings,
    kAttributes,
    kNumbers,
    kReaderCount,
};

const char kSheetFile[] = "td/sheet.csv";
const wchar_t kStringsFile[] = L"td/table.csv";
// Keys looked up per input; the table itself is read whole.
const int kMaxLookups = 64;

unsigned CountElements(const tinyxml2::XMLElement* element)
{
    unsigned count = 0;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        count += 1 + CountElements(child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % kReaderCount) {
    case kSheet: {
        if (!fuzz_support::WriteFile(kSheetFile, data + 1, size - 1))
            return 0;
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* sheet = document.NewElement("sheet");
        document.InsertEndChild(sheet);
        CSVXMLAdaptor().loadFileElement(kSheetFile, sheet, &document);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        fuzz_support::Keep(CountElements(sheet) + unsigned(printer.CStrSize()));
        break;
    }
    case kStrings: {
        if (!fuzz_support::WriteFile(base::WStringToString(kStringsFile, base::SE_UTF8), data + 1, size - 1))
            return 0;
        LocalStrings strings;
        strings.parseFile(kStringsFile);
        // Every key of the file, as the game asks for it.
        base::basic_val_chain<char> lines(text, '\n', true);
        std::string line;
        unsigned sum = 0;
        for (int i = 0; i < kMaxLookups && lines.get(&line); ++i) {
            const std::string key = line.substr(0, line.find(';'));
            sum += unsigned(strings.getString(base::StringToWString(key, base::SE_UTF8)).size());
        }
        fuzz_support::Keep(sum);
        break;
    }
    case kAttributes: {
        tinyxml2::XMLDocument document;
        if (document.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
            return 0;
        const TDAttributes attributes(document.RootElement());
        float sum = 0.0f;
        if (const tinyxml2::XMLElement* root = document.RootElement())
            for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
                if (const char* name = e->Attribute("name"))
                    sum += attributes.getFloat(name);
        fuzz_support::Keep(unsigned(sum == sum));
        break;
    }
    case kNumbers: {
        int i = 0;
        float f = 0.0f;
        fuzz_support::Keep(unsigned(td::ScanInt(text.c_str(), i)) + unsigned(td::ScanFloat(text.c_str(), f)) +
                           unsigned(i));
        break;
    }
    }
    return 0;
}
