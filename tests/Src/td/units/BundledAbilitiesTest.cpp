/*
 * Checks that the bundled sheets, sprite atlases, unlock table and upgrade file agree with each
 * other. Before each test the fixture fills the global TDResources cache, turns the CSV sheets
 * into one XML tree and builds a TDDataLib from it. The tests then fetch prototypes by id through
 * Proto and compare their flags, numbers and sprite groups. File paths are relative, so they count
 * on the fixture's resources member being in place.
 */
#include "TdTestSupport.h"
#include "TempDir.h"

#include "td/data/CSVXMLAdaptor.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDSpells.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The bundled library as the map loads it: every atlas first, then the
// three sheets.
class BundledAbilities : public testing::Test
{
protected:
    void SetUp() override
    {
        delete TDResources::sm_pInstance;
        TDResources* cache = TDResources::sm_pInstance = new TDResources;
        for (const wchar_t* atlas : {L"td/units/t1units", L"td/units/t2units", L"td/units/t3units",
                                     L"td/towers/artillery", L"td/towers/dart", L"td/towers/cannon",
                                     L"td/towers/support", L"td/data/ui_parts"})
            cache->parseAtlas(atlas);
        // The document allocates and owns every element; data and element are only pointers into
        // it.
        data = doc.NewElement("data");
        doc.InsertEndChild(data);
        CSVXMLAdaptor adaptor;
        // Each name serves twice: "ammo" reads td/ammo_sheet.csv and becomes the ammo element
        // under data.
        for (const char* sheet : {"ammo", "units", "towers"}) {
            tinyxml2::XMLElement* element = doc.NewElement(sheet);
            data->InsertEndChild(element);
            adaptor.loadFileElement(std::string("td/") + sheet + "_sheet.csv", element, &doc);
        }
        // Built last, because the constructor is handed the tree that the loop above has just
        // filled.
        lib = std::make_unique<TDDataLib>(data);
    }
    void TearDown() override
    {
        // Prototypes hold raw pointers to sprite resources, so the library goes before the cache
        // does.
        lib.reset();
        delete TDResources::sm_pInstance;
    }

    // An unknown id records a failure without stopping the test and yields a default prototype, so
    // callers can read fields without a null check.
    const TDUnitProto& Proto(int id)
    {
        const TDUnitProto* proto = lib->getProto(id);
        if (proto == nullptr)
            ADD_FAILURE() << "no prototype " << id;
        // Static because the function returns a reference, which must stay valid after the call.
        static const TDUnitProto none;
        return proto != nullptr ? *proto : none;
    }

    // Declared first, so it is constructed before the other members and before SetUp runs, and
    // destroyed after them.
    const testing_support::InFolder resources{TD_RESOURCES_DIR};
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* data = nullptr;
    std::unique_ptr<TDDataLib> lib;
};

// Prototype ids from the sheets. kPortal is ammunition, the one the summoner's ammoid must name;
// the others are units.
enum Kind
{
    kSummoned = 0,
    kShaman = 6,
    kDrummer = 7,
    kGhost = 8,
    kSummoner = 9,
    kTroll = 12,
    kTotem = 13,
    kHexer = 14,
    kPortal = 2101,
};

} // namespace

TEST_F(BundledAbilities, EveryEnemyWithAnAbilityHasItAndItsSprites)
{
    EXPECT_TRUE(Proto(kShaman).healer);
    EXPECT_TRUE(Proto(kDrummer).haste_buff);
    EXPECT_TRUE(Proto(kGhost).invisible);
    EXPECT_TRUE(Proto(kSummoner).summon);
    EXPECT_TRUE(Proto(kTroll).regen);
    EXPECT_TRUE(Proto(kTotem).blocktower);
    EXPECT_TRUE(Proto(kHexer).debufftower);
    // Totem and hexer are left out: this test asks no cooldown of them.
    for (int id : {kShaman, kDrummer, kGhost, kSummoner, kTroll})
        EXPECT_GT(Proto(id).cooldown, 0.0f) << id;
    for (int id : {kShaman, kDrummer, kTotem, kHexer})
        EXPECT_GT(Proto(id).r, 0.0f) << id;
    for (int id : {kSummoned, kShaman, kDrummer, kGhost, kSummoner, kTroll, kTotem, kHexer}) {
        SCOPED_TRACE(id);
        const TDUnitProto& unit = Proto(id);
        // A parent of -1 marks a prototype that is not a higher level of another one.
        EXPECT_EQ(unit.parent, -1);
        EXPECT_GT(unit.health, 0.0f);
        EXPECT_GT(unit.speed, 0.0f);
        // Fatal, since the next line dereferences the pointer.
        ASSERT_NE(unit.resource, nullptr);
        const UnitResource& sprite = *unit.resource;
        EXPECT_TRUE(sprite.hasFolder);
        EXPECT_EQ(sprite.groups.at("walk").size(), 8u);
        EXPECT_EQ(sprite.groups.at("death").size(), 6u);
        // Healing, opening a portal and climbing out of one are shown.
        const bool special = id == kShaman || id == kSummoner || id == kSummoned;
        // The group must exist even for kinds without a special action, because at() throws on a
        // missing key; for them it has to be empty.
        EXPECT_EQ(sprite.groups.at("special").size(), special ? 6u : 0u);
        ASSERT_FALSE(sprite.groups.at("").empty());
        const TDFrameEntry* feet = sprite.groups.at("").front();
        const TDFrameEntry* frame = sprite.groups.at("walk").front();
        // With a walk frame 100 high, the feet mark must lie strictly between 50 and 80.
        EXPECT_GT(feet->rect.y, frame->rect.height * 0.5f);
        EXPECT_LT(feet->rect.y, frame->rect.height * 0.8f);
    }
    // The summoner opens portals of its ammunition, which live a few
    // seconds, release one imp a while and show their effect.
    EXPECT_EQ(Proto(kSummoner).ammoid, kPortal);
    // Together with the next check this also keeps cooldown above zero.
    EXPECT_GT(Proto(kPortal).cooldown, Proto(kPortal).speed);
    EXPECT_GT(Proto(kPortal).speed, 0.0f);
    EXPECT_FALSE(Proto(kPortal).onFire.empty());
}

// The sprites the modifiers and the towers show, by the folder names the
// game asks for.
TEST_F(BundledAbilities, StateAndEffectSpritesArePlayableWithTheirAnchor)
{
    for (const wchar_t* folder : {L"td/mob_dot", L"td/mob_heal", L"td/disabletower", L"td/tower_debuff",
                                  L"td/spell_fire", L"td/spell_frost", L"td/spell_acid", L"td/spell_storm"}) {
        SCOPED_TRACE(td_test::U(folder));
        TDAnimatedFrame frame(folder, L"");
        ASSERT_NE(frame.playedGroup(), nullptr);
        // A lower bound, so an animation may gain frames without breaking the test, while the
        // anchor below must be exactly one image.
        EXPECT_GE(frame.playedGroup()->size(), 8u);
        const UnitResource* resource = TDResources::Instance()->getResource(folder);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->groups.at("s_point").size(), 1u);
    }
}

TEST_F(BundledAbilities, SpellsOfTheSheetAreLibraryPrototypesWithTheirButtons)
{
    TDSpells spells;
    ASSERT_EQ(spells.spells.size(), 5u);
    for (const TDSpellProto* spell : spells.spells) {
        SCOPED_TRACE(spell->protoId);
        const TDUnitProto& proto = Proto(spell->protoId);
        EXPECT_GT(proto.speed, 0.0f);
        EXPECT_GE(spell->spellIndex, 0);
        EXPECT_LE(spell->spellIndex, 4);
        // The paths are stored without an extension, so ".png" is added before looking for the
        // file.
        for (const std::string& image : {spell->imagePath, spell->cooldownImagePath})
            EXPECT_TRUE(std::filesystem::is_regular_file(image + ".png")) << image;
    }
    // The boost spell has the id the code knows and needs no target.
    ASSERT_NE(spells.getSpell(4), nullptr);
    EXPECT_EQ(spells.getSpell(4)->protoId, 3004);
    EXPECT_TRUE(Proto(3004).boostTower);
    EXPECT_GT(Proto(3004).strength, 0.0f);
    // An area spell: burning ground where it lands.
    const TDUnitProto& fire = Proto(spells.getSpell(0)->protoId);
    EXPECT_TRUE(fire.firesplash);
    EXPECT_GT(fire.r, 0.0f);
    // Spell sprites are the prototypes' own folders.
    for (int slot : {0, 1, 2, 3}) {
        const TDUnitProto& area = Proto(spells.getSpell(slot)->protoId);
        ASSERT_NE(area.resource, nullptr) << slot;
        EXPECT_TRUE(area.resource->hasFolder) << slot;
    }
}

TEST_F(BundledAbilities, TheBoosterAndTheGoldMineNeverShootAndHaveTheirSpritesAtEveryLevel)
{
    for (int family : {40000, 50000}) {
        SCOPED_TRACE(family);
        const TDUnitProto& base = Proto(family);
        // levels holds the upgrades without the base: 40000 has 40001 and 40002.
        ASSERT_EQ(base.levels.size(), 2u);
        for (int id : {family, family + 1, family + 2}) {
            SCOPED_TRACE(id);
            const TDUnitProto& level = Proto(id);
            EXPECT_EQ(level.strength, -1.0f);
            EXPECT_EQ(level.type, 1);
            ASSERT_NE(level.resource, nullptr);
            const UnitResource& sprite = *level.resource;
            EXPECT_EQ(sprite.groups.at("base_point").size(), 1u);
            EXPECT_EQ(sprite.groups.at("idle").size(), 4u);
            EXPECT_EQ(sprite.groups.at("blast").size(), 4u);
            if (family == 40000) {
                EXPECT_TRUE(level.boostTower);
                EXPECT_GT(level.speed, 0.0f);
            } else {
                EXPECT_GT(level.goldIncome, 0);
                EXPECT_GT(level.cooldown, 0.0f);
            }
        }
    }
}

// The unlock table and the permanent upgrades name only prototypes of the
// library (-1: everything, or a common upgrade).
TEST_F(BundledAbilities, UnlocksAndUpgradesNameOnlyPrototypesOfTheSheets)
{
    const std::string unlocks = testing_support::ReadFile("td/unlocks.csv");
    ASSERT_FALSE(unlocks.empty());
    // Counts the ids read, so that a table in which none is found cannot pass.
    size_t named = 0;
    for (size_t line = 0; line < unlocks.size();) {
        size_t end = unlocks.find('\n', line);
        // A last line without a newline ends at the end of the text; line then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos)
            end = unlocks.size();
        const std::string text = unlocks.substr(line, end - line);
        line = end + 1;
        // The ids are the comma-separated list after the last semicolon. In "3;10000,-1" it is at
        // index 1, so reading starts at 2, takes 10000 up to the comma at 7, then -1 from 8. Lines
        // without a semicolon are skipped.
        const size_t ids = text.rfind(';');
        if (ids == std::string::npos)
            continue;
        for (size_t at = ids + 1; at < text.size();) {
            size_t comma = text.find(',', at);
            if (comma == std::string::npos)
                comma = text.size();
            // stoi ignores characters after the number, such as a carriage return, but throws on a
            // field that has no number, which fails the test.
            const int id = std::stoi(text.substr(at, comma - at));
            at = comma + 1;
            ++named;
            if (id != -1) {
                EXPECT_NE(lib->getProto(id), nullptr) << "unlock of " << id;
            }
        }
    }
    EXPECT_GT(named, 0u);
    tinyxml2::XMLDocument upgrades;
    // Fatal, because a document that failed to load may have no root element to walk from.
    ASSERT_EQ(upgrades.LoadFile("td/upgrades.xml"), tinyxml2::XML_SUCCESS);
    for (const tinyxml2::XMLElement* upgrade = upgrades.RootElement()->FirstChildElement("upgrade"); upgrade;
         upgrade = upgrade->NextSiblingElement("upgrade"))
        for (const tinyxml2::XMLElement* target = upgrade->FirstChildElement("targets")->FirstChildElement("target");
             target; target = target->NextSiblingElement("target")) {
            const int id = target->IntAttribute("id");
            if (id != -1) {
                EXPECT_NE(lib->getProto(id), nullptr) << "upgrade " << upgrade->IntAttribute("id") << " of " << id;
            }
        }
}
