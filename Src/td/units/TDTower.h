#pragma once
// One built tower on a build spot. Every game step it fades in, reacts to
// enemies that block or weaken it, picks a target among the enemies in its
// range, turns its turret in sectors of 11.25 degrees and fires a bullet
// once its shot animation has played. The level map builds towers
// (spawnTower2), keeps them in its towers list, updates them in list order
// and deletes them when they are sold or the level ends.
//
// Values of the tower's level (strength, range, rate, flags) are read from
// its current level prototype every time, never copied into the tower.
// Angles are degrees measured from +y (down the screen) towards +x.
//
// States: 9 pause, 0 idle, 1 looking around, 4 aiming, 3 firing, 5 holding
// an enemy with a beam, 7 waiting for its lobbed shot to end.
#include "math/Point2.h"

#include <vector>

namespace render {
class Graphics;
}

class TDAnimatedSprite;
class TDEnemy;
class TDFrameEntry;
class TDMap;
class TDModifier;
class TDParticle;
class TDSpecials;
class TDUnitProto;

class TDTower
{
public:
    static constexpr int kIdle = 0;
    static constexpr int kLookAround = 1;
    static constexpr int kFiring = 3;
    static constexpr int kAiming = 4;
    static constexpr int kHolding = 5;
    static constexpr int kWaitingForShell = 7;
    static constexpr int kPause = 9;

    // The turret's 32 directions.
    static constexpr float kSectorDegrees = 11.25f;
    // Degrees per second the turret turns.
    static constexpr float kTurnSpeed = 360.0f;
    // Enemies this far beyond the range make the tower aim without firing.
    static constexpr int kApproachMargin = 100;
    // Seconds of the pause after a look-around turn.
    static constexpr float kLookAroundPause = 3.0f;
    // Per second of unscaled frame time, from 0 to opaque.
    static constexpr float kFadeInSpeed = 1.5f;
    // The cooldown factor while a debuffing enemy is near.
    static constexpr float kDebuffedCooldown = 1.5f;
    // A strength that never takes a target (support and gold towers).
    static constexpr float kNeverAims = -1.0f;
    // The ammunition of the lobbed shot.
    static constexpr int kLobbedAmmo = 2003;
    // Frames a rotating turret's shot lasts.
    static constexpr int kRotatingShotFrames = 4;
    // Seconds a beam stays after it struck.
    static constexpr float kBeamSeconds = 0.2f;

    // State 9, invisible, fading in, no modifiers; positions and the spot
    // are the builder's. Takes a serial: modifiers this tower makes are
    // known by it, not by the address alone.
    TDTower();
    // Deletes the bonus prototype, the pick-ups and the modifiers, and gives
    // the serial back. The state sprites belong to the map's sprite layer
    // and the beam to its particle list: the seller removes them.
    ~TDTower();
    TDTower(const TDTower&) = delete;
    TDTower& operator=(const TDTower&) = delete;

    // Binds the tower to its base prototype (level 0) and builds the
    // modifiers of that level. Called before the tower joins the map's list.
    void setupTower(TDUnitProto* proto);
    // One game step; dt is the game-time step.
    void update(float dt);
    // Fills out with the enemies the tower may hit within its range plus
    // margin, in the enemy list's order: visible, neither dying nor fading,
    // strictly closer than the range, and not flying unless the level hits
    // air units.
    void getTargetsInRange(std::vector<TDEnemy*>& out, int margin);
    // The target rules: the player's selected enemy when in range, the
    // current target while it stays a candidate, then in range flyers
    // before walkers, the weakest, the nearest; out of range the nearest.
    TDEnemy* getTarget(const std::vector<TDEnemy*>& candidates, TDEnemy* current, bool inRange);
    // One shot at the target, or nothing without one.
    void fire();
    // Drops the target and goes idle; a live beam is stopped.
    void disengage();
    // Rebuilds the modifiers of the current level and puts the towers that
    // boost others first in the map's list.
    void checkModifiers();
    // One payment of gold income.
    void doSpecial();
    // Upgrades to the level with that levelid for the price: the money pays
    // it, or, when the money is short and the crystals cover the whole
    // price (50 money a crystal, rounded up), the upgrade waits in the map's
    // pendingUpgrade for the crystals offer with the game paused; otherwise
    // nothing happens. A paid upgrade shows the gains, goes idle without a
    // target and rebuilds the level's modifiers. An id that is no level of
    // the tower does nothing.
    void nextUpgrade(int levelId, float cost);
    // Buys the next tier from the map's tier points: the tier count grows
    // and the base's tier factor is added to the bonus; past the last tier
    // the count starts again. Nothing without the points.
    void tierUpgrade();
    // The range radius: half the level's and the bonus's diameters, scaled
    // by the spot's "radius_mult" (0 counting as 1).
    float towerRadius();
    // The prototype of a level of this tower: -1 the current one, n the
    // level whose levelid is n (the base prototype itself is no level, so 0
    // finds none). Null when the library no longer holds the base
    // prototype's id or has no such level.
    TDUnitProto* getCurrentUpgrade(int levelId);

    // The map that holds the tower, or null.
    static TDMap* map();

    // Queues the frame of the tower's state, turret direction and time into
    // the map's draw queue; with the map's target lines, draws the line to
    // the target at once.
    void render(render::Graphics* graphics);
    // Draws the same frame at once, through the map's view (the tower menu).
    void renderImmediate(render::Graphics* graphics);
    // The star badge, the pick-ups and the booster's mark, in screen space.
    void postRender(render::Graphics* graphics);
    // The turret direction 0..31 of an angle in degrees: 31 at 0 and at
    // 360, falling by one every sector.
    static int turretDirection(float angle);

    // Members in order.
    // Set while the boost spell holds the tower; such a tower is neither
    // blocked nor weakened.
    bool spellBoosted = false;
    // The sprite canvas of the current level.
    float spriteWidth = 0.0f;
    float spriteHeight = 0.0f;
    int towerState = kPause;
    // Range, aiming, beam start and income popups.
    math::Point2<float> towerPos{0.0f, 0.0f};
    // Drawing, the upgrade popup and effects.
    math::Point2<float> drawPos{0.0f, 0.0f};
    float fadeAlpha = 0.0f;
    float fadeSpeed = kFadeInSpeed;
    // Nothing raises it; the tower menu collects it.
    int uncollectedGold = 0;
    // Held by the map's particle list, not owned.
    TDParticle* beam = nullptr;
    float wantedAngle = 0.0f;
    // Back in 0..360 at the end of each update.
    float currentAngle = 0.0f;
    // Turret direction 0..31 of a rotating tower, written by the drawing.
    int directionIndex = 0;
    float animTime = 0.0f;
    bool isBlocked = false;
    bool isDebuffed = false;
    // A booster marked the tower this frame; the map clears it.
    bool buffMarked = false;
    // Held by the map's sprite layer; null when not shown.
    TDAnimatedSprite* blockSprite = nullptr;
    TDAnimatedSprite* debuffSprite = nullptr;
    // Not owned; the map makes towers forget an enemy that leaves play.
    TDEnemy* targetEnemy = nullptr;
    // The spot's frame; it links to the spot.
    TDFrameEntry* spotEntry = nullptr;
    // The library's.
    TDUnitProto* baseProto = nullptr;
    // Owned: strength, cooldown and r added this frame; cleared by the map
    // every game step before boosts and permanent upgrades fill it.
    TDUnitProto* bonusProto = nullptr;
    int tierCount = 0;
    // levelid of the current level; 0 is the base prototype.
    int upgradeLevel = 0;
    // Owned.
    TDSpecials* towerPickups = nullptr;
    // Owned, of the current level.
    std::vector<TDModifier*> towerModifiers;
    // Seconds left in the pause.
    float waitTime = 0.0f;
    // Seconds until the tower may fire again.
    float cooldownTime = 0.0f;

private:
    // The frame of the current level to draw; the queued drawing shows the
    // last shot frame while a lobbed shell flies. Indices are held inside
    // their group; null without one.
    TDFrameEntry* chooseFrame(bool queued);
    // Where the centred picture of the frame goes, the level's base point
    // (or the canvas's bottom centre) on drawPos.
    math::Point2<float> framePlace(const TDFrameEntry* q, float canvasWidth, float canvasHeight) const;
    // The base prototype's id, kept so that the tower never reads a
    // prototype of a library that was rebuilt.
    int baseId = 0;
    // The last answer of getCurrentUpgrade(-1) and what it was for; the
    // library's generation is never 0, so 0 is no answer yet.
    TDUnitProto* keptLevel = nullptr;
    unsigned keptGeneration = 0;
    int keptBase = 0;
    int keptUpgrade = 0;
    // The level of base that getCurrentUpgrade answers.
    TDUnitProto* findLevel(TDUnitProto* base, int levelId) const;

    // The enemies in range and, when none is, within the approach margin:
    // lists of one update, kept between updates only so that filling them
    // allocates nothing.
    std::vector<TDEnemy*> nearTargets;
    std::vector<TDEnemy*> approachTargets;

    void updateStateSprites(TDMap* map, bool blocked);
    void updateTarget(TDUnitProto* level, const std::vector<TDEnemy*>& near);
    void turn(float dt, int& wanted, int& current);
    void step(TDUnitProto* level, float dt);
    void shotDone(TDUnitProto* level);
    void stopBeam();
};

// Sort orders: a before b when a's hit points are lower; when a's current
// level boosts other towers and b's does not.
bool minHealth(TDEnemy* a, TDEnemy* b);
bool buffTowersSort(TDTower* a, TDTower* b);
