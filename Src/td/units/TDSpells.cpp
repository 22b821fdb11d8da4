#include "td/units/TDSpells.h"

#include "td/data/GameImage.h"
#include "td/data/ScanNumber.h"

#include "base/Owned.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileUtils.h"
#include "render/Image.h"

const wchar_t* const TDSpells::kSpellsSheet = L"td/spells_sheet.csv";

namespace {

typedef base::basic_val_chain<char> Chain;

const char* const kSkipMarker = "#";

// The leading whole number of a field, as atoi reads it; 0 without one.
int ReadInt(const std::string& text)
{
    int value = 0;
    td::ScanInt(text.c_str(), value);
    return value;
}

render::Image* ImageOf(const std::string& path)
{
    return td::GetImage(base::StringToWString(path, base::SE_UTF8), nullptr);
}

} // namespace

TDSpellProto::~TDSpellProto()
{
    delete image;
    delete cooldownImage;
}

TDSpells::TDSpells()
{
    parse(file::GetFileAsString(kSpellsSheet, nullptr));
}

TDSpells::~TDSpells()
{
    base::DeleteAll(spells);
}

void TDSpells::parse(const std::string& text)
{
    // Carried from row to row: a row without them takes the last ones read.
    int protoId = 0;
    int spellIndex = 0;
    Chain lines(text, '\n');
    std::string line;
    while (lines.get(&line)) {
        // One carriage return before the line feed goes: a sheet saved with
        // CR LF line ends must not give image paths ending in one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Chain::trim(line);
        if (line.empty())
            continue;
        Chain fields(line, ';');
        std::string marker;
        std::string id;
        std::string imagePath;
        std::string cooldownImagePath;
        std::string index;
        fields.get(&marker);
        if (fields.get(&id))
            protoId = ReadInt(id);
        fields.get(&imagePath);
        fields.get(&cooldownImagePath);
        if (fields.get(&index))
            spellIndex = ReadInt(index);
        if (marker == kSkipMarker)
            continue;
        TDSpellProto* spell = new TDSpellProto;
        spell->imagePath = imagePath;
        spell->cooldownImagePath = cooldownImagePath;
        spell->protoId = protoId;
        spell->spellIndex = spellIndex;
        spell->image = ImageOf(imagePath);
        spell->cooldownImage = ImageOf(cooldownImagePath);
        spells.push_back(spell);
    }
}

TDSpellProto* TDSpells::getSpell(int spellIndex) const
{
    for (TDSpellProto* spell : spells)
        if (spell->spellIndex == spellIndex)
            return spell;
    return nullptr;
}
