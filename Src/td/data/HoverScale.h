#pragma once
// The hover scale of the game's buttons, plates and tabs: a hovered control
// shrinks to kHoverScaleMin at kHoverShrinkPerSecond and grows back to 1 at
// kHoverGrowPerSecond.
#include <algorithm>

namespace td {

constexpr float kHoverScaleMin = 0.9f;
constexpr float kHoverShrinkPerSecond = 0.5f;
constexpr float kHoverGrowPerSecond = 1.0f;

// The scale dt seconds on. A control may pass its own rates.
inline float StepHoverScale(float scale, bool hovered, float dt, float shrinkPerSecond = kHoverShrinkPerSecond,
                            float growPerSecond = kHoverGrowPerSecond)
{
    return hovered ? std::max(scale - shrinkPerSecond * dt, kHoverScaleMin)
                   : std::min(scale + growPerSecond * dt, 1.0f);
}

} // namespace td
