#include "td/map/TDMap.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDLinks.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDUnlocks.h"
#include "td/units/TDDataLib.h"

#include "base/Owned.h"

TDMap::TDMap()
{
    pathCache = new TDPrecalcPath(this);
    unlocks = new TDUnlocks(this);
    scoreCounter = new TDScoreCounter(this);
    pointSet = new TDPoints;
    linkSet = new TDLinks;
    mapScale = 1.0f;
    loadConfig();
}

TDMap::~TDMap()
{
    base::DeleteAll(drawQueue);
    delete unlocks;
    delete scoreCounter;
    delete linkSet;
    builtDataLib.reset();
    delete pointSet;
    // Its entries point at links but never touch them when deleted.
    delete pathCache;
}
