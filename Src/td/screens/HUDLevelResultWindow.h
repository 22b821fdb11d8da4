#pragma once
// The window that closes every level, won or lost. Built by the level end
// while the map still holds the finished level, it rates the level in stars,
// pays the crystals for better stars and for a completed episode, and stores
// the result in the profile, all before the player sees it; afterwards it
// grows in and counts the scores up in timed phases. Its buttons ("done",
// "close", "restart", "menu") are for the screen router.
#include "td/screens/HUDWindow.h"

// x above 1 is 1; no lower bound. The count-up's factor.
float clamp(float x);

class HUDLevelResultWindow : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    // The crystals of an episode's completion bonus.
    static constexpr int kCompletionBonus = 100;
    // The grow-in, then each count-up, in seconds.
    static constexpr float kGrowInTime = 0.25f;
    static constexpr float kCountTime = 1.0f;
    static constexpr float kGrowPerSecond = 4.0f;

    HUDLevelResultWindow();
    ~HUDLevelResultWindow() override = default;

    // The base's, then the phase.
    void update(float dt) override;
    // The phase's text and colour, then the base's drawing.
    void render(render::Graphics* graphics) override;

    // 1 for less than half the lives, 2 below all, 3 for all (or more,
    // extra lives above the start); 0 for a lost level.
    static int starsFor(float lives, float maxLives, bool won);
    // What going from the stored stars to the new ones pays.
    static int starCrystals(int stars, int storedStars);

    // The crystals this window paid.
    int paid = 0;

private:
    // The episode's bonus when every normal level of it has stars.
    int completionBonus();
    void setPhase(int next);
    int countUp(int value) const;
};
