// Every enemy, tower, ammunition and spell of the bundled sheets, as the
// level map loads them, finds its sprite frames, its effects, its sounds
// and the texts the units show.
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDSpells.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using td_test::ResourcesFolder;
using td_test::U;

namespace {

// Ammunition ids start here, spells above kFirstSpell; below are enemies.
constexpr int kFirstAmmo = 2000;
// The bounds are half open: id 2999 still counts as ammunition, while 3000 does not. Towers are
// told apart by type 1 and not by id, so the enemy and ammunition tests filter on both.
constexpr int kFirstSpell = 3000;
// The addon codes the tower ring has feature icons for.
const std::set<std::string> kAddonCodes = {"dot",  "aim",  "splash", "fsplash", "stun", "boost",
                                           "gold", "tele", "air",    "star1",   "star2"};
// The texts a tower upgrade and a build short of money show.
const wchar_t* const kUnitStrings[] = {L"towerUpgradeInfoRange",
                                       L"towerUpgradeInfoDamage",
                                       L"towerUpgradeInfoRof",
                                       L"towerUpgradeInfoIncome",
                                       L"convertCristallToMoneyDialogTitle",
                                       L"convertCristallToMoneyDialogText"};
// The ground shadows the enemies of these ids are drawn with.
const int kShadowedFlyers[] = {3, 10, 30, 31, 32, 33, 38};

// Each test gets a newly made map, with the singletons around it dropped before and after, so no
// test depends on what an earlier one loaded. A failed assertion in SetUp skips the test body but
// TearDown still runs, so everything there has to cope with a half-finished setup.
class BundledUnitSheets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is shared by the whole process, so any state left by an earlier test is
        // dropped before it is opened again.
        device.Free();
        ASSERT_TRUE(device.Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        // The prefix and the effect file have to be in place before HasEffect is used, since it
        // creates its emitters from this same instance.
        render::ParticleSystem::Instance()->mPathPrefix = "td/fx/";
        render::ParticleSystem::Instance()->LoadPTCFile("fx2.ptc", nullptr);
        // The log may already hold lines from earlier tests. Remembering its length and cutting
        // there leaves in startLog just what was logged while the map was constructed.
        const size_t before = td_test::LogLines().size();
        map = std::make_unique<TDMap>();
        startLog = td_test::LogLines().substr(before);
        ASSERT_NE(map->dataLib, nullptr);
        tags = r7::SoundTags::Instance();
        // The sheet is read only when no rows are there yet, so rows that are already loaded are
        // not loaded a second time.
        if (tags->getTags().empty())
            tags->loadConfig(r7::SoundTags::kSoundSheet);
        tags->loadLevelSounds();
    }
    void TearDown() override
    {
        // The map goes first, while the singletons it was made with still exist, and the device
        // goes last, after the sound system.
        map.reset();
        delete TDResources::sm_pInstance;
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        device.Free();
    }

    // Every prototype of the library, levels included.
    std::vector<const TDUnitProto*> AllProtos() const
    {
        // A family is flattened into its base followed by its levels, so a tower with two levels
        // gives three entries. Levels of a level are not followed.
        std::vector<const TDUnitProto*> all;
        for (const TDUnitProto* proto : map->dataLib->protos) {
            all.push_back(proto);
            all.insert(all.end(), proto->levels.begin(), proto->levels.end());
        }
        return all;
    }

    bool HasSound(const std::string& tag) const
    {
        // The first row with the tag decides: a row without a loaded sound gives false even if a
        // later row repeats the tag. An unknown tag gives false too.
        for (const r7::SoundTag* row : tags->getTags())
            if (U(row->tag) == tag)
                return row->sound != nullptr;
        return false;
    }

    static bool HasEffect(const std::string& name)
    {
        // The effect is tried by really creating an emitter. The caller owns it, so the unique_ptr
        // destroys it again on return.
        std::unique_ptr<render::ParticleEmitter> emitter(render::ParticleSystem::Instance()->CreateEmitter(name));
        return emitter != nullptr;
    }

    // A group of the prototype's sprite folder with at least `least`
    // frames, each of them a picture with a size.
    static void ExpectFrames(const TDUnitProto& proto, const char* group, size_t least)
    {
        SCOPED_TRACE(group);
        // A fatal assertion here leaves only this helper, not the test that called it. Tests that
        // go on to use proto.resource themselves therefore assert it first.
        ASSERT_NE(proto.resource, nullptr);
        const std::vector<TDFrameEntry*>* frames = proto.resource->getGroup(group);
        ASSERT_NE(frames, nullptr);
        EXPECT_GE(frames->size(), least);
        for (const TDFrameEntry* frame : *frames) {
            EXPECT_GT(frame->rect.width, 0.0f);
            EXPECT_GT(frame->rect.height, 0.0f);
        }
    }

    // Declared before the map, so it is constructed earlier and destroyed later than the map
    // member.
    ResourcesFolder wd;
    sound::AudioDevice& device = sound::AudioDevice::Instance();
    std::unique_ptr<TDMap> map;
    r7::SoundTags* tags = nullptr;
    // What the map logged while it was made.
    std::wstring startLog;
};

} // namespace

TEST_F(BundledUnitSheets, EveryEnemyWalksDiesAndIsHeard)
{
    size_t kinds = 0;
    for (const TDUnitProto* proto : AllProtos()) {
        // What remains are ids below 2000 that are not towers. Levels pass through the same filter
        // and count towards kinds.
        if (proto->id >= kFirstAmmo || proto->type == 1)
            continue;
        SCOPED_TRACE(proto->id);
        ++kinds;
        EXPECT_GT(proto->health, 0.0f);
        EXPECT_GT(proto->speed, 0.0f);
        ASSERT_NE(proto->resource, nullptr) << proto->psd;
        EXPECT_TRUE(proto->resource->hasFolder) << proto->psd;
        ExpectFrames(*proto, "walk", 8);
        ExpectFrames(*proto, "death", 6);
        // The feet anchor lies inside the canvas every frame covers.
        ASSERT_FALSE(proto->resource->groups.at("").empty());
        // The unnamed group's first frame serves as the anchor. Its y must lie strictly between
        // 50% and 80% of the first walk frame's height: for a frame 100 high, between 50 and 80.
        const TDFrameEntry* feet = proto->resource->groups.at("").front();
        const TDFrameEntry* frame = proto->resource->groups.at("walk").front();
        EXPECT_GT(feet->rect.y, frame->rect.height * 0.5f);
        EXPECT_LT(feet->rect.y, frame->rect.height * 0.8f);
        for (const char* kind : {"hit", "die"}) {
            const std::string tag = "enemy" + std::to_string(proto->id) + kind;
            EXPECT_TRUE(HasSound(tag)) << tag;
        }
        // For a summoner, ammoid names the portal's prototype, and the effect to find is that
        // prototype's onFire.
        if (proto->summon) {
            const TDUnitProto* portal = map->dataLib->getProto(proto->ammoid);
            ASSERT_NE(portal, nullptr);
            EXPECT_TRUE(HasEffect(portal->onFire)) << portal->onFire;
        }
    }
    // Guards against an empty or badly filtered library, with which the loop would pass without
    // checking anything.
    EXPECT_GE(kinds, 12u);
    for (int id : kShadowedFlyers) {
        // An id the library does not have is skipped, not reported as a failure.
        if (map->dataLib->getProto(id) == nullptr)
            continue;
        SCOPED_TRACE(id);
        // Ids 3, 30, 31 and 38 share one picture; the others in the list, 10, 32 and 33, use the
        // dragon's.
        const char* shadow = id == 3 || id == 30 || id == 31 || id == 38 ? "wywern_shadow" : "dragon_shadow";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string("td/data/ui_parts/shadows/") + shadow + ".png"));
    }
}

TEST_F(BundledUnitSheets, EveryTowerLevelStandsShootsAndHasItsRingButton)
{
    std::set<int> families;
    for (const TDUnitProto* proto : AllProtos()) {
        if (proto->type != 1)
            continue;
        SCOPED_TRACE(proto->id);
        ASSERT_NE(proto->resource, nullptr) << proto->psd;
        EXPECT_TRUE(proto->resource->hasFolder) << proto->psd;
        ExpectFrames(*proto, "idle", 1);
        ExpectFrames(*proto, "blast", 1);
        EXPECT_EQ(proto->resource->groups.at("base_point").size(), 1u);
        EXPECT_FALSE(proto->resource->groups.at("s_point").empty());
        // The tag is built from the entry's own id, so a higher level needs its own shot sound and
        // cannot borrow the base tower's.
        EXPECT_TRUE(HasSound("tower" + std::to_string(proto->id) + "shot"));
        // A tower that shoots has its ammunition.
        if (proto->strength > 0.0f) {
            EXPECT_NE(map->dataLib->getProto(proto->ammoid), nullptr) << proto->ammoid;
        }
        for (const std::string& addon : proto->addons) {
            EXPECT_EQ(kAddonCodes.count(addon), 1u) << addon;
        }
        // The ring shows the level's icon and its price.
        EXPECT_EQ(map->towerIcons.count(proto->id), 1u);
        EXPECT_GT(proto->cost, 0.0f);
        // A parent of -1 marks the base of a family, which must have exactly two upgrades, three
        // stages in all.
        if (proto->parent == -1) {
            families.insert(proto->id);
            EXPECT_EQ(proto->levels.size(), 2u);
        }
    }
    EXPECT_GE(families.size(), 5u);
    // The map found every icon and interface picture it looks up.
    EXPECT_EQ(startLog.find(L"interface image missing"), std::wstring::npos) << U(startLog);
    EXPECT_EQ(startLog.find(L"interface sprite folder missing"), std::wstring::npos) << U(startLog);
}

TEST_F(BundledUnitSheets, EveryAmmunitionFliesAndHitsWithItsEffects)
{
    for (const TDUnitProto* proto : AllProtos()) {
        if (proto->id < kFirstAmmo || proto->id >= kFirstSpell || proto->type == 1)
            continue;
        SCOPED_TRACE(proto->id);
        for (const std::string& effect : {proto->onFire, proto->onAmmo, proto->onHit})
            if (!effect.empty()) {
                EXPECT_TRUE(HasEffect(effect)) << effect;
            }
        // The hit sound is required only of ammunition that has a hit effect.
        if (!proto->onHit.empty()) {
            EXPECT_TRUE(HasSound("ammo" + std::to_string(proto->id) + "hit"));
        }
        // A portal has no picture; every shot has its flight frames.
        if (!proto->psd.empty())
            ExpectFrames(*proto, "shot", 1);
    }
}

TEST_F(BundledUnitSheets, EverySpellHasItsButtonsEffectSpriteAndSound)
{
    ASSERT_NE(map->spellSet, nullptr);
    std::set<int> slots;
    for (const TDSpellProto* spell : map->spellSet->spells) {
        SCOPED_TRACE(spell->protoId);
        // insert reports false when the slot is already taken, which catches two spells sharing
        // one index.
        EXPECT_TRUE(slots.insert(spell->spellIndex).second) << "two spells in slot " << spell->spellIndex;
        const TDUnitProto* proto = map->dataLib->getProto(spell->protoId);
        ASSERT_NE(proto, nullptr);
        for (const std::string& image : {spell->imagePath, spell->cooldownImagePath})
            EXPECT_TRUE(std::filesystem::is_regular_file(image + ".png")) << image;
        // The sound goes by slot, not by prototype id: slot 0 needs the tag spell0.
        EXPECT_TRUE(HasSound("spell" + std::to_string(spell->spellIndex)));
        if (!proto->onAmmo.empty()) {
            EXPECT_TRUE(HasEffect(proto->onAmmo)) << proto->onAmmo;
        }
        // The cast point's sprite: its own folder with its anchor.
        if (!proto->psd.empty()) {
            // Here the unnamed group holds the animation itself, at least eight frames, whereas
            // for enemies its first frame is the feet anchor.
            ExpectFrames(*proto, "", 8);
            EXPECT_EQ(proto->resource->groups.at("s_point").size(), 1u);
        }
    }
    // Comparing whole sets fails on a gap as well as on an extra slot: 0, 1, 2, 4 or a sixth spell
    // in slot 5 would both be reported.
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(BundledUnitSheets, TheTextsUnitsShowAreBundled)
{
    for (const wchar_t* key : kUnitStrings) {
        SCOPED_TRACE(U(key));
        const std::wstring text = LocalStrings::Instance()->getString(key);
        // A placeholder of question marks and an empty entry are both refused, as neither gives
        // the player anything to read.
        EXPECT_NE(text, L"???");
        EXPECT_FALSE(text.empty());
    }
}
