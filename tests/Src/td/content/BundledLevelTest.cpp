/*
 * Checks that two shipped level files can be played through and that their artwork agrees with
 * their data. For each file the fixture parses the XML and fills the points, links and spots,
 * which both test bodies then read. The first body walks the link graph and looks up the units and
 * towers the level names in a library built from the CSV sheets. The second samples pixels of the
 * scenery's ground picture along the links and at the spots. Paths are relative, so the resource
 * folder object has to exist before anything is loaded.
 */
#include "BundledResources.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDResources.h"
#include "td/map/LaneCurves.h"
#include "td/map/TDLinks.h"
#include "td/map/TDPoints.h"
#include "td/map/TDSpots.h"
#include "td/units/TDDataLib.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The order matters: the name generator at the end of the file labels index 0 "Normal" and any
// other index "Hardcore".
const char* const kBundledLevels[] = {"td/levels_normal/level_01_01.xml", "td/levels_hardcore/level_01_01.xml"};

// A file that cannot be opened yields an empty string, which the XML parser then reports as an
// error, so a missing level fails in SetUp.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scenery folder the level names: "td/data/" and the folder of what
// follows the last "/td/data/" in its li text.
std::string SceneryFolder(const tinyxml2::XMLElement* map)
{
    const tinyxml2::XMLElement* li = map->FirstChildElement("li");
    if (li == nullptr || li->GetText() == nullptr)
        return "";
    const std::string text = li->GetText();
    const size_t at = text.rfind("/td/data/");
    if (at == std::string::npos)
        return "";
    // 9 is the length of "/td/data/". For "x/td/data/maps/a/b.xml" the tail is "maps/a/b.xml" and
    // the result "td/data/maps/a". A tail without a slash is kept whole, since substr then gets
    // npos as its length.
    const std::string tail = text.substr(at + 9);
    return "td/data/" + tail.substr(0, tail.rfind('/'));
}

// Earth of the road, including its rim and ruts: red over green over blue.
bool IsRoad(std::uint32_t argb)
{
    const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
    // The margin of 40 keeps near-greys out: (120, 90, 60) passes with a difference of 60, while
    // (110, 100, 90) is ordered the same way but differs by only 20.
    return r > g && g > b && r - b > 40;
}

class Level : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so the bodies can use map
        // without checking it again.
        ASSERT_EQ(doc.Parse(ReadText(GetParam()).c_str()), tinyxml2::XML_SUCCESS);
        map = doc.FirstChildElement("map");
        ASSERT_NE(map, nullptr);
        points.loadFromXML(map->FirstChildElement("points"));
        links.loadFromXML(map->FirstChildElement("links"));
        spots.loadFromXML(map->FirstChildElement("spots"));
    }

    // Members are constructed before SetUp runs, so this is in place when the first relative path
    // is opened. Being declared first, it is also destroyed last.
    td_test::InResources here;
    tinyxml2::XMLDocument doc;
    // Points into doc, which owns the element; it must not be deleted or used after doc is gone.
    const tinyxml2::XMLElement* map = nullptr;
    TDPoints points;
    TDLinks links;
    TDSpots spots;
};

} // namespace

// The graph is walkable from the spawn point to the goal along links
// oriented that way, the spots cover every picture type and every bonus, and
// each wave spawns known units at the spawn point.
TEST_P(Level, ReadsIntoAPlayableLevel)
{
    const tinyxml2::XMLElement* budget = map->FirstChildElement("budget");
    ASSERT_NE(budget, nullptr);
    EXPECT_GT(std::atoi(budget->GetText()), 0);

    const TDPoint* spawn = points.getSpawner(0);
    const TDPoint* goal = points.getGoal();
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(goal, nullptr);
    for (const TDLink* link : links.links) {
        SCOPED_TRACE(std::to_string(link->sid) + "-" + std::to_string(link->eid));
        EXPECT_NE(points.getPoint(link->sid), nullptr);
        EXPECT_NE(points.getPoint(link->eid), nullptr);
    }
    // Grows the reachable set until a full pass adds nothing, because links may be listed in any
    // order. With spawn 1 and links 2-3, 1-2, the first pass adds 2, the second adds 3 and the
    // third ends the loop. Cycles also end, since insert reports only new ids.
    std::set<int> reached = {spawn->id};
    for (bool grew = true; grew;) {
        grew = false;
        for (const TDLink* link : links.links)
            if (reached.count(link->sid) != 0 && reached.insert(link->eid).second)
                grew = true;
    }
    EXPECT_EQ(reached.count(goal->id), 1u);

    // The tower of a prebuilt spot must be one the sheets define.
    tinyxml2::XMLDocument sheets;
    tinyxml2::XMLElement* data = sheets.NewElement("data");
    sheets.InsertEndChild(data);
    CSVXMLAdaptor adaptor;
    for (const char* sheet : {"ammo", "units", "towers"}) {
        tinyxml2::XMLElement* element = sheets.NewElement(sheet);
        data->InsertEndChild(element);
        adaptor.loadFileElement(std::string("td/") + sheet + "_sheet.csv", element, &sheets);
    }
    // Built only after the three sheets have been loaded into the elements under data, as it reads
    // its prototypes from there.
    TDDataLib lib(data);

    std::set<int> types;
    int gold = 0, crystals = 0, prebuilt = 0, range = 0, damage = 0, income = 0;
    for (const TDMapSpot* spot : spots.spots) {
        types.insert(spot->spotType);
        // Each comparison adds 0 or 1, so these totals count spots rather than sum prices or
        // multipliers. A multiplier of 1 means no bonus.
        gold += spot->costGold > 0;
        crystals += spot->costReal > 0;
        range += spot->spotAttributes->getFloat("radius_mult") != 1.0f;
        damage += spot->spotAttributes->getFloat("damage_mult") != 1.0f;
        income += spot->spotAttributes->getFloat("income_mult") != 1.0f;
        // A tower id of 0 means the spot starts empty, so only non-zero ids are looked up.
        if (const int tower = int(spot->spotAttributes->getFloat("tower_id"))) {
            ++prebuilt;
            EXPECT_NE(lib.getProto(tower), nullptr);
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(crystals, 1);
    EXPECT_EQ(prebuilt, 1);
    EXPECT_EQ(range, 1);
    EXPECT_EQ(damage, 1);
    EXPECT_EQ(income, 1);

    const tinyxml2::XMLElement* waves = map->FirstChildElement("waves");
    ASSERT_NE(waves, nullptr);
    int count = 0;
    for (const tinyxml2::XMLElement* wave = waves->FirstChildElement("wave"); wave != nullptr;
         wave = wave->NextSiblingElement(), ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(wave->IntAttribute("spawn", -1), spawn->id);
        ASSERT_NE(wave->FirstChildElement(), nullptr);
        for (const tinyxml2::XMLElement* mob = wave->FirstChildElement(); mob != nullptr;
             mob = mob->NextSiblingElement()) {
            EXPECT_NE(lib.getProto(mob->IntAttribute("id")), nullptr);
            EXPECT_EQ(mob->IntAttribute("upgrade"), 1);
            const float lane = mob->FloatAttribute("y");
            EXPECT_TRUE(lane >= -130.0f && lane <= 0.0f) << lane;
        }
    }
    EXPECT_GT(count, 3);
    // The static pointer outlives this test and the suite runs once per level in the same process,
    // so it is cleared along with the object to leave no dangling instance for the next run.
    delete TDResources::sm_pInstance;
    TDResources::sm_pInstance = nullptr;
}

// The ground picture of the level's scenery shows road along every lane an
// enemy can walk (the centre line and 20 pixels to each side of every link)
// and no road under the build spots; the folder has ambient-effect markers.
TEST_P(Level, TheRoadDrawnIsTheRoadWalked)
{
    const std::string folder = SceneryFolder(map);
    ASSERT_FALSE(folder.empty());
    std::unique_ptr<file::ImageContainer> scenery(
        file::FileManager::Instance()->CreateImageContainer(base::StringToWString(folder, base::SE_UTF8)));
    ASSERT_NE(scenery, nullptr);
    const base::ImageInfo* ground = scenery->GetImageInfo(L"ground");
    ASSERT_NE(ground, nullptr);
    td_test::DecodedImage image;
    ASSERT_TRUE(td_test::DecodeImageFile(folder + "/ground.png", image));
    // The picture's corner in map coordinates. Subtracting it turns a map position into a pixel:
    // with left at -50, map x 100 is column 150.
    const float left = ground->mPixelRect.x, top = ground->mPixelRect.y;

    int sampled = 0;
    for (const TDLink* link : links.links) {
        const TDPoint* from = points.getPoint(link->sid);
        const TDPoint* to = points.getPoint(link->eid);
        ASSERT_TRUE(from != nullptr && to != nullptr);
        for (float lane : {-20.0f, 0.0f, 20.0f})
            for (int step = 0; step <= 50; ++step) {
                // 51 steps on three lanes give 153 samples per link, both ends included.
                const point2f p = calcBezierPoint(from->position(), point2f(link->anchorX, link->anchorY),
                                                  to->position(), lane, float(step) / 50.0f);
                const int x = int(p.x - left), y = int(p.y - top);
                // A path may run beyond the picture's edge, and such points have no pixel to test.
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                ++sampled;
                EXPECT_TRUE(IsRoad(image.At(x, y))) << "link " << link->sid << "-" << link->eid << " lane " << lane
                                                    << " at (" << p.x << ", " << p.y << ")";
            }
    }
    // Guards against a pass in which nearly everything was skipped. At 153 samples per link, at
    // least four links' worth of points must be tested: three give at most 459.
    EXPECT_GT(sampled, 500);
    for (const TDMapSpot* spot : spots.spots) {
        const int x = int(spot->spotPos.x - left), y = int(spot->spotPos.y - top);
        // Unlike lane points, a spot outside the picture is an error, and the check is fatal
        // because the next line reads that pixel.
        ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height);
        EXPECT_FALSE(IsRoad(image.At(x, y))) << "spot at (" << spot->spotPos.x << ", " << spot->spotPos.y << ")";
    }

    std::vector<std::wstring> markers;
    scenery->GetImageList(L"fx", false, markers, false);
    EXPECT_FALSE(markers.empty());
}

INSTANTIATE_TEST_SUITE_P(BundledLevel, Level, testing::ValuesIn(kBundledLevels),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names must be unique within a suite, so a third entry in the
                             // level list needs a name of its own here.
                             return std::string(info.index == 0 ? "Normal" : "Hardcore");
                         });
