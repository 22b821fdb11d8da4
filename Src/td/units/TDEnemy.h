#pragma once
// An enemy, as far as sprites see one: where it is drawn.
#include "math/Point2.h"

class TDEnemy
{
public:
    // Map coordinates of the enemy's drawing anchor.
    math::Point2<float> drawPos{0.0f, 0.0f};
};
