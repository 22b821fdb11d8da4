/*
 * Writes small layer folders and checks how the resource cache turns them into named resources,
 * groups and frames. parseAtlas adds one resource per sub-folder, loadFile adds one for a single
 * path or returns the one it already has, and unit rows with the same attributes share one
 * resource. The working folder is set up first in each test, because the files must be in place
 * before the cache reads them. Lookups that find nothing return null, which the tests check for
 * resources, groups and layers.
 */
#include "TdTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>

using td_test::W;
using td_test::WorkingFolder;

namespace {

using FreshCache = testing_support::FreshSingleton<TDResources>;

// One layer element, to be joined with others by the caller. The name goes in unescaped, so it
// must hold no quotes or other characters special to XML.
std::string Layer(const std::string& name, int x, int y, int w, int h)
{
    return "<Layer name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>\n";
}

// A layer folder described by its layers; no image files (nothing is drawn).
void WriteFolder(const WorkingFolder& wd, const std::string& path, const std::string& layers)
{
    // A failed assertion leaves just this helper; the calling test runs on.
    ASSERT_TRUE(wd.Write(path + "/layers.xml", "<Layers>\n" + layers + "</Layers>\n"));
}

// An atlas with a goblin, the build spots and an interface part.
void WriteUnitAtlas(const WorkingFolder& wd)
{
    // The walk group lists w1 before w0 to show that file order is kept and not sorted. The layer
    // in walk/deeper lies one level too low to belong to walk, and g0 lies directly in goblin,
    // which makes it part of the group with the empty name.
    WriteFolder(wd, "td/units/t1units",
                Layer("goblin/g0", 0, 0, 40, 50) + Layer("goblin/walk/w1", 1, 2, 30, 40) +
                    Layer("goblin/walk/w0", 3, 4, 31, 41) + Layer("goblin/walk/deeper/x", 0, 0, 1, 1) +
                    Layer("goblin/s_point/p", 20, 45, 1, 1) + Layer("spots/s", 0, 0, 60, 30) +
                    Layer("ui/bar", 5, 6, 50, 8));
}

// The result keeps the order of the entries, so comparing it checks the order as well.
std::vector<std::wstring> Names(const std::vector<TDFrameEntry*>& entries)
{
    std::vector<std::wstring> out;
    for (const TDFrameEntry* e : entries)
        out.push_back(e->name);
    return out;
}

// Returns the document and not its element, because the element belongs to the document and dies
// with it. The caller must keep the document while it uses the row.
std::unique_ptr<tinyxml2::XMLDocument> RowDoc(const std::string& attributes)
{
    auto doc = std::make_unique<tinyxml2::XMLDocument>();
    const std::string xml = "<unit " + attributes + "/>";
    // EXPECT, since ASSERT does not compile in a function that returns a value.
    EXPECT_EQ(doc->Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    return doc;
}

} // namespace

TEST(TDResources, AtlasGivesOneResourcePerSubFolderWithEveryGroup)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteUnitAtlas(wd);
    cache->parseAtlas(L"td/units/t1units");
    // A name is td/ plus the sub-folder; the atlas's own path, units/t1units, leaves no trace in
    // it. This is why equal sub-folders of two atlases can clash.
    ASSERT_EQ(cache->resources.size(), 3u);
    EXPECT_EQ(cache->resources[0]->name, L"td/goblin");
    EXPECT_EQ(cache->resources[1]->name, L"td/spots");
    EXPECT_EQ(cache->resources[2]->name, L"td/ui");
    for (const UnitResource* r : cache->resources) {
        EXPECT_TRUE(r->hasFolder);
        EXPECT_EQ(r->imagePath, r->name);
        // Groups without images are present too, so at("death") below gives an empty list instead
        // of throwing.
        EXPECT_EQ(r->groups.size(), size_t(UnitResource::kGroupCount));
    }
    const UnitResource* goblin = cache->getResource(L"td/goblin");
    ASSERT_NE(goblin, nullptr);
    // Layer order, images lying directly in the group only.
    EXPECT_EQ(Names(goblin->groups.at("walk")), (std::vector<std::wstring>{L"goblin/walk/w1", L"goblin/walk/w0"}));
    EXPECT_EQ(goblin->groups.at("walk")[1]->rect, (math::Rect<float>(3, 4, 31, 41)));
    EXPECT_EQ(Names(goblin->groups.at("")), (std::vector<std::wstring>{L"goblin/g0"}));
    EXPECT_TRUE(goblin->groups.at("death").empty());
    const TDFrameEntry* frame = goblin->groups.at("walk")[0];
    EXPECT_FALSE(frame->ownsImage);
    EXPECT_EQ(frame->order, 0);
    EXPECT_TRUE(frame->visible);

    // Resource, full layer name and group must match together. The four lookups after this one
    // each get one part wrong: the letter case, a group without that layer, an unknown group and
    // an unknown resource.
    EXPECT_NE(cache->getLayerFromResource(L"td/ui", L"ui/bar", ""), nullptr);
    EXPECT_EQ(cache->getLayerFromResource(L"td/ui", L"UI/bar", ""), nullptr);
    EXPECT_EQ(cache->getLayerFromResource(L"td/ui", L"ui/bar", "walk"), nullptr);
    EXPECT_EQ(cache->getLayerFromResource(L"td/ui", L"ui/bar", "no such group"), nullptr);
    EXPECT_EQ(cache->getLayerFromResource(L"td/nothing", L"ui/bar", ""), nullptr);
}

TEST(TDResources, SameSubFolderInTwoAtlasesAnswersWithTheFirst)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteFolder(wd, "td/a", Layer("ui/first", 0, 0, 1, 1));
    WriteFolder(wd, "td/b", Layer("ui/second", 0, 0, 1, 1));
    cache->parseAtlas(L"td/a");
    cache->parseAtlas(L"td/b");
    // Both folders become td/ui and both stay in the list, but a lookup by name stops at the
    // first, so the order of the parseAtlas calls decides which one answers.
    ASSERT_EQ(cache->resources.size(), 2u);
    EXPECT_EQ(cache->getResource(L"td/ui"), cache->resources[0]);
    EXPECT_NE(cache->getLayerFromResource(L"td/ui", L"ui/first", ""), nullptr);
}

TEST(TDResources, MissingAtlasAndFolderAddNothingOrStayEmpty)
{
    WorkingFolder wd;
    FreshCache cache;
    cache->parseAtlas(L"td/units/none");
    EXPECT_TRUE(cache->resources.empty());
    // Unlike a missing atlas, a missing folder still yields a resource. Its group map is empty, so
    // groups.at would throw on it, while getLayer returns null.
    UnitResource* missing = cache->loadFile(L"td/none");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->groups.empty());
    EXPECT_EQ(missing->getLayer(L"x", ""), nullptr);
    // The empty resource is cached as well, so asking again adds no second one.
    EXPECT_EQ(cache->loadFile(L"td/none"), missing);
}

TEST(TDResources, PsdFileGivesEmptyGroupsAndNoAtlasResources)
{
    WorkingFolder wd;
    FreshCache cache;
    // A file that opens as a PSD container: its listings are empty whatever
    // the content, and a damaged one is still a file of that name.
    ASSERT_TRUE(wd.Write("td/boss.psd", "8BPS not really"));
    // The path is given without the extension; the file is found as td/boss.psd.
    UnitResource* boss = cache->loadFile(L"td/boss");
    ASSERT_NE(boss, nullptr);
    // In contrast to a missing folder, the groups exist here, and at works on them.
    EXPECT_EQ(boss->groups.size(), size_t(UnitResource::kGroupCount));
    for (const auto& group : boss->groups)
        EXPECT_TRUE(group.second.empty()) << group.first;
    // Nor does such a file list sub-folders as an atlas.
    cache->parseAtlas(L"td/boss");
    // The one resource is boss, added by loadFile above.
    EXPECT_EQ(cache->resources.size(), 1u);
}

TEST(TDResources, PrototypeRowsShareResources)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteUnitAtlas(wd);
    WriteFolder(wd, "td/loose/orc", Layer("o0", 0, 0, 10, 10));
    WriteFolder(wd, "td/loose/troll", Layer("t0", 0, 0, 12, 12));
    cache->parseAtlas(L"td/units/t1units");
    // Taken after the atlas is read, so that the resources added by the rows alone can be counted.
    const size_t atlasCount = cache->resources.size();

    auto goblinDoc = RowDoc("id=\"1\" psd=\"goblin\"");
    // The psd value goblin becomes td/goblin, which the atlas has already made, so this row adds
    // nothing.
    TDUnitProto goblin(goblinDoc->RootElement(), false);
    EXPECT_EQ(goblin.resource, cache->getResource(L"td/goblin"));
    EXPECT_EQ(cache->resources.size(), atlasCount);

    auto orcDoc = RowDoc("id=\"2\" psd=\"loose/orc\"");
    auto orcAgainDoc = RowDoc("id=\"3\" psd=\"loose/orc\"");
    // No atlas holds td/loose/orc: the first row loads the folder and the second finds it in the
    // cache.
    TDUnitProto orc(orcDoc->RootElement(), false);
    TDUnitProto orcAgain(orcAgainDoc->RootElement(), false);
    ASSERT_NE(orc.resource, nullptr);
    EXPECT_EQ(orc.resource, orcAgain.resource);
    EXPECT_EQ(orc.resource->name, L"td/loose/orc");
    EXPECT_EQ(orc.resource->groups.at("").size(), 1u);

    // Neither row has an img: the empty name must not make the troll take
    // the orc's graphics.
    auto trollDoc = RowDoc("id=\"4\" psd=\"loose/troll\"");
    TDUnitProto troll(trollDoc->RootElement(), false);
    ASSERT_NE(troll.resource, nullptr);
    EXPECT_NE(troll.resource, orc.resource);
    EXPECT_EQ(troll.resource->name, L"td/loose/troll");

    // Rows with a single image only are matched on it.
    auto iconDoc = RowDoc("id=\"5\" img=\"data/icon\"");
    auto iconAgainDoc = RowDoc("id=\"6\" img=\"data/icon\"");
    auto otherIconDoc = RowDoc("id=\"7\" img=\"data/other\"");
    TDUnitProto icon(iconDoc->RootElement(), false);
    TDUnitProto iconAgain(iconAgainDoc->RootElement(), false);
    TDUnitProto otherIcon(otherIconDoc->RootElement(), false);
    ASSERT_NE(icon.resource, nullptr);
    // Without a psd there is no folder to read, so the resource has an image path and no groups.
    EXPECT_FALSE(icon.resource->hasFolder);
    EXPECT_EQ(icon.resource->imagePath, L"td/data/icon");
    EXPECT_TRUE(icon.resource->groups.empty());
    EXPECT_EQ(icon.resource, iconAgain.resource);
    EXPECT_NE(otherIcon.resource, icon.resource);
    // Seven rows add four resources: orc, troll, data/icon and data/other. The goblin row and the
    // repeated orc and icon rows reuse existing ones.
    EXPECT_EQ(cache->resources.size(), atlasCount + 4);
}

TEST(TDResources, ClearDeletesEveryResource)
{
    WorkingFolder wd;
    FreshCache cache;
    WriteUnitAtlas(wd);
    cache->parseAtlas(L"td/units/t1units");
    // Adds a resource without groups beside those of the atlas, so that clear has both kinds to
    // remove.
    cache->loadFile(L"td/none");
    cache->clear();
    EXPECT_TRUE(cache->resources.empty());
    // The cache can still be asked after clear; a former name is simply unknown.
    EXPECT_EQ(cache->getResource(L"td/goblin"), nullptr);
}
