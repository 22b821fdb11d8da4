#pragma once
// One cast spell: a bullet of the level's list at the point it was cast at,
// with no tower, target or trail. Casting starts what the spell's prototype
// says, with the player's permanent upgrades: burning ground, an instant
// blow, a zone enemies cannot cross, a zone of damage over time, the boost
// of every tower, its effect and its sprites. Then, for the prototype's own
// duration, every enemy that comes within its circle is struck once: its
// strength in raw damage, and a stun when the spell stuns.
#include "td/units/TDBullets.h"

class TDSpell : public TDBullet
{
public:
    // Seconds the second and third sprites of a cast wait before they show.
    static constexpr float kSecondSpriteDelay = 0.5f;
    static constexpr float kThirdSpriteDelay = 0.75f;

    explicit TDSpell(int spellId);

    // What the cast starts at position; nothing for a prototype the library
    // lacks.
    void cast();
    // The spell's clock and its strikes; it ends after its duration, at once
    // without its prototype.
    void update(float dt) override;

    // The spell's unit prototype.
    int spellId = 0;
};
