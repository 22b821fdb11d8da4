#pragma once
// What a beam tower's hit leaves on its enemy: the enemy is held for the
// modifier's duration while two portals open, one over it (2 s before the
// end) and one at the start of its route (1 s before); then it is sent back
// to that start, the tower lets go of it, and 0.5 s later the modifier is
// done and both portals close. A tower sold meanwhile is not touched when
// the enemy goes back.
#include "td/units/TDModifier.h"

class TDEmitterWrapper;

class HoldAndTeleport : public TDModifier
{
public:
    // modifierState: holding, then sending back (one update), then done.
    static constexpr int kHolding = 0;
    static constexpr int kTeleporting = 1;
    static constexpr int kDone = 2;
    // Seconds the modifier lasts after the enemy went back.
    static constexpr float kAfterSeconds = 0.5f;

    HoldAndTeleport(const std::string& label, float value, float duration, TDTower* owner);
    // Both portals close; the map's list deletes them once they end.
    ~HoldAndTeleport() override;

    // The common timing; when the hold has run out it is active once more,
    // to send the enemy back.
    void update(TDEnemy* enemy, float dt) override;
    void apply(TDEnemy* enemy, float dt) override;
    // A sold owner is forgotten: the hold runs on and sends the enemy back
    // without touching the tower.
    void checkOwner(TDTower* tower) override;

    // Held by the map's queued effects; null until opened (or without the
    // effect).
    TDEmitterWrapper* startPortal = nullptr;
    TDEmitterWrapper* enemyPortal = nullptr;

private:
    // The enemy has gone back (or fell where it stood): half a second more.
    void finish();
};
