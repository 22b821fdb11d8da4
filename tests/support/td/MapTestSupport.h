#pragma once
// Helpers of the level map tests: what the map's HUD shows, working folders
// whose maps read profiles of their own, stars and waves set by hand, level
// graphs read from XML text, and the lines of the process log.
#include "TdTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/units/TDWaves.h"

#include "base/ValChain.h"
#include "file/FileUtils.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"
#include "render/ParticleSystem.h"

#include "base/Log.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace td_test {

// The text the map's HUD holds under that name (a counter), or nothing
// when it has never been set.
inline std::wstring HudText(const TDMap& map, const std::wstring& name)
{
    for (const auto& value : map.hud->textValues)
        if (value.first == name)
            return value.second;
    return std::wstring();
}

// A bar button of the map's HUD, visible, at the rectangle.
inline TDButtonFrame* AddBarButton(TDMap& map, const std::wstring& name, float x, float y, float w, float h)
{
    TDButtonFrame* button = new TDButtonFrame;
    button->name = name;
    button->rect = math::Rect<float>(x, y, w, h);
    map.hud->buttons.push_back(button);
    return button;
}

// The unlock message's layout reduced to its "ok" button (a rectangle, no
// picture), for working folders without the bundled one.
constexpr const char* kTestMessageLayout =
    "<Layers><Layer name=\"button/ok\" x=\"412\" y=\"538\" width=\"200\" height=\"84\"/></Layers>\n";

// Pages through the unlock message a level start opened, as the player
// does: it joins the HUD's stack, then a release on its "ok" button turns
// each page and the last closes it. False when none was open or it is
// still open.
inline bool AnswerUnlockMessage(TDMap& map)
{
    if (map.screenState != TDMap::kScreenUnlockMessage)
        return false;
    map.hud->update(0.0f);
    HUDWindow* message = map.hud->windows.empty() ? nullptr : map.hud->windows.back();
    const TDButtonFrame* ok = message != nullptr ? message->getButton(L"ok") : nullptr;
    if (ok == nullptr)
        return false;
    const int x = int(ok->rect.x + ok->rect.width / 2.0f);
    const int y = int(ok->rect.y + ok->rect.height / 2.0f);
    for (int page = 0; page < 100 && map.screenState == TDMap::kScreenUnlockMessage; ++page)
        map.leftMouseUp(x, y);
    return map.screenState == TDMap::kScreenPlaying;
}

// The profiles document goes without its exit-time save, so that the next
// map reads the profiles file of its own folder.
inline void ForgetProfiles()
{
    if (file::Profiles* profiles = file::Profiles::sm_pInstance) {
        delete profiles->mDocument;
        profiles->mDocument = nullptr;
        delete profiles;
    }
}

// A working folder for a test that makes maps: every map's profile view
// reads and saves a profiles document in this folder's own user-data folder,
// wherever the test moves the working folder.
class MapFolder : public WorkingFolder
{
public:
    MapFolder()
    {
        ForgetProfiles();
        file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
    }
    ~MapFolder() { ForgetProfiles(); }
};

// The bundled data as the working folder, with a user-data folder of the
// test's own.
class ResourcesFolder : public MapFolder
{
private:
    testing_support::InFolder mResources{TD_RESOURCES_DIR};
};

// Effects of the interface and of the first episodes' ambient effects: none
// draws a particle; "bird" plays 400 ms once, the others loop.
constexpr const char* kTestEffects = R"(<?xml version="1.0" encoding="UTF-8"?>
<effects version="1" name="fx">
  <folder name="map">
    <emitter name="active" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="active_btn" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="btfly" duration="1000" loop="1"><particles rate="0"/></emitter>
    <emitter name="bird" duration="400" loop="0"><particles rate="0"/></emitter>
  </folder>
</effects>
)";

// A particle system of its own holding kTestEffects.
inline void LoadTestEffects()
{
    delete render::ParticleSystem::sm_pInstance;
    render::ParticleSystem::Instance()->LoadPTCFileFromMemory(kTestEffects, nullptr);
}

// The lane offsets of the path cache by link index.
inline std::map<int, std::set<int>> LanesByLink(const TDMap& map)
{
    std::map<int, std::set<int>> out;
    const std::vector<TDLink*>& links = map.linkSet->links;
    for (const TDPathCacheEntry* entry : map.pathCache->entries) {
        int index = -1;
        for (size_t k = 0; k < links.size(); ++k)
            if (links[k] == entry->link)
                index = static_cast<int>(k);
        for (const auto& route : entry->routes)
            out[index].insert(route.first);
    }
    return out;
}

// Copies a fixture tree of tests/Src/td/map/fixtures into the working folder.
inline void CopyFixture(const WorkingFolder& wd, const std::string& tree)
{
    std::filesystem::copy(testing_support::SourceDir() + "/Src/td/map/fixtures/" + tree, wd / "",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A profiles file of that text, loaded before any map reads it.
inline bool WriteProfiles(const std::string& xml)
{
    file::Profiles* profiles = file::Profiles::Instance();
    if (!testing_support::WriteFile(base::WStringToString(profiles->GetFilePath(), base::SE_UTF8), xml))
        return false;
    profiles->Load();
    return true;
}

// Records in the profile as many stars as asked for one level of an
// episode, in normal play.
inline void GiveStars(TDMap& map, int episode, int level, int stars)
{
    TDLevelResult result;
    result.stars = stars;
    map.profile->setLevelResult(episode, level, 0, result);
}

// Replaces the map's waves by one wave per entry: its start point and one
// mob per lane value.
inline void SetWaves(TDMap& map, const std::vector<TDWaveLanes>& waves)
{
    map.waveSet->clear();
    for (const TDWaveLanes& lanes : waves) {
        TDWaveProto* wave = new TDWaveProto;
        wave->spawn = lanes.spawn;
        for (float y : lanes.mobY) {
            TDMobRec* mob = new TDMobRec(wave);
            mob->y = y;
            wave->mobs.push_back(mob);
        }
        map.waveSet->waves.push_back(wave);
    }
}

// Every line the process log prints from the first call on.
inline std::wstring& LogLines()
{
    class Capture : public base::LogOutput
    {
    public:
        explicit Capture(std::wstring* to) : text(to) {}
        void PrintString(const std::wstring& line) override { *text += line + L"\n"; }
        std::wstring* text;
    };
    // Never freed: the log prints its last line into it at process exit.
    static std::wstring* lines = nullptr;
    if (lines == nullptr) {
        lines = new std::wstring;
        base::ProcessLog().AddTextOutput(new Capture(lines));
    }
    return *lines;
}

// Replaces the map's points and links by those of a level file's text (its
// root's "points" and "links" elements).
inline void LoadGraph(TDMap& map, const char* levelXml)
{
    tinyxml2::XMLDocument doc;
    doc.Parse(levelXml);
    const tinyxml2::XMLElement* root = doc.RootElement();
    map.pointSet->loadFromXML(root ? root->FirstChildElement("points") : nullptr, map.mapScale);
    map.linkSet->loadFromXML(root ? root->FirstChildElement("links") : nullptr, map.mapScale);
}

// The sample level: one spawn point (0), one goal (4); the route 0-1-3-4
// (1130 px straight) beats 0-1-2-4 (about 1415 px).
constexpr const char* kSampleLevel = R"(<map>
  <points>
    <p id="0" x="-40" y="300"><a name="spawn" value="1"/></p>
    <p id="1" x="300" y="300"/>  <p id="2" x="300" y="600"/>  <p id="3" x="700" y="300"/>
    <p id="4" x="1060" y="450"><a name="goal" value="1"/></p>
  </points>
  <links>
    <l sid="0" eid="1" anchor_x="130" anchor_y="300"/> <l sid="1" eid="3" anchor_x="500" anchor_y="200"/>
    <l sid="1" eid="2" anchor_x="300" anchor_y="450"/> <l sid="2" eid="4" anchor_x="700" anchor_y="650"/>
    <l sid="3" eid="4" anchor_x="900" anchor_y="300"/>
  </links>
</map>)";

// Every id the bundled unlock table opens, after the hardcore rules' ids:
// what the unlock message can be asked to show.
// The ids each line of the unlock table opens, in the table's order (lines
// that open nothing left out).
inline std::vector<std::vector<int>> UnlockIdsByLevel()
{
    std::vector<std::vector<int>> levels;
    base::basic_val_chain<char> lines(file::GetFileAsString(TDUnlocks::kUnlocksFile, nullptr), '\n');
    std::string line;
    while (lines.get(&line)) {
        base::basic_val_chain<char> fields(line, ';');
        std::string field;
        fields.get(&field);
        fields.get(&field);
        if (!fields.get(&field))
            continue;
        base::basic_val_chain<char> pieces(field, ',', true);
        std::string piece;
        std::vector<int> ids;
        while (pieces.get(&piece))
            ids.push_back(std::stoi(piece));
        levels.push_back(ids);
    }
    return levels;
}

inline std::vector<int> EveryUnlockId()
{
    std::vector<int> ids(std::begin(TDUnlocks::kHardcoreIds), std::end(TDUnlocks::kHardcoreIds));
    for (const std::vector<int>& level : UnlockIdsByLevel())
        ids.insert(ids.end(), level.begin(), level.end());
    return ids;
}

} // namespace td_test
