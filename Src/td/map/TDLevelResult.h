#pragma once
// One level's result as the score counter reports it and the profile keeps
// it.
struct TDLevelResult
{
    int kills = 0;
    int combo = 0;
    int healthBonus = 0;
    int stars = 0;
    int gems = 0;
    int high = 0;
    int mode = 0;

    int overall() const { return kills + healthBonus; }
};
