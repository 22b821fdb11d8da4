/*
 * Turns XML elements into unit prototypes and hands out copies with the player's upgrades worked
 * in. The constructor reads one column after another through the small readers below, then makes
 * each child element a level of its own. getUpgraded finds a prototype in the library, copies its
 * values into a new object and lets the upgrades change only that copy, so the library's prototype
 * stays as it was read. A new column has to be added both to the constructor and to copyValues, or
 * upgraded copies will show its default.
 */
#include "td/units/TDUnitProto.h"

#include "base/Owned.h"
#include "td/CurrentGame.h"
#include "td/data/ScanNumber.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDDataLib.h"

#include <tinyxml2.h>

namespace {

// Column texts: an absent column reads like an empty one unless said
// otherwise.
const char* Text(const tinyxml2::XMLElement* element, const char* column)
{
    // Never null, since the readers build std::string from it. The text belongs to the element, so
    // anything that must outlive the document has to be copied.
    const char* text = element->Attribute(column);
    return text != nullptr ? text : "";
}

std::int32_t ReadInt(const tinyxml2::XMLElement* element, const char* column)
{
    // The scan's result is not checked: when it writes nothing, the starting 0 is the answer.
    int value = 0;
    td::ScanInt(Text(element, column), value);
    return value;
}

float ReadFloat(const tinyxml2::XMLElement* element, const char* column)
{
    float value = 0.0f;
    td::ScanFloat(Text(element, column), value);
    return value;
}

// A non-zero integer or the word "true".
bool ReadBool(const tinyxml2::XMLElement* element, const char* column)
{
    const char* text = Text(element, column);
    int value = 0;
    // The word is only compared when the text does not scan as a number, and it must match
    // exactly: "2" is true, "True" is false.
    if (td::ScanInt(text, value))
        return value != 0;
    return std::string(text) == "true";
}

std::string ReadString(const tinyxml2::XMLElement* element, const char* column)
{
    return Text(element, column);
}

// Each character shifts the value by one hex digit and adds its digit; a
// character that is no hex digit adds nothing.
std::uint32_t ReadHexColor(const tinyxml2::XMLElement* element, const char* column, std::uint32_t absent)
{
    // Asks the element directly instead of through Text, because here absent and empty differ:
    // absent gives the caller's default, empty gives 0.
    const char* text = element->Attribute(column);
    if (text == nullptr)
        return absent;
    std::uint32_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // The shift happens for every character, digit or not: "1g2" becomes 0x102. A leading '#'
        // only shifts a zero, so "#ff8000" equals "ff8000". Beyond eight characters the earliest
        // digits drop out at the top.
        value <<= 4;
        if (*c >= '0' && *c <= '9')
            value += std::uint32_t(*c - '0');
        else if (*c >= 'a' && *c <= 'f')
            value += std::uint32_t(*c - 'a' + 10);
        else if (*c >= 'A' && *c <= 'F')
            value += std::uint32_t(*c - 'A' + 10);
    }
    return value;
}

bool IsBlank(char c)
{
    // Only spaces and tabs count; a line break is kept as part of the text.
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Text made only of blanks moves begin up to end, which leaves an empty result; the begin <
    // end tests keep both loops inside the text.
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// "/"-separated, each piece trimmed, empty pieces dropped.
std::vector<std::string> ReadList(const tinyxml2::XMLElement* element, const char* column)
{
    std::vector<std::string> out;
    const std::string text = Trim(Text(element, column));
    std::size_t start = 0;
    // The test includes size() itself, so the piece after a closing slash is visited too and then
    // dropped as empty. The loop ends because the last piece moves start to size() + 1. "a / b//c"
    // gives a, b and c.
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            slash = text.size();
        const std::string piece = Trim(text.substr(start, slash - start));
        if (!piece.empty())
            out.push_back(piece);
        start = slash + 1;
    }
    return out;
}

} // namespace

// A null element leaves the members at their defaults. Levels are built with readLevels false, so
// nesting stops at one depth and a level's own children are ignored.
TDUnitProto::TDUnitProto(const tinyxml2::XMLElement* element, bool readLevels)
{
    if (element == nullptr)
        return;
    // The reading order of the columns is kept, air, aimed and rotating
    // read twice included: the last reading of air is the one that holds.
    strength = ReadFloat(element, "strength");
    cooldown = ReadFloat(element, "cooldown");
    r = ReadFloat(element, "r");
    health = ReadFloat(element, "health");
    speed = ReadFloat(element, "speed");
    parent = ReadInt(element, "parent");
    air = ReadBool(element, "air");
    rotating = ReadBool(element, "rotating");
    aimed = ReadBool(element, "aimed");
    special = ReadString(element, "special");
    haste_buff = ReadBool(element, "haste_buff");
    fire_dmg_only = ReadBool(element, "fire_dmg_only");
    explodeStr = ReadFloat(element, "explodeStr");
    explodeRadius = ReadFloat(element, "explodeRadius");
    // Read as a number, unlike the neighbouring flags, so the word "true" is not looked for.
    debufftower = ReadInt(element, "debufftower") != 0;
    poisonImmun = ReadBool(element, "poisonImmun");
    regen = ReadBool(element, "regen");
    raiseDead = ReadBool(element, "raiseDead");
    invisible = ReadBool(element, "invisible");
    invisibleArea = ReadBool(element, "invisibleArea");
    blocktower = ReadBool(element, "blocktower");
    healer = ReadBool(element, "healer");
    commander = ReadBool(element, "commander");
    summon = ReadBool(element, "summon");
    carrier = ReadBool(element, "carrier");
    straight = ReadBool(element, "straight");
    ice = ReadBool(element, "ice");
    stone = ReadBool(element, "stone");
    splash = ReadBool(element, "splash");
    firesplash = ReadBool(element, "firesplash");
    dot = ReadBool(element, "dot");
    hold = ReadBool(element, "hold");
    stun = ReadBool(element, "stun");
    air = ReadBool(element, "air");
    aimed = ReadBool(element, "aimed");
    rotating = ReadBool(element, "rotating");
    type = ReadInt(element, "type");
    // Only exactly 1 makes a flyer: the word "true" does not.
    air = ReadInt(element, "air") == 1;
    id = ReadInt(element, "id");
    require = ReadInt(element, "require");
    levelid = ReadInt(element, "levelid");
    psd = ReadString(element, "psd");
    // The shared resources are created on first use, so a prototype can be built before anything
    // else has made them.
    if (TDResources::sm_pInstance == nullptr)
        TDResources::sm_pInstance = new TDResources;
    resource = TDResources::sm_pInstance->load(element);
    tierUpdates = ReadInt(element, "tierUpdates");
    tierK = ReadFloat(element, "tierK");
    ammoid = ReadInt(element, "ammoid");
    cost = ReadFloat(element, "cost");
    tierCost = ReadFloat(element, "tierCost");
    fps = ReadFloat(element, "fps");
    onFire = ReadString(element, "onFire");
    onAmmo = ReadString(element, "onAmmo");
    onHit = ReadString(element, "onHit");
    showInvisible = ReadBool(element, "showInvisible");
    boostTower = ReadBool(element, "boostTower");
    goldIncome = ReadInt(element, "goldIncome");
    teleportEnemy = ReadBool(element, "teleportEnemy");
    addons = ReadList(element, "addons");
    stars = ReadInt(element, "stars");
    fillColor = ReadHexColor(element, "fillColor", kDefaultFillColor);
    if (!readLevels)
        return;
    // Every child element becomes a level, whatever its name, in document order. A level reads
    // only its own columns: nothing absent is filled in from the parent.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        levels.push_back(new TDUnitProto(child, false));
}

TDUnitProto::~TDUnitProto()
{
    // Only the levels are deleted. The resource is left alone, because copyValues gives the same
    // pointer to other prototypes.
    base::DeleteAll(levels);
}

// Copies everything the constructor reads except the levels. Those are owned through raw pointers,
// so sharing them would delete them twice; the target keeps whatever levels it had.
void TDUnitProto::copyValues(const TDUnitProto& other)
{
    if (this == &other)
        return;
    parent = other.parent;
    type = other.type;
    id = other.id;
    strength = other.strength;
    cooldown = other.cooldown;
    health = other.health;
    speed = other.speed;
    r = other.r;
    special = other.special;
    psd = other.psd;
    haste_buff = other.haste_buff;
    fire_dmg_only = other.fire_dmg_only;
    explodeStr = other.explodeStr;
    explodeRadius = other.explodeRadius;
    debufftower = other.debufftower;
    poisonImmun = other.poisonImmun;
    regen = other.regen;
    raiseDead = other.raiseDead;
    invisible = other.invisible;
    invisibleArea = other.invisibleArea;
    blocktower = other.blocktower;
    healer = other.healer;
    commander = other.commander;
    summon = other.summon;
    carrier = other.carrier;
    straight = other.straight;
    ice = other.ice;
    stone = other.stone;
    splash = other.splash;
    firesplash = other.firesplash;
    dot = other.dot;
    hold = other.hold;
    stun = other.stun;
    boostTower = other.boostTower;
    showInvisible = other.showInvisible;
    air = other.air;
    aimed = other.aimed;
    rotating = other.rotating;
    ammoid = other.ammoid;
    tierUpdates = other.tierUpdates;
    tierK = other.tierK;
    cost = other.cost;
    tierCost = other.tierCost;
    require = other.require;
    levelid = other.levelid;
    fps = other.fps;
    teleportEnemy = other.teleportEnemy;
    goldIncome = other.goldIncome;
    stars = other.stars;
    fillColor = other.fillColor;
    onFire = other.onFire;
    onAmmo = other.onAmmo;
    onHit = other.onHit;
    addons = other.addons;
    // The pointer is shared, not the resource duplicated, so a copy draws with the same frames as
    // its source.
    resource = other.resource;
}

// Takes the library and the upgrades from the current map; without a map the answer is null.
TDUnitProto* TDUnitProto::getUpgraded(int id)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return nullptr;
    return getUpgraded(id, map->dataLib, map->upgrades);
}

// Each call makes a new object that the caller has to delete, and it has no levels. Null when
// there is no library or it does not know the id.
TDUnitProto* TDUnitProto::getUpgraded(int id, const TDDataLib* library, TDUpgrades* upgrades)
{
    const TDUnitProto* found = library != nullptr ? library->getProto(id) : nullptr;
    if (found == nullptr)
        return nullptr;
    TDUnitProto* copy = new TDUnitProto;
    copy->copyValues(*found);
    // The upgrades work on the fresh copy, so repeated calls start from the same values and do not
    // pile up. Without upgrades the plain copy is returned.
    if (upgrades != nullptr)
        upgrades->applyToProto(copy);
    return copy;
}

// Zeroes just the three values a tower's bonus gathers and leaves all others untouched. The same
// pointer comes back, null included, so the call can be used inside an expression.
TDUnitProto* clear_proto(TDUnitProto* proto)
{
    if (proto != nullptr) {
        proto->strength = 0.0f;
        proto->cooldown = 0.0f;
        proto->r = 0.0f;
    }
    return proto;
}
