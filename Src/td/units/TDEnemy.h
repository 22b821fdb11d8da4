#pragma once
// One enemy on the map, made for a mob record at a spawn point by the map's
// spawnEnemy and owned by the waves' enemy list. Each game frame it walks
// from link to link along its route of map points on its lane (a sideways
// copy of each link curve that the path cache holds as a polyline), or, for
// a straight flyer, in a line towards the goal. When its hit points are
// spent it pays its reward, may drop troops or explode, plays its death and
// fades out; a necromancer nearby may then raise it as a skeleton.
//
// States: 1 walking, 2 dying (the death animation), 4 a special action
// (raising, rising; it stands still), 5 held by a teleport beam, 6 fading
// out. A dying or fading enemy is never killed again: nothing may put an
// enemy in state 2 or 6 into another state.
#include "math/Point2.h"

#include <string>
#include <vector>

namespace render {
class Graphics;
class Image;
} // namespace render

class TDBullet;
class TDDataLib;
class TDFrameEntry;
class TDMap;
class TDMobRec;
class TDModifier;
class TDPoint;
class TDTower;
class TDUnitProto;
struct TDPathPoint;

class TDEnemy
{
public:
    static constexpr int kWalking = 1;
    static constexpr int kDying = 2;
    static constexpr int kSpecial = 4;
    static constexpr int kHeld = 5;
    static constexpr int kFading = 6;

    // Per second: the fade in after creation and out after the death.
    static constexpr float kFadeSpeed = 1.5f;
    // Per second, while an air unit dies: degrees turned and pixels fallen.
    static constexpr float kDeathSpinSpeed = 50.0f;
    static constexpr float kDeathFallSpeed = 80.0f;
    // Opacity while invisible.
    static constexpr float kInvisibleVisibility = 0.4f;
    // A straight flyer arrives within this many map pixels of the goal.
    static constexpr float kStraightArrival = 50.0f;
    // Troops a carrier drops when it dies.
    static constexpr int kCarrierTroops = 3;
    // The unit a necromancer raises a corpse as.
    static constexpr int kSkeletonUnit = 39;
    // The reward is booked this far above the enemy.
    static constexpr float kRewardRise = 50.0f;

    // From the record's unit and level (the record may be null, as may the
    // map's prototype: an enemy without one is finished by its first step).
    explicit TDEnemy(TDMobRec* mob = nullptr);
    // Deletes the shadow and every modifier.
    ~TDEnemy();
    TDEnemy(const TDEnemy&) = delete;
    TDEnemy& operator=(const TDEnemy&) = delete;

    // The prototype of the record's unit at the enemy's level in the map's
    // library; null when there is none. Kept from the last call while the
    // library, the unit and the level stay the same.
    TDUnitProto* getCurrentUpgrade() const;
    // The unit's first prototype of that id (a top-level one, else one of
    // their levels) at level: 0 the prototype itself, otherwise its first
    // level with that levelid or else its last level; the prototype itself
    // when it has no levels.
    static TDUnitProto* findUpgrade(const TDDataLib* library, int unitId, int level);
    // The current prototype's health for the map's difficulty; 0 without one.
    float getMaxHP() const;

    // One game step of dt seconds.
    void update(float dt);
    // Offers the finished corpse to the first necromancer near it.
    void checkRaiseDead();
    // The "upper" attribute of the route point at pathIndex.
    void checkPathModifiers();
    // Deletes every modifier that tower made (it is being sold).
    void clearModifiers(TDTower* tower);
    // The share of the kill reward that gold towers in range add.
    float inRadius() const;
    // Takes hit points from an enemy that is not dying or fading, shows the
    // health bar and reveals an invisible one when the amount is positive.
    void takeDamageAmount(float amount);
    // A bullet's hit: direct for the enemy it struck, not direct for those
    // its splash reaches. Nothing once the hit points are spent; an immune
    // enemy shows the immunity popup and takes neither damage nor effects.
    void takeDamage(TDBullet* bullet, bool direct);
    // False while the enemy carries a modifier, not innate, of the same
    // owner (an absent owner counting as one).
    bool canApplyModifier(const TDModifier* modifier) const;

    bool isDying() const { return enemyState == kDying || enemyState == kFading; }

    // The box of the frame drawn last, in map coordinates.
    struct Box
    {
        float centreX = 0.0f;
        float centreY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        // Edges included; a box of no size holds no point.
        bool contains(float x, float y) const
        {
            return width > 0.0f && height > 0.0f && x >= centreX - width / 2.0f && x <= centreX + width / 2.0f &&
                   y >= centreY - height / 2.0f && y <= centreY + height / 2.0f;
        }
    };

    // Queues the frame of the enemy's state and time into the map's draw
    // queue, or for a flyer or an enemy on an upper road into the top queue
    // behind its shadow. A unit without frames for its state is drawn at
    // once, at half size, from its resource's single image.
    void render(render::Graphics* graphics);
    // The health bar of a hurt enemy, and the hit points and box in the
    // developer view, in screen coordinates.
    void postRender(render::Graphics* graphics);
    // An enemy never drawn with a frame has a box of no size at drawPos,
    // which nothing hits.
    Box calcAABBox() const;

    // Degrees and pixels that the death of an air unit turns and lowers it.
    float deathSpin = 0.0f;
    float deathFall = 0.0f;
    // Opacity factor, moving towards visibilityTarget at 1 per second.
    float visibility = 1.0f;
    float visibilityTarget = 1.0f;
    // Seconds of invisibility left.
    float invisibleTime = 0.0f;
    // The current link's lane as the path cache holds it, empty when there is
    // none; looked up again at the next step when the link, the lane or the
    // cache changes.
    const std::vector<TDPathPoint*>& lanePoints() const;
    // The largest right and bottom edges over every frame of the sprite.
    float spriteWidth = 0.0f;
    float spriteHeight = 0.0f;
    int enemyState = kWalking;
    // The state the last update found, to check that dying and fading last.
    int stateSeen = kWalking;
    // Cleared when the enemy is finished; the waves then remove it.
    bool alive = true;
    bool reachedGoal = false;
    // Non-zero: drawn in the upper layer (from the last route point left).
    float upperLayer = 0.0f;
    // 0 at creation, in to 1, out to 0 after the death; fadeSpeed per
    // second, 0 when no fade runs.
    float fadeAlpha = 0.0f;
    float fadeSpeed = kFadeSpeed;
    bool facingLeft = false;
    // The record's level minus 1.
    int level = 0;
    // Seconds within the current animation.
    float animTime = 0.0f;
    // Not owned.
    TDMobRec* mob = nullptr;
    // The frame the last drawing chose; not owned.
    TDFrameEntry* currentFrame = nullptr;
    // Not owned.
    TDPoint* spawnPoint = nullptr;
    // Seconds on the current link (for a straight flyer: its last step).
    float linkTime = 0.0f;
    // Parameter on the current link's lane, 0 to 1.
    float linkT = 0.0f;
    // Ids of the points from the spawn point to the goal.
    std::vector<int> path;
    // Index in path of the current link's first point.
    int pathIndex = 0;
    math::Point2<float> prevPos{0.0f, 0.0f};
    // Unit vector of the last step that moved the enemy.
    math::Point2<float> direction{0.0f, 0.0f};
    // Speed taken away this frame; the map clears it after every frame.
    float speedPenalty = 0.0f;
    float hp = 0.0f;
    // Seconds left to show the health bar.
    float hpBarTime = 0.0f;
    // Where the enemy walks, explodes and is raised.
    math::Point2<float> pos{0.0f, 0.0f};
    // Where it is drawn, rewarded and found in range; pos after every step.
    math::Point2<float> drawPos{0.0f, 0.0f};
    // Ground shadow of some flyers; owned, null for the others.
    render::Image* shadow = nullptr;
    // Owned.
    std::vector<TDModifier*> modifiers;
    // Seconds of haste left, and the speed factor moving towards its
    // target at 1 per second.
    float hasteTime = 0.0f;
    float speedFactor = 1.0f;
    float hasteTarget = 1.0f;

private:
    void die(TDUnitProto* proto, TDMap* map);
    void explode(TDUnitProto* proto, TDMap* map);
    // The lane of the link at pathIndex, which exists.
    void findLane(TDMap* map, int lane);
    void walkStraight(TDUnitProto* proto, TDMap* map, float dt);
    void walkLane(TDUnitProto* proto, TDMap* map, float dt);
    // The last answer of getCurrentUpgrade and what it was for; generation 0
    // is no answer yet.
    mutable TDUnitProto* keptProto = nullptr;
    mutable unsigned keptGeneration = 0;
    mutable int keptUnit = 0;
    mutable int keptLevel = 0;
    // The path cache's, or null; and what it was looked up for (generation 0
    // is no lookup yet).
    const std::vector<TDPathPoint*>* route = nullptr;
    unsigned keptLaneGeneration = 0;
    int keptLaneFrom = 0;
    int keptLaneTo = 0;
    int keptLane = 0;
};
