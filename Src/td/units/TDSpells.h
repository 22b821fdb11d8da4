#pragma once
// The spells a level offers, from the spells sheet: for each spell the unit
// prototype that says what it does, its button's pictures and its number,
// which picks the head-up display's slot and the sound played on casting.
// The map owns one list for its whole life.
//
// Sheet rows: marker;prototype id;button image;cooldown image;spell index,
// fields trimmed, empty ones kept. A row marked "#" is left out. A row too
// short to have the id or the index takes it from the row before, left out
// or not (0 before the first row).
#include <string>
#include <vector>

namespace render {
class Image;
}

class TDSpellProto
{
public:
    TDSpellProto() = default;
    // Deletes both images.
    ~TDSpellProto();
    TDSpellProto(const TDSpellProto&) = delete;
    TDSpellProto& operator=(const TDSpellProto&) = delete;

    std::string imagePath;
    // Shown while the spell cools down and when it cannot be used.
    std::string cooldownImagePath;
    int protoId = 0;
    int spellIndex = 0;
    // Owned; null when the picture cannot be made.
    render::Image* image = nullptr;
    render::Image* cooldownImage = nullptr;
};

class TDSpells
{
public:
    static const wchar_t* const kSpellsSheet;

    // Reads kSpellsSheet; a missing sheet gives no spells.
    TDSpells();
    ~TDSpells();
    TDSpells(const TDSpells&) = delete;
    TDSpells& operator=(const TDSpells&) = delete;

    // The rows of a sheet's text, appended in file order.
    void parse(const std::string& text);
    // The first spell of that index, or null.
    TDSpellProto* getSpell(int spellIndex) const;

    // Owned, in file order.
    std::vector<TDSpellProto*> spells;
};
