#pragma once
// The base of every timed effect on an enemy, a tower or the whole map. A
// modifier counts its own game time, applies its effect once per period and
// switches itself off when its duration has run out; its holder deletes it
// afterwards. Holders never copy a modifier and delete it through the
// virtual destructor.
#include "math/Point2.h"

#include <string>
#include <vector>

class TDEnemy;
class TDTower;

class TDModifier
{
public:
    // Either time may be kEvery (period: every update) or kEndless
    // (duration).
    static constexpr float kEvery = -1.0f;
    static constexpr float kEndless = -1.0f;

    TDModifier(const std::string& label, float value, float duration, TDTower* owner);
    virtual ~TDModifier() = default;
    TDModifier(const TDModifier&) = delete;
    TDModifier& operator=(const TDModifier&) = delete;

    // The enemy is the one whose list holds the modifier; tower and map
    // modifiers get none. Periodic timers restart from 0 when they fire and
    // drop the excess: a period of p seconds applies after the smallest whole
    // number of updates whose steps sum to more than p. The update in which
    // the duration runs out still applies.
    virtual void update(TDEnemy* enemy, float dt);
    // The effect of one period; nothing in the base.
    virtual void apply(TDEnemy* enemy, float dt);
    // Told for every enemy modifier when a tower is sold, before the map
    // deletes the tower's modifiers; nothing in the base (the hold that sends
    // its enemy back forgets the tower and runs on).
    virtual void checkOwner(TDTower* tower);

    // Made by this tower: the same address and the serial the tower holds
    // now, so not a tower that stood at the same address before.
    bool isFrom(const TDTower* tower) const;
    // Both made by one owner, an absent owner counting as one.
    bool sameOwner(const TDModifier& other) const;

    // Set by the modifiers an enemy is born with; never blocks a new one.
    bool innate = false;
    // Phase or marker of some kinds.
    int modifierState = 0;
    // False once the duration has run out; an inactive modifier does nothing
    // more and waits for its holder to delete it.
    bool active = true;
    // Given at construction; nothing reads it.
    std::string label;
    // Strength of the effect; its meaning depends on the kind.
    float value = 0.0f;
    // Seconds of life, or kEndless.
    float duration = 0.0f;
    // Seconds counted by the updates since construction.
    float totalTime = 0.0f;
    float sinceApply = 0.0f;
    // Seconds between applies, or kEvery.
    float period = kEvery;
    // Map point of an area modifier; (0, 0) for the others.
    math::Point2<float> center;
    // Enemies within half of it are affected; set only by area modifiers.
    float areaDiameter = 0.0f;
    // The tower that made it, not owned; null for innate, spell and summoning
    // modifiers. Only compared, never followed after the tower is gone.
    TDTower* owner = nullptr;
    // The owner's serial at construction (0 without one).
    unsigned long ownerSerial = 0;
};

namespace td {

// Adds a modifier to an enemy's list unless some modifier still in it (active
// or not yet deleted) has the same owner and is not innate; a new innate
// modifier is always added. Takes the modifier either way: one not added is
// deleted at once. True when added.
bool AddModifier(std::vector<TDModifier*>& list, TDModifier* modifier);

// Updates every modifier in list order. An index loop up to the current size:
// modifiers appended by an update are updated in the same pass.
void UpdateModifiers(std::vector<TDModifier*>& list, TDEnemy* enemy, float dt);

// Deletes and removes every inactive modifier; the others keep their order.
void DeleteInactiveModifiers(std::vector<TDModifier*>& list);

// Deletes every modifier and empties the list.
void DeleteModifiers(std::vector<TDModifier*>& list);

} // namespace td
