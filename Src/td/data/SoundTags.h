#pragma once
// Sound effects by tag: game code never names a sound file. The sound sheet
// maps each tag to a file below kSoundFolder. The interface's rows (group 0)
// make their sounds when the sheet is loaded; the levels' rows only with an
// episode (loadLevelSounds), so that the menus hold none of them. Music is
// started through here as well.
#include "base/Singletone.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Sound;

namespace r7 {

// One row of the sound sheet.
struct SoundTag
{
    SoundTag(const std::wstring& tag, const std::wstring& fileName, Sound* sound);
    ~SoundTag();
    SoundTag(const SoundTag&) = delete;
    SoundTag& operator=(const SoundTag&) = delete;

    // Compared exactly, letter case included.
    std::wstring tag;
    // Relative to kSoundFolder, extension included; a row without one is
    // never played.
    std::wstring fileName;
    // Owned; null when the row names no file, and for a level's row while
    // the level's sounds are not loaded.
    Sound* sound;
    // Played only in levels: the sheet's group is there and not 0.
    bool inLevel = false;
};

class SoundTags : public base::Singletone<SoundTags>
{
public:
    // An empty table: the level map loads the sheet.
    SoundTags();
    ~SoundTags() override;

    // The sounds must be deleted while the sound system still exists.
    std::vector<base::SingletoneBase*> GetDependedList() override;

    // Replaces the table with the rows of the sheet and makes the sounds of
    // the interface's rows; a missing sheet leaves it empty. Returns 1.
    int loadConfig(const std::wstring& path);

    // Makes the sounds of the levels' rows that have none, their files
    // decoded side by side on worker threads while `meanwhile` runs on this
    // one.
    void loadLevelSounds(const std::function<void()>& meanwhile = {});
    // Deletes the levels' rows' sounds again, but for those still playing
    // (a win sound over the way to the main menu). True when none is left.
    bool releaseLevelSounds();

    // Plays the sound of the first row that carries the tag and names a
    // file, from the start at the profile's sound volume; a level's row
    // played before its level's sounds were loaded makes its sound then. True
    // when such a row exists, also when its file could not be loaded
    // (nothing is heard).
    bool playTag(const std::wstring& tag);
    // The same for the tag the format makes of the id ("enemy%dhit" and 3:
    // "enemy3hit"). Every hit plays one, so each tag is made and its row
    // found once per format and id; the format must be a string literal.
    bool playTag(const wchar_t* format, int id);

    // Makes the file (relative to the resources folder) the only music and
    // sets the profile's music volume.
    void playMusic(const std::wstring& path);

    // In sheet order.
    const std::vector<SoundTag*>& getTags() const { return tags; }

    static const char* const kSoundFolder;
    static const wchar_t* const kSoundSheet;

private:
    void clear();
    // The sounds of the rows that have none and are inLevel as asked.
    void makeSounds(bool inLevel, const std::function<void()>& meanwhile);
    // The first row that carries the tag and names a file, or null.
    SoundTag* find(const std::wstring& tag) const;
    bool play(SoundTag* row, const std::wstring& tag);

    std::vector<SoundTag*> tags;
    // Tags made by format and id, with their rows; emptied with the table.
    struct MadeTag
    {
        std::wstring tag;
        SoundTag* row = nullptr;
    };
    std::map<std::pair<const wchar_t*, int>, MadeTag> madeTags;
};

} // namespace r7
