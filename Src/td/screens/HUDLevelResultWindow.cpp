/*
 * Settles a finished level at once in the constructor, then plays the scores back as a timed
 * sequence. The constructor rates the level, pays the crystals and stores the result; the later
 * phases only change what is displayed. The sequence is driven from two places: update() grows the
 * window and skips phases with nothing to count, while render() writes the running numbers and
 * ends each count-up. Both go through setPhase(), so time counts from the start of the current
 * phase.
 */
#include "td/screens/HUDLevelResultWindow.h"

#include "td/CurrentGame.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDLevelResult.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"

#include "render/Graphics.h"
#include "render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

const wchar_t* const HUDLevelResultWindow::kLayout = L"td/ui_levelresult";

namespace {

// Star crystals by stars (rows 1 to 3) and by the stars gained (columns 1 to
// 3); 0 where no gain that large is possible.
constexpr int kStarCrystals[3][3] = {
    {5, 0, 0},
    {5, 10, 0},
    {10, 15, 20},
};
// The normal-play record, which the completion bonus counts.
constexpr int kNormalRecord = 1;

enum EPhase
{
    kGrowIn = 0,
    kKillScore = 1,
    kComboPause = 2,
    kLifeBonus = 3,
    kTotal = 4,
    // The resting state: neither switch has a case for it, so the texts keep their final values.
    kShown = 5,
};

std::wstring Text(const wchar_t* key)
{
    return LocalStrings::Instance()->getString(key);
}

} // namespace

float clamp(float x)
{
    return x > 1.0f ? 1.0f : x;
}

int HUDLevelResultWindow::starsFor(float lives, float maxLives, bool won)
{
    // A limit of zero or less is turned away before the division. For a won level, 20 of 20 lives
    // give 3 stars, 10 of 20 give exactly 0.5 and so 2, and 1 of 20 gives 1. A win with no lives
    // left gives 0.
    if (!won || maxLives <= 0.0f)
        return 0;
    const float r = lives / maxLives;
    if (r >= 1.0f)
        return 3;
    if (r >= 0.5f)
        return 2;
    return r > 0.0f ? 1 : 0;
}

int HUDLevelResultWindow::starCrystals(int stars, int storedStars)
{
    // The row is the new rating and the column the improvement: going from 1 star to 3 is a gain
    // of 2 and pays 15, going from 0 to 2 also gains 2 but pays 10. An equal or worse rating pays
    // nothing. A negative stored value would make the gain larger than the stars and is refused,
    // which keeps the index inside the table.
    const int gain = stars - storedStars;
    if (stars < 1 || stars > 3 || gain < 1 || gain > stars)
        return 0;
    return kStarCrystals[stars - 1][gain - 1];
}

HUDLevelResultWindow::HUDLevelResultWindow() : HUDWindow(std::wstring(kLayout))
{
    dimsBehind = true;
    offsetX = 0.0f;
    offsetY = 0.0f;
    // The window starts at no size, and update() grows it from there.
    scale = 0.0f;
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    for (TDEmitterWrapper* effect : map->topEffects)
        if (effect != nullptr && effect->emitter != nullptr)
            effect->emitter->SetState(render::ParticleEmitter::STATE_INTERRUPTED);

    // A lost level earns no stars, so it pays none either.
    const bool won = map->screenState == TDMap::kScreenWon;
    const int stars = starsFor(map->lives, map->maxLives, won);
    // The stars light up from the left index on: a rating of 2 shows star0 and star1 and hides
    // star2.
    for (int i = 0; i < 3; ++i)
        setVisible(L"star" + std::to_wstring(i), i < stars);

    TDProfile* profile = map->profile;
    TDScoreCounter* counter = map->scoreCounter;
    if (profile == nullptr || counter == nullptr)
        return;
    // The old record has to be read before setLevelResult() below, since both the star gain and
    // the best score compare against it. The caller owns the returned object, hence the
    // unique_ptr.
    std::unique_ptr<TDLevelResult> stored(profile->getLevelResult(map->episodeIndex, map->levelIndex, map->gameMode));
    TDLevelResult result;
    result.kills = counter->killTotal;
    result.combo = counter->comboBonus;
    result.healthBonus = static_cast<int>(map->lives * 100.0f);
    result.mode = map->gameMode;

    paid = starCrystals(stars, stored->stars) + completionBonus();
    if (paid > 0)
        counter->addReals(paid);
    result.stars = won ? stars : 0;

    setText(L"gems", Text(L"gems") + L": " + std::to_wstring(paid));
    setText(L"bestScore", Text(L"game_best_score") + std::to_wstring(std::max(stored->high, result.overall())));
    stored.reset();
    profile->setLevelResult(map->episodeIndex, map->levelIndex, map->gameMode, result);
}

int HUDLevelResultWindow::completionBonus()
{
    // Map and profile are used unchecked; the constructor calls this only after it has tested
    // both.
    TDMap* map = td::CurrentMap();
    TDProfile* profile = map->profile;
    // Any episode's event is its index + 1.
    const TEventID event = map->episodeIndex + 1;
    // The event marks the bonus as paid, so it is given once per profile and episode. Episode 0
    // uses event 1.
    if (profile->checkEvent(event))
        return 0;
    // Without this test an episode with no levels would count as complete, because 0 starred
    // levels equal 0 levels.
    const int levels = map->getEpisodeLevelsCount(map->episodeIndex);
    if (levels <= 0)
        return 0;
    int starred = 0;
    for (int level = 0; level < levels; ++level) {
        std::unique_ptr<TDLevelResult> record(profile->getLevelResult(map->episodeIndex, level, kNormalRecord));
        if (record->stars > 0)
            ++starred;
    }
    if (starred != levels)
        return 0;
    profile->setEvent(event);
    return kCompletionBonus;
}

void HUDLevelResultWindow::setPhase(int next)
{
    phase = next;
    time = 0.0f;
}

int HUDLevelResultWindow::countUp(int value) const
{
    // The half rounds to the nearest whole number: 5 after 0.5 seconds is 2.5 + 0.5, so 3. From
    // one second on the factor is 1 and the result is the value itself.
    return static_cast<int>(static_cast<float>(value) * clamp(time) + 0.5f);
}

void HUDLevelResultWindow::update(float dt)
{
    HUDWindow::update(dt);
    const TDMap* map = td::CurrentMap();
    const TDScoreCounter* counter = map != nullptr ? map->scoreCounter : nullptr;
    switch (phase) {
    case kGrowIn:
        if (time > kGrowInTime)
            setPhase(kKillScore);
        // At 4 per second the scale gets to about 1 in the 0.25 seconds of this phase. Steps
        // rarely add up exactly, so the next phase sets it to 1.
        scale += kGrowPerSecond * dt;
        break;
    case kKillScore:
        scale = 1.0f;
        offsetY = 0.0f;
        // A score of zero has nothing to count up, so its phase is left at once and its second of
        // waiting is saved.
        if (counter == nullptr || counter->killTotal == 0)
            setPhase(kComboPause);
        break;
    case kComboPause:
        if (counter == nullptr || counter->comboBonus == 0)
            setPhase(kLifeBonus);
        break;
    default: break;
    }
}

void HUDLevelResultWindow::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    const TDMap* map = td::CurrentMap();
    const int kills = map != nullptr && map->scoreCounter != nullptr ? map->scoreCounter->killTotal : 0;
    const int lifeBonus = map != nullptr ? static_cast<int>(std::floor(map->lives * 100.0f)) : 0;
    switch (phase) {
    case kGrowIn: graphics->SetColor(render::Color(1.0f, 1.0f, 1.0f, 2.0f * time)); break;
    case kKillScore:
        setText(L"killScore", Text(L"game_kill_score") + std::to_wstring(countUp(kills)));
        graphics->SetColor(render::Color::White);
        // The test comes after the text is written: at 1.02 seconds countUp() already gives the
        // full value, so the last text of the phase is exact before the phase changes. The other
        // count-ups rely on the same order.
        if (time > kCountTime)
            setPhase(kLifeBonus);
        break;
    case kComboPause:
        setText(L"goldBonus", std::wstring());
        graphics->SetColor(render::Color::White);
        if (time > kCountTime)
            setPhase(kLifeBonus);
        break;
    case kLifeBonus:
        setText(L"lifeBonus", Text(L"game_life_bonus") + std::to_wstring(countUp(lifeBonus)));
        graphics->SetColor(render::Color::White);
        if (time > kCountTime)
            setPhase(kTotal);
        break;
    case kTotal:
        setText(L"totalScore", Text(L"game_total_score") + std::to_wstring(countUp(lifeBonus + kills)));
        graphics->SetColor(render::Color::White);
        if (time > kCountTime)
            setPhase(kShown);
        break;
    default: break;
    }
    HUDWindow::render(graphics);
}
