/*
 * The constructor fills two tables from a semicolon-separated text, and each query then picks an
 * episode and a level and searches or copies that entry's list. The query for the level in play
 * takes the pair from the map, the shop query takes it from the map's profile, and both end in the
 * same search. No answer is kept between queries, so a change of level on the map shows in the
 * next one.
 */
#include "td/map/TDUnlocks.h"

#include "td/data/ScanNumber.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include "base/ValChain.h"
#include "file/FileUtils.h"

#include <algorithm>
#include <string>

const wchar_t* const TDUnlocks::kUnlocksFile = L"td/unlocks.csv";
constexpr int TDUnlocks::kHardcoreIds[];

namespace {

int ReadInt(const std::string& text)
{
    int value = 0;
    td::ScanInt(text.c_str(), value);
    return value;
}

} // namespace

TDUnlocks::TDUnlocks(TDMap* owner) : map(owner)
{
    parse(file::GetFileAsString(kUnlocksFile, nullptr));
}

void TDUnlocks::parse(const std::string& text)
{
    unlockedIds.clear();
    newIds.clear();
    std::vector<int> running;
    // The level of a first line without one.
    int level = 0;
    int counted = 0;
    base::basic_val_chain<char> lines(text, '\n');
    std::string line;
    while (counted < kMaxLines && lines.get(&line)) {
        // One carriage return before the line feed goes, so that a file with
        // CR LF line ends reads as with LF alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        base::basic_val_chain<char>::trim(line);
        if (line.empty())
            continue;
        ++counted;
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());

        base::basic_val_chain<char> fields(line, ';');
        std::string field;
        fields.get(&field);
        const int episode = ReadInt(field);
        if (fields.get(&field))
            level = ReadInt(field);
        std::vector<int> own;
        if (fields.get(&field)) {
            base::basic_val_chain<char> ids(field, ',', true);
            std::string piece;
            // The limit counts ids over the whole text and is tested before a piece is taken. Once
            // it is reached, later lines still get entries, with the full running list and no ids
            // of their own.
            while (running.size() < kMaxIds && ids.get(&piece)) {
                const int id = ReadInt(piece);
                own.push_back(id);
                running.push_back(id);
            }
        }
        // After "0;0;4,5" and "0;1;6", level 1 holds 4, 5, 6 here and only 6 as new. A second line
        // for the same pair replaces both entries, while the running list keeps the first line's
        // ids.
        unlockedIds[episode][level] = running;
        newIds[episode][level] = own;
    }
}

bool TDUnlocks::isUnlockedAt(int id, int episode, int level)
{
    // Indexing adds an empty list for a pair the text never gave, so such a level reads as locked
    // and the method cannot be const.
    for (int listed : unlockedIds[episode][level])
        if (listed == id || listed == kEverything)
            return true;
    return false;
}

bool TDUnlocks::isUnlocked(int id)
{
    if (map == nullptr)
        return isUnlockedAt(id, 0, 0);
    if (map->gameMode == TDMap::kHardcoreMode)
        return true;
    return isUnlockedAt(id, map->episodeIndex, map->levelIndex);
}

bool TDUnlocks::isUnlockedShop(int id)
{
    int episode = 0;
    int level = 0;
    if (map != nullptr && map->profile != nullptr)
        map->profile->getMaxEpisodeAndLevel(episode, level);
    return isUnlockedAt(id, episode, level);
}

void TDUnlocks::justUnlocked(std::vector<int>& out)
{
    const int episode = map ? map->episodeIndex : 0;
    const int level = map ? map->levelIndex : 0;
    if (map != nullptr && map->gameMode == TDMap::kHardcoreMode) {
        if (episode == 0 && level == 0)
            out.insert(out.end(), std::begin(kHardcoreIds), std::end(kHardcoreIds));
        return;
    }
    out = newIds[episode][level];
}
