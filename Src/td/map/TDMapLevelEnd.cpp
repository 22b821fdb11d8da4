// How a level ends: leaks into the goal, the defeat when they use up the
// lives, the victory when the waves run out; and the pause.
#include "td/map/TDMap.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDIngameMenu.h"
#include "td/screens/HUDLevelResultWindow.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/Font.h"
#include "render/ParticleEmitter.h"
#include "sound/SoundSystem.h"

namespace {

constexpr char kLeakEffect[] = "damage_h";

std::wstring Text(const wchar_t* key)
{
    return LocalStrings::Instance()->getString(key);
}

// The score texts both ends show until the window counts them up.
void ZeroScores(HUDWindow* window)
{
    window->setText(L"killScore", Text(L"game_kill_score") + L"0");
    window->setText(L"goldBonus", std::wstring());
    window->setText(L"lifeBonus", Text(L"game_life_bonus") + L"0");
    window->setText(L"totalScore", Text(L"game_total_score") + L"0");
}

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
    // Built after the state is set: it rates, pays and stores the level.
    HUDLevelResultWindow* window = new HUDLevelResultWindow;
    hud->addWindow(window);
    // Both result windows in one style, their scores in the plain face.
    window->setFont(td::BoardFont(&GameWindow::mFont42_3));
    for (const wchar_t* layer : {L"back_win", L"diffictly", L"diffictly_lose", L"victory_label", L"defeat_label",
                                 L"star0", L"star1", L"star2"})
        window->setVisible(layer, false);
    window->setText(HUDWindow::kLevelResultText, Text(L"game_lose"));
    ZeroScores(window);
    // The window's "gems" stays what it paid, as after a victory: the
    // crystals given during the level were credited and shown then.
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
    HUDLevelResultWindow* window = new HUDLevelResultWindow;
    hud->addWindow(window);
    for (const wchar_t* layer : {L"back_lose", L"diffictly", L"diffictly_lose", L"victory_label", L"defeat_label"})
        window->setVisible(layer, false);
    window->setText(HUDWindow::kLevelResultText, Text(L"game_win"));
    window->setFont(td::BoardFont(&GameWindow::mFont42_3));
    const std::wstring episodeKey =
        (gameMode == kHardcoreMode ? L"episodeHardcore" : L"episode") + std::to_wstring(episodeIndex);
    window->setText(L"levelName", LocalStrings::Instance()->getString(episodeKey) + L" " +
                                      std::to_wstring(episodeIndex + 1) + L" - " + std::to_wstring(levelIndex + 1));
    ZeroScores(window);
}

void TDMap::ingameMenu()
{
    gameSpeed = 0.0f;
    markUISelected();
    screenState = kScreenPause;
    TDTutorial::Instance()->hide();
    hud->addWindow(new HUDIngameMenu);
}

void TDMap::deactivate()
{
    if (screenState == kScreenPlaying)
        ingameMenu();
}
