#pragma once
// Pick-ups: things lying on the map that the player may click, kept in one
// list per tower and one for the whole level. No kind of pick-up is made
// anywhere in the game, so every list stays empty; the lists still run their
// passes so that a kind can be added without touching their holders.
#include "math/Point2.h"

#include <vector>

namespace render {
class Graphics;
}

class TDTowerSpecial
{
public:
    // specialState of a pick-up lying on the map, which a click can take.
    static constexpr int kLying = 1;

    TDTowerSpecial() = default;
    virtual ~TDTowerSpecial() = default;
    TDTowerSpecial(const TDTowerSpecial&) = delete;
    TDTowerSpecial& operator=(const TDTowerSpecial&) = delete;

    virtual void update(float dt) = 0;
    virtual void render(render::Graphics* graphics) = 0;
    virtual void renderDeferred() {}
    virtual void setState(int state) = 0;

    int specialState = 0;
    // False once the pick-up is finished; its list deletes it.
    bool specialAlive = true;
    math::Point2<float> specialPos{0.0f, 0.0f};
};

class TDSpecials
{
public:
    // A click counts within this squared distance of a pick-up (strictly).
    static constexpr float kClickDistanceSquared = 1200.0f;

    TDSpecials() = default;
    // Deletes every pick-up.
    ~TDSpecials();
    TDSpecials(const TDSpecials&) = delete;
    TDSpecials& operator=(const TDSpecials&) = delete;

    // Each pick-up in list order; the ones finished afterwards are deleted,
    // the others keep their order.
    void update(float dt);
    void render(render::Graphics* graphics);
    // The first lying pick-up, in list order, that a click at the point
    // reaches; null (false) when none.
    bool isClick(int x, int y) const;
    TDTowerSpecial* isClickInstance(int x, int y) const;
    void setStateToAll(int state);
    // Deletes every pick-up.
    void clear();
    // Takes ownership; null is ignored.
    void addSpecial(TDTowerSpecial* special);

    // Owned, in insertion order.
    std::vector<TDTowerSpecial*> specials;
};
