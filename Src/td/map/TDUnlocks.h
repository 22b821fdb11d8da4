#pragma once
// Towers and spells open level by level. kUnlocksFile lists, per episode and
// level, the ids that level adds; the table answers whether an id is open in
// the level being played, whether it is open at the furthest point the player
// has reached (the upgrade shop), and what the current level adds.
//
// File: lines "episode;level;id,id,...", zero-based; blanks are removed; a
// line without a level keeps the level of the line before; the id -1 opens
// everything. Lists add up through the file in file order.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class TDMap;

class TDUnlocks
{
public:
    // Reads kUnlocksFile; a missing file gives empty tables.
    explicit TDUnlocks(TDMap* map);

    // Replaces both tables by the lines of the text.
    void parse(const std::string& text);

    // Always true in hardcore.
    bool isUnlocked(int id);
    // At the profile's furthest episode and level; the mode does not matter.
    bool isUnlockedShop(int id);
    // What the current level adds: in hardcore the three hardcore ids on the
    // very first level and nothing elsewhere (the list is then left as it
    // is); otherwise the list becomes the level's own ids.
    void justUnlocked(std::vector<int>& out);

    typedef std::map<int, std::map<int, std::vector<int>>> Table;
    // Per episode and level: the ids of its line and of every line before it
    // in the file, duplicates kept.
    Table unlockedIds;
    // Per episode and level: the ids of its line alone.
    Table newIds;

    static const wchar_t* const kUnlocksFile;
    // In a list, opens every id.
    static constexpr int kEverything = -1;
    // Every line holds a copy of the running list, so a file is read up to
    // these many lines and ids (far beyond a real table).
    static constexpr int kMaxLines = 1024;
    static constexpr size_t kMaxIds = 4096;
    // Announced on the first hardcore level.
    static constexpr int kHardcoreIds[] = {36, 37, 38};

private:
    bool isUnlockedAt(int id, int episode, int level);

    TDMap* map;
};
