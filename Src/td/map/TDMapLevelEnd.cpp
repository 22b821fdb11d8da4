// How a level ends: leaks into the goal, the defeat when they use up the
// lives, the victory when the waves run out; and the pause.
#include "td/map/TDMap.h"

#include "td/data/SoundTags.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/ParticleEmitter.h"
#include "sound/SoundSystem.h"

namespace {

constexpr char kLeakEffect[] = "damage_h";

// At once, without a fade.
void StopMusic()
{
    if (SoundSystem* sound = SoundSystem::sm_pInstance)
        sound->PlayMusic("");
}

} // namespace

void TDMap::hitGoal(TDEnemy* enemy)
{
    // An enemy leaks once, whatever calls this again before it is removed.
    if (enemy == nullptr || enemy->reachedGoal)
        return;
    // The unit's own prototype, whatever its level; a unit the library
    // lacks costs nothing but still counts as a leak.
    const TDUnitProto* unit =
        dataLib != nullptr && enemy->mob != nullptr ? dataLib->getProto(enemy->mob->unitId) : nullptr;
    const float strength = unit != nullptr ? unit->strength : 0.0f;
    enemy->alive = false;
    enemy->reachedGoal = true;
    if (enemy->mob != nullptr)
        enemy->mob->mobState = TDMobRec::kAtGoal;

    TDEmitterWrapper* effect = new TDEmitterWrapper(kLeakEffect);
    if (effect->emitter != nullptr) {
        effect->emitter->SetLoop(render::ParticleEmitter::LOOP_ONCE);
        effect->emitter->SetPosition(enemy->drawPos, true);
        effect->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    }
    queuedEffects.push_back(effect);

    if (scoreCounter != nullptr)
        scoreCounter->hitTarget(static_cast<int>(strength));
    // Leaks after the lives have run out change nothing more.
    if (lives == 0.0f)
        return;
    lives -= strength;
    hud->doUpdateHealth();
    if (lives <= 0.0f) {
        lives = 0.0f;
        failLevel();
    }
}

void TDMap::failLevel()
{
    // A level ends once: a second end while the first stands does nothing.
    if (screenState != kScreenPlaying)
        return;
    gameSpeed = 0.0f;
    markUISelected();
    levelOutcome = kOutcomeDefeat;
    screenState = kScreenLost;
    StopMusic();
    r7::SoundTags::Instance()->playTag(L"loseSound");
    // The level result window is queued on the HUD here once it exists.
}

void TDMap::winLevel()
{
    if (screenState != kScreenPlaying)
        return;
    gameSpeed = 0.0f;
    markUISelected();
    levelOutcome = kOutcomeVictory;
    screenState = kScreenWon;
    StopMusic();
    r7::SoundTags::Instance()->playTag(L"winSound");
    // The level result window is queued on the HUD here once it exists.
}

void TDMap::ingameMenu()
{
    gameSpeed = 0.0f;
    markUISelected();
    screenState = kScreenPause;
    TDTutorial::Instance()->hide();
    // The pause menu is pushed on the HUD here once it exists.
}

void TDMap::deactivate()
{
    if (screenState == kScreenPlaying)
        ingameMenu();
}
