/*
 * Sets up and tears down the helper objects a map owns through raw pointers. Three of them receive
 * the map while its constructor is still running.
 */
#include "td/TDMap.h"

#include "td/TDDataLib.h"
#include "td/TDFrameEntry.h"
#include "td/TDLinks.h"
#include "td/TDPoints.h"
#include "td/TDPrecalcPath.h"
#include "td/TDScoreCounter.h"
#include "td/TDUnlocks.h"

TDMap::TDMap()
{
    pathCache = new TDPrecalcPath(this);
    unlocks = new TDUnlocks(this);
    scoreCounter = new TDScoreCounter(this);
    pointSet = new TDPoints;
    linkSet = new TDLinks;
    mapScale = 1.0f;
    // Comes last, once the helpers and the scale above are set.
    loadConfig();
}

TDMap::~TDMap()
{
    for (TDFrameEntry* entry : drawQueue)
        delete entry;
    delete unlocks;
    delete scoreCounter;
    delete linkSet;
    delete builtDataLib;
    delete pointSet;
    // Its entries point at links but never touch them when deleted.
    delete pathCache;
}
