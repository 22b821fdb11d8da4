#include "td/units/TDWaves.h"

#include "td/data/ScanNumber.h"
#include "td/units/TDEnemy.h"

#include "base/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace {

// An attribute that is absent or holds no number keeps the value given.
int IntAttribute(const tinyxml2::XMLElement* element, const char* name, int value)
{
    td::ScanInt(element->Attribute(name), value);
    return value;
}

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name, float value)
{
    td::ScanFloat(element->Attribute(name), value);
    return value;
}

TDMobRec* ReadMob(const tinyxml2::XMLElement* element, TDWaveProto* wave)
{
    TDMobRec* mob = new TDMobRec(wave);
    mob->level = IntAttribute(element, "upgrade", 0);
    mob->unitId = IntAttribute(element, "id", 0);
    mob->x = FloatAttribute(element, "x", 0.0f);
    mob->y = FloatAttribute(element, "y", 0.0f);
    mob->mobState = TDMobRec::kWaiting;
    mob->spawned = false;
    return mob;
}

// Null for a wave without mobs.
TDWaveProto* ReadWave(const tinyxml2::XMLElement* element, int commonTimeout)
{
    TDWaveProto* wave = new TDWaveProto;
    const int ownTimeout = IntAttribute(element, "timeout", 0);
    wave->spawn = IntAttribute(element, "spawn", 0);
    wave->wipeAward = IntAttribute(element, "wipeAward", 0);
    wave->scale = FloatAttribute(element, "scale", 0.0f);
    if (wave->scale == 0.0f)
        wave->scale = 1.0f;
    // Present but no number joins the group of the first wave.
    if (element->Attribute("linked") != nullptr)
        wave->linked = IntAttribute(element, "linked", 0);
    wave->timeout = td::TruncToInt(static_cast<double>(ownTimeout) + commonTimeout);
    LOG_LINE(L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)") % ownTimeout % wave->spawn;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        wave->mobs.push_back(ReadMob(child, wave));
    if (wave->mobs.empty()) {
        delete wave;
        return nullptr;
    }
    return wave;
}

} // namespace

TDWaveProto::~TDWaveProto()
{
    for (TDMobRec* mob : mobs)
        delete mob;
}

bool TDWaveProto::isExhausted() const
{
    return std::all_of(mobs.begin(), mobs.end(), [](const TDMobRec* mob) {
        return mob->mobState == TDMobRec::kKilled || mob->mobState == TDMobRec::kAtGoal;
    });
}

void TDWaveProto::OnKill(int, float, TDMobRec*) {}

TDWaves::~TDWaves()
{
    clear();
}

void TDWaves::deleteWaves()
{
    activeWaves.clear();
    for (TDWaveProto* wave : waves)
        delete wave;
    waves.clear();
}

void TDWaves::deleteEnemies()
{
    for (TDEnemy* enemy : enemies)
        delete enemy;
    enemies.clear();
}

void TDWaves::clear()
{
    deleteEnemies();
    deleteWaves();
}

void TDWaves::parseData(const tinyxml2::XMLElement* wavesElement)
{
    deleteWaves();
    waveIndex = 0;
    waveTime = 0.0f;
    wavesTimeout = 0.0f;
    if (wavesElement == nullptr)
        return;
    wavesTimeout = FloatAttribute(wavesElement, "timeout", 0.0f);
    const int commonTimeout = td::TruncToInt(std::floor(static_cast<double>(wavesTimeout)));
    for (const tinyxml2::XMLElement* element = wavesElement->FirstChildElement("wave"); element != nullptr;
         element = element->NextSiblingElement()) {
        if (TDWaveProto* wave = ReadWave(element, commonTimeout))
            waves.push_back(wave);
    }
}

void TDWaves::restartWaves()
{
    activeWaves.clear();
    completedWaves = 0;
    for (TDWaveProto* wave : waves) {
        wave->elapsed = 0.0f;
        wave->started = 0;
        wave->spawnedCount = 0;
        std::vector<TDMobRec*> kept;
        for (TDMobRec* mob : wave->mobs) {
            if (mob->x == TDMobRec::kMadeInPlay) {
                delete mob;
                continue;
            }
            mob->spawned = false;
            mob->mobState = TDMobRec::kWaiting;
            kept.push_back(mob);
        }
        wave->mobs = kept;
    }
}

void TDWaves::shiftTime(float t)
{
    waveTime = t;
    for (TDWaveProto* wave : activeWaves)
        wave->elapsed = t;
}

int TDWaves::totalWaves() const
{
    return static_cast<int>(std::count_if(
        waves.begin(), waves.end(), [](const TDWaveProto* wave) { return wave->linked == TDWaveProto::kOpensGroup; }));
}

TDEnemy* TDWaves::spawnEnemy(TDMobRec* mob, TDPoint* point)
{
    TDEnemy* enemy = new TDEnemy(mob);
    enemy->spawnPoint = point;
    mob->spawned = true;
    enemies.push_back(enemy);
    return enemy;
}
