#include "td/units/TDTowerSerials.h"

#include <unordered_map>

namespace {

struct Serials
{
    std::unordered_map<const TDTower*, unsigned long> byTower;
    unsigned long last = 0;
};

// Never destroyed: towers may go after static destruction has begun (the map
// is deleted with the process's singletons).
Serials& TheSerials()
{
    static Serials* serials = new Serials;
    return *serials;
}

} // namespace

namespace td {

unsigned long RegisterTowerSerial(const TDTower* tower)
{
    if (tower == nullptr)
        return 0;
    Serials& serials = TheSerials();
    const unsigned long serial = ++serials.last;
    serials.byTower[tower] = serial;
    return serial;
}

void ForgetTowerSerial(const TDTower* tower)
{
    TheSerials().byTower.erase(tower);
}

unsigned long TowerSerial(const TDTower* tower)
{
    const Serials& serials = TheSerials();
    const auto found = serials.byTower.find(tower);
    return found == serials.byTower.end() ? 0 : found->second;
}

} // namespace td
