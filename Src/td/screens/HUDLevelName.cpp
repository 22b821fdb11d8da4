/*
 * Shows a level's title for a few seconds and then marks itself as finished. The constructor fixes
 * both texts once from the current map. After that update() counts fadeTimer down and moves
 * fadePhase on, while render() turns the same two values into an opacity.
 */
#include "td/screens/HUDLevelName.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"

#include "math/Transform2D.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

namespace {

const wchar_t* const kLevelKey = L"level_d";
const wchar_t* const kEpisodeKey = L"episode";
const wchar_t* const kHardcoreEpisodeKey = L"episodeHardcore";

// One line centred on the point, its lines centred, in the font when it is
// loaded (else the context's).
void WriteCentred(render::Graphics* graphics, const std::wstring& text, const resource::ResPtr<render::Font>* font,
                  float x, float y)
{
    // The font stays set in the context afterwards, so a second line whose font is not loaded is
    // written in the first line's.
    if (font != nullptr && *font)
        graphics->mFont = font->Get();
    math::Transform2D place;
    place.Translate(x, y);
    auto draw = graphics->WriteParagraphs(text, 0.0f, 0.0f, render::JUSTIFY_CENTER, true);
    draw->mAlignX = render::DrawTextParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
    draw.Transform(place);
}

} // namespace

HUDLevelName::HUDLevelName()
{
    // Without a map the texts fall back to level 1 of episode 0. The level is shown one above its
    // index, while the episode's index goes into the string key unchanged.
    const TDMap* map = td::CurrentMap();
    const int level = map != nullptr ? map->levelIndex : 0;
    const int episode = map != nullptr ? map->episodeIndex : 0;
    const bool hardcore = map != nullptr && map->gameMode == TDMap::kHardcoreMode;
    LocalStrings* strings = LocalStrings::Instance();
    levelTitle = strings->getString(kLevelKey) + L" " + std::to_wstring(level + 1);
    episodeTitle = strings->getString((hardcore ? kHardcoreEpisodeKey : kEpisodeKey) + std::to_wstring(episode));
}

void HUDLevelName::update(float dt)
{
    // The next phase starts only below zero, and with its full time: 0.01 left and a step of 0.03
    // give -0.02, then a hold of 2 seconds. The overrun is dropped. After the last phase the timer
    // stays negative, which also stops render().
    fadeTimer -= dt;
    if (fadeTimer >= 0.0f)
        return;
    if (fadePhase == kFadingIn) {
        fadePhase = kHolding;
        fadeTimer = kHoldSeconds;
    } else if (fadePhase == kHolding) {
        fadePhase = kFadingOut;
        fadeTimer = kFadeOutSeconds;
    } else {
        alive = false;
    }
}

void HUDLevelName::render(render::Graphics* graphics)
{
    if (graphics == nullptr || fadeTimer < 0.0f)
        return;
    float alpha = 1.0f;
    // The timer runs down, so the fade-in is inverted: 0.4 of 0.5 seconds left gives 0.2, and 0.1
    // left gives 0.8.
    if (fadePhase == kFadingIn)
        alpha = 1.0f - fadeTimer / kFadeInSeconds;
    else if (fadePhase == kFadingOut)
        alpha = fadeTimer / kFadeOutSeconds;
    graphics->SetColor(1.0f, 1.0f, 1.0f, alpha);
    const math::Point2<float> centre = viewCentre();
    const GameWindow* board = td::CurrentBoard();
    WriteCentred(graphics, episodeTitle, board != nullptr ? &board->mFont80 : nullptr, centre.x,
                 centre.y - kLineOffset);
    WriteCentred(graphics, levelTitle, board != nullptr ? &board->mFont42_3 : nullptr, centre.x,
                 centre.y + kLineOffset);
}
