// The frame of the whole game: the main board calls TDMap::update once a
// frame with the real frame time. Menus, the head-up display and the effects
// drawn over the windows run in every screen state; the level's units run
// only while it is played, on the game step gameSpeed x dt, so that 0 pauses
// them and 2 runs them twice as fast.
#include "td/map/TDMap.h"

#include "td/data/SoundTags.h"

#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDParticle.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDTowerMenu.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDModifier.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/Prefetch.h"
#include "render/ParticleEmitter.h"

namespace {

// The effects lie all over the heap, each in pieces read one after another
// (the wrapper with its emitter, the runtime's emitter, its particles): with
// thousands of effects their update mostly waits on memory. So the walk asks
// for the pieces of the effects a few places ahead, each piece some steps
// after the piece that leads to it.
void PrefetchAhead(const std::vector<TDEmitterWrapper*>& effects, size_t i, size_t end)
{
    if (i + 4 < end)
        base::PrefetchRange(effects[i + 4], sizeof(TDEmitterWrapper));
    if (i + 2 < end && effects[i + 2]->emitter != nullptr)
        effects[i + 2]->emitter->Prefetch(false);
    if (i + 1 < end && effects[i + 1]->emitter != nullptr)
        effects[i + 1]->emitter->Prefetch(true);
}

// Advances the effects, side by side in pieces when there are many, then
// deletes the finished ones, keeping the order.
void UpdateEffects(std::vector<TDEmitterWrapper*>& effects, float dt)
{
    // Kept from frame to frame; the map updates on the main thread only.
    static std::vector<unsigned char> finished;
    finished.assign(effects.size(), 0);
    render::ForEachEmitterPiece(effects.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            PrefetchAhead(effects, i, end);
            TDEmitterWrapper* effect = effects[i];
            if (effect->isFinished())
                finished[i] = 1;
            else
                effect->update(dt);
        }
    });
    size_t kept = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (finished[i])
            delete effects[i];
        else
            effects[kept++] = effects[i];
    }
    effects.resize(kept);
}

bool IsPlaying(const render::ParticleEmitter* emitter)
{
    return emitter->GetState() == render::ParticleEmitter::STATE_PLAYING;
}

} // namespace

void TDMap::update(float dt)
{
    if (!resourcesLoaded)
        return;
    if (framesToRelease > 0 && --framesToRelease == 0)
        releaseLevel();
    else if (levelSoundsLeft)
        levelSoundsLeft = !r7::SoundTags::Instance()->releaseLevelSounds();
    const float gs = gameSpeed * dt;
    gameTime += gs;
    frameTime = dt;

    if (enemyMarker != nullptr)
        enemyMarker->update(dt);
    if (selectedEnemy != nullptr && selectedEnemy->enemyState == TDEnemy::kDying)
        selectedEnemy = nullptr;
    if (towerMenu != nullptr)
        towerMenu->update(dt);
    if (armedSpell != nullptr && spellTargetEmitter != nullptr)
        spellTargetEmitter->Update(gs);
    if (buttonGlowEmitter != nullptr) {
        buttonGlowEmitter->Update(gs);
        if (!IsPlaying(buttonGlowEmitter))
            buttonGlowEmitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    }
    if (hud != nullptr)
        hud->update(dt);
    TDTutorial::Instance()->update(dt);
    UpdateEffects(topEffects, gs);
    UpdateEffects(ambientEffects, gs);
    size_t kept = 0;
    for (size_t i = 0; i < buildEffects.size(); ++i) {
        render::ParticleEmitter* effect = buildEffects[i];
        if (!IsPlaying(effect)) {
            delete effect;
            continue;
        }
        effect->Update(dt);
        buildEffects[kept++] = effect;
    }
    buildEffects.resize(kept);

    if (screenState != kScreenPlaying) {
        delete towerMenu;
        towerMenu = nullptr;
        return;
    }

    if (mapFXs != nullptr)
        mapFXs->update(gs);
    if (spritesLayer != nullptr)
        spritesLayer->update(gs);
    // Shown money and kill chains run on real time.
    if (scoreCounter != nullptr)
        scoreCounter->update(dt);
    td::UpdateParticles(*this, gs);
    UpdateEffects(queuedEffects, gs);
    if (popups != nullptr)
        popups->update(gs);
    // Bonuses hold for one frame: boosts and permanent upgrades add them
    // again below.
    for (TDTower* tower : towers) {
        clear_proto(tower->bonusProto);
        tower->buffMarked = false;
    }
    // By index: modifiers added during the walk are updated in this frame.
    for (size_t i = 0; i < mapModifiers.size(); ++i)
        mapModifiers[i]->update(nullptr, gs);
    // The towers scan a copy of the enemies taken once (nothing in their
    // walk moves, adds or removes one; see TDEnemyScan).
    if (waveSet != nullptr)
        waveSet->scan.take(waveSet->enemies, dataLib);
    std::vector<const TDUpgradeEntry*> upgradesInPlay;
    if (upgrades != nullptr)
        upgrades->entriesInPlay(upgradesInPlay);
    for (size_t i = 0; i < towers.size(); ++i) {
        upgrades->applyToTower(towers[i], upgradesInPlay);
        towers[i]->update(gs);
    }
    if (waveSet != nullptr)
        waveSet->scan.drop();
    if (waveSet != nullptr) {
        waveSet->applyEnemyModifiers(gs);
        // Enemies that the walk adds (dropped troops, raised skeletons) are
        // appended and first updated in the next frame.
        std::vector<TDEnemy*>& enemies = waveSet->enemies;
        const size_t standing = enemies.size();
        for (size_t i = 0; i < standing; ++i)
            enemies[i]->update(gs);
    }
    // The same for the bullets' walk, after the enemies moved.
    if (waveSet != nullptr)
        waveSet->scan.take(waveSet->enemies, dataLib);
    bulletSet->update(gs);
    if (waveSet != nullptr)
        waveSet->scan.drop();
    td::DeleteInactiveModifiers(mapModifiers);
    if (waveSet != nullptr) {
        waveSet->update(gs);
        // Slow-downs hold for one frame unless renewed.
        for (TDEnemy* enemy : waveSet->enemies)
            enemy->speedPenalty = 0.0f;
    }
}
