#include "td/units/TDEnemyScan.h"

#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

void TDEnemyScan::take(const std::vector<TDEnemy*>& enemies, const TDDataLib* library)
{
    places.clear();
    drawPlaces.clear();
    flying.clear();
    hinderers.clear();
    for (const TDEnemy* enemy : enemies) {
        places.push_back(enemy->pos);
        drawPlaces.push_back(enemy->drawPos);
        // An enemy whose unit the library lacks counts as walking.
        const TDUnitProto* unit =
            library != nullptr && enemy->mob != nullptr ? library->getProto(enemy->mob->unitId) : nullptr;
        flying.push_back(unit != nullptr && unit->air ? 1 : 0);
        const TDUnitProto* level = enemy->getCurrentUpgrade();
        if (level != nullptr && (level->blocktower || level->debufftower))
            hinderers.push_back(Hinderer{enemy, level});
    }
    mTaken = true;
    mList = &enemies;
    mData = enemies.data();
    mSize = enemies.size();
}

void TDEnemyScan::drop()
{
    mTaken = false;
    mList = nullptr;
    mData = nullptr;
    mSize = 0;
}
