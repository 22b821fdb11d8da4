#pragma once
// One spell of the in-game bar: the spell's picture fitted to kIconWidth
// pixels, a dimmed cover over its top part while it cools down with the
// seconds left written over it, and a short glint when it is ready again.
// The cooldown runs on the game's speed; the hover and the glint on the
// real step. Casting belongs to the map's release handling, which calls
// cast() on the button once the spell is out.
#include "td/screens/HUDButton.h"

namespace render {
class ParticleEmitter;
}

class TDSpellProto;

class HUDSpellButton : public HUDButton
{
public:
    // Every spell picture is drawn this many pixels wide.
    static constexpr float kIconWidth = 70.0f;
    // The spell index whose picture is dimmed while no tower stands.
    static constexpr int kTowerSpellIndex = 4;
    // The particle prototype of the ready glint.
    static const char* const kGlintEffect;

    explicit HUDSpellButton(int spellIndex);
    // Deletes a glint still playing.
    ~HUDSpellButton() override;

    void render(render::Graphics* graphics) override;
    // dt is the real step; the cooldown runs at the map's game speed.
    void update(float dt) override;
    // Not while cooling down.
    bool isClick(int x, int y) override;
    // Inside the fitted picture around position, edges included.
    bool isOver(int x, int y) override;
    void mouseMove(int x, int y) override;

    // Starts the cooldown of the spell's prototype with the player's
    // permanent upgrades.
    void cast();
    // Ready again, with the glint.
    void resetCD();

    // The spells sheet's record of spellIndex, or null.
    TDSpellProto* spell() const;

    // Owned; null when none plays or the effect is missing.
    render::ParticleEmitter* glint = nullptr;
    int spellIndex = 0;

private:
    // The fit factor of the spell's picture; 0 without a picture.
    float fit() const;
};
