#pragma once
// The abilities an enemy is born with, each a modifier of its own list that
// the map's spawnEnemy attaches when the enemy's level has the flag:
// healing its neighbours, healing itself, hastening or hiding its
// neighbours, hiding itself, and summoning. They apply once per period of
// the level's cooldown, for as long as the enemy lives; none acts while
// its enemy dies or fades out, so a corpse is never brought back into
// play. Summoning opens a ShamanPortal on the map, which releases new
// enemies on the summoner's way.
#include "td/units/TDModifier.h"

#include <vector>

class TDEmitterWrapper;
class TDPoint;
class TDWaveProto;

// Heals every hurt enemy near its own by a tenth of their health (never
// beyond it), with a heal sprite that follows each; the healer then plays
// its special animation. Not while its enemy is slowed.
class HealerModifier : public TDModifier
{
public:
    HealerModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Heals its own enemy by a tenth of its health, never beyond it. Not while
// slowed.
class RegenModifier : public TDModifier
{
public:
    RegenModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Every other enemy near speeds up towards twice its speed for a while.
class HasteAreaModifier : public TDModifier
{
public:
    static constexpr float kHasteFactor = 2.0f;
    static constexpr float kHasteSeconds = 5.0f;

    HasteAreaModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Every other enemy near turns invisible for a while: towers do not see it.
class InvisibleAreaModifier : public TDModifier
{
public:
    InvisibleAreaModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Its own enemy turns invisible for a while; a damaging hit shows it until
// the next apply. The first update applies at once.
class InvisibleModifier : public TDModifier
{
public:
    InvisibleModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// Opens a portal where its enemy stands: the enemy plays its special
// animation, and a ShamanPortal of the portal prototype (the level's
// ammoid) joins the map's modifiers. Not while slowed. Its period is the
// cooldown times a random factor from 1 to 2, drawn when it is made.
class ShamanModifier : public TDModifier
{
public:
    ShamanModifier(const std::string& label, float value, float duration, TDTower* owner);
    void apply(TDEnemy* enemy, float dt) override;
};

// A portal on the map: once per period it releases an enemy of unit 0 that
// goes on from where the summoner stood when it opened the portal, on the
// summoner's route and lane. It lives the portal prototype's cooldown and
// shows its onFire effect while open.
class ShamanPortal : public TDModifier
{
public:
    // The unit a portal releases.
    static constexpr int kSummonedUnit = 0;

    ShamanPortal(TDEnemy* summoner, float duration);
    // The effect closes: it ends its particles and the map's list deletes it.
    ~ShamanPortal() override;

    // Advances the portal's effect, on top of the map advancing it.
    void update(TDEnemy* enemy, float dt) override;
    void apply(TDEnemy* enemy, float dt) override;

    // Of the summoner, when the portal opened. The wave and the point are
    // not owned.
    TDWaveProto* savedWave = nullptr;
    int savedPathIndex = 0;
    float savedLinkT = 0.0f;
    float savedLinkTime = 0.0f;
    TDPoint* savedSpawnPoint = nullptr;
    std::vector<int> savedPath;
    math::Point2<float> portalPos{0.0f, 0.0f};
    float savedLaneY = 0.0f;
    // Held by the map's queued effects; null without the effect.
    TDEmitterWrapper* portalEffect = nullptr;
};

namespace td {

// Attaches the innate modifiers the enemy's current level asks for, in the
// order haste, invisibility of others, own invisibility, regeneration,
// healing, summoning; each applies once per period of the level's
// cooldown.
void AddInnateModifiers(TDEnemy* enemy);

} // namespace td
