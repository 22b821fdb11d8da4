#include "td/map/TDMap.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/ScanNumber.h"
#include "td/progress/TDProfile.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileUtils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <string>

const wchar_t* const TDMap::kSetupSheet = L"td/setup_sheet.csv";
const char* const TDMap::kTowersSheet = "td/towers_sheet.csv";
const char* const TDMap::kUnitsSheet = "td/units_sheet.csv";
const char* const TDMap::kAmmoSheet = "td/ammo_sheet.csv";

namespace {

// Episode id, normal levels, hardcore levels, unlock stars, and one unused.
constexpr int kSetupFields = 5;
// A line with this episode id is passed over (a header, say).
constexpr int kSkippedEpisodeId = -1;
constexpr float kDefaultSellRatio = 0.5f;
constexpr int kDefaultStartGems = 0;
constexpr int kHardcoreStarsPerLevel = 3;
// All episodes, for the profile's star count.
constexpr int kAllEpisodes = -1;

// The ranges of the setup sheet's fields: the game sums the level counts
// over every episode and multiplies them by the stars a level gives, far
// inside the int range. A value outside is logged and held to its range;
// an episode id outside makes the line be passed over.
struct SetupField
{
    const char* name;
    int low;
    int high;
};
constexpr int kMaxEpisodeId = 999;
constexpr int kMaxLevelsPerEpisode = 999;
constexpr int kMaxUnlockStars = 1000000;
const SetupField kSetupRanges[kSetupFields] = {
    {"episode id", kSkippedEpisodeId, kMaxEpisodeId},
    {"levels", 0, kMaxLevelsPerEpisode},
    {"hardcore levels", 0, kMaxLevelsPerEpisode},
    {"unlock stars", 0, kMaxUnlockStars},
    {"unused", INT_MIN, INT_MAX},
};

int ReadInt(const std::string& field)
{
    int value = 0;
    td::ScanInt(field.c_str(), value);
    return value;
}

} // namespace

void TDMap::loadPrototypes()
{
    tinyxml2::XMLDocument document;
    CSVXMLAdaptor* adaptor = new CSVXMLAdaptor;
    tinyxml2::XMLElement* data = document.NewElement("data");
    tinyxml2::XMLElement* towers = document.NewElement("towers");
    tinyxml2::XMLElement* units = document.NewElement("units");
    tinyxml2::XMLElement* ammo = document.NewElement("ammo");
    adaptor->loadFileElement(kTowersSheet, towers, &document);
    adaptor->loadFileElement(kUnitsSheet, units, &document);
    adaptor->loadFileElement(kAmmoSheet, ammo, &document);
    // Each in front: "data" holds ammo, units, towers.
    data->InsertFirstChild(towers);
    data->InsertFirstChild(units);
    data->InsertFirstChild(ammo);
    document.InsertFirstChild(data);
    if (dataLib == nullptr) {
        dataLib = new TDDataLib(data);
    } else {
        // Units of a running level still point at the old prototypes: the
        // level restart deletes them before anything asks again.
        dataLib->clear();
        dataLib->reloadData(data);
    }
    delete adaptor;
}

void TDMap::loadConfig()
{
    loadPrototypes();
    std::string text = file::GetFileAsString(kSetupSheet, nullptr);
    base::basic_val_chain<char>::trim(text);
    base::basic_val_chain<char> lines(text, '\n');
    std::string line;
    int lineNumber = 0;
    while (lines.get(&line)) {
        ++lineNumber;
        // Blanks go, tabs and carriage returns stay.
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        if (std::count(line.begin(), line.end(), ';') != kSetupFields - 1)
            continue;
        base::basic_val_chain<char> fields(line, ';');
        int values[kSetupFields] = {};
        std::string field;
        bool idHeld = false;
        for (int i = 0; i < kSetupFields; ++i) {
            fields.get(&field);
            const int read = ReadInt(field);
            const SetupField& range = kSetupRanges[i];
            values[i] = std::min(std::max(read, range.low), range.high);
            if (values[i] != read) {
                LOG_LINE(L"%s: line %d: the %s %d is outside %d..%d, %s") % kSetupSheet % lineNumber %
                    base::StringToWString(range.name, base::SE_UTF8) % read % range.low % range.high %
                    (i == 0 ? L"the line is passed over" : L"held to the range");
                idHeld = idHeld || i == 0;
            }
        }
        if (values[0] == kSkippedEpisodeId || idHeld)
            continue;
        TEpisodeInfo& info = episodes[values[0]];
        info.levelCount = values[1];
        info.hardcoreLevelCount = values[2];
        info.unlockStars = values[3];
    }
    sellRatio = kDefaultSellRatio;
    startGems = kDefaultStartGems;
}

int TDMap::getEpisodeCount() const
{
    return static_cast<int>(episodes.size());
}

int TDMap::getTotalLevelsCount() const
{
    // Summed wide and held to the int range: the counts are the sheet's.
    long long total = 0;
    for (int id = 0;; ++id) {
        const auto found = episodes.find(id);
        if (found == episodes.end() || id == INT_MAX)
            return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, total)));
        if (found->second.levelCount > 0)
            total += static_cast<long long>(found->second.levelCount) + found->second.hardcoreLevelCount;
    }
}

int TDMap::getEpisodeLevelsCount(int episode) const
{
    const auto found = episodes.find(episode);
    return found == episodes.end() ? -1 : found->second.levelCount;
}

int TDMap::getEpisodeHardcoreLevelsCount(int episode) const
{
    const auto found = episodes.find(episode);
    return found == episodes.end() ? -1 : found->second.hardcoreLevelCount;
}

int TDMap::getEpisodeUnlockStarsCount(int episode) const
{
    const auto found = episodes.find(episode);
    return found == episodes.end() ? -1 : found->second.unlockStars;
}

bool TDMap::isEpisodeUnlocked(int episode) const
{
    const auto found = episodes.find(episode);
    if (found == episodes.end() || found->second.levelCount <= 0)
        return false;
    const int have = profile != nullptr ? profile->getOverallStars(kAllEpisodes) : 0;
    return have >= found->second.unlockStars;
}

bool TDMap::isHardcoreLevelsUnlockedForEpisode(int episode) const
{
    const int have = profile != nullptr ? profile->getOverallStars(episode) : 0;
    return have >= static_cast<long long>(kHardcoreStarsPerLevel) * getEpisodeLevelsCount(episode);
}
