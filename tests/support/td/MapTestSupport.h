#pragma once
// Helpers of the level map tests: a stand-in for the profile, the head-up
// display and the waves that records what the map asks and tells them, and
// level graphs read from XML text, and the lines of the process log.
#include "td/map/TDLinks.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapHooks.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"

#include "base/Log.h"

#include <tinyxml2.h>

#include <map>
#include <string>
#include <vector>

namespace td_test {

class RecordingHooks : public TDMapHooks
{
public:
    int getOverallStars(int episode) override
    {
        const auto found = stars.find(episode);
        return found == stars.end() ? 0 : found->second;
    }
    void getMaxEpisodeAndLevel(int& episode, int& level) override
    {
        episode = maxEpisode;
        level = maxLevel;
    }
    void setGems(int gems) override { storedGems.push_back(gems); }
    void doUpdateMoney() override { ++moneyRefreshes; }
    void doUpdateGems() override { ++gemRefreshes; }
    void getWaveLanes(std::vector<TDWaveLanes>& out) override { out.insert(out.end(), waves.begin(), waves.end()); }

    // Stars by episode, -1 for all.
    std::map<int, int> stars;
    int maxEpisode = 0;
    int maxLevel = 0;
    std::vector<int> storedGems;
    int moneyRefreshes = 0;
    int gemRefreshes = 0;
    std::vector<TDWaveLanes> waves;
};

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

} // namespace td_test
