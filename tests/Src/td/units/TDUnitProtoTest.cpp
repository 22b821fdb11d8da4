/*
 * Checks how unit prototypes are read from element attributes and how the library built from them
 * answers lookups by id. Single-row tests parse one element, the sheet tests write CSV files to a
 * working folder and convert them under one data element, and the rest parse such a data element
 * from text. Tests that read prototypes declare a FreshCache before them, so resources cached by
 * one test cannot disturb the counts in another and the cache outlives the prototypes using it.
 */
#include "TdTestSupport.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/progress/TDUpgrades.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>

using td_test::WorkingFolder;

namespace {

// A resource cache of the test's own, gone when the test ends.
using FreshCache = testing_support::FreshSingleton<TDResources>;

// One prototype read from a unit element with the given attributes.
std::unique_ptr<TDUnitProto> Row(const std::string& attributes)
{
    // The document is gone when the function returns, so callers may look only at what the
    // prototype holds itself.
    tinyxml2::XMLDocument doc;
    // The attributes are pasted in verbatim, so callers supply the quotes: id="1" becomes <unit
    // id="1"/>.
    const std::string xml = "<unit " + attributes + "/>";
    // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in a
    // function with a result.
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    return std::make_unique<TDUnitProto>(doc.RootElement(), true);
}

// The three sheets converted the way the configuration loader does.
struct Library
{
    // Declared before lib, so the library is destroyed first and the elements it was built from
    // last.
    tinyxml2::XMLDocument doc;
    std::unique_ptr<TDDataLib> lib;

    Library(const WorkingFolder& wd, const std::string& units, const std::string& towers, const std::string& ammo)
    {
        // The paths are fixed, so a second Library in the same folder overwrites these files. That
        // does no harm, as the constructor has finished reading them by then.
        EXPECT_TRUE(wd.Write("td/units_sheet.csv", units));
        EXPECT_TRUE(wd.Write("td/towers_sheet.csv", towers));
        EXPECT_TRUE(wd.Write("td/ammo_sheet.csv", ammo));
        tinyxml2::XMLElement* data = doc.NewElement("data");
        doc.InsertEndChild(data);
        CSVXMLAdaptor adaptor;
        // Ammunition stands first here although its prototypes end up last in the library, so the
        // list order comes from the library and not from the order of these elements.
        const char* sheets[][2] = {
            {"ammo", "td/ammo_sheet.csv"}, {"units", "td/units_sheet.csv"}, {"towers", "td/towers_sheet.csv"}};
        for (const auto& sheet : sheets) {
            tinyxml2::XMLElement* element = doc.NewElement(sheet[0]);
            data->InsertEndChild(element);
            // The adaptor gets the document as well, because tinyxml2 links a node only into the
            // document that created it.
            adaptor.loadFileElement(sheet[1], element, &doc);
        }
        lib = std::make_unique<TDDataLib>(data);
    }

    // Ids of the top-level prototypes in list order. Levels are left out, so a tower with two
    // levels adds a single id.
    std::vector<int> TopIds() const
    {
        std::vector<int> ids;
        for (const TDUnitProto* p : lib->protos)
            ids.push_back(p->id);
        return ids;
    }
};

// A parent of -1 marks a row of its own, not a level of another row.
const char kUnits[] = "id;parent;health;speed\n1;-1;30;40\n2;-1;80;25\n";
// Rows 10001 and 10002 name 10000 as their parent and become its levels, so these four rows give
// two top-level prototypes.
const char kTowers[] = "id;parent;levelid;cost;r\n"
                       "10000;-1;0;70;200\n"
                       "10001;10000;1;50;220\n"
                       "10002;10000;2;60;240\n"
                       "20000;-1;0;120;240\n";
// There is no parent column here, and the rows still become top-level prototypes.
const char kAmmo[] = "id;r;onHit\n2001;30;hit_small\n2002;60;explosion\n";

} // namespace

TEST(TDUnitProto, ColumnConversions)
{
    FreshCache cache;
    struct Case
    {
        const char* what;
        const char* attributes;
        // Each check is a lambda of its own type; std::function gives them one type that fits in
        // the table.
        std::function<bool(const TDUnitProto&)> check;
    };
    // Flag columns do not share one rule: air is set by 1 but not by 2 or true, rotating accepts
    // both of those, and debufftower is read as a number, so the word true gives 0. For fillColor
    // an absent attribute keeps the default 0xffffffff while an empty one gives 0. Each character
    // moves the colour up by four bits even when it is no hex digit: in "1z" the 1 gives 0x1, and
    // z shifts it to 0x10.
    const Case cases[] = {
        {"int takes the decimal prefix", "id=\" 12.7\"", [](const TDUnitProto& p) { return p.id == 12; }},
        {"non-numeric int is 0", "levelid=\"x5\"", [](const TDUnitProto& p) { return p.levelid == 0; }},
        {"float prefix", "cooldown=\"0.8s\"", [](const TDUnitProto& p) { return p.cooldown == 0.8f; }},
        {"bool word true", "dot=\"true\"", [](const TDUnitProto& p) { return p.dot; }},
        {"bool non-zero integer", "stun=\"2\"", [](const TDUnitProto& p) { return p.stun; }},
        {"bool zero", "hold=\"0\"", [](const TDUnitProto& p) { return !p.hold; }},
        {"bool empty", "splash=\"\"", [](const TDUnitProto& p) { return !p.splash; }},
        {"bool other word", "ice=\"yes\"", [](const TDUnitProto& p) { return !p.ice; }},
        {"air 1", "air=\"1\"", [](const TDUnitProto& p) { return p.air; }},
        {"air 2", "air=\"2\"", [](const TDUnitProto& p) { return !p.air; }},
        {"air true", "air=\"true\"", [](const TDUnitProto& p) { return !p.air; }},
        {"rotating 2", "rotating=\"2\"", [](const TDUnitProto& p) { return p.rotating; }},
        {"rotating true", "rotating=\"true\"", [](const TDUnitProto& p) { return p.rotating; }},
        {"debufftower is a number", "debufftower=\"true\"", [](const TDUnitProto& p) { return !p.debufftower; }},
        {"fillColor absent", "id=\"1\"", [](const TDUnitProto& p) { return p.fillColor == 0xffffffffu; }},
        {"fillColor empty", "fillColor=\"\"", [](const TDUnitProto& p) { return p.fillColor == 0u; }},
        {"fillColor ARGB", "fillColor=\"80ff0000\"", [](const TDUnitProto& p) { return p.fillColor == 0x80ff0000u; }},
        {"fillColor upper case", "fillColor=\"FF00AB00\"",
         [](const TDUnitProto& p) { return p.fillColor == 0xff00ab00u; }},
        {"fillColor non-hex digit adds nothing", "fillColor=\"1z\"",
         [](const TDUnitProto& p) { return p.fillColor == 0x10u; }},
        {"addons trimmed, empty pieces dropped", "addons=\" aim / splash //\"",
         [](const TDUnitProto& p) {
             // Splitting at the slashes gives " aim ", " splash " and two empty pieces; trimming
             // and dropping the empty ones leaves two names.
             return p.addons == std::vector<std::string>{"aim", "splash"};
         }},
        {"addons absent", "id=\"1\"", [](const TDUnitProto& p) { return p.addons.empty(); }},
        {"no id column", "cost=\"5\"", [](const TDUnitProto& p) { return p.id == 0 && p.cost == 5.0f; }},
        {"strings kept as written", "special=\"a b\" onFire=\"f\" onAmmo=\"t\" onHit=\"h\"",
         [](const TDUnitProto& p) {
             return p.special == "a b" && p.onFire == "f" && p.onAmmo == "t" && p.onHit == "h";
         }},
    };
    for (const Case& c : cases) {
        // The check yields only a bool, so the trace is what names the failing case.
        SCOPED_TRACE(c.what);
        // The temporary prototype lives until the end of the full expression, long enough for the
        // check to use the reference.
        EXPECT_TRUE(c.check(*Row(c.attributes)));
    }
}

TEST(TDUnitProto, RowWithoutPsdOrImgHasNoResource)
{
    FreshCache cache;
    EXPECT_EQ(Row("id=\"1\"")->resource, nullptr);
    // An empty attribute counts the same as a missing one.
    EXPECT_EQ(Row("id=\"1\" psd=\"\" img=\"\"")->resource, nullptr);
    // Not even an empty entry may be left in the cache by such rows.
    EXPECT_TRUE(TDResources::sm_pInstance->resources.empty());
}

TEST(TDUnitProto, CopyValuesSharesTheResourceAndTakesNoLevels)
{
    WorkingFolder wd;
    FreshCache cache;
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<unit id=\"10000\" psd=\"archer\" cost=\"70\" addons=\"aim\">"
                        "<unit id=\"10001\" cost=\"50\"/></unit>"),
              tinyxml2::XML_SUCCESS);
    auto source = std::make_unique<TDUnitProto>(doc.RootElement(), true);
    // Fatal, because levels[0] is read further down.
    ASSERT_EQ(source->levels.size(), 1u);
    // The test writes no file for "archer", yet the prototype must have a resource, or comparing
    // the pointers below would prove nothing.
    ASSERT_NE(source->resource, nullptr);

    auto copy = std::make_unique<TDUnitProto>();
    copy->copyValues(*source);
    EXPECT_EQ(copy->id, 10000);
    EXPECT_EQ(copy->cost, 70.0f);
    EXPECT_EQ(copy->addons, source->addons);
    EXPECT_EQ(copy->psd, "archer");
    EXPECT_TRUE(copy->levels.empty());
    EXPECT_EQ(copy->resource, source->resource);
    // The copy is destroyed first, so the checks below show that its destructor leaves the
    // source's level and the cached resource alone.
    copy.reset();
    EXPECT_EQ(source->levels.size(), 1u);
    EXPECT_EQ(source->levels[0]->id, 10001);
    // Source and copy used one cache entry between them; the level names no psd and adds none.
    EXPECT_EQ(TDResources::sm_pInstance->resources.size(), 1u);
}

TEST(TDDataLib, SheetsIntoTheLibrary)
{
    WorkingFolder wd;
    FreshCache cache;
    Library lib(wd, kUnits, kTowers, kAmmo);
    // Units, towers, ammunition; each sheet in reverse file order.
    EXPECT_EQ(lib.TopIds(), (std::vector<int>{2, 1, 20000, 10000, 2002, 2001}));
    const TDUnitProto* archer = lib.lib->getProto(10000);
    ASSERT_NE(archer, nullptr);
    // Levels keep the file order, 10001 before 10002, although the top-level prototypes are listed
    // in reverse.
    ASSERT_EQ(archer->levels.size(), 2u);
    EXPECT_EQ(archer->levels[0]->id, 10001);
    EXPECT_EQ(archer->levels[1]->id, 10002);
    EXPECT_TRUE(archer->levels[0]->levels.empty());
    // The lookup also reaches nested levels and hands out the library's own object, not a copy.
    EXPECT_EQ(lib.lib->getProto(10002), archer->levels[1]);
    EXPECT_EQ(lib.lib->getProto(10002)->r, 240.0f);
    EXPECT_EQ(lib.lib->getProto(2002)->onHit, "explosion");
    EXPECT_EQ(lib.lib->getProto(12345), nullptr);
}

TEST(TDDataLib, CrlfAndByteOrderMarkGiveTheSameLibrary)
{
    auto crlf = [](std::string text) {
        // The UTF-8 byte order mark stands directly before the first header name, id. Left in
        // place it would spoil that name, and a row without an id column gets id 0.
        std::string out = "\xEF\xBB\xBF";
        for (char c : text) {
            // Each line feed gets a carriage return before it, so "a\n" becomes "a\r\n".
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    };
    WorkingFolder wd;
    FreshCache cache;
    Library plain(wd, kUnits, kTowers, kAmmo);
    Library windows(wd, crlf(kUnits), crlf(kTowers), crlf(kAmmo));
    EXPECT_EQ(plain.TopIds(), windows.TopIds());
    // r and onHit are the last columns of their sheets, where a carriage return left on the line
    // would stick to the value, as in "hit_small\r".
    EXPECT_EQ(windows.lib->getProto(20000)->r, 240.0f);
    EXPECT_EQ(windows.lib->getProto(2001)->onHit, "hit_small");
    EXPECT_EQ(windows.lib->getProto(10000)->levels.size(), 2u);
}

TEST(TDDataLib, SharedIdsResolveByListOrder)
{
    WorkingFolder wd;
    FreshCache cache;
    // Id 5 occurs in units and towers, and id 7 twice in towers and once in ammunition, so each
    // lookup has several candidates.
    Library lib(wd, "id;cost\n5;1\n", "id;parent;cost\n5;-1;2\n7;-1;3\n7;-1;4\n", "id;cost\n7;5\n,5;6\n");
    // Units win over towers; within one sheet the later row comes first.
    EXPECT_EQ(lib.lib->getProto(5)->cost, 1.0f);
    // Reverse file order puts the tower of cost 4 ahead of the one of cost 3, and both stand
    // before the ammunition row of cost 5.
    EXPECT_EQ(lib.lib->getProto(7)->cost, 4.0f);
    // A decimal comma in the id reads as 0.5, whose integer is 0.
    EXPECT_EQ(lib.lib->getProto(0)->cost, 6.0f);
}

TEST(TDDataLib, ReloadAppendsAndNullDataAddsNothing)
{
    FreshCache cache;
    TDDataLib empty(nullptr);
    EXPECT_TRUE(empty.protos.empty());
    tinyxml2::XMLDocument doc;
    // The units element is empty and ammo is missing altogether; neither may stop the towers from
    // being read.
    ASSERT_EQ(doc.Parse("<data><towers><unit id=\"3\"/></towers><units/></data>"), tinyxml2::XML_SUCCESS);
    TDDataLib lib(doc.RootElement());
    lib.reloadData(doc.RootElement());
    // Loading the same data twice gives id 3 twice: 1 + 1 = 2, with no merging of equal ids.
    EXPECT_EQ(lib.protos.size(), 2u);
}

TEST(TDDataLib, LookupFollowsTheListThroughReloadAndClear)
{
    FreshCache cache;
    tinyxml2::XMLDocument first;
    ASSERT_EQ(first.Parse("<data><units><unit id=\"5\" cost=\"1\"><unit id=\"7\" cost=\"2\"/></unit></units>"
                          "<towers><unit id=\"7\" cost=\"3\"/><unit id=\"5\" cost=\"4\"/></towers></data>"),
              tinyxml2::XML_SUCCESS);
    tinyxml2::XMLDocument second;
    ASSERT_EQ(second.Parse("<data><ammo><unit id=\"5\" cost=\"8\"/><unit id=\"9\" cost=\"9\"/></ammo></data>"),
              tinyxml2::XML_SUCCESS);
    TDDataLib lib(first.RootElement());
    // A level of an earlier prototype comes before a later top-level one.
    ASSERT_NE(lib.getProto(7), nullptr);
    // The order is 5, then its level 7, then the towers, so the level of cost 2 hides the tower of
    // cost 3.
    EXPECT_EQ(lib.getProto(7), lib.protos[0]->levels[0]);
    EXPECT_EQ(lib.getProto(5)->cost, 1.0f);
    // Appended prototypes are found; the earlier ones keep their ids.
    lib.reloadData(second.RootElement());
    // The appended row with id 5 and cost 8 stands behind the old one and stays hidden until the
    // list is cleared.
    EXPECT_EQ(lib.getProto(5)->cost, 1.0f);
    ASSERT_NE(lib.getProto(9), nullptr);
    EXPECT_EQ(lib.getProto(9)->cost, 9.0f);
    // After a clear nothing old is handed out; a reload gives the new data.
    lib.clear();
    EXPECT_TRUE(lib.protos.empty());
    // Both ids were looked up successfully before, so an answer remembered from then would show up
    // here.
    EXPECT_EQ(lib.getProto(5), nullptr);
    EXPECT_EQ(lib.getProto(7), nullptr);
    lib.reloadData(second.RootElement());
    EXPECT_EQ(lib.getProto(5)->cost, 8.0f);
    // Id 7 occurs only in the first document, so reloading the second must not bring it back.
    EXPECT_EQ(lib.getProto(7), nullptr);
}

TEST(TDUnitProto, GetUpgradedCopiesOrGivesNull)
{
    FreshCache cache;
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<data><ammo><unit id=\"3004\" strength=\"50\" speed=\"8\">"
                        "<unit id=\"3005\" strength=\"60\"/></unit></ammo></data>"),
              tinyxml2::XML_SUCCESS);
    TDDataLib lib(doc.RootElement());
    // The test writes no upgrades file, and the strength of 50 is expected to come through
    // unchanged.
    TDUpgrades upgrades(L"td/upgrades.xml");
    // The caller owns the result, hence the unique_ptr. It must be a separate object, since
    // deleting the library's own prototype would leave a dangling pointer in the list.
    std::unique_ptr<TDUnitProto> boost(TDUnitProto::getUpgraded(3004, &lib, &upgrades));
    ASSERT_NE(boost, nullptr);
    EXPECT_NE(boost.get(), lib.getProto(3004));
    EXPECT_EQ(boost->strength, 50.0f);
    EXPECT_TRUE(boost->levels.empty());
    // A level can be asked for directly by its id, and the upgrades may be null.
    std::unique_ptr<TDUnitProto> level(TDUnitProto::getUpgraded(3005, &lib, nullptr));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->strength, 60.0f);
    EXPECT_EQ(TDUnitProto::getUpgraded(9999, &lib, &upgrades), nullptr);
    EXPECT_EQ(TDUnitProto::getUpgraded(3004, nullptr, &upgrades), nullptr);
    // No game, so no map to ask.
    EXPECT_EQ(TDUnitProto::getUpgraded(3004), nullptr);
}

TEST(TDUnitProto, ClearProtoZeroesOnlyTheBonusValues)
{
    TDUnitProto proto;
    proto.strength = 5;
    proto.cooldown = 1;
    proto.r = 100;
    proto.speed = 40;
    proto.cost = 70;
    // The argument itself is returned, so calls can be chained; null comes back as null.
    EXPECT_EQ(clear_proto(&proto), &proto);
    EXPECT_EQ(proto.strength, 0.0f);
    EXPECT_EQ(proto.cooldown, 0.0f);
    EXPECT_EQ(proto.r, 0.0f);
    // Speed and cost are not among the values cleared and keep what was set above.
    EXPECT_EQ(proto.speed, 40.0f);
    EXPECT_EQ(proto.cost, 70.0f);
    EXPECT_EQ(clear_proto(nullptr), nullptr);
}
