#pragma once
// Modifiers that work on the ground rather than inside one enemy; they live
// in the map's mapModifiers and get no enemy. The area kinds act on the
// enemies in the area: every enemy of the waves' list, alive or dying,
// whose drawPos is at most half areaDiameter from center.
#include "td/units/TDModifier.h"

class TDBullet;

// Burning ground: each apply takes value hit points from every enemy in the
// area, with no immunity or armour test.
class FireSplashModifier : public TDModifier
{
public:
    FireSplashModifier(const std::string& label, float value, float duration, TDTower* owner,
                       const math::Point2<float>& center, float diameter);
    void apply(TDEnemy* enemy, float dt) override;
};

// Marks a splash hit for a moment; it does nothing itself (the developer
// overlay of the level drawing fades it by modifierState).
class AreaDamageModifier : public TDModifier
{
public:
    static constexpr int kSplashMarker = 101;

    AreaDamageModifier(const std::string& label, float value, float duration, TDTower* owner,
                       const math::Point2<float>& center, float diameter);
};

// What a homing shot leaves when its target is gone or out of reach: made
// during the bullets' step, it hurts every enemy within the ammunition's r
// (a diameter) of the shot by the tower level's strength and starts the
// ammunition's hit effect there, all in its constructor. It lasts no time:
// its first update turns it inactive and the map deletes it.
class BlastModifier : public TDModifier
{
public:
    explicit BlastModifier(TDBullet* bullet);
};
