#pragma once
// The typed view of the current profile of the profiles document. It keeps
// no copy of the profile's content, apart from the owned-upgrade cache and
// the last volume texts it parsed: every read goes to the element, and the
// document owns it. Every setter saves the whole document at once; getters
// add the elements they miss, with their default, without saving, and those
// reach the file with the next save.
//
// The view also keeps the player's list of named profiles on top of the
// document. The document's first profile is the unnamed one in use until the
// player names a profile; it is never listed.
#include "td/map/TDLevelResult.h"

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDMap;
class TDUpgrades;

// A one-shot profile event: kEventHardcoreShown, or the completion bonus of
// an episode (its index + 1).
typedef int TEventID;

class TDProfile
{
public:
    static constexpr int kLayoutVersion = 4;
    static constexpr TEventID kEventHardcoreShown = 0;
    // Upgrade levels below 0 mean that no step is owned; -2 is answered when
    // the profile has upgrade records but none of the id.
    static constexpr int kNoUpgrade = -1;
    static constexpr int kUnknownUpgrade = -2;
    // The ranges the profile's numbers are held to (the whole table is in
    // TDProfileMend.cpp): a level's score parts, its stars, the crystals
    // held and an owned upgrade step.
    static constexpr int kMaxScore = 100000000;
    static constexpr int kMaxStars = 3;
    static constexpr int kMaxCrystals = 1000000000;
    static constexpr int kMaxUpgradeLevel = 99;
    // A profile name as the name input takes it: at most this many
    // characters, each printable and not a blank.
    static constexpr size_t kMaxNameLength = 16;
    static bool isNameCharacter(wchar_t c);

    // Holds every number of every profile of the document to its range and
    // every name to what the name input allows (unique still), logging each
    // change with the file and the field; the next save writes them. Returns
    // how many values were mended.
    static unsigned mendDocument();

    // The name is not used: the view binds to the document's current
    // profile, loading the document when nothing is loaded yet, lists the
    // profiles and stamps the layout.
    explicit TDProfile(const std::wstring& name);

    // The level map whose game mode, crystals and episode table the view
    // follows, and the catalogue whose entries a first upgrade query
    // records; neither owned. Without a map the game counts as not started:
    // normal play, no episodes.
    TDMap* map = nullptr;
    TDUpgrades* catalogue = nullptr;

    // Every profile name but the document's first, in document order.
    std::vector<std::wstring> profileNames;
    // Empty while the document holds one profile.
    std::wstring currentProfileName;

    void updateProfiles();
    // Adds "levels" and "towers" when missing and stamps the layout version.
    void setupProfile();
    // Binding has stamped the current layout by the time this runs at
    // start-up, so older data is used as it stands.
    void updateVersion();
    // Binds the profile of that name, appending it when missing, and brings
    // the game in line with it: crystals, game mode, tutorial, screen mode.
    void selectProfile(const std::wstring& name);
    // An empty name creates nothing.
    void createProfile(const std::wstring& name);
    // Refuses an empty name and one that a profile already has.
    void renameProfile(const std::wstring& name);
    // The current named profile; the document's first (unnamed) profile is
    // never deleted.
    void deleteProfile();
    // 0 on success; a failure leaves the file as it was.
    int save();

    // Level records: one per (episode, level) for hardcore play (mode 3)
    // and one shared by every other mode.
    tinyxml2::XMLElement* getLevelNode(int episode, int level, int mode);
    // A new result that the caller deletes; creates a missing record.
    TDLevelResult* getLevelResult(int episode, int level, int mode);
    // Keeps the best stars and score, replaces the rest, pays the result's
    // crystals.
    void setLevelResult(int episode, int level, int mode, const TDLevelResult& result);
    // The first level without stars; the last level when all have stars,
    // -1 for an episode without levels of that kind.
    int getAvailableLevel(int episode, int mode);
    bool isLevelAvailable(int episode, int level, int mode);
    // Over every record of the episode, hardcore ones too; -1 for all.
    int getOverallStars(int episode);
    void getMaxEpisodeAndLevel(int& episode, int& level);
    int getLastEpisode();
    void startLevel(int episode, int level);

    int getGems();
    void setGems(int gems);
    void addGems(int gems);

    // Always kNoUpgrade in hardcore play.
    int getUpgradeLevel(int id);
    void setUpgradeLevel(int id, int level);
    // What the profile stores, whatever the game mode: the shop buys on top
    // of it so that hardcore play never lowers an owned level.
    int getStoredUpgradeLevel(int id);

    bool checkEvent(TEventID id);
    void setEvent(TEventID id);
    int getLevelViewed(int episode, int mode);
    void setLevelViewed(int episode, int mode, int count);
    static std::string getLevelViewedTag(int episode, int mode);

    // Volumes 0 to 1: "sound"/"v" and "music"/"v"; 1 when the element is
    // missing, 0 when it has no "v".
    float getSoundVolume();
    void setSoundVolume(float volume);
    float getMusicVolume();
    void setMusicVolume(float volume);
    int getGameMode();
    // A profile without the flag runs in a window.
    bool isFS();
    void setFS(bool fullScreen);
    bool isTutorialEnabled();
    void setTutorialEnabled(bool enabled);

    // Build spots bought, by the spot's name in the level; hardcore play and
    // the other modes own their spots apart.
    bool spotOwned(const std::wstring& name, int episode, int level);
    void ownSpot(const std::wstring& name, int episode, int level);

    // Step states 0 idle, 1 active, 2 done; missing records are made and saved.
    int getTutorialState(int id);
    void setTutorialState(int id, int state);
    int getTutorialParam(const std::wstring& name);
    void setTutorialParam(const std::wstring& name, int value);

private:
    void bind();
    tinyxml2::XMLElement* child(const char* name);
    tinyxml2::XMLElement* childOrFirst(const char* name);
    tinyxml2::XMLElement* tutorialElement();
    // A volume element's "v" text and the number it was parsed to: every
    // sound played reads the volume, and the text rarely changes.
    struct ParsedVolume
    {
        // The empty text reads as 0 too.
        std::string text;
        float value = 0.0f;
    };
    float getVolume(const char* element, ParsedVolume& last);
    void setVolume(const char* element, float volume);
    int mapGameMode();
    bool isGameFullScreen();

    // The document's current profile element; null only when the document
    // has none.
    tinyxml2::XMLElement* profile = nullptr;
    // Owned upgrade level by upgrade id, for the bound profile.
    std::map<int, int> upgradeLevels;
    ParsedVolume soundVolume;
    ParsedVolume musicVolume;
};
