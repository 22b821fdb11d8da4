// What profiles.xml may hold: every number of every profile, with the range
// the game adds and multiplies it in without overflow, and the names as the
// name input allows them. A value outside is held to its range in the
// document and logged, so that the next save writes the file mended.
#include "td/progress/TDProfile.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "file/Profiles.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The ranges, per element and attribute. Indices and counts of episodes and
// levels stay far below what the setup sheet can name; a level's score
// parts are summed into "high" and a result's crystals added to the
// crystals held, each well inside the int range.
struct Range
{
    const char* element;   // child of the profile; null: the profile itself
    const char* attribute; // null with prefix: every attribute that starts with it
    long long low;
    long long high;
    const char* prefix = nullptr;
};

constexpr long long kMaxIndex = 9999;
constexpr long long kModes = 3;

const Range kRanges[] = {
    {nullptr, "version", 0, TDProfile::kLayoutVersion},
    {nullptr, "lastEpisode", 0, kMaxIndex},
    {"level", "n", 0, kMaxIndex},
    {"level", "episode", 0, kMaxIndex},
    {"level", "mode", 0, kModes},
    {"level", "combo", 0, TDProfile::kMaxScore},
    {"level", "kills", 0, TDProfile::kMaxScore},
    {"level", "healthBonus", 0, TDProfile::kMaxScore},
    {"level", "gems", 0, TDProfile::kMaxScore},
    {"level", "high", 0, 2 * TDProfile::kMaxScore},
    {"level", "stars", 0, TDProfile::kMaxStars},
    {"gems", "amount", 0, TDProfile::kMaxCrystals},
    {"upgrade", "id", INT_MIN, INT_MAX},
    {"upgrade", "level", TDProfile::kUnknownUpgrade, TDProfile::kMaxUpgradeLevel},
    {"episodeVisited", nullptr, 0, kMaxIndex, "episode"},
    {"mode", "v", 0, kModes},
    {"spot", "episode", 0, kMaxIndex},
    {"spot", "level", 0, kMaxIndex},
    {"spot", "mode", 0, kModes},
    {"step", "id", INT_MIN, INT_MAX},
    {"step", "state", 0, 2},
    {"param", "v", 0, TDProfile::kMaxScore},
};
// Volumes, 0 to 1; one that is not a number is the default, full volume.
const char* const kVolumeElements[] = {"sound", "music"};
const char kVolumeFormat[] = "%.6f";

// Damage in a hostile file can be endless: the first lines name it, the
// count says the rest.
constexpr unsigned kMaxLoggedMends = 20;

struct Mender
{
    std::wstring file;
    unsigned mended = 0;

    void log(const std::wstring& where, const std::wstring& what)
    {
        if (++mended <= kMaxLoggedMends)
            LOG_LINE(L"%s: %s: %s") % file % where % what;
    }
};

std::wstring Wide(const char* text)
{
    return base::StringToWString(text != nullptr ? text : "", base::SE_UTF8);
}

std::wstring Where(const tinyxml2::XMLElement* profile, const tinyxml2::XMLElement* e, const char* attribute)
{
    std::wstring where = L"profile \"" + Wide(profile->Attribute(file::Profiles::sProfileName)) + L"\"";
    if (e != profile)
        where += L" " + Wide(e->Name());
    return where + L" " + Wide(attribute);
}

// Cuts a shown text short: a damaged value can be megabytes.
std::wstring Shown(const char* text)
{
    if (text == nullptr)
        return std::wstring();
    const size_t kShown = 24;
    const std::string s(text, strnlen(text, kShown + 1));
    return Wide(s.size() > kShown ? (s.substr(0, kShown) + "...").c_str() : s.c_str());
}

void HoldInt(Mender& mender, const tinyxml2::XMLElement* profile, tinyxml2::XMLElement* e, const char* attribute,
             long long low, long long high)
{
    const char* text = e->Attribute(attribute);
    int64_t value = 0;
    // Text that is no number reads as 0 and is left as it is.
    if (text == nullptr || e->QueryInt64Attribute(attribute, &value) != tinyxml2::XML_SUCCESS)
        return;
    if (value >= low && value <= high)
        return;
    const long long held = value < low ? low : high;
    mender.log(Where(profile, e, attribute), Shown(text) + L" is outside " + std::to_wstring(low) + L".." +
                                                 std::to_wstring(high) + L", held to " + std::to_wstring(held));
    e->SetAttribute(attribute, static_cast<int64_t>(held));
}

void HoldVolume(Mender& mender, const tinyxml2::XMLElement* profile, tinyxml2::XMLElement* e)
{
    const char* text = e->Attribute("v");
    float value = 0.0f;
    if (text == nullptr || e->QueryFloatAttribute("v", &value) != tinyxml2::XML_SUCCESS)
        return;
    if (value >= 0.0f && value <= 1.0f)
        return;
    const float held = std::isnan(value) ? 1.0f : (value < 0.0f ? 0.0f : 1.0f);
    char heldText[32];
    std::snprintf(heldText, sizeof heldText, kVolumeFormat, held);
    mender.log(Where(profile, e, "v"), Shown(text) + L" is outside 0..1, held to " + Wide(heldText));
    e->SetAttribute("v", heldText);
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void HoldElement(Mender& mender, const tinyxml2::XMLElement* profile, tinyxml2::XMLElement* e)
{
    const bool isProfile = e == profile;
    for (const Range& range : kRanges) {
        if (isProfile ? range.element != nullptr : (range.element == nullptr || std::strcmp(range.element, e->Name())))
            continue;
        if (range.attribute != nullptr) {
            HoldInt(mender, profile, e, range.attribute, range.low, range.high);
            continue;
        }
        // Attribute names are copied: holding one rewrites its value only,
        // but the walk must not depend on that.
        std::vector<std::string> names;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next())
            if (StartsWith(a->Name(), range.prefix))
                names.push_back(a->Name());
        for (const std::string& name : names)
            HoldInt(mender, profile, e, name.c_str(), range.low, range.high);
    }
    if (!isProfile)
        for (const char* volume : kVolumeElements)
            if (std::strcmp(volume, e->Name()) == 0)
                HoldVolume(mender, profile, e);
}

void HoldTree(Mender& mender, const tinyxml2::XMLElement* profile, tinyxml2::XMLElement* e)
{
    HoldElement(mender, profile, e);
    for (tinyxml2::XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
        HoldTree(mender, profile, c);
}

// The name as the name input would have let it be typed: the characters it
// takes, no more of them than it takes.
std::wstring TypableName(const std::wstring& name)
{
    std::wstring out;
    for (wchar_t c : name) {
        if (out.size() == TDProfile::kMaxNameLength)
            break;
        if (TDProfile::isNameCharacter(c))
            out += c;
    }
    return out;
}

void MendNames(Mender& mender, file::Profiles& profiles)
{
    std::set<std::wstring> taken;
    const std::wstring defaultName = profiles.GetDefaultProfileName();
    for (tinyxml2::XMLElement* e = profiles.mRoot->FirstChildElement(file::Profiles::sProfileItem); e != nullptr;
         e = e->NextSiblingElement(file::Profiles::sProfileItem)) {
        const std::wstring name = Wide(e->Attribute(file::Profiles::sProfileName));
        std::wstring mended = name == defaultName ? name : TypableName(name);
        if (mended.empty())
            mended = L"Player";
        // Two profiles of one name would hide the second for good.
        const std::wstring base = mended;
        for (unsigned n = 2; taken.count(mended) > 0; ++n) {
            const std::wstring suffix = std::to_wstring(n);
            mended = base.substr(0, TDProfile::kMaxNameLength - suffix.size()) + suffix;
        }
        taken.insert(mended);
        if (mended == name)
            continue;
        mender.log(L"profile \"" + Shown(e->Attribute(file::Profiles::sProfileName)) + L"\"",
                   L"the name is not one the name input allows, renamed \"" + mended + L"\"");
        const std::string utf8 = base::WStringToString(mended, base::SE_UTF8);
        e->SetAttribute(file::Profiles::sProfileName, utf8.c_str());
        if (e == profiles.mCurrentProfile)
            profiles.mRoot->SetAttribute(file::Profiles::sProfileCurrent, utf8.c_str());
    }
}

} // namespace

// Blanks, invisible marks and characters that are no text: a name of them
// would look empty or break the document that stores it.
bool TDProfile::isNameCharacter(wchar_t c)
{
    const unsigned u = static_cast<unsigned>(c);
    const bool blankOrControl = u <= 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0xAD || (u >= 0x2000 && u <= 0x200F) ||
                                (u >= 0x2028 && u <= 0x202F) || (u >= 0x205F && u <= 0x206F) || u == 0x3000 ||
                                u == 0xFEFF || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xFDD0 && u <= 0xFDEF) ||
                                (u & 0xFFFE) == 0xFFFE || u > 0x10FFFF;
    return !blankOrControl;
}

unsigned TDProfile::mendDocument()
{
    file::Profiles* profiles = file::Profiles::Instance();
    if (profiles->mRoot == nullptr)
        return 0;
    Mender mender;
    mender.file = profiles->GetFilePath();
    MendNames(mender, *profiles);
    for (tinyxml2::XMLElement* e = profiles->mRoot->FirstChildElement(file::Profiles::sProfileItem); e != nullptr;
         e = e->NextSiblingElement(file::Profiles::sProfileItem))
        HoldTree(mender, e, e);
    if (mender.mended > kMaxLoggedMends)
        LOG_LINE(L"%s: %u values mended in all, the first %u named above") % mender.file % mender.mended %
            kMaxLoggedMends;
    return mender.mended;
}
