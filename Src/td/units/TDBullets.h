#pragma once
// Shots in flight and the level's list of them. A bullet leaves its tower's
// shot anchor towards the tower's target and flies straight to the point it
// was aimed at, homes in on its target, or (the lobbed ammunition) rises,
// falls on an arc and then goes on like its tower's other shots; on arrival
// it hands the hit to the enemy and starts the ammunition's hit sound and
// effect. Spells are bullets too and live in the same list.
//
// A bullet works with two prototypes: its tower's level when it was fired
// (flight speed, homing, rotating turret, ammunition id) and that
// ammunition (effects, sprite, rate, splash diameter r), which is looked up
// in the library whenever it is needed.
#include "math/Point2.h"

#include <vector>

namespace render {
class Graphics;
class ParticleEmitter;
} // namespace render

class TDAnimatedFrame;
class TDEnemy;
class TDTower;
class TDUnitProto;

class TDBullet
{
public:
    // Phases of a lobbed shot; every other shot stays rising.
    static constexpr int kRising = 0;
    static constexpr int kOnArc = 1;
    static constexpr int kLanded = 4;

    // The speed of an instant hit.
    static constexpr float kInstant = -1.0f;
    // A shot within this many pixels of its point or its target has arrived.
    static constexpr float kArrival = 10.0f;
    // Seconds a lobbed shell rises, then spends on its arc.
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kArcSeconds = 1.0f;
    // Pixels a lobbed shell starts above the tower's position, and the arc's
    // extra height.
    static constexpr float kShellLift = 15.0f;
    static constexpr float kArcLift = 35.0f;

    // A shot of the tower at the target, from the tower's shot anchor; both
    // are given (a spell passes no tower).
    TDBullet(TDTower* tower, TDEnemy* target);
    // Deletes the shell animation and the trail.
    virtual ~TDBullet();
    TDBullet(const TDBullet&) = delete;
    TDBullet& operator=(const TDBullet&) = delete;

    // One game step of the flight; dt is the game-time step.
    virtual void update(float dt);
    // The ammunition's hit sound and hit effect at the point.
    void doHit(const math::Point2<float>& point);
    // The ammunition of levelProto, or null.
    TDUnitProto* ammunition() const;

    // Members in order.
    int phase = kRising;
    float phaseTime = 0.0f;
    // The lobbed shell's quadratic arc.
    math::Point2<float> arcStart{0.0f, 0.0f};
    math::Point2<float> arcControl{0.0f, 0.0f};
    math::Point2<float> arcEnd{0.0f, 0.0f};
    // The tower's level when it fired; the library's.
    TDUnitProto* levelProto = nullptr;
    // The target's drawPos when the bullet was made.
    math::Point2<float> aimPoint{0.0f, 0.0f};
    // Owned; the lobbed shell's animation, null for other ammunition.
    TDAnimatedFrame* shellFrame = nullptr;
    // Owned; the flying ammunition's effect, null without one.
    render::ParticleEmitter* trailEmitter = nullptr;
    // The list deletes a bullet once this is false.
    bool alive = true;
    // Neither owned; the tower is null for spells, the target is cleared
    // when it leaves play.
    TDTower* tower = nullptr;
    TDEnemy* target = nullptr;
    // Clock of the ammunition's "shot" animation.
    float animTime = 0.0f;
    // Degrees, for drawing the shell.
    float angle = 0.0f;
    // Not owned; enemies a spell has already hit.
    std::vector<TDEnemy*> struckEnemies;
    // Unit vector of flight; (0, 0) for a shot launched on its target.
    math::Point2<float> direction{0.0f, 0.0f};
    math::Point2<float> position{0.0f, 0.0f};
    // Pixels per second; kInstant marks an instant hit.
    float flightSpeed = 0.0f;

private:
    void flyHoming(float dt);
    void flyStraight(TDUnitProto* ammo, float dt);
    void moveTrail(float dt);
    void blast();
};

class TDBullets
{
public:
    TDBullets() = default;
    // Deletes every bullet.
    ~TDBullets();
    TDBullets(const TDBullets&) = delete;
    TDBullets& operator=(const TDBullets&) = delete;

    // Starts the ammunition's launch effect and trail and takes the bullet.
    void addBullet(TDBullet* bullet);
    // Every bullet's step, those added meanwhile included, then the finished
    // ones are deleted; a tower waiting for its lobbed shot is set idle when
    // the shot goes.
    void update(float dt);
    // The tower is being sold: its bullets go without a hit, and no enemy
    // modifier keeps it as its owner.
    void killBulletsFrom(TDTower* tower);
    // The enemy leaves play: no bullet keeps it as target or struck enemy.
    void informBullets(TDEnemy* enemy);
    // Inside the map's view transform.
    void render(render::Graphics* graphics);
    // Deletes every bullet.
    void clear();

    // Owned, in the order added.
    std::vector<TDBullet*> bullets;
};
