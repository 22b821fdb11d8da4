/*
 * Runs the clock that timed effects share and manages the lists that own them. An update may fire
 * apply and may clear active, but it deletes nothing; removal is a separate pass, to be run after
 * the updates.
 */
#include "td/units/TDModifier.h"

#include "base/Owned.h"
#include "td/units/TDTowerSerials.h"

#include <algorithm>

TDModifier::TDModifier(const std::string& text, float strength, float seconds, TDTower* maker)
    : label(text),
      value(strength),
      duration(seconds),
      owner(maker),
      ownerSerial(td::TowerSerial(maker))
{
}

void TDModifier::update(TDEnemy* enemy, float dt)
{
    if (!active)
        return;
    sinceApply += dt;
    totalTime += dt;
    // With a period of 0.5 and steps of 0.2 the count goes 0.2, 0.4, 0.6 and fires on the third
    // update; the extra 0.1 is dropped.
    if (sinceApply > period) {
        sinceApply = 0.0f;
        apply(enemy, dt);
    }
    // Tested after apply on purpose: HoldAndTeleport::finish sets a new duration and clears
    // totalTime inside apply, and an earlier test would still see the old times and switch it off.
    if (duration != kEndless && totalTime > duration)
        active = false;
}

void TDModifier::apply(TDEnemy*, float) {}

void TDModifier::checkOwner(TDTower*) {}

bool TDModifier::isFrom(const TDTower* tower) const
{
    return owner == tower && ownerSerial == td::TowerSerial(tower);
}

bool TDModifier::sameOwner(const TDModifier& other) const
{
    return owner == other.owner && ownerSerial == other.ownerSerial;
}

namespace td {

bool AddModifier(std::vector<TDModifier*>& list, TDModifier* modifier)
{
    if (modifier == nullptr)
        return false;
    if (!modifier->innate) {
        for (const TDModifier* held : list) {
            // Two modifiers without a tower match as well, so a second one that is not innate is
            // refused while the first is listed.
            if (!held->innate && held->sameOwner(*modifier)) {
                delete modifier;
                return false;
            }
        }
    }
    list.push_back(modifier);
    return true;
}

void UpdateModifiers(std::vector<TDModifier*>& list, TDEnemy* enemy, float dt)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->update(enemy, dt);
}

void DeleteInactiveModifiers(std::vector<TDModifier*>& list)
{
    // A partition keeps the inactive pointers intact at the end, where they can still be deleted;
    // std::remove_if would leave unspecified values there.
    const auto firstInactive =
        std::stable_partition(list.begin(), list.end(), [](const TDModifier* m) { return m->active; });
    for (auto it = firstInactive; it != list.end(); ++it)
        delete *it;
    list.erase(firstInactive, list.end());
}

void DeleteModifiers(std::vector<TDModifier*>& list)
{
    base::DeleteAll(list);
}

} // namespace td
