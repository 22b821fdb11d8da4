/*
 * Reads upgrades and their priced steps from XML and turns the levels a profile owns into changed
 * unit values. The choice narrows in stages: entries with an unlocked target, then those that name
 * the unit, then the one step the owned level picks. Values are either compounded in place, for a
 * unit's own numbers, or added to a separate bonus as shares of an unchanged base, for towers.
 * Common upgrades bypass the units and set numbers on the map. Entries reach the map and the
 * profile through their owner, so with those unset only common entries count as unlocked and no
 * step is owned.
 */
#include "td/progress/TDUpgrades.h"

#include "td/data/GetFileAsString.h"
#include "td/data/TDAttributes.h"
#include "td/map/TDMap.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"

#include "base/Owned.h"
#include "base/StringConvert.h"

#include <tinyxml2.h>

#include <cmath>

const wchar_t* const TDUpgrades::kUpgradesFile = L"td/upgrades.xml";

namespace {

// Step values are percents of the value they change.
const float kPercent = 100.0f;

// A missing or unreadable attribute leaves the 0 in place, since the query writes only on success.
int IntAttribute(const tinyxml2::XMLElement* e, const char* name)
{
    int value = 0;
    e->QueryIntAttribute(name, &value);
    return value;
}

} // namespace

TDUpgradeStep::TDUpgradeStep(const tinyxml2::XMLElement* element)
{
    cost_g = IntAttribute(element, "cost_g");
    cost_r = IntAttribute(element, "cost_r");
    if (const tinyxml2::XMLElement* list = element->FirstChildElement("attributes"))
        attributes = new TDAttributes(list);
}

TDUpgradeStep::~TDUpgradeStep()
{
    delete attributes;
}

float TDUpgradeStep::value(const char* name) const
{
    // Without an attribute list every value is 0, which leaves the percent formulas without
    // effect.
    return attributes != nullptr ? attributes->getFloat(name) : 0.0f;
}

// The owner is a plain back pointer, not owned, and must outlive the entry. The element is read
// without a check and must not be null.
TDUpgradeEntry::TDUpgradeEntry(const tinyxml2::XMLElement* element, TDUpgrades* owner) : owner(owner)
{
    id = IntAttribute(element, "id");
    section = IntAttribute(element, "section");
    if (const char* text = element->Attribute("icon"))
        icon = base::StringToWString(text, base::SE_UTF8);
    if (const tinyxml2::XMLElement* unlock = element->FirstChildElement("unlock")) {
        unlockEpisode = IntAttribute(unlock, "episode");
        unlockLevel = IntAttribute(unlock, "level");
    }
    if (const tinyxml2::XMLElement* list = element->FirstChildElement("targets"))
        for (const tinyxml2::XMLElement* t = list->FirstChildElement("target"); t; t = t->NextSiblingElement())
            targets.push_back(IntAttribute(t, "id"));
    if (const tinyxml2::XMLElement* list = element->FirstChildElement("steps"))
        for (const tinyxml2::XMLElement* s = list->FirstChildElement("step"); s; s = s->NextSiblingElement())
            steps.push_back(new TDUpgradeStep(s));
}

TDUpgradeEntry::~TDUpgradeEntry()
{
    base::DeleteAll(steps);
}

bool TDUpgradeEntry::isUnlocked(bool shop) const
{
    TDUnlocks* unlocks = owner != nullptr && owner->map != nullptr ? owner->map->unlocks : nullptr;
    for (int target : targets) {
        // The common target needs no unlock, and no map either. Otherwise one unlocked target is
        // enough, even if the rest are still locked.
        if (target == TDUpgrades::kCommonTarget)
            return true;
        if (unlocks != nullptr && (shop ? unlocks->isUnlockedShop(target) : unlocks->isUnlocked(target)))
            return true;
    }
    return false;
}

TDUpgradeStep* TDUpgradeEntry::getLevel(int i) const
{
    // Levels are indices from 0, so level 0 is the first step. The sign is tested before the cast,
    // because a negative index would wrap to a huge size_t.
    return i >= 0 && size_t(i) < steps.size() ? steps[size_t(i)] : nullptr;
}

bool TDUpgradeEntry::canApply(int target) const
{
    for (int t : targets)
        if (t == target)
            return true;
    return false;
}

TDUpgradeStep* TDUpgradeEntry::getOwnedLevel() const
{
    if (owner == nullptr || owner->profile == nullptr)
        return nullptr;
    // A level outside the steps the file gives yields null, and the callers then skip the entry.
    return getLevel(owner->profile->getUpgradeLevel(id));
}

bool TDUpgradeEntry::isCommon() const
{
    // Looks at the first target alone, so the common target has to be listed first to count here,
    // while isUnlocked finds it at any place.
    return !targets.empty() && targets.front() == TDUpgrades::kCommonTarget;
}

TDUpgrades::TDUpgrades(const std::wstring& path)
{
    parse(GetFileAsString(path));
}

TDUpgrades::~TDUpgrades()
{
    clear();
}

void TDUpgrades::clear()
{
    base::DeleteAll(entries);
}

void TDUpgrades::parse(const std::string& text)
{
    // Clearing comes first, so a text that fails to parse leaves an empty list, not the former
    // one. Entry and step pointers handed out earlier become invalid.
    clear();
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = document.FirstChildElement("upgrades");
    if (root == nullptr)
        return;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("upgrade"); e; e = e->NextSiblingElement())
        entries.push_back(new TDUpgradeEntry(e, this));
}

void TDUpgrades::getItemsForSection(int section, std::vector<TDUpgradeEntry*>& list) const
{
    // Appends in file order and does not empty the caller's list first.
    for (TDUpgradeEntry* entry : entries)
        if (entry->section == section)
            list.push_back(entry);
}

TDUpgradeEntry* TDUpgrades::getUpgrade(int id) const
{
    // If two entries share an id, the first in the file is the one found.
    for (TDUpgradeEntry* entry : entries)
        if (entry->id == id)
            return entry;
    return nullptr;
}

void TDUpgrades::entriesInPlay(std::vector<const TDUpgradeEntry*>& out) const
{
    // Tests the unlock on the map, not the shop's. It depends on no unit, so a caller can gather
    // the list once and reuse it for many towers.
    for (const TDUpgradeEntry* entry : entries)
        if (entry->isUnlocked(false))
            out.push_back(entry);
}

void TDUpgrades::ownedSteps(int protoId, std::vector<const TDUpgradeStep*>& out) const
{
    std::vector<const TDUpgradeEntry*> inPlay;
    entriesInPlay(inPlay);
    ownedSteps(inPlay, protoId, out);
}

void TDUpgrades::ownedSteps(const std::vector<const TDUpgradeEntry*>& inPlay, int protoId,
                            std::vector<const TDUpgradeStep*>& out) const
{
    for (const TDUpgradeEntry* entry : inPlay) {
        if (!entry->canApply(protoId))
            continue;
        // Each entry adds one step at most, the one for the owned level; lower steps are not added
        // up, so a step's percents must state the full effect of its level.
        if (const TDUpgradeStep* step = entry->getOwnedLevel())
            out.push_back(step);
    }
}

void TDUpgrades::applyToValues(int protoId, TDUpgradeValues& v) const
{
    std::vector<const TDUpgradeStep*> steps;
    ownedSteps(protoId, steps);
    // Every step works on the result of the one before: radius 100 with two steps of 25 goes to
    // 125, then 156.25. Entry order can therefore matter where rounding is involved.
    for (const TDUpgradeStep* step : steps) {
        v.r += step->value("radius") / kPercent * v.r;
        // The change is rounded up: 25 percent of 10 is 2.5, so strength becomes 13.
        v.strength += std::ceil(step->value("strength") / kPercent * v.strength);
        // Floor rounds towards the lower price: minus 25 percent of 70 is -17.5, taken as -18,
        // which gives 52.
        v.cost += std::floor(step->value("cost") / kPercent * v.cost);
        v.cooldown -= step->value("cooldown") / kPercent * v.cooldown;
        // The cast drops the fraction, so 25 percent of 10 adds 2.
        v.goldIncome += int(float(v.goldIncome) * (step->value("goldIncome") / kPercent));
        v.speed += std::floor(step->value("speed") / kPercent * v.speed);
    }
}

void TDUpgrades::addTowerBonus(int baseId, const TDUpgradeValues& base, TDUpgradeValues& bonus) const
{
    std::vector<const TDUpgradeStep*> steps;
    ownedSteps(baseId, steps);
    addBonus(steps, base, bonus);
}

void TDUpgrades::addBonus(const std::vector<const TDUpgradeStep*>& steps, const TDUpgradeValues& base,
                          TDUpgradeValues& bonus)
{
    // Shares are taken from the base, not from the growing bonus: two steps of 25 on radius 100
    // add 50, not 56.25. Unlike applyToValues, cost is not rounded and speed is not changed.
    for (const TDUpgradeStep* step : steps) {
        bonus.r += step->value("radius") / kPercent * base.r;
        bonus.strength += std::ceil(step->value("strength") / kPercent * base.strength);
        bonus.cost += step->value("cost") / kPercent * base.cost;
        // The bonus gets a negative part: cooldown 2 with a step of 25 adds -0.5.
        bonus.cooldown -= step->value("cooldown") / kPercent * base.cooldown;
        bonus.goldIncome += int(float(base.goldIncome) * (step->value("goldIncome") / kPercent));
    }
}

namespace {

// ValuesOf and StoreValues must cover the same fields; one missing from either would be lost or
// reset on the way back.
TDUpgradeValues ValuesOf(const TDUnitProto& proto)
{
    TDUpgradeValues v;
    v.r = proto.r;
    v.strength = proto.strength;
    v.cost = proto.cost;
    v.cooldown = proto.cooldown;
    v.goldIncome = proto.goldIncome;
    v.speed = proto.speed;
    return v;
}

void StoreValues(const TDUpgradeValues& v, TDUnitProto& proto)
{
    proto.r = v.r;
    proto.strength = v.strength;
    proto.cost = v.cost;
    proto.cooldown = v.cooldown;
    proto.goldIncome = v.goldIncome;
    proto.speed = v.speed;
}

} // namespace

void TDUpgrades::applyToProto(TDUnitProto* proto) const
{
    if (proto == nullptr)
        return;
    // The proto is overwritten, so a second call would apply the percents again to values already
    // raised. Call it once on fresh values.
    TDUpgradeValues v = ValuesOf(*proto);
    applyToValues(proto->id, v);
    StoreValues(v, *proto);
}

void TDUpgrades::applyToTower(const TDUnitProto& base, TDUnitProto& bonus) const
{
    // Starts from what the bonus already holds and adds to it, so the caller decides when it
    // begins at zero.
    TDUpgradeValues b = ValuesOf(bonus);
    addTowerBonus(base.id, ValuesOf(base), b);
    StoreValues(b, bonus);
}

void TDUpgrades::applyToTower(TDTower* tower) const
{
    std::vector<const TDUpgradeEntry*> inPlay;
    entriesInPlay(inPlay);
    applyToTower(tower, inPlay);
}

void TDUpgrades::applyToTower(TDTower* tower, const std::vector<const TDUpgradeEntry*>& inPlay) const
{
    const TDUnitProto* base = tower != nullptr ? tower->getCurrentUpgrade(-1) : nullptr;
    // The null test on base comes first because it also covers a null tower, which must not be
    // dereferenced.
    if (base == nullptr || tower->bonusProto == nullptr)
        return;
    std::vector<const TDUpgradeStep*> steps;
    ownedSteps(inPlay, base->id, steps);
    TDUpgradeValues bonus = ValuesOf(*tower->bonusProto);
    addBonus(steps, ValuesOf(*base), bonus);
    StoreValues(bonus, *tower->bonusProto);
}

void TDUpgrades::applyCommon(int& extraLives, float& killRewardBonus, float& startBudgetBonus) const
{
    for (const TDUpgradeEntry* entry : entries) {
        if (!entry->isCommon())
            continue;
        const TDUpgradeStep* step = entry->getOwnedLevel();
        if (step == nullptr)
            continue;
        const float lives = step->value("maxHP");
        const float reward = step->value("enemyCost");
        const float budget = step->value("startBudget");
        // Values are assigned, not summed: of several owned common entries the last in the file
        // with a positive value wins, and with none the caller's number stays. Repeating the call
        // therefore gives the same result. Lives are a plain count, cut to a whole number, while
        // the other two are percents: 15 becomes 0.15.
        if (lives > 0.0f)
            extraLives = int(lives);
        if (reward > 0.0f)
            killRewardBonus = reward / kPercent;
        if (budget > 0.0f)
            startBudgetBonus = budget / kPercent;
    }
}

void TDUpgrades::applyCommon()
{
    if (map != nullptr)
        applyCommon(map->extraLives, map->killRewardBonus, map->startBudgetBonus);
}
