#include "td/data/SoundTags.h"

#include "base/MissRecorder.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "sound/SoundSystem.h"
#include "td/CurrentGame.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include <algorithm>
#include <cwchar>

namespace r7 {

namespace {

typedef base::basic_val_chain<char> Chain;

// Volume and group (fields 3 and 4) are part of the sheet but never change
// how a tag plays.
enum ESheetField
{
    FIELD_TAG = 0,
    FIELD_FILE = 1,
};

const char kCommentMark = '#';
// Without a map the game has not started: full volume.
const float kDefaultVolume = 1.0f;
// Room for a tag made from a format and an id.
constexpr int kMadeTagSize = 64;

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
        if (!tag.empty() && tag[0] == kCommentMark)
            continue;

        Sound* sound = nullptr;
        if (!fileName.empty())
            sound = SoundSystem::Instance()->CreateSound(kSoundFolder + fileName);
        tags.push_back(new SoundTag(base::StringToWString(tag, base::SE_UTF8),
                                    base::StringToWString(fileName, base::SE_UTF8), sound));
    }
    return 1;
}

const SoundTag* SoundTags::find(const std::wstring& tag) const
{
    for (const SoundTag* record : tags)
        if (record->tag == tag && !record->fileName.empty())
            return record;
    return nullptr;
}

bool SoundTags::play(const SoundTag* record, const std::wstring& tag)
{
    if (record == nullptr) {
        base::RecordMiss(base::MissKind::Sound, tag);
        return false;
    }
    if (record->sound != nullptr) {
        TDProfile* profile = MapProfile();
        record->sound->SetVolume(profile != nullptr ? profile->getSoundVolume() : kDefaultVolume, 0.0f);
        record->sound->Play();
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
