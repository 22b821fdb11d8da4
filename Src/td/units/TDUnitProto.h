#pragma once
// One row of a unit data sheet (enemy, tower, ammunition or spell) as typed
// values, with its child rows as upgrade levels. What each value means is
// up to the units that read it.
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDDataLib;
class TDUpgrades;
class UnitResource;

class TDUnitProto
{
public:
    // Used when the "fillColor" column is absent (an empty cell gives 0).
    static constexpr std::uint32_t kDefaultFillColor = 0xffffffffu;

    // An empty working copy: every number 0, every flag false, no resource.
    TDUnitProto() = default;
    // One "unit" element; with readLevels each child element becomes a
    // level, read without levels of its own.
    TDUnitProto(const tinyxml2::XMLElement* element, bool readLevels);
    ~TDUnitProto();
    TDUnitProto(const TDUnitProto&) = delete;
    TDUnitProto& operator=(const TDUnitProto&) = delete;

    // Every member but levels; the resource is shared, not copied.
    void copyValues(const TDUnitProto& other);

    // A new copy of the prototype with that id in the level map's library,
    // with the player's permanent upgrades applied; the caller deletes it.
    // Null when the map, its library or the id is missing.
    static TDUnitProto* getUpgraded(int id);
    // The same over a given library; upgrades may be null (none applied).
    static TDUnitProto* getUpgraded(int id, const TDDataLib* library, TDUpgrades* upgrades);

    std::int32_t parent = 0;
    std::int32_t type = 0;
    std::int32_t id = 0;
    float strength = 0.0f;
    float cooldown = 0.0f;
    float health = 0.0f;
    float speed = 0.0f;
    // A range diameter.
    float r = 0.0f;
    std::string special;
    std::string psd;
    bool haste_buff = false;
    bool fire_dmg_only = false;
    float explodeStr = 0.0f;
    float explodeRadius = 0.0f;
    bool debufftower = false;
    bool poisonImmun = false;
    bool regen = false;
    bool raiseDead = false;
    bool invisible = false;
    bool invisibleArea = false;
    bool blocktower = false;
    bool healer = false;
    bool commander = false;
    bool summon = false;
    bool carrier = false;
    bool straight = false;
    bool ice = false;
    bool stone = false;
    bool splash = false;
    bool firesplash = false;
    bool dot = false;
    bool hold = false;
    bool stun = false;
    bool boostTower = false;
    bool showInvisible = false;
    bool air = false;
    bool aimed = false;
    bool rotating = false;
    std::int32_t ammoid = 0;
    std::int32_t tierUpdates = 0;
    float tierK = 0.0f;
    float cost = 0.0f;
    float tierCost = 0.0f;
    std::int32_t require = 0;
    std::int32_t levelid = 0;
    float fps = 0.0f;
    bool teleportEnemy = false;
    std::int32_t goldIncome = 0;
    std::int32_t stars = 0;
    // Alpha in the top byte, then red, green, blue. A working copy starts
    // at 0 like every other number.
    std::uint32_t fillColor = 0;
    std::string onFire;
    std::string onAmmo;
    std::string onHit;
    std::vector<std::string> addons;
    // Owned, in sheet order.
    std::vector<TDUnitProto*> levels;
    // The cache's, never owned; null without psd and img.
    UnitResource* resource = nullptr;
};

// Zeroes strength, cooldown and r only (a tower's bonus prototype between
// waves); null stays null.
TDUnitProto* clear_proto(TDUnitProto* proto);
