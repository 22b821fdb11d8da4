#include "td/data/SoundTags.h"

#include "base/MissRecorder.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "sound/AudioDevice.h"
#include "sound/SampleDecodeAhead.h"
#include "sound/SoundSystem.h"
#include "td/CurrentGame.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include <algorithm>
#include <cwchar>
#include <set>

namespace r7 {

namespace {

typedef base::basic_val_chain<char> Chain;

// The volume (field 3) is part of the sheet but never changes how a tag
// plays; the group (field 4) tells when its sound is made.
enum ESheetField
{
    FIELD_TAG = 0,
    FIELD_FILE = 1,
    FIELD_GROUP = 3,
};

// The interface's group: its sounds play in the menus. A row without a group
// is taken for one of them, so that it is made at once, as it always was.
const char* const kInterfaceGroup = "0";

const char kCommentMark = '#';
// Without a map the game has not started: full volume.
const float kDefaultVolume = 1.0f;
// Room for a tag made from a format and an id.
constexpr int kMadeTagSize = 64;

// The row's file from the working folder.
std::string SoundPath(const SoundTag& row)
{
    return SoundTags::kSoundFolder + base::WStringToString(row.fileName, base::SE_UTF8);
}

TDProfile* MapProfile()
{
    TDMap* map = td::CurrentMap();
    return map != nullptr ? map->profile : nullptr;
}

} // namespace

const char* const SoundTags::kSoundFolder = "td/data/sound/";
const wchar_t* const SoundTags::kSoundSheet = L"td/sounds_sheet.csv";

SoundTag::SoundTag(const std::wstring& tag_, const std::wstring& fileName_, Sound* sound_)
    : tag(tag_),
      fileName(fileName_),
      sound(sound_)
{
}

SoundTag::~SoundTag()
{
    delete sound;
}

SoundTags::SoundTags() = default;

SoundTags::~SoundTags()
{
    clear();
}

std::vector<base::SingletoneBase*> SoundTags::GetDependedList()
{
    // Without a sound system no sound was ever made.
    if (SoundSystem::sm_pInstance == nullptr)
        return {};
    return {SoundSystem::sm_pInstance};
}

void SoundTags::clear()
{
    base::DeleteAll(tags);
    madeTags.clear();
}

int SoundTags::loadConfig(const std::wstring& path)
{
    clear();
    const std::string text = file::GetFileAsString(path, nullptr);
    Chain lines(text, '\n', true);
    std::string line;
    while (lines.get(&line)) {
        // Blanks go everywhere in the line, so "click sound" is the tag
        // "clicksound"; tabs stay.
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        // A CRLF sheet would otherwise leave the carriage return in the
        // row's last field, the file name of a two-field row.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;

        std::vector<std::string> fields;
        Chain chain(line, ';', false);
        std::string field;
        while (chain.get(&field))
            fields.push_back(field);
        const std::string tag = fields.size() > FIELD_TAG ? fields[FIELD_TAG] : std::string();
        const std::string fileName = fields.size() > FIELD_FILE ? fields[FIELD_FILE] : std::string();
        const std::string group = fields.size() > FIELD_GROUP ? fields[FIELD_GROUP] : std::string();
        if (!tag.empty() && tag[0] == kCommentMark)
            continue;

        SoundTag* row = new SoundTag(base::StringToWString(tag, base::SE_UTF8),
                                     base::StringToWString(fileName, base::SE_UTF8), nullptr);
        row->inLevel = !group.empty() && group != kInterfaceGroup;
        tags.push_back(row);
    }
    makeSounds(false, {});
    return 1;
}

void SoundTags::makeSounds(bool inLevel, const std::function<void()>& meanwhile)
{
    std::vector<SoundTag*> rows;
    std::set<std::wstring> names;
    std::vector<std::string> files;
    for (SoundTag* row : tags) {
        if (row->inLevel != inLevel || row->fileName.empty() || row->sound != nullptr)
            continue;
        rows.push_back(row);
        if (names.insert(row->fileName).second)
            files.push_back(SoundPath(*row));
    }
    if (rows.empty()) {
        if (meanwhile)
            meanwhile();
        return;
    }
    // The device's rate is known once the sound system is there.
    SoundSystem* system = SoundSystem::Instance();
    const sound::SampleDecodeAhead ahead(files, sound::AudioDevice::Instance().Frequency());
    if (meanwhile)
        meanwhile();
    for (SoundTag* row : rows)
        row->sound = system->CreateSound(SoundPath(*row));
}

void SoundTags::loadLevelSounds(const std::function<void()>& meanwhile)
{
    makeSounds(true, meanwhile);
}

bool SoundTags::releaseLevelSounds()
{
    bool released = true;
    for (SoundTag* row : tags) {
        if (!row->inLevel || row->sound == nullptr)
            continue;
        if (row->sound->IsPlaying()) {
            released = false;
            continue;
        }
        delete row->sound;
        row->sound = nullptr;
    }
    return released;
}

SoundTag* SoundTags::find(const std::wstring& tag) const
{
    for (SoundTag* record : tags)
        if (record->tag == tag && !record->fileName.empty())
            return record;
    return nullptr;
}

bool SoundTags::play(SoundTag* record, const std::wstring& tag)
{
    if (record == nullptr) {
        base::RecordMiss(base::MissKind::Sound, tag);
        return false;
    }
    // A player expects to hear it: a level's sound asked for before its
    // level's sounds were loaded (a level opened without the level select,
    // a tool) is made now, from the file alone.
    if (record->sound == nullptr && record->inLevel)
        record->sound = SoundSystem::Instance()->CreateSound(SoundPath(*record));
    if (record->sound != nullptr) {
        TDProfile* profile = MapProfile();
        record->sound->PlayAtVolume(profile != nullptr ? profile->getSoundVolume() : kDefaultVolume);
    } else {
        base::RecordMiss(base::MissKind::Sound, tag + L" (" + record->fileName + L" not loaded)");
    }
    return true;
}

bool SoundTags::playTag(const std::wstring& tag)
{
    return play(find(tag), tag);
}

bool SoundTags::playTag(const wchar_t* format, int id)
{
    const std::pair<const wchar_t*, int> key(format, id);
    auto found = madeTags.find(key);
    if (found == madeTags.end()) {
        wchar_t text[kMadeTagSize];
        std::swprintf(text, kMadeTagSize, format, id);
        MadeTag made;
        made.tag = text;
        made.row = find(made.tag);
        found = madeTags.emplace(key, std::move(made)).first;
    }
    return play(found->second.row, found->second.tag);
}

void SoundTags::playMusic(const std::wstring& path)
{
    if (base::InstalledMissRecorder() != nullptr &&
        !file::FileManager::Instance()->IsFileExist(path, nullptr, 0, nullptr))
        base::RecordMiss(base::MissKind::Sound, path);
    const std::vector<std::string> names{base::WStringToString(path, base::SE_UTF8)};
    SoundSystem* system = SoundSystem::Instance();
    system->PlayMusicList(names);
    TDProfile* profile = MapProfile();
    system->SetMusicVolume(profile != nullptr ? profile->getMusicVolume() : kDefaultVolume);
}

} // namespace r7
