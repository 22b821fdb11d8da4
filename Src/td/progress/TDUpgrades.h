#pragma once
// The permanent upgrades: the catalogue read from kUpgradesFile, and the
// owned steps applied to unit prototypes, to live towers and to the level's
// common bonuses. Which step is owned comes from the profile; whether an
// upgrade is in play at all from the unlock table. The owned step carries
// the whole effect of its upgrade: lower steps are not added to it.
//
// File: root "upgrades"; from its first "upgrade" on every sibling element
// is an upgrade (id, section, icon), with an optional "unlock" (episode,
// level), "targets" (from the first "target" on, each an "id"; -1 marks a
// common upgrade) and "steps" (from the first "step" on: cost_g, cost_r and
// an optional name/value list "attributes"). A missing number reads as 0.
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDAttributes;
class TDMap;
class TDProfile;
class TDTower;
class TDUnitProto;

// One level of an upgrade.
class TDUpgradeStep
{
public:
    explicit TDUpgradeStep(const tinyxml2::XMLElement* element);
    ~TDUpgradeStep();
    TDUpgradeStep(const TDUpgradeStep&) = delete;
    TDUpgradeStep& operator=(const TDUpgradeStep&) = delete;

    // The step's value of that name; 0 without attributes.
    float value(const char* name) const;

    int cost_g = 0;
    // The price in crystals.
    int cost_r = 0;
    // Owned; null when the step has no "attributes".
    TDAttributes* attributes = nullptr;
};

class TDUpgrades;

// One permanent upgrade.
class TDUpgradeEntry
{
public:
    TDUpgradeEntry(const tinyxml2::XMLElement* element, TDUpgrades* owner);
    ~TDUpgradeEntry();
    TDUpgradeEntry(const TDUpgradeEntry&) = delete;
    TDUpgradeEntry& operator=(const TDUpgradeEntry&) = delete;

    // A common target, or one the unlock table opens: at the furthest point
    // the player has reached for the shop, else at the current level.
    bool isUnlocked(bool shop) const;
    // Null when i is not a step index.
    TDUpgradeStep* getLevel(int i) const;
    bool canApply(int id) const;
    // The step at the profile's owned level; null when none is owned.
    TDUpgradeStep* getOwnedLevel() const;
    bool isCommon() const;

    int id = 0;
    // The shop tab that lists it.
    int section = 0;
    std::wstring icon;
    // Kept with the entry; nothing consults them.
    int unlockEpisode = 0;
    int unlockLevel = 0;
    std::vector<int> targets;
    // Owned, in file order.
    std::vector<TDUpgradeStep*> steps;

private:
    TDUpgrades* owner;
};

// The unit values the upgrades change; a prototype's or a tower's bonus.
struct TDUpgradeValues
{
    // Range diameter.
    float r = 0.0f;
    float strength = 0.0f;
    float cost = 0.0f;
    float cooldown = 0.0f;
    int goldIncome = 0;
    float speed = 0.0f;
};

class TDUpgrades
{
public:
    static const wchar_t* const kUpgradesFile;
    // The target that marks a common upgrade.
    static constexpr int kCommonTarget = -1;

    // A missing file, or one without the root, gives an empty catalogue.
    explicit TDUpgrades(const std::wstring& path);
    ~TDUpgrades();
    TDUpgrades(const TDUpgrades&) = delete;
    TDUpgrades& operator=(const TDUpgrades&) = delete;

    // Replaces the catalogue by the entries of an XML text.
    void parse(const std::string& text);

    // Appends, in catalogue order; the list is not cleared.
    void getItemsForSection(int section, std::vector<TDUpgradeEntry*>& list) const;
    // The first entry of that id; null when none.
    TDUpgradeEntry* getUpgrade(int id) const;

    // The owned steps of every upgrade in play on the prototype id, applied
    // in catalogue order, each on what the one before left: they compound.
    void applyToValues(int protoId, TDUpgradeValues& values) const;
    // The owned steps on the base values of a tower's current level, added
    // to its bonus without compounding; speed is left alone.
    void addTowerBonus(int baseId, const TDUpgradeValues& base, TDUpgradeValues& bonus) const;
    // The same two on unit prototypes: a prototype changed in place, and a
    // tower's bonus prototype raised from the prototype of its current level.
    void applyToProto(TDUnitProto* proto) const;
    void applyToTower(const TDUnitProto& base, TDUnitProto& bonus) const;
    // A tower's bonus from its current level; a tower without either has
    // nothing to raise.
    void applyToTower(TDTower* tower) const;
    // The entries in play at the current level (unlocked for play), in
    // catalogue order, appended; and applyToTower over entries taken so.
    // The map takes them once for its walk over the towers, as nothing in
    // the walk unlocks an upgrade; ownership is still read per tower.
    void entriesInPlay(std::vector<const TDUpgradeEntry*>& out) const;
    void applyToTower(TDTower* tower, const std::vector<const TDUpgradeEntry*>& inPlay) const;
    // Assigns the map's three common bonuses from the owned common steps:
    // the last positive value of each wins; the others stay as they are.
    void applyCommon(int& extraLives, float& killRewardBonus, float& startBudgetBonus) const;
    // The same on the map's own members.
    void applyCommon();

    // Owned, in file order.
    std::vector<TDUpgradeEntry*> entries;

    // Neither owned; without a profile nothing is owned, without a map
    // nothing but common upgrades is in play.
    TDProfile* profile = nullptr;
    TDMap* map = nullptr;

private:
    void clear();
    void ownedSteps(int protoId, std::vector<const TDUpgradeStep*>& out) const;
    void ownedSteps(const std::vector<const TDUpgradeEntry*>& inPlay, int protoId,
                    std::vector<const TDUpgradeStep*>& out) const;
    static void addBonus(const std::vector<const TDUpgradeStep*>& steps, const TDUpgradeValues& base,
                         TDUpgradeValues& bonus);
};
