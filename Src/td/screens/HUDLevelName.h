#pragma once
// The title banner a level begins with: the episode's title and, below it,
// the level's number, centred on the screen. It fades in, holds and fades
// out on the real step, then ends itself. It lives in the main board's
// overlay slot and takes no input.
#include "td/screens/HUDWindow.h"

#include <string>

class HUDLevelName : public HUDWindow
{
public:
    // Seconds of each phase.
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 0.5f;
    // The episode line sits this far above the centre, the level line as
    // far below.
    static constexpr float kLineOffset = 25.0f;

    enum EPhase
    {
        kFadingIn = 0,
        kHolding = 1,
        kFadingOut = 2,
    };

    // The texts of the map's episode, level and game mode.
    HUDLevelName();

    void render(render::Graphics* graphics) override;
    // Advances the fade; nothing of the base.
    void update(float dt) override;

    std::wstring episodeTitle;
    std::wstring levelTitle;
    // Seconds left in the phase.
    float fadeTimer = kFadeInSeconds;
    int fadePhase = kFadingIn;
};
