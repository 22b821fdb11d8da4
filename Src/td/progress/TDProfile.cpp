#include "td/progress/TDProfile.h"

#include "td/Game.h"
#include "td/data/ScanNumber.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"

#include "GameWindow.h"
#include "base/StringConvert.h"
#include "file/Profiles.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>

namespace {

const int kHardcoreMode = 3;
const float kDefaultVolume = 1.0f;

// Element and attribute names of the profile layout.
const char* const kVersion = "version";
const char* const kLastEpisode = "lastEpisode";
const char* const kLevels = "levels";
const char* const kLevel = "level";
const char* const kTowers = "towers";
const char* const kGems = "gems";
const char* const kAmount = "amount";
const char* const kUpgrades = "upgrades";
const char* const kUpgrade = "upgrade";
const char* const kId = "id";
const char* const kEpisodeVisited = "episodeVisited";
const char* const kEventPrefix = "event";
const char* const kSound = "sound";
const char* const kMusic = "music";
const char* const kMode = "mode";
const char* const kFullScreen = "fs";
const char* const kValue = "v";
const char* const kOwned = "owned";
const char* const kSpot = "spot";
const char* const kName = "name";
const char* const kEpisode = "episode";
const char* const kTutorial = "tutorial";
const char* const kAvail = "avail";
const char* const kStep = "step";
const char* const kState = "state";
const char* const kParam = "param";
const char* const kLevelIndex = "n";
const char* const kCombo = "combo";
const char* const kKills = "kills";
const char* const kHealthBonus = "healthBonus";
const char* const kHigh = "high";
const char* const kStars = "stars";

// Volumes are written as decimals with six fraction digits.
const char* const kVolumeFormat = "%.6f";
const size_t kVolumeTextSize = 32;

int IntAttribute(const tinyxml2::XMLElement* e, const char* name)
{
    int value = 0;
    if (e != nullptr)
        e->QueryIntAttribute(name, &value);
    return value;
}

// Written as 1 or 0; read from 1, 0, true or false.
bool FlagAttribute(const tinyxml2::XMLElement* e, const char* name)
{
    bool value = false;
    if (e != nullptr)
        e->QueryBoolAttribute(name, &value);
    return value;
}

void SetFlag(tinyxml2::XMLElement* e, const char* name, bool value)
{
    e->SetAttribute(name, value ? 1 : 0);
}

int Held(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

bool IsHardcoreRecord(const tinyxml2::XMLElement* record)
{
    int mode = 0;
    return record->QueryIntAttribute(kMode, &mode) == tinyxml2::XML_SUCCESS && mode == kHardcoreMode;
}

tinyxml2::XMLElement* NewFirstChild(tinyxml2::XMLElement* parent, const char* name)
{
    tinyxml2::XMLElement* e = parent->GetDocument()->NewElement(name);
    parent->InsertFirstChild(e);
    return e;
}

std::string Utf8(const std::wstring& text)
{
    return base::WStringToString(text, base::SE_UTF8);
}

} // namespace

TDProfile::TDProfile(const std::wstring&)
{
    bind();
    mendDocument();
    updateProfiles();
    setupProfile();
}

void TDProfile::bind()
{
    file::Profiles* profiles = file::Profiles::Instance();
    if (profiles->mCurrentProfile == nullptr)
        profiles->Load();
    profile = profiles->mCurrentProfile;
}

void TDProfile::updateProfiles()
{
    file::Profiles* profiles = file::Profiles::Instance();
    std::vector<std::wstring> names = profiles->GetProfilesList();
    currentProfileName = names.size() == 1 ? std::wstring() : profiles->GetCurrentProfileName();
    if (!names.empty())
        names.erase(names.begin());
    profileNames = names;
}

void TDProfile::setupProfile()
{
    if (profile == nullptr)
        return;
    childOrFirst(kLevels);
    childOrFirst(kTowers);
    profile->SetAttribute(kVersion, kLayoutVersion);
}

void TDProfile::updateVersion() {}

int TDProfile::save()
{
    return file::Profiles::Instance()->Save();
}

void TDProfile::selectProfile(const std::wstring& name)
{
    currentProfileName = name;
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->SetCurrentProfile(name);
    bind();
    save();
    if (map != nullptr) {
        const int gems = getGems();
        if (map->scoreCounter != nullptr)
            map->scoreCounter->reals = gems;
        map->gameMode = getGameMode();
    }
    upgradeLevels.clear();
    TDTutorial::Instance()->onProfileChange();
    if (isFS() != isGameFullScreen() && Game::mGame != nullptr)
        Game::mGame->SwitchScreenMode();
    updateProfiles();
}

void TDProfile::createProfile(const std::wstring& name)
{
    // A profile without a name could never be told apart in the list.
    if (name.empty())
        return;
    selectProfile(name);
    setupProfile();
    // The new profile reaches the file complete, not only at the next change.
    save();
}

void TDProfile::renameProfile(const std::wstring& name)
{
    file::Profiles* profiles = file::Profiles::Instance();
    // Two profiles of one name would hide one of them for good.
    if (name.empty() || profiles->GetProfile(name) != nullptr)
        return;
    profiles->RenameCurrentProfile(name);
    profiles->SetCurrentProfile(name);
    save();
    updateProfiles();
}

void TDProfile::deleteProfile()
{
    file::Profiles* profiles = file::Profiles::Instance();
    // The document's first profile is the unnamed one, never listed: it is
    // not the player's to delete, and deleting it would turn the next one
    // into the hidden profile.
    const std::vector<std::wstring> before = profiles->GetProfilesList();
    if (currentProfileName.empty() || before.empty() || before.front() == currentProfileName)
        return;
    profiles->DeleteProfile(currentProfileName);
    const std::vector<std::wstring> names = profiles->GetProfilesList();
    if (names.size() < 2) {
        selectProfile(profiles->GetCurrentProfileName());
        currentProfileName.clear();
    } else {
        selectProfile(names[1]);
    }
    updateProfiles();
}

tinyxml2::XMLElement* TDProfile::child(const char* name)
{
    return profile != nullptr ? profile->FirstChildElement(name) : nullptr;
}

tinyxml2::XMLElement* TDProfile::childOrFirst(const char* name)
{
    if (profile == nullptr)
        return nullptr;
    tinyxml2::XMLElement* e = profile->FirstChildElement(name);
    return e != nullptr ? e : NewFirstChild(profile, name);
}

tinyxml2::XMLElement* TDProfile::getLevelNode(int episode, int level, int mode)
{
    tinyxml2::XMLElement* levels = childOrFirst(kLevels);
    if (levels == nullptr)
        return nullptr;
    const bool hardcore = mode == kHardcoreMode;
    for (tinyxml2::XMLElement* e = levels->FirstChildElement(kLevel); e != nullptr; e = e->NextSiblingElement()) {
        if (IntAttribute(e, kLevelIndex) == level && IntAttribute(e, kEpisode) == episode &&
            IsHardcoreRecord(e) == hardcore)
            return e;
    }
    tinyxml2::XMLElement* record = NewFirstChild(levels, kLevel);
    record->SetAttribute(kLevelIndex, level);
    record->SetAttribute(kEpisode, episode);
    record->SetAttribute(kMode, mode);
    return record;
}

TDLevelResult* TDProfile::getLevelResult(int episode, int level, int mode)
{
    TDLevelResult* result = new TDLevelResult;
    const tinyxml2::XMLElement* record = getLevelNode(episode, level, mode);
    result->kills = IntAttribute(record, kKills);
    result->combo = IntAttribute(record, kCombo);
    result->healthBonus = IntAttribute(record, kHealthBonus);
    result->stars = IntAttribute(record, kStars);
    result->gems = IntAttribute(record, kGems);
    result->high = IntAttribute(record, kHigh);
    result->mode = IntAttribute(record, kMode);
    return result;
}

void TDProfile::setLevelResult(int episode, int level, int mode, const TDLevelResult& result)
{
    tinyxml2::XMLElement* record = getLevelNode(episode, level, mode);
    if (record == nullptr)
        return;
    // Held to the ranges a loaded profile is held to.
    const int kills = Held(result.kills, 0, kMaxScore);
    const int healthBonus = Held(result.healthBonus, 0, kMaxScore);
    const int gems = Held(result.gems, 0, kMaxScore);
    record->SetAttribute(kCombo, Held(result.combo, 0, kMaxScore));
    record->SetAttribute(kKills, kills);
    record->SetAttribute(kHealthBonus, healthBonus);
    record->SetAttribute(kGems, gems);
    record->SetAttribute(kHigh, std::max(IntAttribute(record, kHigh), kills + healthBonus));
    record->SetAttribute(kStars, std::max(IntAttribute(record, kStars), Held(result.stars, 0, kMaxStars)));
    profile->SetAttribute(kLastEpisode, episode);
    addGems(gems);
    save();
}

int TDProfile::getAvailableLevel(int episode, int mode)
{
    int count = -1;
    if (map != nullptr)
        count =
            mode == kHardcoreMode ? map->getEpisodeHardcoreLevelsCount(episode) : map->getEpisodeLevelsCount(episode);
    for (int i = 0; i < count; ++i) {
        TDLevelResult* result = getLevelResult(episode, i, mode);
        const int stars = result->stars;
        delete result;
        if (stars == 0)
            return i;
    }
    // Every level has stars: the last one stays the one to play.
    return std::max(count, 0) - 1;
}

bool TDProfile::isLevelAvailable(int episode, int level, int mode)
{
    return level <= getAvailableLevel(episode, mode);
}

int TDProfile::getOverallStars(int episode)
{
    const tinyxml2::XMLElement* levels = child(kLevels);
    int stars = 0;
    for (const tinyxml2::XMLElement* e = levels != nullptr ? levels->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement()) {
        if (episode == -1 || IntAttribute(e, kEpisode) == episode)
            stars = td::SaturatedSum(stars, IntAttribute(e, kStars));
    }
    return stars;
}

void TDProfile::getMaxEpisodeAndLevel(int& episode, int& level)
{
    episode = 0;
    level = 0;
    if (map == nullptr)
        return;
    const bool hardcore = mapGameMode() == kHardcoreMode;
    for (int e = map->getEpisodeCount() - 1; e >= 0; --e) {
        if (!map->isEpisodeUnlocked(e))
            continue;
        episode = e;
        const tinyxml2::XMLElement* levels = child(kLevels);
        for (const tinyxml2::XMLElement* r = levels != nullptr ? levels->FirstChildElement(kLevel) : nullptr;
             r != nullptr; r = r->NextSiblingElement()) {
            if (IntAttribute(r, kEpisode) == e && IsHardcoreRecord(r) == hardcore && IntAttribute(r, kStars) > 0)
                level = std::max(level, IntAttribute(r, kLevelIndex));
        }
        return;
    }
}

int TDProfile::getLastEpisode()
{
    return IntAttribute(profile, kLastEpisode);
}

void TDProfile::startLevel(int, int) {}

int TDProfile::getGems()
{
    if (profile == nullptr)
        return 0;
    tinyxml2::XMLElement* gems = child(kGems);
    if (gems == nullptr) {
        const int start = map != nullptr ? map->startGems : 0;
        NewFirstChild(profile, kGems)->SetAttribute(kAmount, start);
        return start;
    }
    return IntAttribute(gems, kAmount);
}

void TDProfile::setGems(int gems)
{
    if (profile == nullptr)
        return;
    childOrFirst(kGems)->SetAttribute(kAmount, Held(gems, 0, kMaxCrystals));
    save();
}

void TDProfile::addGems(int gems)
{
    if (profile == nullptr)
        return;
    tinyxml2::XMLElement* e = childOrFirst(kGems);
    e->SetAttribute(kAmount, Held(td::SaturatedSum(IntAttribute(e, kAmount), gems), 0, kMaxCrystals));
    save();
}

int TDProfile::getUpgradeLevel(int id)
{
    if (mapGameMode() == kHardcoreMode)
        return kNoUpgrade;
    const auto cached = upgradeLevels.find(id);
    if (cached != upgradeLevels.end())
        return cached->second;
    upgradeLevels[id] = kNoUpgrade;
    if (profile == nullptr)
        return kNoUpgrade;
    tinyxml2::XMLElement* upgrades = child(kUpgrades);
    if (upgrades == nullptr) {
        upgrades = profile->GetDocument()->NewElement(kUpgrades);
        if (catalogue != nullptr) {
            for (const TDUpgradeEntry* entry : catalogue->entries) {
                tinyxml2::XMLElement* record = NewFirstChild(upgrades, kUpgrade);
                record->SetAttribute(kId, entry->id);
                record->SetAttribute(kLevel, kNoUpgrade);
            }
        }
        profile->InsertFirstChild(upgrades);
        save();
        return kNoUpgrade;
    }
    if (upgrades->FirstChildElement() == nullptr)
        return kUnknownUpgrade;
    for (const tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (IntAttribute(e, kId) == id) {
            const int level = IntAttribute(e, kLevel);
            upgradeLevels[id] = level;
            return level;
        }
    }
    return kUnknownUpgrade;
}

int TDProfile::getStoredUpgradeLevel(int id)
{
    const tinyxml2::XMLElement* upgrades = child(kUpgrades);
    for (const tinyxml2::XMLElement* e = upgrades != nullptr ? upgrades->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement()) {
        if (IntAttribute(e, kId) == id)
            return IntAttribute(e, kLevel);
    }
    return kNoUpgrade;
}

void TDProfile::setUpgradeLevel(int id, int level)
{
    upgradeLevels[id] = level;
    if (profile == nullptr)
        return;
    tinyxml2::XMLElement* upgrades = childOrFirst(kUpgrades);
    tinyxml2::XMLElement* record = nullptr;
    for (tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e != nullptr && record == nullptr;
         e = e->NextSiblingElement()) {
        if (IntAttribute(e, kId) == id)
            record = e;
    }
    if (record == nullptr) {
        record = NewFirstChild(upgrades, kUpgrade);
        record->SetAttribute(kId, id);
    }
    record->SetAttribute(kLevel, level);
    save();
}

bool TDProfile::checkEvent(TEventID id)
{
    return FlagAttribute(child(kEpisodeVisited), (kEventPrefix + std::to_string(id)).c_str());
}

void TDProfile::setEvent(TEventID id)
{
    if (profile == nullptr)
        return;
    SetFlag(childOrFirst(kEpisodeVisited), (kEventPrefix + std::to_string(id)).c_str(), true);
    save();
}

std::string TDProfile::getLevelViewedTag(int episode, int mode)
{
    return kEpisode + std::to_string(episode) + (mode == kHardcoreMode ? "h" : "n");
}

int TDProfile::getLevelViewed(int episode, int mode)
{
    return IntAttribute(child(kEpisodeVisited), getLevelViewedTag(episode, mode).c_str());
}

void TDProfile::setLevelViewed(int episode, int mode, int count)
{
    if (profile == nullptr)
        return;
    tinyxml2::XMLElement* visited = child(kEpisodeVisited);
    // The one element made at the end of the profile rather than its front.
    if (visited == nullptr)
        visited = profile->InsertNewChildElement(kEpisodeVisited);
    visited->SetAttribute(getLevelViewedTag(episode, mode).c_str(), count);
    save();
}

float TDProfile::getSoundVolume()
{
    return getVolume(kSound, soundVolume);
}

void TDProfile::setSoundVolume(float volume)
{
    setVolume(kSound, volume);
}

float TDProfile::getMusicVolume()
{
    return getVolume(kMusic, musicVolume);
}

void TDProfile::setMusicVolume(float volume)
{
    setVolume(kMusic, volume);
}

float TDProfile::getVolume(const char* name, ParsedVolume& last)
{
    if (profile == nullptr)
        return kDefaultVolume;
    tinyxml2::XMLElement* element = child(name);
    if (element == nullptr) {
        char text[kVolumeTextSize];
        std::snprintf(text, sizeof text, kVolumeFormat, kDefaultVolume);
        NewFirstChild(profile, name)->SetAttribute(kValue, text);
        return kDefaultVolume;
    }
    const char* text = element->Attribute(kValue);
    if (text == nullptr)
        return 0.0f;
    // Parsed again only when the text differs, whoever changed it.
    if (last.text != text) {
        float volume = 0.0f;
        element->QueryFloatAttribute(kValue, &volume);
        last.text = text;
        last.value = volume;
    }
    return last.value;
}

void TDProfile::setVolume(const char* name, float volume)
{
    if (profile == nullptr)
        return;
    char text[kVolumeTextSize];
    std::snprintf(text, sizeof text, kVolumeFormat, volume);
    childOrFirst(name)->SetAttribute(kValue, text);
    save();
}

int TDProfile::getGameMode()
{
    if (profile == nullptr)
        return 0;
    tinyxml2::XMLElement* mode = child(kMode);
    if (mode == nullptr) {
        NewFirstChild(profile, kMode)->SetAttribute(kValue, 0);
        return 0;
    }
    return IntAttribute(mode, kValue);
}

bool TDProfile::isFS()
{
    if (profile == nullptr)
        return false;
    tinyxml2::XMLElement* fs = child(kFullScreen);
    if (fs == nullptr) {
        SetFlag(NewFirstChild(profile, kFullScreen), kValue, false);
        return false;
    }
    return FlagAttribute(fs, kValue);
}

void TDProfile::setFS(bool fullScreen)
{
    if (profile == nullptr)
        return;
    SetFlag(childOrFirst(kFullScreen), kValue, fullScreen);
    save();
}

bool TDProfile::isTutorialEnabled()
{
    const tinyxml2::XMLElement* tutorial = child(kTutorial);
    return tutorial == nullptr || FlagAttribute(tutorial, kAvail);
}

void TDProfile::setTutorialEnabled(bool enabled)
{
    if (profile == nullptr)
        return;
    SetFlag(childOrFirst(kTutorial), kAvail, enabled);
    save();
}

bool TDProfile::spotOwned(const std::wstring& name, int episode, int level)
{
    const tinyxml2::XMLElement* owned = child(kOwned);
    if (owned == nullptr)
        return false;
    const std::string utf8 = Utf8(name);
    const bool hardcore = mapGameMode() == kHardcoreMode;
    for (const tinyxml2::XMLElement* e = owned->FirstChildElement(kSpot); e != nullptr;
         e = e->NextSiblingElement(kSpot)) {
        const char* spotName = e->Attribute(kName);
        if (spotName != nullptr && utf8 == spotName && IntAttribute(e, kEpisode) == episode &&
            IntAttribute(e, kLevel) == level && IsHardcoreRecord(e) == hardcore)
            return true;
    }
    return false;
}

void TDProfile::ownSpot(const std::wstring& name, int episode, int level)
{
    if (profile == nullptr)
        return;
    tinyxml2::XMLElement* spot = NewFirstChild(childOrFirst(kOwned), kSpot);
    spot->SetAttribute(kName, Utf8(name).c_str());
    spot->SetAttribute(kEpisode, episode);
    spot->SetAttribute(kLevel, level);
    spot->SetAttribute(kMode, mapGameMode());
    save();
}

// Every getter makes a missing "tutorial" with the tutorial on: one made
// without "avail" would read as switched off.
tinyxml2::XMLElement* TDProfile::tutorialElement()
{
    tinyxml2::XMLElement* tutorial = child(kTutorial);
    if (tutorial == nullptr && profile != nullptr) {
        tutorial = NewFirstChild(profile, kTutorial);
        SetFlag(tutorial, kAvail, true);
    }
    return tutorial;
}

int TDProfile::getTutorialState(int id)
{
    tinyxml2::XMLElement* tutorial = tutorialElement();
    if (tutorial == nullptr)
        return 0;
    for (const tinyxml2::XMLElement* e = tutorial->FirstChildElement(kStep); e != nullptr;
         e = e->NextSiblingElement(kStep)) {
        if (IntAttribute(e, kId) == id)
            return IntAttribute(e, kState);
    }
    tinyxml2::XMLElement* step = NewFirstChild(tutorial, kStep);
    step->SetAttribute(kId, id);
    step->SetAttribute(kState, 0);
    save();
    return 0;
}

void TDProfile::setTutorialState(int id, int state)
{
    getTutorialState(id);
    tinyxml2::XMLElement* tutorial = child(kTutorial);
    for (tinyxml2::XMLElement* e = tutorial != nullptr ? tutorial->FirstChildElement(kStep) : nullptr; e != nullptr;
         e = e->NextSiblingElement(kStep)) {
        if (IntAttribute(e, kId) == id) {
            // Level starts set the same states again; each save syncs the file.
            if (IntAttribute(e, kState) == state)
                return;
            e->SetAttribute(kState, state);
            save();
            return;
        }
    }
}

int TDProfile::getTutorialParam(const std::wstring& name)
{
    tinyxml2::XMLElement* tutorial = tutorialElement();
    if (tutorial == nullptr)
        return 0;
    const std::string utf8 = Utf8(name);
    for (const tinyxml2::XMLElement* e = tutorial->FirstChildElement(kParam); e != nullptr;
         e = e->NextSiblingElement(kParam)) {
        const char* paramName = e->Attribute(kName);
        if (paramName != nullptr && utf8 == paramName)
            return IntAttribute(e, kValue);
    }
    tinyxml2::XMLElement* param = NewFirstChild(tutorial, kParam);
    param->SetAttribute(kName, utf8.c_str());
    param->SetAttribute(kValue, 0);
    save();
    return 0;
}

void TDProfile::setTutorialParam(const std::wstring& name, int value)
{
    getTutorialParam(name);
    const std::string utf8 = Utf8(name);
    tinyxml2::XMLElement* tutorial = child(kTutorial);
    for (tinyxml2::XMLElement* e = tutorial != nullptr ? tutorial->FirstChildElement(kParam) : nullptr; e != nullptr;
         e = e->NextSiblingElement(kParam)) {
        const char* paramName = e->Attribute(kName);
        if (paramName != nullptr && utf8 == paramName) {
            e->SetAttribute(kValue, value);
            save();
            return;
        }
    }
}

int TDProfile::mapGameMode()
{
    return map != nullptr ? map->gameMode : 0;
}

bool TDProfile::isGameFullScreen()
{
    if (Game::mGame != nullptr && Game::mGame->mWindow != nullptr)
        return !Game::mGame->mWindow->mIsWindowed;
    return false;
}
