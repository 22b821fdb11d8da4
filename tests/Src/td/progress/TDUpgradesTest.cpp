/*
 * Checks how an upgrade catalogue is parsed and how owned steps change tower values and map
 * bonuses. The fixture ties three objects together: the map says which towers are open and how the
 * game is played, the profile says which step of an upgrade is owned, and the catalogue consults
 * both when it applies effects. Tests therefore set owned levels or map fields first and call an
 * apply method afterwards, then read the values passed in or the map's own fields.
 */
#include "TdTestSupport.h"

#include "file/Profiles.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/units/TDUnitProto.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDUpgrades.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// Towers 100 (open from the first level) and 200 (opened by level 0/1).
const char kUnlocks[] = "0;0;100\n0;1;200\n";

// The entries overlap on purpose. Upgrades 2 and 3 both add 10 % radius to tower 100, so
// compounding can be told from adding; 3 is an item element among upgrade elements, and it also
// lists 101, which no unlock row opens. Target -1 marks an upgrade common to the whole map, and 60
// has neither targets nor steps.
const char kCatalogue[] = R"(<upgrades>
  <upgrade id="1" section="0" icon="power">
    <unlock episode="0" level="2"/>
    <targets><target id="100"/><target id="200"/></targets>
    <steps>
      <step cost_g="5" cost_r="10"><attributes><a name="strength" value="10"/></attributes></step>
      <step cost_r="25"><attributes><a name="strength" value="20"/><a name="cost" value="-10"/></attributes></step>
    </steps>
  </upgrade>
  <upgrade id="2" section="1"><targets><target id="100"/></targets>
    <steps><step cost_r="5"><attributes><a name="radius" value="10"/></attributes></step></steps></upgrade>
  <item id="3" section="1"><targets><target id="100"/><target id="101"/></targets>
    <steps><step cost_r="5"><attributes><a name="radius" value="10"/><a name="speed" value="15"/>
      <a name="cooldown" value="20"/><a name="goldIncome" value="25"/></attributes></step></steps></item>
  <upgrade id="4" section="2"><targets><target id="200"/></targets>
    <steps><step cost_r="5"><attributes><a name="strength" value="50"/></attributes></step></steps></upgrade>
  <upgrade id="50" section="2" icon="lives"><targets><target id="-1"/></targets>
    <steps><step cost_r="15"><attributes><a name="maxHP" value="2.7"/><a name="enemyCost" value="10"/></attributes></step>
    <step cost_r="30"/></steps></upgrade>
  <upgrade id="51" section="2"><targets><target id="-1"/></targets>
    <steps><step><attributes><a name="maxHP" value="4"/><a name="startBudget" value="25"/></attributes></step></steps></upgrade>
  <upgrade id="60" section="0"/>
</upgrades>)";

class TDUpgradesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map.unlocks->parse(kUnlocks);
        upgrades.parse(kCatalogue);
        // The three objects point at one another, and the apply methods need both the map and the
        // profile, so the links are made before a test body runs.
        upgrades.map = &map;
        upgrades.profile = &profile;
        profile.map = &map;
        profile.catalogue = &upgrades;
    }

    void TearDown() override
    {
        // An instance can outlive the test that made it, so it is removed here if there is one.
        // Its document is deleted and the pointer cleared first, so the destructor finds no
        // document.
        if (file::Profiles* p = file::Profiles::sm_pInstance) {
            delete p->mDocument;
            p->mDocument = nullptr;
            delete p;
        }
    }

    TDUpgradeValues Values(float r, float strength, float cost, float cooldown, int goldIncome, float speed)
    {
        TDUpgradeValues v;
        v.r = r;
        v.strength = strength;
        v.cost = cost;
        v.cooldown = cooldown;
        v.goldIncome = goldIncome;
        v.speed = speed;
        return v;
    }

    // Members are destroyed in reverse order, so the working folder exists before the other three
    // and goes after them.
    td_test::WorkingFolder wd;
    TDMap map;
    TDUpgrades upgrades{L""};
    TDProfile profile{L""};
};

TEST_F(TDUpgradesTest, TheCatalogueReadsEverySiblingInFileOrder)
{
    ASSERT_EQ(upgrades.entries.size(), 7u);
    const TDUpgradeEntry* first = upgrades.getUpgrade(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->icon, L"power");
    EXPECT_EQ(first->unlockLevel, 2);
    EXPECT_EQ(first->targets, (std::vector<int>{100, 200}));
    ASSERT_EQ(first->steps.size(), 2u);
    EXPECT_EQ(first->steps[0]->cost_g, 5);
    EXPECT_EQ(first->steps[1]->cost_r, 25);
    // Levels are zero-based step indexes: two steps make 0 and 1 valid, and anything outside gives
    // null.
    EXPECT_EQ(first->getLevel(2), nullptr);
    EXPECT_EQ(first->getLevel(-1), nullptr);
    EXPECT_NE(upgrades.getUpgrade(3), nullptr);
    EXPECT_EQ(upgrades.getUpgrade(99), nullptr);
    // A step without an attributes element keeps a null pointer, so code that applies steps has to
    // check for it.
    EXPECT_EQ(upgrades.getUpgrade(50)->steps[1]->attributes, nullptr);

    // The list starts with one entry to show that getItemsForSection appends and does not clear:
    // 60 stays first, then 2 and 3 follow in file order.
    std::vector<TDUpgradeEntry*> list{upgrades.getUpgrade(60)};
    upgrades.getItemsForSection(1, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->id, 2);
    EXPECT_EQ(list[2]->id, 3);

    const TDUpgradeEntry* none = upgrades.getUpgrade(60);
    // With no targets an entry is neither unlocked nor common; only the explicit -1 makes 50
    // common.
    EXPECT_FALSE(none->isUnlocked(true));
    EXPECT_FALSE(none->isCommon());
    EXPECT_TRUE(upgrades.getUpgrade(50)->isCommon());
}

TEST_F(TDUpgradesTest, BadCataloguesAreEmpty)
{
    // SetUp has already loaded seven entries, so an empty result also proves that a failed parse
    // drops the old ones.
    for (const char* text : {"", "<upgrades>", "<other><upgrade id=\"1\"/></other>", "\x01\x02"}) {
        upgrades.parse(text);
        EXPECT_TRUE(upgrades.entries.empty()) << text;
    }
    TDUpgrades missing(L"td/none.xml");
    EXPECT_TRUE(missing.entries.empty());
}

TEST_F(TDUpgradesTest, WithNothingOwnedNothingChanges)
{
    TDUpgradeValues v = Values(100, 15, 75, 2, 8, 40);
    upgrades.applyToValues(100, v);
    EXPECT_FLOAT_EQ(v.r, 100);
    EXPECT_FLOAT_EQ(v.strength, 15);
    EXPECT_FLOAT_EQ(v.cost, 75);
    int lives = 0;
    float reward = 0, budget = 0;
    upgrades.applyCommon(lives, reward, budget);
    EXPECT_EQ(lives, 0);
    EXPECT_FLOAT_EQ(reward, 0);
    EXPECT_FLOAT_EQ(budget, 0);
}

TEST_F(TDUpgradesTest, OwnedStepsCompoundOnPrototypesAndAddUpOnTowers)
{
    profile.setUpgradeLevel(1, 1); // strength +20 %, cost -10 %: the whole effect
    profile.setUpgradeLevel(2, 0);
    profile.setUpgradeLevel(3, 0);
    TDUpgradeValues v = Values(100, 15, 75, 2, 8, 40);
    upgrades.applyToValues(100, v);
    EXPECT_FLOAT_EQ(v.strength, 18); // 15 + ceil(3)
    EXPECT_FLOAT_EQ(v.cost, 67);     // 75 + floor(-7.5)
    // Two 10 % steps multiply here, 100 to 110 to 121, where the tower bonus below adds them to
    // 20.
    EXPECT_FLOAT_EQ(v.r, 100 * 1.1f * 1.1f);
    EXPECT_FLOAT_EQ(v.cooldown, 1.6f);
    EXPECT_EQ(v.goldIncome, 10);
    EXPECT_FLOAT_EQ(v.speed, 46);

    const TDUpgradeValues base = Values(100, 15, 75, 2, 8, 40);
    TDUpgradeValues bonus;
    // Each percentage is taken from the unchanged base and summed without rounding, so cost gives
    // -7.5 and not -8. Speed stays 0 although upgrade 3 raises it by 15 %.
    upgrades.addTowerBonus(100, base, bonus);
    EXPECT_FLOAT_EQ(bonus.r, 20);
    EXPECT_FLOAT_EQ(bonus.strength, 3);
    EXPECT_FLOAT_EQ(bonus.cost, -7.5f);
    EXPECT_FLOAT_EQ(bonus.cooldown, -0.4f);
    EXPECT_EQ(bonus.goldIncome, 2);
    EXPECT_FLOAT_EQ(bonus.speed, 0);

    // Upgrade 3 is in play through 100 and acts on 101, which it lists too.
    TDUpgradeValues other = Values(100, 15, 75, 2, 8, 40);
    upgrades.applyToValues(101, other);
    EXPECT_FLOAT_EQ(other.r, 110);
    EXPECT_FLOAT_EQ(other.strength, 15);
}

TEST_F(TDUpgradesTest, StrengthRoundsUpAndCostDown)
{
    profile.setUpgradeLevel(1, 0);
    TDUpgradeValues v = Values(0, 15, 75, 0, 0, 0);
    upgrades.applyToValues(100, v);
    // Ten percent of 15 is 1.5, rounded up to 2 before it is added.
    EXPECT_FLOAT_EQ(v.strength, 17);
}

TEST_F(TDUpgradesTest, OnlyUnlockedTargetsAndCommonUpgradesAreInPlay)
{
    profile.setUpgradeLevel(4, 0);
    TDUpgradeValues v = Values(0, 10, 0, 0, 0, 0);
    upgrades.applyToValues(200, v);
    EXPECT_FLOAT_EQ(v.strength, 10); // 200 opens at level 1
    // The level index is read on each call, so the same owned upgrade takes effect now: 10 plus 50
    // % is 15.
    map.levelIndex = 1;
    upgrades.applyToValues(200, v);
    EXPECT_FLOAT_EQ(v.strength, 15);

    profile.setUpgradeLevel(50, 0);
    map.levelIndex = 0;
    upgrades.applyCommon();
    // Lives are whole, so 2.7 is cut to 2, while the percentages become fractions: 10 turns into
    // 0.1.
    EXPECT_EQ(map.extraLives, 2);
    EXPECT_FLOAT_EQ(map.killRewardBonus, 0.1f);
    EXPECT_FLOAT_EQ(map.startBudgetBonus, 0.0f);

    // Assigned, not added: the later positive value wins.
    profile.setUpgradeLevel(51, 0);
    upgrades.applyCommon();
    EXPECT_EQ(map.extraLives, 4);
    // Upgrade 51 has no enemyCost, so the 0.1 from upgrade 50 stays; adding would have made the
    // lives 6.
    EXPECT_FLOAT_EQ(map.killRewardBonus, 0.1f);
    EXPECT_FLOAT_EQ(map.startBudgetBonus, 0.25f);
}

TEST_F(TDUpgradesTest, OwnedLevelsOutsideTheStepsApplyNothing)
{
    // Level 5 lies past upgrade 1's two steps and -2 lies before the first, so neither finds a
    // step to apply.
    profile.setUpgradeLevel(1, 5);
    profile.setUpgradeLevel(2, -2);
    TDUpgradeValues v = Values(100, 15, 75, 0, 0, 0);
    upgrades.applyToValues(100, v);
    EXPECT_FLOAT_EQ(v.strength, 15);
    EXPECT_FLOAT_EQ(v.r, 100);
}

TEST_F(TDUpgradesTest, HardcorePlayOwnsNothing)
{
    profile.setUpgradeLevel(1, 1);
    profile.setUpgradeLevel(50, 0);
    // The levels stay set in the profile; the game mode alone keeps them from counting, for towers
    // and for common upgrades.
    map.gameMode = 3;
    TDUpgradeValues v = Values(0, 15, 75, 0, 0, 0);
    upgrades.applyToValues(100, v);
    EXPECT_FLOAT_EQ(v.strength, 15);
    upgrades.applyCommon();
    EXPECT_EQ(map.extraLives, 0);
}

TEST_F(TDUpgradesTest, PrototypesAndTowerBonusesTakeTheOwnedSteps)
{
    profile.setUpgradeLevel(1, 0);
    profile.setUpgradeLevel(2, 0);
    TDUnitProto proto;
    proto.id = 100;
    proto.strength = 15;
    proto.cost = 75;
    proto.r = 200;
    proto.speed = 9;
    // Step 0 of upgrade 1 has no cost attribute and neither upgrade has speed, so those two fields
    // must come through unchanged.
    upgrades.applyToProto(&proto);
    EXPECT_FLOAT_EQ(proto.strength, 17);
    EXPECT_FLOAT_EQ(proto.r, 220);
    EXPECT_FLOAT_EQ(proto.cost, 75);
    EXPECT_FLOAT_EQ(proto.speed, 9);
    upgrades.applyToProto(nullptr);

    // A tower whose next level's prototype the radius upgrade does not list
    // loses that upgrade once raised to it.
    TDUnitProto levelOne, levelTwo, bonus;
    levelOne.id = 100;
    levelOne.r = 200;
    levelTwo.id = 200;
    levelTwo.r = 300;
    // Both towers are open at this level, so a missing bonus can only come from the upgrade's
    // target list.
    map.levelIndex = 1;
    upgrades.applyToTower(levelOne, bonus);
    EXPECT_FLOAT_EQ(bonus.r, 20);
    TDUnitProto raised;
    upgrades.applyToTower(levelTwo, raised);
    EXPECT_FLOAT_EQ(raised.r, 0);
}

TEST(TDUpgradesBundled, TheGamesCatalogueLoads)
{
    TDUpgrades upgrades(L"");
    upgrades.parse(testing_support::ReadFile(testing_support::SourceDir() + "/../Resources/td/upgrades.xml"));
    EXPECT_FALSE(upgrades.entries.empty());
    // An entry without targets or steps could never have an effect, so the bundled data must not
    // contain one.
    for (const TDUpgradeEntry* entry : upgrades.entries) {
        EXPECT_FALSE(entry->targets.empty()) << entry->id;
        EXPECT_FALSE(entry->steps.empty()) << entry->id;
    }
}

} // namespace
